#pragma once
// The headless host: hands out scripted keys and turns scripted pointer
// events into keys as the window and the page do, and ends the run when the
// editor waits for a key and none is left.
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "console/Platform.h"
#include "shell/KeyScript.h"
#include "shell/PointerInput.h"

namespace fonted {

// Thrown when the editor waits for a key and the script is used up.
struct KeysExhausted {};

class ScriptedPlatform : public Platform {
  public:
    explicit ScriptedPlatform(const std::vector<KeyText>& keys) {
        items_.reserve(keys.size());
        for (const KeyText key : keys) items_.emplace_back(key);
    }
    explicit ScriptedPlatform(std::vector<InputItem> items) : items_(std::move(items)) {}
    // The items of a script, read from it one at a time as the editor takes
    // them.
    explicit ScriptedPlatform(ScriptInput script) : script_(std::move(script)) {}

    // The editor whose state the pointer events act on.
    void attach(const Editor& editor) { pointer_.attach(&editor); }

    KeyText pollKey() override {
        return pointer_.nextKey([this]() -> std::optional<InputItem> {
            if (script_) return script_->next();
            if (next_ >= items_.size()) return std::nullopt;
            return items_[next_++];
        });
    }
    void waitForEvent(const Screen&) override {
        const bool itemsLeft = script_ ? !script_->empty() : next_ < items_.size();
        if (!itemsLeft && !pointer_.keysWaiting()) throw KeysExhausted{};
    }
    std::uint32_t lastKeyAction() const override { return pointer_.lastKeyAction(); }

    // Keys of the script not read yet.
    std::size_t keysLeft() const {
        if (script_) return script_->keysLeft();
        return countLeft(
            [](const InputItem& item) { return std::holds_alternative<KeyText>(item); });
    }
    // Pointer actions of the script (presses and turns of the wheel) not
    // taken yet.
    std::size_t pointerActionsLeft() const {
        if (script_) return script_->pointerActionsLeft();
        return countLeft([](const InputItem& item) {
            const PointerEvent* event = std::get_if<PointerEvent>(&item);
            return event != nullptr && (event->kind == PointerEvent::Kind::Press ||
                                        event->kind == PointerEvent::Kind::Wheel);
        });
    }

  private:
    template <typename Counted> std::size_t countLeft(Counted counted) const {
        std::size_t count = 0;
        for (std::size_t i = next_; i < items_.size(); ++i)
            if (counted(items_[i])) ++count;
        return count;
    }

    std::vector<InputItem> items_;
    std::size_t next_ = 0;
    std::optional<ScriptInput> script_;
    PointerInput pointer_;
};

} // namespace fonted
