// Single-line CAD fonts in the .lff text format. A header of "# Key: value"
// lines (LetterSpacing and WordSpacing among them), then the glyphs, each
// under a "[XXXX]" (or "[#XXXX]") line giving its Unicode value in hex and,
// after it, the character itself. Every following line is one polyline,
// vertices "x,y" separated by ';' (y grows upwards from the baseline; a
// vertex "x,y,A<bulge>" is reached by an arc from the one before, its bulge
// the tangent of a quarter of the angle it turns through, positive
// anticlockwise), or "C<hex>", which draws the glyph of that Unicode value
// in place. Capital letters are 9 units high.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/font/SvgPathData.h"
#include "app/font/ToolFiles.h"
#include "app/font/formats/Format.h"
#include "app/font/outline/CharacterCodes.h"
#include "app/font/outline/GlyphDrawing.h"
#include "app/font/outline/Polylines.h"
#include "base/Utf8.h"
#include "glyph/GridEm.h"

namespace fonted::font {

namespace {

// The measures of an .lff font: 12 units to the em (capitals 0.75 em high),
// and the em box from 3 units below the baseline to 9 above it.
constexpr int LffUnitsPerEm = 12;
constexpr int LffEmTop = -9; // y downwards, as in an OutlineFont
constexpr int LffEmBottom = 3;
// Coordinates beyond this size, in units, make a line malformed.
constexpr double LffCoordinateLimit = 1e6;

constexpr double DefaultLetterSpacing = 3;
constexpr double DefaultWordSpacing = 6.75;
constexpr double GridPerUnit = static_cast<double>(GridUnitsPerEm) / LffUnitsPerEm;
// How close the cubics stay to an arc, in grid units.
constexpr double ArcTolerance = 0.1;
constexpr int MaxNotedLines = 20;
constexpr char32_t MaxCharacter = 0x10FFFF;
// The header key of the lines of a licence's text, one line of it each.
constexpr std::string_view LicenseTextKey = "License-Text";

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A plain decimal of at most 15 digits ("-12.375"), read as its digits, a
// whole number exact in a double, over a power of ten, exact too: one
// rounded division, so the nearest double, as from_chars reads it. False
// for any other text.
bool plainDecimal(std::string_view text, double& value) {
    constexpr int MaxDigits = 15;
    static constexpr double Powers[MaxDigits + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* at = text.data();
    const char* const end = at + text.size();
    const bool negative = at != end && *at == '-';
    if (negative) ++at;
    // The digits before the point, then those after it, in two plain loops:
    // a point needs a digit on either side.
    std::int64_t digits = 0;
    int count = 0;
    const auto readDigits = [&] {
        for (; at != end && static_cast<unsigned char>(*at - '0') < 10; ++at) {
            if (++count > MaxDigits) return false;
            digits = digits * 10 + (*at - '0');
        }
        return true;
    };
    if (!readDigits() || count == 0) return false;
    const int whole = count;
    if (at != end) {
        if (*at != '.' || at + 1 == end) return false;
        ++at;
        if (!readDigits() || at != end || count == whole) return false;
    }
    const double magnitude = static_cast<double>(digits) / Powers[count - whole];
    value = negative ? -magnitude : magnitude;
    return true;
}

// A decimal number, in exponent form too; nothing when it is not one or
// not a finite number within the coordinate limit.
std::optional<double> number(std::string_view text) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    double value = 0;
    if (!plainDecimal(text, value)) {
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        if (result.ec != std::errc() || result.ptr != text.data() + text.size())
            return std::nullopt;
    }
    if (!std::isfinite(value) || std::fabs(value) > LffCoordinateLimit) return std::nullopt;
    return value;
}

// A Unicode value in hex; nothing when it is not one.
std::optional<char32_t> hexCharacter(std::string_view text) {
    if (text.empty() || text.size() > 8) return std::nullopt;
    unsigned value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || value > MaxCharacter)
        return std::nullopt;
    return static_cast<char32_t>(value);
}

struct Vertex {
    double x = 0, y = 0; // y upwards, as the file has it
    bool arc = false;    // reached from the vertex before by an arc
    double bulge = 0;
};

// One line of a glyph, as read.
struct Item {
    int line = 0;
    bool reference = false;
    char32_t target = 0;
    std::vector<Vertex> vertices;
};

// Where a glyph's lines are in the file: from just after its [XXXX] header
// up to the next header or the end (the header lines among them are the
// file's, not the glyph's).
struct GlyphSource {
    int line = 0; // of its [XXXX] header
    std::size_t begin = 0, end = 0;
    bool anyLine = false;
};

// The lines of a text one after the other, numbered from 1, without their
// line ends.
struct LineReader {
    std::string_view text;
    std::size_t next = 0;
    int number = 0;

