# fonted: the two everyday commands are `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
WERROR := $(if $(CI),ON,OFF)

.PHONY: all run test build setup setup-run clean

all: build

setup:
	bash tools/setup.sh

setup-run:
	bash tools/setup.sh --run-only

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DFONTED_WERROR=$(WERROR) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# Installs what is missing, builds and opens the editor.
run: setup-run build
	./$(BUILD)/fonted

# Installs what is missing, builds and runs every test.
test: setup build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)
