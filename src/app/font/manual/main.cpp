// fonted-font-manual: the font tool's manual page with its formats' commands
// put in (ManualPage.h), written at build time.
//
//   fonted-font-manual SOURCE PAGE
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "app/font/ManualPage.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: fonted-font-manual SOURCE PAGE\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string source{std::istreambuf_iterator<char>(in), {}};
    if (!in.is_open() || in.bad()) {
        std::cerr << "fonted-font-manual: cannot read " << argv[1] << "\n";
        return 1;
    }
    const auto page = fonted::font::manualPage(source);
    if (!page) {
        std::cerr << "fonted-font-manual: " << argv[1] << " lacks a mark of the formats\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << *page;
    out.close();
    if (!out) {
        std::cerr << "fonted-font-manual: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