    bool take(std::string_view& line) {
        if (next >= text.size()) return false;
        const std::size_t end = text.find('\n', next);
        line =
            text.substr(next, end == std::string_view::npos ? std::string_view::npos : end - next);
        next = end == std::string_view::npos ? text.size() : end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return true;
    }
};

// A glyph header: "[XXXX]" or "[#XXXX]", a Unicode value in hex, then
// perhaps the character itself.
bool glyphHeader(std::string_view line) {
    if (!line.starts_with('[')) return false;
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos) return false;
    std::string_view hex = line.substr(1, close - 1);
    if (hex.starts_with('#')) hex.remove_prefix(1);
    return hexCharacter(hex).has_value();
}

// An .lff font: its first line a '#' header line or a glyph header, and a
// glyph header among its lines.
bool recogniseLff(std::string_view text) {
    LineReader lines{text, text.starts_with("\xEF\xBB\xBF") ? 3u : 0u}; // a byte order mark
    bool first = true;
    std::string_view line;
    while (lines.take(line)) {
        const std::string_view content = trim(line);
        if (content.empty()) continue;
        if (glyphHeader(content)) return true;
        if (first && !content.starts_with('#')) return false;
        first = false;
    }
    return false;
}

enum class State { Unvisited, InProgress, Done };

// A part of a resolved glyph: one of its own polylines, or the whole of
// another glyph it refers to. Glyphs hold their references as such, not
// as copies, so that chains of references that double the drawing at every
// step take no more memory than the file.
struct Part {
    bool reference = false;
    std::size_t item = 0;
    char32_t target = 0;
};

struct Resolved {
    State state = State::Unvisited;
    std::vector<Item> items;
    std::size_t nextItem = 0;
    std::vector<Part> parts;
    std::size_t points = 0;
    bool anyLine = false;   // it has lines of its own
    bool anyUsable = false; // one of them could be used
};

class LffReader {
  public:
    // With `keepMore` false the glyphs of the characters beyond the codes
    // are only counted.
    LffReader(std::string_view text, const std::string& fileName, std::vector<std::string>& notes,
              bool keepMore)
        : text_(text), fileName_(fileName), notes_(&notes), keepMore_(keepMore) {}

    OutlineFont read() {
        scan();
        OutlineFont font;
        font.unitsPerEm = LffUnitsPerEm;
        font.baseline = 0;
        font.emTop = LffEmTop;
        font.emBottom = LffEmBottom;
        font.advanceFromDrawing = true;
        font.letterSpacing = letterSpacing_;
        font.wordSpacing = wordSpacing_;
        const double letterGrid = std::nearbyint(letterSpacing_ * GridPerUnit);
        const double wordGrid = std::nearbyint(wordSpacing_ * GridPerUnit);
        bool anyDrawn = false;
        for (int code = FirstFontCode; code <= LastFontCode; ++code) {
            if (code == ExcludedCode) continue;
            const char32_t character = characterForCode(code);
            OutlineGlyph& target = font.glyphs[static_cast<std::size_t>(code - FirstCode)];
            if (glyphs_.find(character) == glyphs_.end()) {
                // A font without a space takes it from the word spacing: a
                // blank glyph of that advance, as a space of its own would be.
                if (character != SpaceCharacter) continue;
                target.present = true;
                target.advance = wordGrid / GridPerUnit;
                continue;
            }
            anyDrawn = build(character, target, letterGrid, wordGrid) || anyDrawn;
        }
        if (skippedLines_ > MaxNotedLines)
            notes_->push_back(fileName_ + ": " + std::to_string(skippedLines_ - MaxNotedLines) +
                              " more malformed lines skipped");
        if (!anyDrawn)
            throw ToolError(fileName_ + ": no glyph for the codes 32 to 155 draws anything");

        // The characters beyond the codes, for a font set, with notes of
        // their own.
        notes_ = &font.moreNotes;
        skippedLines_ = 0;
        std::vector<char32_t> others;
        for (const auto& [character, source] : glyphs_) {
            const int code = codeForCharacter(character);
            if (code < 0 || code == ExcludedCode) others.push_back(character);
        }
        std::sort(others.begin(), others.end());
        // References let a small file draw the most vertices a glyph may
        // have in every one of its glyphs: the characters beyond the codes
        // draw at most OtherPointBudget vertices in all, so that such a file
        // takes memory in proportion to a real font's, not to its glyph
        // count times the limit.
        std::size_t drawnPoints = 0;
        int leftOut = 0;
        for (char32_t character : others) {
            if (!keepMore_) {
                font.moreLeftOut += present(character) ? 1 : 0;
                continue;
            }
            resolve(character);
            const std::size_t points = resolved_[character].points;
            if (drawnPoints + points > OtherPointBudget) {
                ++leftOut;
                continue;
            }
            drawnPoints += points;
            CharacterGlyph glyph{character, {}};
            build(character, glyph.glyph, letterGrid, wordGrid);
            if (glyph.glyph.present) font.more.push_back(std::move(glyph));
        }
        if (leftOut > 0)
            notes_->push_back(fileName_ + ": " + std::to_string(leftOut) +
                              (leftOut == 1 ? " character" : " characters") +
                              " beyond the codes left out: together they would draw more than " +
                              std::to_string(OtherPointBudget) + " vertices");
        if (skippedLines_ > MaxNotedLines)
            notes_->push_back(fileName_ + ": " + std::to_string(skippedLines_ - MaxNotedLines) +
                              " more malformed lines skipped");
        font.metadata = std::move(metadata_);
        return font;
    }

