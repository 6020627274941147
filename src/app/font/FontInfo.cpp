/*
 * Inspects a loaded font and words the result as a text table. For each glyph the offset table is
 * checked first, then the record is walked command by command to collect problems, and finally a
 * copy goes through the real decoding pass to see whether that changes any byte. The walk mirrors
 * the decoding rules without applying them, so a change to those rules has to be carried over here
 * too. Formatting works from the finished report alone and does not touch the font again.
 */
#include "app/font/FontInfo.h"

#include <cstdio>

#include "app/font/XmlText.h"
#include "app/font/outline/CharacterCodes.h"
#include "base/Utf8.h"
#include "glyph/GlyphCode.h"
#include "glyph/GlyphDecoding.h"

namespace fonted::font {

namespace {

constexpr int LastSlot = SlotCount - 1;

// Values outside one byte stay recognizable because 16 bits are kept: 96 gives "60", while -1
// gives "FFFF".
std::string hexByte(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value & 0xFFFF);
    return text;
}

// Follows the decoding pass over the record without changing it and notes
// where and why it would repair the glyph or leave part of it undrawn.
void walkGlyph(const GlyphRecord& record, std::vector<ProblemNote>& problems) {
    const int length = record[0];
    auto note = [&](GlyphProblem kind, int byte, std::string text) {
        problems.push_back(ProblemNote{kind, byte, std::move(text)});
    };
    // Slot 2 is tested even when the glyph has a single byte; the note then speaks of the absent
    // move instead of quoting a slot outside the glyph.
    if (record[2] != MoveCommand) {
        note(GlyphProblem::BrokenStart, 2,
             length < 2 ? "broken start: only the width byte, no move at byte 2; shown as empty"
                        : "broken start: byte 2 is " + hexByte(record[2]) +
                              ", not the move 60; shown as empty");
        return;
    }
    int slot = 2;
    bool inertNoted = false;
    auto missingEnd = [&] {
        note(GlyphProblem::MissingEnd, 0,
             "missing end: no end byte E0 within its " + std::to_string(length) + " bytes");
    };
    // The bound is the record's last slot, not the glyph's length, so that an end byte or a 0
    // found beyond the length can be told apart and reported as a missing end.
    while (slot <= LastSlot) {
        const int at = slot;
        // From here on the slot is the one after the command, where its first point would begin;
        // the command's own position stays in the other variable for the notes.
        const int b = record[static_cast<std::size_t>(slot++)];
        switch (commandKind(b)) {
        case CommandKind::End:
            // With a length of 10, an end byte at 10 is in order, one at 8 leaves bytes 9 to 10
            // undrawn, and one at 11 does not belong to the glyph.
            if (at > length) {
                missingEnd();
            } else if (at < length) {
                note(GlyphProblem::BytesAfterEnd, at + 1,
                     "bytes " + std::to_string(at + 1) + " to " + std::to_string(length) +
                         " come after the end byte and are not drawn");
            }
            return;
        case CommandKind::NotAByte:
            missingEnd();
            return;
        case CommandKind::Stop:
            // Past the glyph's bytes a 0 is where the end byte is missing.
            if (at > length) {
                missingEnd();
            } else {
                note(GlyphProblem::StopByte, at,
                     "stop byte 00 at byte " + std::to_string(at) + ": the glyph ends there");
            }
            return;
        case CommandKind::Move:
            // The order matters: the slot first passes the point, and the length rule is then
            // tested from the slot behind it. A point that does not fit leaves the slot in place
            // for that test.
            if (pointFits(slot, length)) slot += 2;
            if (!moveFits(slot, length)) {
                note(GlyphProblem::MoveLengthRule, at,
                     "the move at byte " + std::to_string(at) +
                         " lacks its point and one more byte within the glyph, or lies past "
                         "byte 196; the glyph is emptied");
                return;
            }
            break;
        case CommandKind::Inert:
            // The walk goes on after an inert byte, since a missing end or a bad command may still
            // follow, but only the first such byte is noted because the drawing has already
            // stopped there.
            if (!inertNoted)
                note(GlyphProblem::InertByte, at,
                     "byte " + std::to_string(at) + " is " + hexByte(b) +
                         ": the drawing stops there");
            inertNoted = true;
            break;
        default: {
            // A polyline (the pen mark among them) or curves: once a point
            // cannot be read, none of the rest can.
            const int needed = pointsOf(b);
            int read = 0;
            // When a point does not fit, the slot stays on its first byte, and the outer loop
            // resumes there, reading that byte as a command.
            while (read < needed && pointFits(slot, length)) {
                slot += 2;
                ++read;
            }
            if (read < needed) {
                // The next point did not fit: within the glyph, that is
                // because its x byte lies beyond slot 200.
                if (slot <= length) {
                    note(GlyphProblem::PointsPastSlot200, at,
                         "points beyond slot 200: the command at byte " + std::to_string(at) +
                             " has points from byte 201 on, which are not read; drawn in part");
                } else {
                    note(GlyphProblem::UnreadPoints, at,
                         "the command at byte " + std::to_string(at) + " needs " +
                             std::to_string(needed) + " points, only " + std::to_string(read) +
                             " lie within the glyph");
                }
            }
        }
        }
    }
    note(GlyphProblem::MissingEnd, 0, "missing end: no end byte up to slot 250");
}

std::string characterText(int code) {
    const char32_t character = characterForCode(code);
    if (character == ' ') return "space";
    std::string text;
    appendUtf8(text, character);
    return text;
}

} // namespace

