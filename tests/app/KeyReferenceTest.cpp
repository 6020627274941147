// The window's key reference: for each screen, the README's table of that
// screen and of the status line's fields, every word of them and nothing
// else, laid out in two columns within the grid, and drawn in the 8 x 8
// characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/window/KeyReference.h"
#include "console/CharacterSet.h"
#include "console/Palette.h"

namespace fonted {
namespace {

// The README's tables, read here on their own: each marker line, the title
// line after it, and the cells of the table's rows.
struct ReadmeTable {
    std::string title;
    std::vector<std::pair<std::string, std::string>> rows;
};

std::map<std::string, ReadmeTable> readmeTables() {
    std::ifstream in(std::string(FONTED_SOURCE_DIR) + "/README.md");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::map<std::string, ReadmeTable> tables;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        std::string name;
        if (lines[i].rfind("<!-- keys: ", 0) == 0)
            name = lines[i].substr(11, lines[i].find(' ', 11) - 11);
        else if (lines[i] == "<!-- status line -->")
            name = "status";
        else
            continue;
        ReadmeTable& table = tables[name];
        table.title = lines[i + 1].substr(0, lines[i + 1].size() - 1); // without its colon
        std::size_t row = i + 2;
        while (lines[row].empty()) ++row;
        for (row += 2; row < lines.size() && lines[row].starts_with("| "); ++row) {
            const std::string& line = lines[row];
            const std::size_t middle = line.find(" | ");
            table.rows.emplace_back(line.substr(2, middle - 2),
                                    line.substr(middle + 3, line.size() - middle - 5));
        }
    }
    return tables;
}

// The words of a text as the reference shows them: backticks dropped, the
// dashes and the times sign in ASCII.
void addWords(std::string text, std::multiset<std::string>& words) {
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"`", ""}, {"\u2013", "-"}, {"\u2212", "-"}, {"\u00D7", "x"}}) {
        for (std::size_t at; (at = text.find(from)) != std::string::npos;)
            text.replace(at, from.size(), to);
    }
    std::istringstream in(text);
    for (std::string word; in >> word;) words.insert(word);
}

std::string rowText(const ReferenceText& text, int row) {
    std::string out;
    for (const ReferenceCell& cell : text.cells[static_cast<std::size_t>(row)])
        out += static_cast<char>(cell.code);
    return out;
}

std::multiset<std::string> shownWords(const ReferenceText& text) {
    std::multiset<std::string> words;
    for (int row = 0; row < ReferenceRows; ++row) {
        std::string line = rowText(text, row);
        // The rules under the titles are no words.
        std::replace(line.begin(), line.end(), '\xC4', ' ');
        addWords(line, words);
    }
    return words;
}

const std::vector<std::pair<EditorMode, std::string>> ModeTables = {
    {EditorMode::MainScreen, "main"},
    {EditorMode::EditMode, "edit"},
    {EditorMode::CodePrompt, "code"},
    {EditorMode::LinePrompt, "line"},
    {EditorMode::ExitQuestion, "exit"},
    {EditorMode::OverwriteQuestion, "overwrite"},
    // A file error's report: any key goes on, as at the line prompt.
    {EditorMode::FileErrorReport, "line"},
};

TEST(KeyReference, ShowsTheReadmeTablesOfEachScreen) {
    const std::map<std::string, ReadmeTable> readme = readmeTables();
    ASSERT_EQ(readme.size(), KeyTableCount + 1);
    for (const auto& [mode, name] : ModeTables) {
        const KeyTable& table = keyTableFor(mode);
        EXPECT_EQ(table.name, name);
        ASSERT_TRUE(readme.contains(name)) << name;
        const ReadmeTable& expected = readme.at(name);
        EXPECT_EQ(table.title, expected.title) << name;
        ASSERT_EQ(table.rows.size(), expected.rows.size()) << name;
        for (std::size_t i = 0; i < expected.rows.size(); ++i) {
            EXPECT_EQ(table.rows[i].keys, expected.rows[i].first) << name;
            EXPECT_EQ(table.rows[i].does, expected.rows[i].second) << name;
        }

        // Every word of the two tables is on the grid, and no other.
        ReferenceText text;
        layOutKeyReference(table, text);
        EXPECT_EQ(text.rowsCut, 0) << name;
        std::multiset<std::string> words = {"F12:", "hide"};
        for (const std::string& part : {std::string("status"), name}) {
            addWords(readme.at(part).title, words);
            for (const auto& [keys, does] : readme.at(part).rows) {
                addWords(keys, words);
                addWords(does, words);
            }
        }
        EXPECT_EQ(shownWords(text), words) << name;
    }
}