  private:
    static constexpr int ExcludedCode = 127;
    // The most vertices the characters beyond the codes draw together: far
    // more than the largest real font draws in all its glyphs.
    static constexpr std::size_t OtherPointBudget = 4000000;

    // The glyph of a character the font has, resolved and drawn: present
    // unless it has lines none of which could be used. True when it draws.
    bool build(char32_t character, OutlineGlyph& target, double letterGrid, double wordGrid) {
        resolve(character);
        const Resolved& glyph = resolved_[character];
        if (glyph.anyLine && !glyph.anyUsable) return false;
        target.present = true;
        double rightmost = -HUGE_VAL;
        bool draws = false;
        forEachPolyline(character, [&](const std::vector<Vertex>& vertices) {
            addStroke(vertices, target, rightmost);
            draws = true;
        });
        const double advanceGrid =
            draws ? std::nearbyint(rightmost * GridPerUnit) + letterGrid : wordGrid;
        target.advance = advanceGrid / GridPerUnit;
        return draws;
    }
    static constexpr char32_t SpaceCharacter = U' ';

    // Whether build would find the glyph present, mostly from one line
    // alone: a glyph without lines is, and so is one with a line of vertices
    // that reads, since the first line taken always fits (the lines before
    // it that were taken make it present already). The shortest such line is
    // read; when it does not, the glyph is resolved as build resolves it.
    bool present(char32_t character) {
        const GlyphSource& lines = glyphs_.at(character);
        if (!lines.anyLine) return true;
        LineReader reader{text_.substr(0, lines.end), lines.begin, lines.line};
        std::string_view line, shortest;
        int shortestNumber = 0;
        while (reader.take(line)) {
            const std::string_view content = trim(line);
            if (content.empty() || content.front() == '#' || content.front() == 'C' ||
                content.front() == 'c')
                continue;
            if (shortestNumber == 0 || content.size() < shortest.size()) {
                shortest = content;
                shortestNumber = reader.number;
            }
        }
        if (shortestNumber != 0 && parseLine(shortestNumber, shortest)) return true;
        resolve(character);
        const Resolved& glyph = resolved_[character];
        return !glyph.anyLine || glyph.anyUsable;
    }

    std::string_view text_;
    const std::string& fileName_;
    std::vector<std::string>* notes_;
    FontMetadata metadata_;
    double letterSpacing_ = DefaultLetterSpacing;
    double wordSpacing_ = DefaultWordSpacing;
    std::unordered_map<char32_t, GlyphSource> glyphs_;
    std::unordered_map<char32_t, Resolved> resolved_;
    int skippedLines_ = 0;
    bool keepMore_ = true;

    void skip(int line, const std::string& why) {
        ++skippedLines_;
        if (skippedLines_ <= MaxNotedLines)
            notes_->push_back(fileName_ + ": line " + std::to_string(line) + ": " + why +
                              "; skipped");
    }

