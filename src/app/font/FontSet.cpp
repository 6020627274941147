/*
 * Reads, writes, loads and reports font sets: a JSON file that names several font files and says
 * which character each of their codes stands for. Parsing checks the text completely before a font
 * file is opened; loading then reads the fonts into tables that run parallel to the set's font
 * list, so one index serves both. From a loaded set the glyphs are merged into a single outline by
 * character, with the earlier font winning, and that outline feeds the text font. Errors in the
 * set are thrown with the file name in front, while losses in drawing or writing go to the notes.
 */
#include "app/font/FontSet.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <set>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "app/font/ToolFiles.h"
#include "app/font/formats/Format.h"
#include "app/font/outline/CharacterCodes.h"
#include "app/font/outline/GlyphDrawing.h"
#include "base/Utf8.h"
#include "fontfile/FontHeader.h"

namespace fonted::font {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// More fonts than all of Unicode's characters would fill.
constexpr std::size_t MaxSetFonts = 10000;
// A set file nests three levels (the set, its fonts, their characters).
constexpr int MaxNesting = 8;
constexpr std::size_t MaxFileName = 255;

// Fetches members of the set's JSON objects and turns each mismatch into an error that names the
// file. It keeps a reference to the file name, so that string must outlive the reader.
class SetReader {
  public:
    explicit SetReader(const std::string& fileName) : fileName_(fileName) {}

    [[noreturn]] void fail(const std::string& why) const {
        throw ToolError(fileName_ + ": not a font set: " + why);
    }

    const Json& member(const Json& object, const char* key, Json::value_t type,
                       const char* typeName) const {
        const auto found = object.find(key);
        if (found == object.end()) fail(std::string("no \"") + key + "\"");
        // The JSON library stores a non-negative whole number as unsigned, so an integer member
        // must accept that type as well; a plain version number would fail otherwise.
        if (found->type() != type &&
            !(type == Json::value_t::number_integer && found->is_number_unsigned()))
            fail(std::string("\"") + key + "\" is not " + typeName);
        return *found;
    }

    // An optional text; empty when absent.
    std::string text(const Json& object, const char* key) const {
        const auto found = object.find(key);
        if (found == object.end()) return {};
        if (!found->is_string()) fail(std::string("\"") + key + "\" is not a string");
        return found->get<std::string>();
    }

  private:
    const std::string& fileName_;
};

// True when the text nests arrays and objects deeper than `limit`.
bool nestsDeeper(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skipping the character after a backslash keeps an escaped quote from ending the
            // string early.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

} // namespace

// Accepts a name that stays in the set's own folder. The explicit length 3 brings the zero
// character into the searched list, which a plain literal would cut off. Two dots in a row are
// refused anywhere, so "a..b" fails too.
bool plainFileName(const std::string& name) {
    return !name.empty() && name.size() <= MaxFileName &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos &&
           name.find("..") == std::string::npos && name != ".";
}

namespace {

// The code a key of "characters" names, written as plain decimal digits
// without leading zeros; -1 for any other key.
int codeOfKey(const std::string& key) {
    int code = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), code);
    // The conversion error is tested first because an empty key ends there, before its first
    // character is read. "65x" stops short of the end, and "065" is refused so that one code
    // cannot be written in two ways.
    if (error != std::errc() || end != key.data() + key.size() || key.front() == '0' ||
        code < FirstFontCode || code > LastFontCode)
        return -1;
    return code;
}

} // namespace

