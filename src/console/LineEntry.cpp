#include "console/LineEntry.h"
namespace fonted {
LineText readLine(Console&, std::string_view) { return {}; }
float readNumber(Console&, std::string_view) { return 0; }
float parseNumber(std::string_view) { return 0; }
} // namespace fonted
