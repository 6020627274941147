// Writes the window's key reference tables as C++ from the README, at build
// time, so that the README stays their one source (the page reads the same
// tables with web/make-dist.mjs).
//
// A key table is a `<!-- keys: NAME -->` line, the title line (its colon
// dropped), then a table whose header is `| Key | Does |`; the status line's
// table is a `<!-- status line -->` line, its title, then `| Field | Means |`.
// Every screen the window names must have its table; a table row must have
// two cells.
//
// Usage: MakeKeyTables README.md OUT.cpp
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Table {
    std::string title;
    std::vector<std::pair<std::string, std::string>> rows;
};

// The screens in the order of the window's KeyTable array.
const std::vector<std::string> Screens = {"main", "edit", "code", "line", "exit", "overwrite"};
const std::string StatusMark = "<!-- status line -->";

std::string trimmed(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return "";
    const auto end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

std::vector<std::string> cellsOf(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    // The first "|" opens the row; each later one closes a cell.
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (line[i] == '|') {
            cells.push_back(trimmed(cell));
            cell.clear();
        } else {
            cell += line[i];
        }
    }
    return cells;
}

Table tableAt(const std::vector<std::string>& lines, std::size_t mark, const std::string& header) {
    if (mark + 1 >= lines.size()) throw std::runtime_error("no title after " + lines[mark]);
    Table table;
    table.title = lines[mark + 1];
    if (!table.title.empty() && table.title.back() == ':') table.title.pop_back();
    std::size_t row = mark + 2;
    while (row < lines.size() && lines[row].empty()) ++row;
    if (row >= lines.size() || lines[row].rfind(header, 0) != 0)
        throw std::runtime_error("no table \"" + header + "\" after " + lines[mark]);
    for (row += 2; row < lines.size() && !lines[row].empty() && lines[row][0] == '|'; ++row) {
        std::vector<std::string> cells = cellsOf(lines[row]);
        if (cells.size() != 2)
            throw std::runtime_error("a table row of other than two cells: " + lines[row]);
        table.rows.emplace_back(std::move(cells[0]), std::move(cells[1]));
    }
    if (table.rows.empty()) throw std::runtime_error("an empty table after " + lines[mark]);
    return table;
}

// A C++ string literal of UTF-8 text: bytes beyond ASCII as octal escapes,
// which never run into the character after them.
std::string literal(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

void writeTable(std::ostream& out, const std::string& name, const Table& table) {
    out << "constexpr KeyRow " << name << "Rows[] = {\n";
    for (const auto& [keys, does] : table.rows)
        out << "    {" << literal(keys) << ", " << literal(does) << "},\n";
    out << "};\n";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "Usage: MakeKeyTables README.md OUT.cpp\n";
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(trimmed(line));

        std::map<std::string, Table> tables;
        Table status;
        bool statusFound = false;
        for (std::size_t at = 0; at < lines.size(); ++at) {
            const std::string& line = lines[at];
            const std::string keysMark = "<!-- keys: ";
            if (line.rfind(keysMark, 0) == 0 && line.size() > keysMark.size() + 4 &&
                line.compare(line.size() - 4, 4, " -->") == 0) {
                const std::string name =
                    line.substr(keysMark.size(), line.size() - keysMark.size() - 4);
                tables[name] = tableAt(lines, at, "| Key | Does |");
            } else if (line == StatusMark) {
                status = tableAt(lines, at, "| Field | Means |");
                statusFound = true;
            }
        }
        for (const std::string& screen : Screens)
            if (tables.count(screen) == 0)
                throw std::runtime_error("the README has no key table for " + screen);
        if (!statusFound) throw std::runtime_error("the README has no status line table");

        std::ostringstream out;
        out << "// Made from README.md by MakeKeyTables at build time.\n"
               "#include \"app/window/KeyReference.h\"\n\n"
               "namespace fonted {\n\nnamespace {\n\n";
        for (const std::string& screen : Screens) writeTable(out, screen, tables[screen]);
        writeTable(out, "status", status);
        out << "\n} // namespace\n\n"
               "const std::array<KeyTable, KeyTableCount> keyTables = {{\n";
        for (const std::string& screen : Screens)
            out << "    {" << literal(screen) << ", " << literal(tables[screen].title) << ", "
                << screen << "Rows},\n";
        out << "}};\n\n"
               "const KeyTable statusTable = {\"status\", "
            << literal(status.title) << ", statusRows};\n\n} // namespace fonted\n";

        std::ofstream file(argv[2], std::ios::trunc);
        file << out.str();
        file.close();
        if (!file) throw std::runtime_error(std::string("cannot write ") + argv[2]);
    } catch (const std::exception& error) {
        std::cerr << "MakeKeyTables: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
