#pragma once
// The keys and pointer events a host has received and the editor has not read
// yet, in the order they came: a ring that every host keeps its input in. It
// grows (twice the room, the items kept in order) only when an item comes
// while it is full; a host that must never allocate after start-up keeps
// within capacity() itself.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "shell/PointerKeys.h"

namespace fonted {

class InputQueue {
  public:
    explicit InputQueue(std::size_t capacity) : items_(capacity) {}

    void push(const InputItem& item) {
        if (count_ == items_.size()) grow();
        items_[(head_ + count_) % items_.size()] = item;
        ++count_;
    }

    // The oldest item, taken out of the queue; empty when none waits.
    std::optional<InputItem> pop() {
        if (count_ == 0) return std::nullopt;
        const InputItem item = items_[head_];
        head_ = (head_ + 1) % items_.size();
        --count_;
        return item;
    }

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    std::size_t capacity() const { return items_.size(); }
    // Items that can come before the queue has to grow.
    std::size_t room() const { return items_.size() - count_; }

  private:
    void grow() {
        std::vector<InputItem> larger(std::max<std::size_t>(1, 2 * items_.size()));
        for (std::size_t i = 0; i < count_; ++i) larger[i] = items_[(head_ + i) % items_.size()];
        items_ = std::move(larger);
        head_ = 0;
    }

    std::vector<InputItem> items_;
    std::size_t head_ = 0; // the oldest item
    std::size_t count_ = 0;
};

} // namespace fonted
