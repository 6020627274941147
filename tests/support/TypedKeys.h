#pragma once
// Test support for the console level: a host that hands out a fixed list of
// keys, and ends the read with KeysRunOut when the code waits for a key and
// none is left.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <variant>
#include <vector>

#include "console/Platform.h"

namespace fonted::testing {

struct KeysRunOut {};

// One entry of a key list: a text, typed a character at a time, or one key.
using TypedEntry = std::variant<std::string_view, KeyText>;

inline KeyText characterKey(int code) {
    return KeyText::character(static_cast<std::uint8_t>(code));
}
inline KeyText extendedKey(int scanCode) {
    return KeyText::extended(static_cast<std::uint8_t>(scanCode));
}

class TypedKeys : public Platform {
  public:
    TypedKeys(std::initializer_list<TypedEntry> entries) {
        for (const TypedEntry& entry : entries) {
            if (const KeyText* key = std::get_if<KeyText>(&entry)) {
                keys_.push_back(*key);
                continue;
            }
            for (const char c : std::get<std::string_view>(entry))
                keys_.push_back(characterKey(static_cast<unsigned char>(c)));
        }
    }

    KeyText pollKey() override { return next_ < keys_.size() ? keys_[next_++] : KeyText{}; }
    void waitForEvent(const Screen&) override {
        if (next_ >= keys_.size()) throw KeysRunOut{};
    }

  private:
    std::vector<KeyText> keys_;
    std::size_t next_ = 0;
};

} // namespace fonted::testing
