/*
 * Fills the marked places of a manual page's source with markup made from the table of formats.
 * The three text builders walk the list that commands() gives, so a format added to the table with
 * a read or write function shows up wherever it belongs. manualPage makes all three texts first,
 * then puts each in place of its mark.
 */
#include "app/font/ManualPage.h"

#include <vector>

#include "app/font/formats/Format.h"

namespace fonted::font {

namespace {

// A word in the page's markup: '-' is written "\-".
std::string escaped(std::string_view word) {
    std::string out;
    for (char c : word) {
        if (c == '-') out += '\\';
        out += c;
    }
    return out;
}

struct Command {
    const Format* format;
    bool import;
    std::string name() const {
        return escaped((import ? "import-" : "export-") + std::string(format->name));
    }
};

std::vector<Command> commands() {
    // A format with both functions is listed twice, once among the imports and once among the
    // exports, which come after them.
    std::vector<Command> list;
    for (const Format* format : formats())
        if (format->read != nullptr) list.push_back({format, true});
    for (const Format* format : formats())
        if (format->write != nullptr) list.push_back({format, false});
    return list;
}

std::string synopsis() {
    std::string out;
    for (const Command& command : commands()) {
        const std::string extension(command.format->extension);
        out += ".B fonted\\-font " + command.name() + "\n";
        if (command.import)
            out += ".I IN" + extension +
                   " OUT.FNT\n.RB [ \\-\\-name\n.IR NAME ]\n.br\n.B fonted\\-font " +
                   command.name() + "\n.I IN" + extension +
                   " NAME.fntset\n.B \\-\\-set\n.RB [ \\-\\-name\n.IR NAME ]\n";
        else
            out += ".I IN.FNT OUT" + extension + "\n.br\n.B fonted\\-font " + command.name() +
                   "\n.I IN.fntset OUT" + extension + "\n";
        out += ".br\n";
    }
    return out;
}

std::string inFull() {
    std::string out;
    for (const Command& command : commands()) {
        out += ".TP\n.BI " + command.name() + " \" IN OUT\"\n";
        // Goes in as it stands, so it must be markup itself and end with a line break: the next
        // command's .TP counts only at the start of a line.
        out += command.import ? command.format->importManual : command.format->exportManual;
    }
    return out;
}

// ".RB ( import ," then ".BR a ," and ".BR b )": import, then the formats'.
std::string importCommands() {
    std::vector<std::string> names{"import"};
    for (const Command& command : commands())
        if (command.import) names.push_back(command.name());
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i)
        out += (i == 0 ? ".RB ( " : ".BR ") + names[i] + (i + 1 == names.size() ? " )\n" : " ,\n");
    return out;
}

} // namespace

std::optional<std::string> manualPage(std::string_view source) {
    const struct {
        std::string_view mark;
        std::string text;
    } marks[] = {{".\\\" <the formats' commands>\n", synopsis()},
                 {".\\\" <the formats' commands in full>\n", inFull()},
                 {".\\\" <the import commands>\n", importCommands()}};
    std::string page(source);
    for (const auto& [mark, text] : marks) {
        // The mark includes its line break, so a whole line is replaced. Each search goes on
        // behind the inserted text, which is therefore not searched for the same mark.
        std::size_t at = page.find(mark);
        if (at == std::string::npos) return std::nullopt;
        for (; at != std::string::npos; at = page.find(mark, at + text.size()))
            page.replace(at, mark.size(), text);
    }
    return page;
}

} // namespace fonted::font