    // Finds the header values and where the lines of each glyph are.
    void scan() {
        LineReader lines{text_, text_.starts_with("\xEF\xBB\xBF") ? 3u : 0u}; // a byte order mark
        GlyphSource* current = nullptr;
        bool duplicate = false;
        std::string_view line;
        while (true) {
            const std::size_t at = lines.next;
            if (!lines.take(line)) break;
            const std::string_view content = trim(line);
            if (content.empty()) continue;
            if (content.front() == '#') {
                header(content, lines.number);
                continue;
            }
            if (content.front() == '[') {
                if (current != nullptr) current->end = at;
                current = nullptr;
                const std::size_t close = content.find(']');
                std::string_view hex =
                    content.substr(1, close == std::string_view::npos ? 0 : close - 1);
                if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
                const std::optional<char32_t> character =
                    close == std::string_view::npos ? std::nullopt : hexCharacter(hex);
                if (!character) {
                    skip(lines.number, "not a glyph header of a Unicode value in hex");
                    duplicate = true; // its lines belong to no glyph
                    continue;
                }
                const auto [found, inserted] = glyphs_.try_emplace(*character);
                duplicate = !inserted; // the first definition of a character is used
                if (inserted) {
                    found->second.line = lines.number;
                    found->second.begin = lines.next;
                    current = &found->second;
                }
                continue;
            }
            if (current != nullptr) {
                current->anyLine = true;
            } else if (!duplicate) {
                skip(lines.number, "drawing before any glyph header");
            }
        }
        if (current != nullptr) current->end = text_.size();
    }

    // The lines that say what the font is: its name, its authors (a line
    // each), its licence and the licence's text (as many lines as they take).
    bool metadataLine(std::string_view key, std::string_view value) {
        const auto addLine = [value](std::string& text) {
            if (!text.empty()) text += '\n';
            text += value;
        };
        if (key == "Name")
            metadata_.name = value;
        else if (key == "Author")
            metadata_.authors.emplace_back(value);
        else if (key == "License")
            addLine(metadata_.license);
        else if (key == LicenseTextKey)
            addLine(metadata_.licenseText);
        else
            return false;
        return true;
    }

    void header(std::string_view content, int line) {
        content.remove_prefix(1);
        const std::size_t colon = content.find(':');
        if (colon == std::string_view::npos) return;
        const std::string_view key = trim(content.substr(0, colon));
        const std::string_view value = content.substr(colon + 1);
        if (metadataLine(key, trim(value))) return;
        double* target = key == "LetterSpacing" ? &letterSpacing_
                         : key == "WordSpacing" ? &wordSpacing_
                                                : nullptr;
        if (target == nullptr) return;
        const std::optional<double> parsed = number(value);
        if (!parsed || *parsed < 0 || *parsed > GridLast / GridPerUnit) {
            skip(line, std::string(key) + " is not a number from 0 to 23.9");
            return;
        }
        *target = *parsed;
    }

    std::optional<Item> parseLine(int line, std::string_view content) {
        Item item;
        item.line = line;
        if (content.front() == 'C' || content.front() == 'c') {
            const std::optional<char32_t> target = hexCharacter(trim(content.substr(1)));
            if (!target) {
                skip(line, "a reference that is not a Unicode value in hex");
                return std::nullopt;
            }
            item.reference = true;
            item.target = *target;
            return item;
        }
        // Room for the vertices the line has, up to the most a glyph may have.
        item.vertices.reserve(std::min<std::size_t>(
            static_cast<std::size_t>(std::count(content.begin(), content.end(), ';')) + 1,
            GlyphPointLimit + 1));
        std::size_t start = 0;
        while (start <= content.size()) {
            std::size_t end = content.find(';', start);
            if (end == std::string_view::npos) end = content.size();
            const std::string_view field = trim(content.substr(start, end - start));
            start = end + 1;
            if (field.empty()) continue;
            const std::size_t comma = field.find(',');
            const std::size_t second =
                comma == std::string_view::npos ? comma : field.find(',', comma + 1);
            const std::optional<double> x =
                comma == std::string_view::npos ? std::nullopt : number(field.substr(0, comma));
            const std::optional<double> y =
                comma == std::string_view::npos
                    ? std::nullopt
                    : number(field.substr(comma + 1, second == std::string_view::npos
                                                         ? std::string_view::npos
                                                         : second - comma - 1));
            if (!x || !y) {
                skip(line, "a vertex that is not two numbers within a million units");
                return std::nullopt;
            }
            Vertex vertex{*x, *y, false, 0};
            if (second != std::string_view::npos) {
                std::string_view arc = trim(field.substr(second + 1));
                const std::optional<double> bulge =
                    !arc.empty() && (arc.front() == 'A' || arc.front() == 'a')
                        ? number(arc.substr(1))
                        : std::nullopt;
                if (!bulge) {
                    skip(line, "an arc whose bulge is not a number");
                    return std::nullopt;
                }
                vertex.arc = !item.vertices.empty() && *bulge != 0;
                vertex.bulge = *bulge;
            }
            item.vertices.push_back(vertex);
            if (item.vertices.size() > GlyphPointLimit) {
                skip(line, "more vertices than a glyph may have");
                return std::nullopt;
            }
        }
        if (item.vertices.empty()) {
            skip(line, "no vertices");
            return std::nullopt;
        }
        return item;
    }

