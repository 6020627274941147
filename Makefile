# fonted: the two everyday commands are `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
WERROR := $(if $(CI),ON,OFF)

.PHONY: all run test build setup setup-run setup-package clean

all: build

setup:
	bash tools/setup.sh

setup-run:
	bash tools/setup.sh --run-only

setup-package:
	bash tools/setup.sh --package

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DFONTED_WERROR=$(WERROR) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# Installs what is missing, builds and opens the editor.
run: setup-run build
	./$(BUILD)/fonted

# Installs what is missing, builds and runs every test: the suite, then the
# suite again under the sanitizers, then each fuzz target briefly.
test: setup build web web-test-deps svg-fonts lff-fonts
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory test-asan
	$(MAKE) --no-print-directory fuzz-ci

# The editor for the browser, in web/dist (open web/dist/index.html): the
# same CMake project, built with emscripten's toolchain file in $(WEB_BUILD).
WEB_BUILD ?= build-web
EMSCRIPTEN_TOOLCHAIN = $(shell em-config EMSCRIPTEN_ROOT)/cmake/Modules/Platform/Emscripten.cmake

.PHONY: web web-test-deps
web:
	cmake -S . -B $(WEB_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(EMSCRIPTEN_TOOLCHAIN) \
	    -DFONTED_WERROR=$(WERROR) >/dev/null
	cmake --build $(WEB_BUILD) -j $(JOBS)
	@echo "web: built web/dist/index.html"

# The browser test's modules: playwright-core, driving the system Chromium, and axe-core.
web-test-deps:
	@[ -d tests/web/node_modules/playwright-core ] && [ -d tests/web/node_modules/axe-core ] || (cd tests/web && npm ci --no-audit --no-fund)

# The SVG fonts of fonted-font's import tests (from Debian's inkscape
# package, downloaded, not installed). Without them those tests are skipped.
.PHONY: svg-fonts
svg-fonts:
	-@bash tools/fetch-package-fonts.sh inkscape \
	    ./usr/share/inkscape/extensions/svg_fonts svg $(BUILD)/svg-fonts

# The .lff fonts of fonted-font's CAD font tests (from Debian's librecad-data
# package, downloaded, not installed). Without them those tests are skipped.
.PHONY: lff-fonts
lff-fonts:
	-@bash tools/fetch-package-fonts.sh librecad-data \
	    ./usr/share/librecad/fonts lff $(BUILD)/lff-fonts

clean:
	rm -rf $(BUILD)

# Installs the programs, manual pages, desktop entry, icon, documents and
# (when make web has built it) the browser page under PREFIX.
PREFIX ?= /usr/local
.PHONY: install deb
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package fonted_VERSION_ARCH.deb, in this folder: CPack packs the
# installed tree of the build. Install it with apt-get install ./fonted_*.deb.
deb: setup-package build
	rm -f fonted_*.deb $(BUILD)/package/fonted_*.deb
	cd $(BUILD) && cpack -B package
	mv $(BUILD)/package/fonted_*.deb .
	@ls fonted_*.deb

# Fuzzing: builds the libFuzzer targets with clang in $(FUZZ_BUILD) and runs
# each for FUZZ_SECONDS on a copy of the committed seed corpus. fuzz-ci runs
# each briefly. Findings go to $(FUZZ_BUILD)/findings.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_CXX ?= $(shell command -v clang++-14 || command -v clang++)
FUZZ_TARGETS := fuzz_fontfile fuzz_glyph fuzz_editor fuzz_import

.PHONY: fuzz fuzz-ci fuzz-build fuzz-seeds test-asan

fuzz-build:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DFONTED_FUZZ=ON -DFONTED_TESTS=OFF -DFONTED_WINDOW=OFF -DFONTED_BENCH=OFF >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS) fuzz_seeds

fuzz: fuzz-build
	bash tools/run-fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

fuzz-ci:
	$(MAKE) fuzz FUZZ_SECONDS=20

# Rewrites the committed seed corpus from the editor's own code.
fuzz-seeds: fuzz-build
	rm -rf fuzz/corpus
	./$(FUZZ_BUILD)/fuzz_seeds fuzz/corpus

# The whole test suite once more, under AddressSanitizer and
# UndefinedBehaviorSanitizer, in its own build.
ASAN_BUILD ?= build-asan
ASAN_FLAGS := -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all \
    -D_GLIBCXX_ASSERTIONS

test-asan: setup
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFONTED_WINDOW=OFF -DFONTED_BENCH=OFF \
	    -DFONTED_SVG_FONTS=$(CURDIR)/$(BUILD)/svg-fonts -DFONTED_LFF_FONTS=$(CURDIR)/$(BUILD)/lff-fonts \
	    "-DCMAKE_CXX_FLAGS=$(ASAN_FLAGS)" >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 \
	    UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# Benchmarks: builds Release and runs fonted-bench, which prints each redraw's
# time with its instructions and cycles (where the processor's counters can be
# read) and as a multiple of the editor's fill of the screen, the curves per
# chord beside cairo's per pass, the file system calls of loading and saving,
# the runner's keys per second and the key loop's heap allocations.
# Extra flags go in BENCH_ARGS, e.g. BENCH_ARGS=--benchmark_filter=Redraw.
.PHONY: bench bench-count
bench: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DFONTED_WERROR=$(WERROR) -DFONTED_BENCH=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target fonted-bench
	./$(BUILD)/fonted-bench --benchmark_counters_tabular=true $(BENCH_ARGS)

# The same benchmarks' instructions per iteration as callgrind counts them,
# for machines whose processor counters cannot be read.
bench-count: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DFONTED_WERROR=$(WERROR) -DFONTED_BENCH=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target fonted-bench
	bench/count-instructions.sh $(BUILD)