FontReport inspectFont(const GlyphTable& table, const FontHeader& header) {
    FontReport report;
    report.name = header.name();
    for (int i = 0; i < LeadingByteCount; ++i) report.leadingBytes[i] = header.leadingByte(i);

    for (int k = 0; k < FileGlyphCount; ++k) {
        const GlyphRecord& record = table[static_cast<std::size_t>(k)];
        GlyphReport glyph;
        glyph.code = k + FirstCode;
        glyph.byteCount = record[0];
        // Neighbouring offsets give the size the file claims, which can differ from the count in
        // the record: a negative size is read as empty, and an excessive one is cut on loading.
        const int stored = header.offsetEntry(k + 1) - header.offsetEntry(k);
        if (stored < 0)
            glyph.problems.push_back({GlyphProblem::DecreasingOffset, 0,
                                      "the offset table goes down here; read as empty"});
        if (stored > MaxGlyphBytes)
            glyph.problems.push_back({GlyphProblem::LongerThanRecord, 0,
                                      "the file holds " + std::to_string(stored) +
                                          " bytes for it; only the first " +
                                          std::to_string(MaxGlyphBytes) + " are loaded"});
        if (glyph.byteCount > 0) {
            walkGlyph(record, glyph.problems);
            // What the decoding pass itself changes, besides the empty marks
            // after the end byte.
            GlyphRecord decoded = record;
            // Decoding runs on the copy, because the table is the caller's and the original is
            // needed for the comparison.
            decodeGlyph(decoded, PendingTransform{});
            for (int s = 0; s <= glyph.byteCount && s < SlotCount; ++s)
                if (decoded[static_cast<std::size_t>(s)] != record[static_cast<std::size_t>(s)])
                    glyph.repaired = true;
            // For a glyph of one byte the loop above stops at slot 1, so a change to the move's
            // slot is looked for separately.
            if (decoded[2] != record[2]) glyph.repaired = true;
        }
        // A glyph without bytes is still listed if its offsets gave a problem; otherwise it would
        // vanish from the report.
        if (glyph.byteCount > 0 || !glyph.problems.empty()) report.glyphs.push_back(glyph);
    }
    return report;
}

std::string formatFontReport(const FontReport& report) {
    std::string out = "name: \"" + xmlAttribute(report.name) + "\"\n";
    char line[128];
    std::snprintf(line, sizeof line, "leading bytes: %d %d %d %d\n", report.leadingBytes[0],
                  report.leadingBytes[1], report.leadingBytes[2], report.leadingBytes[3]);
    out += line;
    int total = 0, withBytes = 0, withProblems = 0;
    for (const GlyphReport& glyph : report.glyphs) {
        total += glyph.byteCount;
        if (glyph.byteCount > 0) ++withBytes;
        // Repairs are not counted here: a glyph marked as repaired but without a noted problem
        // does not enter the closing count.
        if (!glyph.problems.empty()) ++withProblems;
    }
    out += "glyphs: " + std::to_string(withBytes) + " with bytes, " + std::to_string(total) +
           " bytes in all\n";
    out += "code  char    bytes  problems\n";
    for (const GlyphReport& glyph : report.glyphs) {
        std::snprintf(line, sizeof line, "%4d  ", glyph.code);
        out += line;
        const std::string character = characterText(glyph.code);
        out += character;
        // Pad by characters shown, not by bytes.
        std::u32string shown;
        decodeUtf8(character, shown);
        // The character column is six wide, so "A" gets five spaces and "space" gets one. Together
        // with the seven-wide number this ends the byte counts under the "bytes" heading.
        out += std::string(shown.size() < 6 ? 6 - shown.size() : 0, ' ');
        std::snprintf(line, sizeof line, "%7d", glyph.byteCount);
        out += line;
        for (std::size_t i = 0; i < glyph.problems.size(); ++i) {
            out += i == 0 ? "  " : "; ";
            out += glyph.problems[i].text;
        }
        if (glyph.repaired)
            out += glyph.problems.empty() ? "  repaired by the decoding pass"
                                          : "; repaired by the decoding pass";
        out += "\n";
    }
    out += withProblems == 0 ? "no problems\n"
                             : std::to_string(withProblems) +
                                   (withProblems == 1 ? " glyph" : " glyphs") + " with problems\n";
    return out;
}

} // namespace fonted::font