    // Resolves the glyph and every glyph it refers to, without recursion: a
    // stack of the glyphs being resolved, each going on from its next line
    // once the glyph that line refers to is done.
    void resolve(char32_t root) {
        if (resolved_[root].state != State::Unvisited) return;
        std::vector<char32_t> stack{root};
        start(root);
        while (!stack.empty()) {
            const char32_t code = stack.back();
            Resolved& glyph = resolved_[code];
            bool descended = false;
            while (glyph.nextItem < glyph.items.size()) {
                const Item& item = glyph.items[glyph.nextItem];
                if (item.reference && item.target != code && glyphs_.count(item.target) > 0) {
                    Resolved& target = resolved_[item.target];
                    if (target.state == State::Unvisited) {
                        start(item.target);
                        stack.push_back(item.target);
                        descended = true;
                        break;
                    }
                }
                take(code, glyph, item);
                ++glyph.nextItem;
            }
            if (descended) continue;
            glyph.state = State::Done;
            stack.pop_back();
        }
    }

    void start(char32_t code) {
        Resolved& glyph = resolved_[code];
        glyph.state = State::InProgress;
        const auto source = glyphs_.find(code);
        if (source == glyphs_.end()) return;
        const GlyphSource& lines = source->second;
        glyph.anyLine = lines.anyLine;
        LineReader reader{text_.substr(0, lines.end), lines.begin, lines.line};
        std::string_view line;
        while (reader.take(line)) {
            const std::string_view content = trim(line);
            if (content.empty() || content.front() == '#') continue;
            if (std::optional<Item> item = parseLine(reader.number, content))
                glyph.items.push_back(std::move(*item));
        }
    }

    // Adds one line to the glyph's parts, or skips the line.
    void take(char32_t code, Resolved& glyph, const Item& item) {
        if (!item.reference) {
            if (!fits(glyph, item.vertices.size(), item.line)) return;
            glyph.parts.push_back(Part{false, glyph.nextItem, 0});
            glyph.points += item.vertices.size();
            glyph.anyUsable = true;
            return;
        }
        if (item.target == code) {
            skip(item.line, "a reference to the glyph itself");
            return;
        }
        const auto found = resolved_.find(item.target);
        if (glyphs_.count(item.target) == 0 || found == resolved_.end()) {
            skip(item.line,
                 "a reference to " + characterName(item.target) + ", which the font does not have");
            return;
        }
        const Resolved& target = found->second;
        if (target.state != State::Done) {
            skip(item.line, "a reference to " + characterName(item.target) +
                                ", which refers back to this glyph");
            return;
        }
        if (!fits(glyph, target.points, item.line)) return;
        glyph.parts.push_back(Part{true, 0, item.target});
        glyph.points += target.points;
        glyph.anyUsable = true;
    }

    // Calls `use` with every polyline the resolved glyph draws, in order,
    // references drawn in place (a stack of the glyphs being walked).
    template <typename Use> void forEachPolyline(char32_t code, Use use) const {
        std::vector<std::pair<const Resolved*, std::size_t>> stack{{&resolved_.at(code), 0}};
        while (!stack.empty()) {
            auto& [glyph, next] = stack.back();
            if (next == glyph->parts.size()) {
                stack.pop_back();
                continue;
            }
            const Part& part = glyph->parts[next++];
            if (part.reference)
                stack.emplace_back(&resolved_.at(part.target), 0);
            else
                use(glyph->items[part.item].vertices);
        }
    }

    bool fits(const Resolved& glyph, std::size_t more, int line) {
        if (glyph.points + more <= GlyphPointLimit) return true;
        skip(line,
             "it would give the glyph more than " + std::to_string(GlyphPointLimit) + " vertices");
        return false;
    }

    // The stroke as pieces of the glyph (y turned downwards), and its
    // rightmost point.
    static void addStroke(const std::vector<Vertex>& v, OutlineGlyph& glyph, double& rightmost) {
        glyph.pieces.push_back(OutlinePiece{PieceKind::Move, {{v[0].x, -v[0].y}}});
        rightmost = std::max(rightmost, v[0].x);
        for (std::size_t i = 1; i < v.size(); ++i) {
            rightmost = std::max(rightmost, v[i].x);
            if (!v[i].arc) {
                if (glyph.pieces.back().kind != PieceKind::Lines)
                    glyph.pieces.push_back(OutlinePiece{PieceKind::Lines, {}});
                glyph.pieces.back().points.push_back({v[i].x, -v[i].y});
                continue;
            }
            addArc(v[i - 1], v[i], glyph, rightmost);
        }
    }

