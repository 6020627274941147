#pragma once
// The headless host: hands out scripted keys, and ends the run when the editor
// waits for a key and none is left.
#include <cstddef>
#include <utility>
#include <vector>

#include "console/Platform.h"

namespace fonted {

// Thrown when the editor waits for a key and the script is used up.
struct KeysExhausted {};

class ScriptedPlatform : public Platform {
  public:
    explicit ScriptedPlatform(std::vector<KeyText> keys) : keys_(std::move(keys)) {}

    KeyText pollKey() override { return next_ < keys_.size() ? keys_[next_++] : KeyText{}; }
    void waitForEvent(const Screen&) override {
        if (next_ >= keys_.size()) throw KeysExhausted{};
    }

    std::size_t keysLeft() const { return keys_.size() - next_; }

  private:
    std::vector<KeyText> keys_;
    std::size_t next_ = 0;
};

} // namespace fonted
