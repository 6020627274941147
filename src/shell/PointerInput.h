#pragma once
// The one way pointer events reach the editor, shared by every host: the host
// keeps its typed keys and pointer events in the order they came, and hands
// the editor its next key through nextKey. A pointer event is turned into its
// keys only when the editor is about to read the next key and every key before
// it has been read, so that the keys are chosen from the state they will act
// on.
//
// Every key of one pointer action (a press to its release, or one turn of the
// wheel) carries the action's number, which the
// host reports as Platform::lastKeyAction: the undo history takes the changes
// the keys of one number make together, as one step.
#include <cstdint>
#include <optional>
#include <variant>

#include "shell/PointerKeys.h"

namespace fonted {

class PointerInput {
  public:
    // The editor whose state decides the keys; without one, pointer events
    // give nothing.
    void attach(const Editor* editor) { editor_ = editor; }

    // The next key for the editor: a waiting key of the last pointer event,
    // else the next item `takeItem()` gives (a std::optional<InputItem>,
    // empty when the host has none): a typed key is returned as it is, a
    // pointer event is turned into its keys. An empty key when nothing waits.
    template <typename TakeItem> KeyText nextKey(TakeItem&& takeItem) {
        for (;;) {
            if (next_ < waiting_.count) {
                lastKeyAction_ = waitingAction_;
                return waiting_.keys[static_cast<std::size_t>(next_++)];
            }
            std::optional<InputItem> item = takeItem();
            if (!item) return KeyText{};
            if (const KeyText* key = std::get_if<KeyText>(&*item)) {
                lastKeyAction_ = 0;
                return *key;
            }
            take(std::get<PointerEvent>(*item));
        }
    }

    // Keys of a pointer event that the editor has not read yet.
    bool keysWaiting() const { return next_ < waiting_.count; }

    // The pointer action the key nextKey returned last belongs to: 0 for a
    // typed key, otherwise a number shared by every key of that action and
    // no other.
    std::uint32_t lastKeyAction() const { return lastKeyAction_; }

    // True when a press at the pixel of the surface would take a point of
    // the glyph.
    bool overDraggableMarker(int x, int y, Surface surface = Surface::Screen) const {
        return editor_ != nullptr && PointerKeys::overDraggableMarker(*editor_, x, y, surface);
    }
    bool dragging() const { return keys_.dragging(); }

  private:
    void take(const PointerEvent& event) {
        if (editor_ == nullptr) return;
        // A press (or a turn of the wheel) starts an action; its release ends it.
        if (event.kind == PointerEvent::Kind::Press || event.kind == PointerEvent::Kind::Wheel)
            action_ = ++actionCount_;
        // The keys go straight into the waiting sequence, which the last
        // event's keys have all been read from.
        keys_.keysFor(*editor_, event, waiting_);
        next_ = 0;
        waitingAction_ = action_;
        if (event.kind != PointerEvent::Kind::Press && event.kind != PointerEvent::Kind::Move)
            action_ = 0;
    }

    const Editor* editor_ = nullptr;
    PointerKeys keys_;
    KeySequence waiting_;
    int next_ = 0;
    std::uint32_t actionCount_ = 0;
    std::uint32_t action_ = 0; // the action in progress, 0 for none
    std::uint32_t waitingAction_ = 0;
    std::uint32_t lastKeyAction_ = 0;
};

} // namespace fonted