    // The arc from a to b as cubics, each turning through at most a quarter
    // turn and as many more pieces as keep it within the tolerance.
    static void addArc(const Vertex& a, const Vertex& b, OutlineGlyph& glyph, double& rightmost) {
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double chord = std::hypot(dx, dy);
        if (chord == 0) return;
        const double turn = 4 * std::atan(b.bulge); // signed, anticlockwise positive
        const double radius = chord / (2 * std::fabs(std::sin(turn / 2)));
        // The centre lies left of the chord for an anticlockwise arc of less
        // than half a turn.
        const double toCentre = chord / 2 / std::tan(turn / 2);
        const double cx = (a.x + b.x) / 2 - dy / chord * toCentre;
        const double cy = (a.y + b.y) / 2 + dx / chord * toCentre;
        const double from = std::atan2(a.y - cy, a.x - cx);

        // The rightmost point: the arc's own when it passes angle 0.
        const double full = 2 * std::numbers::pi;
        const double sweepStart = turn >= 0 ? from : from + turn;
        double toZero = std::fmod(-sweepStart, full);
        if (toZero < 0) toZero += full;
        if (toZero <= std::fabs(turn)) rightmost = std::max(rightmost, cx + radius);

        // A cubic over angle t stays within r * 4/27 sin^6(t/4) / cos^2(t/4)
        // of its circle.
        const double radiusGrid = radius * GridPerUnit;
        int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(turn) / (full / 4))));
        auto error = [&](int n) {
            const double t = std::fabs(turn) / n;
            const double s = std::sin(t / 4), c = std::cos(t / 4);
            return radiusGrid * 4 / 27 * std::pow(s, 6) / (c * c);
        };
        while (error(pieces) > ArcTolerance && pieces < 4096) pieces *= 2;
        if (glyph.pieces.back().kind != PieceKind::Curves)
            glyph.pieces.push_back(OutlinePiece{PieceKind::Curves, {}});
        std::vector<OutlinePoint>& points = glyph.pieces.back().points;
        const double step = turn / pieces;
        const double k = 4.0 / 3 * std::tan(step / 4) * radius;
        for (int i = 0; i < pieces; ++i) {
            const double a0 = from + step * i, a1 = from + step * (i + 1);
            const double x0 = cx + radius * std::cos(a0), y0 = cy + radius * std::sin(a0);
            const double x3 = i + 1 == pieces ? b.x : cx + radius * std::cos(a1);
            const double y3 = i + 1 == pieces ? b.y : cy + radius * std::sin(a1);
            points.push_back({x0 - k * std::sin(a0), -(y0 + k * std::cos(a0))});
            points.push_back({x3 + k * std::sin(a1), -(y3 - k * std::cos(a1))});
            points.push_back({x3, -y3});
        }
    }
};

// Reading. The font in its units, y turned downwards, for the codes 32 to 126 and 128
// to 155 (the characters of ASCII and code page 437). Polylines stay
// polylines, arcs become cubic curves within a tenth of a grid unit and
// references are drawn in place. Each glyph's advance is its rightmost
// point as drawn on the grid (vertices and the arcs' bulges, after any
// simplification) plus the letter spacing in whole grid units; any glyph's
// that draws nothing, the space's, is the word spacing. The first definition of a character is the
// one used. A malformed line (a broken, non-finite or too large number, a
// reference to the glyph itself, to a glyph that refers back to it or to
// none at all, or one that would make the glyph too large) is left out
// with a note naming its line. Throws ToolError when no glyph for those
// codes draws anything.
OutlineFont readLffFont(std::string_view text, const std::string& fileName,
                        std::vector<std::string>& notes) {
    return LffReader(text, fileName, notes, true).read();
}

OutlineFont readLffCodes(std::string_view text, const std::string& fileName,
                         std::vector<std::string>& notes) {
    return LffReader(text, fileName, notes, false).read();
}

constexpr double UnitsPerGrid = static_cast<double>(LffUnitsPerEm) / GridUnitsPerEm;
constexpr double FlatteningTolerance = 0.1; // grid units
constexpr int SkippedCode = 127;
constexpr int SpaceCode = 32;
constexpr int BlankAdvance = 72; // grid units: 6.75 units

// A number as the format writes it: at most six decimals, no trailing zeros,
// -0 as 0.
void appendLffNumber(std::string& out, double value) {
    char text[TextForFixedNumbers];
    const char* end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6).ptr;
    while (end != text && end[-1] == '0') --end;
    if (end != text && end[-1] == '.') --end;
    if (end - text == 2 && text[0] == '-' && text[1] == '0') {
        out += '0';
        return;
    }
    out.append(text, static_cast<std::size_t>(end - text));
}

