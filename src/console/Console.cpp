#include "console/Console.h"
namespace fonted {
void setScreenMode(Console&) {}
void setColour(Console&, int) {}
void setColour(Console&, int, int) {}
void clearScreen(Console&) {}
void moveCursor(Console&, int, int) {}
void printText(Console&, std::string_view) {}
void printNumber(Console&, float) {}
void newLine(Console&) {}
void tabTo(Console&, int) {}
ShortText numberText(float) { return {}; }
ShortText hexText(int) { return {}; }
ShortText charText(int) { return {}; }
void plotPoint(Console&, float, float, int) {}
void drawLine(Console&, float, float, float, float, int) {}
void drawCircle(Console&, float, float, int, int) {}
KeyText readKey(Console& console) { return console.platform->pollKey(); }
void waitKey(Console& console) {
    for (;;) {
        KeyText key = readKey(console);
        if (!key.empty()) {
            console.lastKey = key;
            console.lastKeyCode = key.code();
            return;
        }
        console.platform->waitForEvent(console.screen);
    }
}
} // namespace fonted