// Upper and lower case ASCII letters in the path count as equal; only the path's side is lowered,
// so the extension constant must itself be lower case.
bool isSetPath(const std::string& path) {
    if (path.size() < SetExtension.size()) return false;
    const std::string_view end = std::string_view(path).substr(path.size() - SetExtension.size());
    return std::equal(end.begin(), end.end(), SetExtension.begin(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

// Parses and checks a set, stopping at the first fault with an error. The result has at least one
// font, no file named twice, and no character held twice within one font; the same character in
// different fonts is allowed and is settled on merging.
FontSet parseFontSet(std::string_view text, const std::string& fileName) {
    const SetReader reader(fileName);
    if (nestsDeeper(text, MaxNesting)) reader.fail("nested too deeply");
    // A key given twice in one object would leave one of its values unseen.
    std::vector<std::set<std::string>> keys;
    std::string twice;
    // The stack holds one set of keys per open object, so the same key in two different objects is
    // no clash. The callback just remembers the first repeated key and lets parsing go on; the
    // error is raised afterwards.
    const Json::parser_callback_t noKeyTwice = [&](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start) keys.emplace_back();
        if (event == Json::parse_event_t::object_end && !keys.empty()) keys.pop_back();
        if (event == Json::parse_event_t::key && !keys.empty() &&
            !keys.back().insert(parsed.get<std::string>()).second && twice.empty())
            twice = parsed.get<std::string>();
        return true;
    };
    Json root;
    try {
        root = Json::parse(text.begin(), text.end(), noKeyTwice);
    } catch (const Json::parse_error& error) {
        reader.fail("not JSON (at byte " + std::to_string(error.byte) + ")");
    }
    if (!twice.empty()) reader.fail("the key \"" + twice + "\" is given twice");
    if (!root.is_object()) reader.fail("not a JSON object");
    if (reader.member(root, "format", Json::value_t::string, "a string") != SetFormatName)
        reader.fail("\"format\" is not \"" + std::string(SetFormatName) + "\"");
    const Json& version = reader.member(root, "version", Json::value_t::number_integer, "a number");
    if (version != SetVersion)
        reader.fail("version " + version.dump() + "; this tool reads version " +
                    std::to_string(SetVersion));

    FontSet set;
    set.metadata.name = reader.text(root, "name");
    set.metadata.license = reader.text(root, "license");
    set.metadata.licenseText = reader.text(root, "licenseText");
    if (const auto authors = root.find("authors"); authors != root.end()) {
        if (!authors->is_array()) reader.fail("\"authors\" is not a list");
        for (const Json& author : *authors) {
            if (!author.is_string()) reader.fail("an author is not a string");
            set.metadata.authors.push_back(author.get<std::string>());
        }
    }

    const Json& fonts = reader.member(root, "fonts", Json::value_t::array, "a list");
    if (fonts.empty()) reader.fail("no fonts");
    if (fonts.size() > MaxSetFonts)
        reader.fail("more than " + std::to_string(MaxSetFonts) + " fonts");
    std::unordered_set<std::string> files;
    // Only the last part of the path is compared, because a member's name has no folder.
    const std::string self = fs::path(fileName).filename().string();
    for (const Json& font : fonts) {
        if (!font.is_object()) reader.fail("a font is not a JSON object");
        // The reference into the font list holds until the next font is appended, so it must not
        // be kept beyond this round.
        SetMember& member = set.fonts.emplace_back();
        member.file = reader.member(font, "file", Json::value_t::string, "a string");
        if (!plainFileName(member.file))
            reader.fail("the font file \"" + member.file +
                        "\" is not a plain file name in the set's folder");
        if (member.file == self) reader.fail("a font file is the set file itself");
        if (!files.insert(member.file).second)
            reader.fail("the font file \"" + member.file + "\" is named twice");
        const Json& characters =
            reader.member(font, "characters", Json::value_t::object, "a JSON object");
        // Started anew for each font, which is why a repeat across fonts passes.
        std::unordered_set<char32_t> seen;
        std::u32string decoded;
        for (const auto& [key, value] : characters.items()) {
            const int code = codeOfKey(key);
            const std::string where = member.file + ": code " + key;
            if (code < 0) reader.fail(where + " is not a code from 32 to 155");
            // A value such as "ab" fails on its length. The zero character is refused because 0
            // marks a code without a character in the array.
            if (!value.is_string() || !decodeUtf8(value.get<std::string>(), decoded) ||
                decoded.size() != 1 || decoded.front() == 0)
                reader.fail(where + " does not hold one character");
            if (!seen.insert(decoded.front()).second)
                reader.fail(where + ": " + characterName(decoded.front()) +
                            " is held by another code of the font too");
            // The array starts at the first font code: key "65" fills entry 33.
            member.characters[static_cast<std::size_t>(code - FirstFontCode)] = decoded.front();
        }
    }
    return set;
}

std::string fontSetText(const FontSet& set) {
    // The ordered kind keeps the members as inserted. The plain kind would sort the keys as text
    // and put code "100" before "32".
    nlohmann::ordered_json root;
    root["format"] = SetFormatName;
    root["version"] = SetVersion;
    const FontMetadata& metadata = set.metadata;
    if (!metadata.name.empty()) root["name"] = metadata.name;
    if (!metadata.authors.empty()) root["authors"] = metadata.authors;
    if (!metadata.license.empty()) root["license"] = metadata.license;
    if (!metadata.licenseText.empty()) root["licenseText"] = metadata.licenseText;
    root["fonts"] = nlohmann::ordered_json::array();
    for (const SetMember& member : set.fonts) {
        nlohmann::ordered_json font;
        font["file"] = member.file;
        font["characters"] = nlohmann::ordered_json::object();
        for (std::size_t k = 0; k < member.characters.size(); ++k) {
            // Codes without a character are left out, just as the parser leaves entries at 0 for
            // codes the file does not mention.
            if (member.characters[k] == 0) continue;
            std::string character;
            appendUtf8(character, member.characters[k]);
            font["characters"][std::to_string(static_cast<int>(k) + FirstFontCode)] = character;
        }
        root["fonts"].push_back(std::move(font));
    }
    // Text from a source that is not UTF-8 is written with its bad bytes
    // replaced, never refused.
    return root.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

LoadedSet loadFontSet(const std::string& path) {
    LoadedSet loaded;
    loaded.set = parseFontSet(readInputFile(path), path);
    // Font files are looked up beside the set file, not in the working directory; a path without a
    // folder leaves the bare member name.
    const fs::path folder = fs::path(path).parent_path();
    // One header serves for reading all the fonts and is dropped at the end, since the loaded set
    // keeps just paths and tables.
    auto header = std::make_unique<FontHeader>();
    for (const SetMember& member : loaded.set.fonts) {
        loaded.paths.push_back((folder / member.file).string());
        loaded.tables.push_back(std::make_unique<GlyphTable>());
        readFontAt(loaded.paths.back(), *loaded.tables.back(), *header);
    }
    return loaded;
}

// Merges the set's fonts into one outline. A glyph is filed by its character and not by the code
// it had in its font: an "A" stored at code 40 lands in the slot of code 65, while a character
// without a font code joins the additional ones. With a null format nothing is held back;
// otherwise the format decides what is written, and the notes tell what is lost.
OutlineFont setOutline(const LoadedSet& loaded, const Format* format,
                       std::vector<std::string>& notes) {
    OutlineFont font = gridOutline();
    font.metadata = loaded.set.metadata;
    std::unordered_set<char32_t> taken;
    std::vector<CharacterGlyph> more;
    int notWritten = 0;
    for (std::size_t f = 0; f < loaded.set.fonts.size(); ++f) {
        const SetMember& member = loaded.set.fonts[f];
        const GlyphTable& table = *loaded.tables[f];
        for (std::size_t k = 0; k < FileGlyphCount; ++k) {
            const char32_t character = member.characters[k];
            const GlyphRecord& record = table[k];
            // The character is claimed last in this chain, so an empty glyph does not claim it and
            // a later font can still supply it.
            if (character == 0 || record[0] <= 0 || !taken.insert(character).second) continue;
            const int code = codeForCharacter(character);
            OutlineGlyph* glyph = nullptr;
            if (code >= 0) {
                glyph = &font.glyphs[static_cast<std::size_t>(code - FirstCode)];
                if (format != nullptr && !format->holds(code)) {
                    // The glyph stays present with its width but gets no strokes here. Its
                    // character is already claimed, so a later font does not fill it either.
                    glyph->present = true;
                    glyph->advance = std::clamp<int>(record[1], 0, GridLast);
                    if (!format->leftOut.empty())
                        notes.push_back("code " + codeName(code) + ": " +
                                        std::string(format->leftOut));
                    continue;
                }
            } else {
                if (format != nullptr && !format->writesMore) {
                    ++notWritten;
                    continue;
                }
                // The pointer leads into a growing vector and is valid until the next append; it
                // is used right below and not kept.
                glyph = &more.emplace_back(CharacterGlyph{character, {}}).glyph;
            }
            // A false result is not an error: what could be drawn stays in the outline, and the
            // note names the font and the code within it.
            if (!drawGlyph(record, *glyph))
                notes.push_back(member.file + ": code " +
                                codeName(static_cast<int>(k) + FirstCode, character) +
                                ": the editor does not draw it in full; drawn as far as it draws");
        }
    }
    // Characters are unique here thanks to the claiming above, so the order is fully determined
    // and does not depend on the order of the fonts.
    std::sort(more.begin(), more.end(), [](const CharacterGlyph& a, const CharacterGlyph& b) {
        return a.character < b.character;
    });
    font.more = std::move(more);
    if (notWritten > 0)
        notes.push_back(std::to_string(notWritten) +
                        (notWritten == 1 ? " character" : " characters") +
                        " beyond the codes 32 to 155 not written: the format holds only its codes");
    return font;
}

TextFont setTextFont(const LoadedSet& set, const std::string& path) {
    // As for a font file, the glyphs are drawn as far as the editor draws
    // them without a note for each: a text's notes are about its own
    // characters.
    std::vector<std::string> drawingNotes;
    // Without a format each character that has a glyph is taken over, including those beyond the
    // font codes.
    OutlineFont outline = setOutline(set, nullptr, drawingNotes);
    // The check looks at both places a glyph can be, since a set may hold nothing but additional
    // characters. It has to come before the outline is moved away.
    bool any = !outline.more.empty();
    for (const OutlineGlyph& glyph : outline.glyphs) any = any || glyph.present;
    if (!any) throw ToolError(path + ": the font has no glyphs");
    return textFontOf(std::move(outline));
}

std::string formatSetReport(const LoadedSet& loaded) {
    const FontMetadata& metadata = loaded.set.metadata;
    std::string out = "set: \"" + metadata.name + "\"\n";
    for (const std::string& author : metadata.authors) out += "author: " + author + "\n";
    if (!metadata.license.empty()) out += "license: " + metadata.license + "\n";
    if (!metadata.licenseText.empty()) {
        const auto lines =
            std::count(metadata.licenseText.begin(), metadata.licenseText.end(), '\n') +
            (metadata.licenseText.back() == '\n' ? 0 : 1);
        out += "license text: " + std::to_string(lines) + (lines == 1 ? " line\n" : " lines\n");
    }
    // Gathers characters across the fonts, so one held by two fonts counts once and the final
    // number can be smaller than the sum of the lines above it.
    std::unordered_set<char32_t> all;
    out += "fonts: " + std::to_string(loaded.set.fonts.size()) + "\n";
    for (std::size_t f = 0; f < loaded.set.fonts.size(); ++f) {
        const SetMember& member = loaded.set.fonts[f];
        int held = 0, empty = 0;
        for (std::size_t k = 0; k < FileGlyphCount; ++k) {
            if (member.characters[k] == 0) continue;
            // The same test as in merging: a code that names a character but has no bytes supplies
            // nothing and is counted apart.
            if ((*loaded.tables[f])[k][0] > 0) {
                ++held;
                all.insert(member.characters[k]);
            } else {
                ++empty;
            }
        }
        out += "  " + member.file + ": " + std::to_string(held) +
               (held == 1 ? " character" : " characters");
        if (empty > 0)
            out += " (" + std::to_string(empty) + (empty == 1 ? " code names" : " codes name") +
                   " a character but has no glyph)";
        out += "\n";
    }
    out += "characters: " + std::to_string(all.size()) + "\n";
    return out;
}

} // namespace fonted::font