std::string lffNumber(double value) {
    std::string out;
    appendLffNumber(out, value);
    return out;
}

struct ExportedGlyph {
    int code = 0; // 0 for a glyph beyond the codes
    char32_t character = 0;
    int width = 0;
    std::vector<std::string> lines;
    bool draws = false;
    int rightmost = 0; // grid units right of the origin, as the importer will find it
};

ExportedGlyph exportGlyph(const OutlineFont& font, const OutlineGlyph& drawn, int code,
                          char32_t character) {
    ExportedGlyph glyph;
    glyph.code = code;
    glyph.character = character;
    glyph.width = static_cast<int>(drawn.advance);
    double rightmost = -HUGE_VAL;
    for (const Polyline& polyline : toPolylines(drawn.pieces, FlatteningTolerance)) {
        std::string line;
        for (const OutlinePoint& point : polyline) {
            if (!line.empty()) line += ';';
            const std::size_t xAt = line.size();
            appendLffNumber(line, (point.x - font.origin) * UnitsPerGrid);
            // The rightmost point as the importer reads it: x as written.
            double x = 0;
            std::from_chars(line.data() + xAt, line.data() + line.size(), x);
            rightmost = std::max(rightmost, x);
            line += ',';
            appendLffNumber(line, (font.baseline - point.y) * UnitsPerGrid);
        }
        glyph.lines.push_back(std::move(line));
    }
    glyph.draws = !glyph.lines.empty();
    if (glyph.draws) glyph.rightmost = static_cast<int>(std::nearbyint(rightmost / UnitsPerGrid));
    return glyph;
}

// The value most of the counts hold (the smallest of equals); `fallback`
// when there are none.
int mostCommon(const std::map<int, int>& counts, int fallback) {
    int best = fallback, most = 0;
    for (const auto& [value, count] : counts)
        if (count > most) {
            best = value;
            most = count;
        }
    return best;
}

// Writing. A font file's outline as an .lff font: a glyph for every code that
// has bytes (but 127, which the importer does not read), under the Unicode
// value of its character, each polyline one line; curves are flattened
// within a tenth of a grid unit. Coordinates are the grid's taken back to
// the format's units (12 to the em, GridEm.h), exactly: every grid unit is
// 0.09375 units. The format gives a glyph no advance of its own, only its
// rightmost point plus the font's letter spacing: the letter spacing
// written is the one most glyphs' width bytes agree with, the word spacing
// the space's width, so that the import of the export gives back every
// width that agrees, and a note names the glyphs that do not.
std::string writeLffFont(const OutlineFont& font, std::string_view fontName, Notes& notes) {
    std::vector<ExportedGlyph> glyphs;
    for (int code = FirstCode; code < FirstCode + FileGlyphCount; ++code)
        if (font.glyphs[static_cast<std::size_t>(code - FirstCode)].present && code != SkippedCode)
            glyphs.push_back(exportGlyph(font,
                                         font.glyphs[static_cast<std::size_t>(code - FirstCode)],
                                         code, characterForCode(code)));
    for (const CharacterGlyph& more : font.more)
        if (more.glyph.present) glyphs.push_back(exportGlyph(font, more.glyph, 0, more.character));

    std::map<int, int> spacings, blanks;
    int space = -1;
    for (const ExportedGlyph& glyph : glyphs) {
        if (glyph.draws && glyph.width >= glyph.rightmost)
            ++spacings[glyph.width - glyph.rightmost];
        if (!glyph.draws) ++blanks[glyph.width];
        if (glyph.code == SpaceCode && !glyph.draws) space = glyph.width;
    }
    const int letterSpacing = mostCommon(spacings, 0);
    const int wordSpacing = space >= 0 ? space : mostCommon(blanks, BlankAdvance);
    std::string differ;
    int differing = 0;
    for (const ExportedGlyph& glyph : glyphs) {
        const int given = glyph.draws ? glyph.rightmost + letterSpacing : wordSpacing;
        if (given == glyph.width) continue;
        ++differing;
        differ += (differing > 1 ? ", " : "") +
                  (glyph.code > 0 ? codeName(glyph.code) : characterName(glyph.character));
    }
    if (differing > 0)
        notes.push_back(std::to_string(differing) +
                        (differing == 1 ? " glyph's advance is" : " glyphs' advances are") +
                        " not kept (an .lff glyph's advance is its rightmost point plus the "
                        "letter spacing, a blank one's the word spacing): " +
                        differ);

    std::string name(fontName);
    for (char& c : name)
        if (c == '\n' || c == '\r') c = ' ';
    std::string out;
    out += "# Format:            LibreCAD Font 1\n";
    out += "# Creator:           fonted-font\n";
    out += "# Name:              " + name + "\n";
    out += "# Encoding:          UTF-8\n";
    out += "# LetterSpacing:     " + lffNumber(letterSpacing * UnitsPerGrid) + "\n";
    out += "# WordSpacing:       " + lffNumber(wordSpacing * UnitsPerGrid) + "\n";
    out += "# LineSpacingFactor: 1\n";
    // What the font says of itself, a line each: its authors, then its
    // licence and the licence's text, line by line.
    const auto headerLines = [&out](std::string_view key, std::string_view text) {
        std::size_t begin = 0;
        while (begin <= text.size()) {
            std::size_t end = text.find('\n', begin);
            if (end == std::string_view::npos) end = text.size();
            std::string line = "# " + std::string(key) + ":";
            line.append(std::max<std::size_t>(1, 21 - line.size()), ' ');
            out += line;
            for (char c : text.substr(begin, end - begin)) out += c == '\r' ? ' ' : c;
            out += '\n';
            begin = end + 1;
        }
    };
    for (const std::string& author : font.metadata.authors) headerLines("Author", author);
    if (!font.metadata.license.empty()) headerLines("License", font.metadata.license);
    if (!font.metadata.licenseText.empty()) headerLines(LicenseTextKey, font.metadata.licenseText);
    for (const ExportedGlyph& glyph : glyphs) {
        const char32_t character = glyph.character;
        // The header: the character's code in at least four hexadecimal digits.
        char hex[8];
        const char* end =
            std::to_chars(hex, hex + sizeof hex, static_cast<unsigned>(character), 16).ptr;
        out += "\n[";
        out.append(4 - std::min<std::ptrdiff_t>(end - hex, 4), '0');
        for (const char* c = hex; c != end; ++c)
            out += static_cast<char>(*c >= 'a' ? *c - 'a' + 'A' : *c);
        out += ']';
        if (character != U' ') {
            out += ' ';
            appendUtf8(out, character);
        }
        out += '\n';
        for (const std::string& line : glyph.lines) {
            out += line;
            out += '\n';
        }
    }
    return out;
}

} // namespace

