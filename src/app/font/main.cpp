// fonted-font: the command line of the companion tool.
#include <iostream>

#include "app/font/FontTool.h"

int main(int argc, char** argv) {
    return fonted::font::runFontTool(argc, argv, std::cout, std::cerr);
}
