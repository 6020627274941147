#include "console/ScreenReader.h"
namespace fonted {
int readCell(const Screen&, int, int) { return 32; }
std::string screenText(const Screen&) { return {}; }
std::string rowText(const Screen&, int) { return std::string(40, ' '); }
} // namespace fonted