TEST(KeyReference, TwoColumnsWithinTheMargins) {
    const std::map<std::string, ReadmeTable> readme = readmeTables();
    for (const KeyTable& table : keyTables) {
        ReferenceText text;
        layOutKeyReference(table, text);
        // The title first (wrapped clear of the hint), then a rule, then
        // the first row: its keys at the margin, what they do in the second
        // column.
        EXPECT_EQ(rowText(text, 0).substr(69, 11), " F12: hide ");
        int rule = 0;
        std::multiset<std::string> title;
        while (rule < ReferenceRows && text.cells[rule][1].code != 0xC4) {
            EXPECT_EQ(text.cells[rule][1].colour, ReferenceTitleColour) << table.name;
            if (rule > 0) {
                EXPECT_EQ(rowText(text, rule).substr(69), std::string(11, ' '));
            }
            ++rule;
        }
        ASSERT_LT(rule, 3) << table.name;
        std::multiset<std::string> titleWords = {"F12:", "hide"};
        addWords(std::string(table.title), titleWords);
        ReferenceText titleOnly = text;
        for (int row = rule; row < ReferenceRows; ++row)
            titleOnly.cells[static_cast<std::size_t>(row)].fill(ReferenceCell{});
        EXPECT_EQ(shownWords(titleOnly), titleWords) << table.name;
        EXPECT_EQ(rowText(text, rule).substr(1, 78), std::string(78, '\xC4'));
        const std::string first = rowText(text, rule + 1);
        EXPECT_NE(first[1], ' ') << table.name;
        const std::size_t does = first.find_first_not_of(' ', first.find("  "));
        ASSERT_NE(does, std::string::npos) << table.name;
        EXPECT_LE(does, 25u) << table.name;
        int blankRows = 0;
        for (int row = 0; row < ReferenceRows; ++row) {
            const std::string line = rowText(text, row);
            EXPECT_EQ(line.front(), ' ') << table.name << " row " << row;
            EXPECT_EQ(line.back(), ' ') << table.name << " row " << row;
            if (line.find_first_not_of(' ') == std::string::npos) ++blankRows;
        }
        // One blank row between the tables, and the rest of the grid.
        EXPECT_GT(blankRows, 0) << table.name;
    }
    // Code is coloured apart from the keys around it: "`+` / `-`".
    ReferenceText text;
    layOutKeyReference(keyTableFor(EditorMode::MainScreen), text);
    EXPECT_EQ(rowText(text, 2).substr(1, 5), "+ / -");
    EXPECT_EQ(text.cells[2][1].colour, ReferenceCodeColour);
    EXPECT_EQ(text.cells[2][3].colour, ReferenceKeyColour);
    EXPECT_EQ(text.cells[2][5].colour, ReferenceCodeColour);
    EXPECT_EQ(text.cells[0][1].colour, ReferenceTitleColour);
}

TEST(KeyReference, LongWordsAndOtherCharacters) {
    // A key wider than its column and a word wider than a row break where
    // the row ends; characters the 8 x 8 set lacks are shown as "?".
    const std::string longWord(100, 'w');
    const std::string does = longWord + " \u263A\u4E00 \u00D7";
    const KeyRow rows[] = {{"Ctrl+Alt+Shift+Something+Else", does}};
    const KeyTable table{"test", "A \u2013 test", rows};
    ReferenceText text;
    layOutKeyReference(table, text);
    EXPECT_EQ(rowText(text, 0).substr(0, 10), " A - test ");
    EXPECT_EQ(rowText(text, 2).substr(0, 24), " Ctrl+Alt+Shift+Somethi ");
    EXPECT_EQ(rowText(text, 3).substr(0, 9), " ng+Else ");
    const std::size_t column = rowText(text, 2).find('w');
    const std::size_t width = 79 - column;
    EXPECT_EQ(rowText(text, 2).substr(column), std::string(width, 'w') + " ");
    EXPECT_EQ(rowText(text, 3).substr(column, 100 - width + 5),
              std::string(100 - width, 'w') + " \x01? x");
}

TEST(KeyReference, DrawnInTheCharacterSetOnAPanel) {
    ReferenceText text;
    text.cells[0][0] = {'A', 15};
    text.cells[39][79] = {'g', 14};
    ReferencePixels pixels{};
    drawKeyReference(text, pixels);
    const std::uint32_t panel = pixels[9 * ReferenceWidth]; // between rows
    EXPECT_EQ(panel & 0xFFFFFF, Palette[ReferencePanelColour]);
    EXPECT_GT(panel >> 24, 0x80u);
    EXPECT_LT(panel >> 24, 0xFFu);
    for (const auto& [row, column, code, colour] :
         {std::tuple{0, 0, 'A', 15}, std::tuple{39, 79, 'g', 14}}) {
        for (int y = 0; y < ReferenceRowHeight; ++y) {
            for (int x = 0; x < 8; ++x) {
                const bool ink =
                    y >= 1 && y <= 8 &&
                    (characterSet[static_cast<std::uint8_t>(code)][y - 1] & (0x80 >> x)) != 0;
                const std::uint32_t pixel = pixels[static_cast<std::size_t>(
                    (row * ReferenceRowHeight + y) * ReferenceWidth + column * 8 + x)];
                EXPECT_EQ(pixel, ink ? 0xFF000000u | Palette[colour] : panel)
                    << code << " at " << x << "," << y;
            }
        }
    }
}

} // namespace
} // namespace fonted
