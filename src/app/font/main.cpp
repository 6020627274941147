// fonted-font: the command line of the companion tool.
#include <csignal>
#include <iostream>

#include "app/font/FontTool.h"

int main(int argc, char** argv) {
    // Past a file-size limit a write fails (and is reported, its temporary
    // file removed) rather than ending the tool.
    std::signal(SIGXFSZ, SIG_IGN);
    return fonted::font::runFontTool(argc, argv, std::cout, std::cerr);
}
