// The hosts' input queue: items come out in the order they went in, across
// the ring's end and across growth.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "shell/InputQueue.h"

namespace fonted {
namespace {

// Even numbers give a character key and odd ones a pointer press, so neighbours differ in type as
// well as value and a swap or a loss shows: item(2) is 'c', item(3) a press at (3, 6). Letters
// come round again after 26 numbers; the runs here are shorter.
InputItem item(int n) {
    return n % 2 == 0 ? InputItem{KeyText::character(static_cast<std::uint8_t>('a' + n % 26))}
                      : InputItem{PointerEvent::press(n, 2 * n)};
}

TEST(InputQueue, ItemsComeOutInOrderAcrossTheRingAndGrowth) {
    struct Case {
        const char* what;
        std::size_t capacity;
        int takenFirst; // pushed and taken before the run, to move the ring's start
        int pushed;
    };
    const Case cases[] = {
        {"within its room", 4, 0, 3},       {"filled exactly", 4, 0, 4},
        {"wrapped round its end", 4, 3, 4}, {"grown from a wrapped ring", 4, 3, 11},
        {"grown from no room", 0, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputQueue queue(c.capacity);
        // Each of these is taken as soon as it is pushed, so the queue is empty when the run
        // starts. With room for 4 and 3 taken first, a run of 4 has to wrap.
        for (int i = 0; i < c.takenFirst; ++i) {
            queue.push(item(100 + i));
            EXPECT_EQ(queue.pop(), std::optional<InputItem>(item(100 + i)));
        }
        for (int i = 0; i < c.pushed; ++i) queue.push(item(i));
        EXPECT_EQ(queue.size(), static_cast<std::size_t>(c.pushed));
        // Growth may leave spare room, so the capacity is only bounded from below here; the next
        // test pins exact figures.
        EXPECT_GE(queue.capacity(), queue.size());
        EXPECT_EQ(queue.room(), queue.capacity() - queue.size());
        std::vector<InputItem> out;
        while (std::optional<InputItem> next = queue.pop()) out.push_back(*next);
        std::vector<InputItem> expected;
        for (int i = 0; i < c.pushed; ++i) expected.push_back(item(i));
        EXPECT_EQ(out, expected);
        EXPECT_TRUE(queue.empty());
        // The loop above ended on the first empty result; asking again must give the same.
        EXPECT_EQ(queue.pop(), std::nullopt);
    }
}

TEST(InputQueue, GrowsToTwiceItsRoomOnlyWhenFull) {
    InputQueue queue(3);
    queue.push(item(0));
    queue.push(item(1));
    EXPECT_EQ(queue.room(), 1u);
    queue.push(item(2));
    EXPECT_EQ(queue.room(), 0u);
    EXPECT_EQ(queue.capacity(), 3u);
    queue.push(item(3)); // no room: twice the room
    EXPECT_EQ(queue.capacity(), 6u);
    EXPECT_EQ(queue.pop(), std::optional<InputItem>(item(0)));
}

} // namespace
} // namespace fonted