extern const Format LffFormat;
const Format LffFormat{
    .name = "lff",
    .extension = ".lff",
    .read = readLffFont,
    .readCodes = readLffCodes,
    .write = writeLffFont,
    .holds = [](int code) { return code != SkippedCode; },
    .leftOut = "not written (.lff fonts are read for the codes 32 to 126 and 128 to 155)",
    .writesMore = true,
    .importHelp = "Convert a single-line CAD font (.lff) into a font file: codes 32 to 126 and, "
                  "from the characters code page 437 puts there, 128 to 155",
    .sourceHelp = "CAD font, .lff text",
    .exportHelp = "Write a font file as a single-line CAD font (.lff) of polylines",
    .targetHelp = ".lff font to write",
    .importManual = R"troff(Convert the single\-line CAD font
.I IN
(the
.B .lff
text format: a header of
.B #
lines with
.B LetterSpacing
and
.BR WordSpacing ,
glyphs under
.B [XXXX]
or
.B [#XXXX]
lines by Unicode value, each line one polyline of
.I x,y
vertices separated by
.BR ; ,
.I x,y,A<bulge>
an arc from the vertex before,
.B C<hex>
the drawing of another glyph) into the font file
.IR OUT :
codes 32 to 126, and 128 to 155 from the characters code page 437 puts
there.
Arcs become cubics within a tenth of a grid unit and references are drawn
in place; a glyph's advance is its rightmost point as drawn plus the letter
spacing, a glyph that draws nothing has the word spacing, and a font
without a space gets a blank one of the word spacing.
The first definition of a character wins.
A malformed line (a broken or non\-finite number, a coordinate beyond a
million units, a reference to the glyph itself, in a loop or to a glyph the
font does not have) is skipped with a note naming its line; a file in which
no glyph draws anything is an error.
)troff",
    .exportManual = R"troff(Write the font file
.I IN
as the
.B .lff
font
.IR OUT :
each polyline exactly (a grid unit is 0.09375 units), curves flattened
within a tenth of a grid unit.
The format gives every glyph its rightmost point plus one letter spacing:
the letter spacing written is the one most width bytes agree with, and a note
names the glyphs whose advance it does not keep.
Code 127 is not written.
Importing the export of a font of polylines gives back the same glyph code.
)troff",
    .recognises = recogniseLff,
    .title = "an .lff font",
};

} // namespace fonted::font
