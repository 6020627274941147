#pragma once
// Names of parametrised test cases made from what each case is, so that a
// failure names the case and not a dump of its bytes: letters and digits are
// kept, every other run of characters becomes one underscore, and the case's
// position is added to keep names apart.
#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace fonted::testing {

inline std::string caseName(std::string_view what, std::size_t index) {
    std::string name;
    bool gap = false;
    for (const char c : what) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            if (gap && !name.empty()) name += '_';
            name += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    if (name.size() > 60) name.resize(60);
    if (name.empty()) name = "blank";
    return std::to_string(index) + "_" + name;
}

// For INSTANTIATE_TEST_SUITE_P: the name of a case from its member `Member`.
#define FONTED_CASE_NAMES(Member)                                                                  \
    [](const auto& info) { return ::fonted::testing::caseName(info.param.Member, info.index); }

} // namespace fonted::testing
