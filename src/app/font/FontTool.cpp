/*
 * Parses the command line with CLI11, checks the combinations of options the parser does not, and
 * runs one subcommand through a Session. An import turns its input into an outline or a glyph
 * table and writes font files; the other commands read a font file or a set and hand glyphs,
 * outlines or pen paths to a writer. Notes gather in the Session and reach the error stream at
 * flushNotes, which has to run before an error line so that the two appear in order. Usage errors
 * return before a Session exists; later failures are exceptions, turned into the exit status here.
 * The import command catches them input by input, so that one failure does not end the run.
 */
#include "app/font/FontTool.h"

#include <array>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/font/FontInfo.h"
#include "app/font/FontSet.h"
#include "app/font/Specimen.h"
#include "app/font/TextSetting.h"
#include "app/font/ToolFiles.h"
#include "app/font/formats/Format.h"
#include "app/font/formats/Recognise.h"
#include "app/font/machine/Dxf.h"
#include "app/font/machine/Gcode.h"
#include "app/font/machine/Hpgl.h"
#include "app/font/machine/PenOrder.h"
#include "app/font/outline/CharacterCodes.h"
#include "app/font/outline/FontPlacement.h"
#include "fontfile/FontFile.h"
#include "fontfile/FontHeader.h"

namespace fonted::font {

namespace {

const char* const ToolName = "fonted-font";

// One record for the options of all the subcommands. The parser stores into these fields by
// reference, so the object must stay in place until parsing is done. importEach works on a copy
// per input, in which it changes the input and the output.
struct Arguments {
    std::string input;
    std::string output;
    // import: its files, and the folder of its outputs.
    std::vector<std::string> files;
    std::string outDir;
    std::string name;
    // Set from the count of --name on the command line, since an empty string cannot tell "not
    // given" from an empty name: validName accepts the empty one.
    bool nameGiven = false;
    bool set = false; // import: OUT is a font set
    int scale = 1;
    std::string text;
    std::string textFile; // empty: the text is --text
    TextLayout layout;
    double tolerance = 0.01; // mm
    // Worked out after parsing from --order or, without it, from the command's own default.
    bool shortOrder = false;
    GcodeMachine machine;
};

// The most a text read from standard input may hold, as a text file.
constexpr std::size_t TextLimit = 64u << 20;

// The machine formats the text commands write besides SVG.
enum class Machine { Dxf, Hpgl, Gcode };

// A text file's text: a new line is "\n" or "\r\n", the new line that ends
// the file's last line starts no line of its own, and a byte order mark at
// the start is no character.
std::string textOfFile(std::string contents) {
    if (contents.starts_with("\xEF\xBB\xBF")) contents.erase(0, 3);
    std::string text;
    text.reserve(contents.size());
    // Drops a "\r" just where "\n" follows, so "a\r\nb" becomes "a\nb" and a lone "\r" stays. The
    // size is tested before looking ahead, so a "\r" as the very last byte is kept without reading
    // past the end.
    for (std::size_t i = 0; i < contents.size(); ++i)
        if (!(contents[i] == '\r' && i + 1 < contents.size() && contents[i + 1] == '\n'))
            text += contents[i];
    // Comes after the "\r\n" pass, so that a file ending in "\r\n" loses its whole line ending.
    // One new line goes, no more: "a\n\n" becomes "a\n", which keeps the empty last line.
    if (text.ends_with('\n')) text.pop_back();
    return text;
}

// A millimetre figure for the notes.
std::string millimetres(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f mm", value);
    return text;
}

// A font name as the font file stores it: at most 255 characters, each a
// printable ASCII character (others become '_').
std::string fontFileName(const std::string& name) {
    std::string stored = name.substr(0, MaxFontNameLength);
    // Works on bytes: a letter of two bytes in UTF-8 becomes two '_'. Where char is signed such
    // bytes are below 32, where it is unsigned they are above 126, so the test catches them on
    // either kind of platform.
    for (char& c : stored)
        if (c < 32 || c > 126) c = '_';
    return stored;
}

// A name --name may give: one the font file stores as it is.
bool validName(const std::string& name) {
    // A name that would be cut or altered differs from its stored form, so --name is refused
    // rather than changed unseen. Names taken from a file name are put through fontFileName
    // instead.
    return fontFileName(name) == name;
}

// The state a command works on, too large for the stack.
struct Font {
    // Both objects are made with the Font, so the methods use the pointers without a null test. A
    // Font can be moved out of readFont but not copied, and the one moved from is left with null
    // pointers.
    std::unique_ptr<GlyphTable> table = std::make_unique<GlyphTable>();
    std::unique_ptr<FontHeader> header = std::make_unique<FontHeader>();
};

// Carries out the commands and keeps what they share: the streams, held by reference and so
// needing to outlive it, and the notes. A method that fails throws with its notes still in the
// list; the caller has to call flushNotes before it prints the error.
class Session {
  public:
    Session(std::istream& in, std::ostream& out, std::ostream& err)
        : in_(in), out_(out), err_(err) {}

    void importFont(OutlineFont outline, const Arguments& arguments) {
        if (arguments.set) {
            importSet(std::move(outline), arguments);
            return;
        }
        // Adds the characters the reader kept to those it merely counted, so the note is right
        // with either reader: 3 kept and 0 counted, or 0 kept and 3 counted, both give 3. It must
        // come before the outline is moved into the encoder.
        if (const std::size_t left = outline.more.size() + outline.moreLeftOut; left > 0)
            notes_.push_back(arguments.input + ": " + std::to_string(left) +
                             (left == 1 ? " character" : " characters") +
                             " beyond the codes 32 to 155 left out (--set keeps them)");
        Font font;
        encodeFont(std::move(outline), *font.table, notes_);
        // A name from --name has passed validName and is used as it stands; one taken from the
        // input's file name may hold bytes the font file does not store, so it is cleaned first.
        const std::string name =
            arguments.nameGiven ? arguments.name : fontFileName(baseName(arguments.input));
        writeImported(*font.table, name, arguments);
    }

    // The outline as a font set: the codes' characters in the first font
    // file, as a plain import writes it, the others packed into as many more
    // as they need, then the set file naming them all; each file through a
    // temporary one, none in place before all are written.
    void importSet(OutlineFont outline, const Arguments& arguments) {
        const std::string& setPath = arguments.output;
        const std::string name =
            arguments.nameGiven ? arguments.name : fontFileName(baseName(arguments.input));
        // The font files take their names from the set file, not from the input: OUT
        // "dir/romans.fntset" gives ROMANS.FNT and ROMANS-2.FNT in "dir". Letters outside a to z
        // are left as they are.
        std::string stem = baseName(setPath);
        for (char& c : stem)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        // Empty when OUT has no folder part; joining a file name to it then gives the plain name,
        // in the current folder.
        const std::filesystem::path folder = std::filesystem::path(setPath).parent_path();
        for (std::string& note : outline.moreNotes) notes_.push_back(std::move(note));
        // Taken out before the outline is copied and encoded below, so that the first font and the
        // packed ones do not carry these characters along. A vector moved from has no promised
        // content, hence the clear.
        std::vector<CharacterGlyph> more = std::move(outline.more);
        outline.more.clear();

        FontSet set;
        set.metadata = std::move(outline.metadata);
        // The name the source gives itself goes into the set file; the name from --name wins over
        // it, and the input's file name fills in when the source has none.
        if (set.metadata.name.empty() || arguments.nameGiven) set.metadata.name = name;
        std::vector<OutputFile> files;
        std::vector<std::string> summaries;
        // Encodes one font, adds its member to the set and queues its file; nothing is written
        // yet. `held` gives the character of each code at index code - 32. `packed` marks the
        // fonts after the first, whose codes do not stand for their usual characters.
        const auto addFont = [&](OutlineFont font, const std::array<char32_t, FileGlyphCount>& held,
                                 const std::string& storedName, bool packed) {
            Font encoded;
            // The member is added before its name is made, so the first font sees a size of 1 and
            // gets no number, and the second sees 2 and becomes "-2". The reference holds for the
            // rest of the call, as the next emplace_back comes with the next font.
            SetMember& member = set.fonts.emplace_back();
            member.file =
                stem +
                (set.fonts.size() == 1 ? std::string() : "-" + std::to_string(set.fonts.size())) +
                ".FNT";
            // The stem comes from the path the user gave. One such as "A..B" gives "A..B.FNT",
            // which parseFontSet would refuse when the finished set is read, so the import stops
            // here, before a file is written.
            if (!plainFileName(member.file))
                throw ToolError(setPath + ": the set's font file " + member.file +
                                " would not be a plain file name (no \"..\")");
            // The notes on a packed font name its file: its codes are its own.
            std::vector<std::string> notes;
            // The first font's notes go straight to the common list, and no characters are passed
            // for it. A packed font's notes pass through the local list to gain their file name,
            // and the encoder is given the characters its codes hold.
            encodeFont(std::move(font), *encoded.table, packed ? notes : notes_,
                       packed ? &held : nullptr);
            for (const std::string& note : notes) notes_.push_back(member.file + ": " + note);
            int glyphs = 0, bytes = 0;
            for (std::size_t k = 0; k < FileGlyphCount; ++k) {
                // The first byte of a glyph's entry is its byte count, 0 where the code has no
                // glyph. Characters are recorded after encoding and just for the codes with a
                // count, so the set file does not claim a character whose glyph came out empty.
                const int count = (*encoded.table)[k][0];
                if (count > 0) {
                    ++glyphs;
                    member.characters[k] = held[k];
                }
                bytes += count;
            }
            const std::string path = (folder / member.file).string();
            // The callers compare the input with OUT, the set file. The font file paths are made
            // here, and one of them could still name the input.
            refuseOutputOverInput(arguments.input, path);
            // Cleaned and cut once more, because the number added for a packed font can make the
            // name too long: 255 characters with "-2" come to 257.
            files.push_back({path, fontFileBytes(*encoded.table, fontFileName(storedName))});
            summaries.push_back(path + ": " + std::to_string(glyphs) + " glyphs, " +
                                std::to_string(bytes) + " glyph bytes");
        };

        // Index 0 is code 32 and index 123 is code 155. A character recorded here reaches the set
        // file if its code turns out to have a glyph.
        std::array<char32_t, FileGlyphCount> held{};
        for (std::size_t k = 0; k < FileGlyphCount; ++k)
            held[k] = characterForCode(static_cast<int>(k) + FirstCode);
        // An outline with its glyphs emptied but the font's other measures kept, the base for the
        // packed fonts, so that they share those measures with the first. The copy has to be made
        // before the outline is moved into addFont.
        OutlineFont measures = outline;
        for (OutlineGlyph& glyph : measures.glyphs) glyph = {};
        addFont(std::move(outline), held, name, false);
        // Cuts the characters into runs of 124, in the order they came: 300 of them start fonts at
        // 0, 124 and 248, and the last font holds 52. `held` is set to 0 for each run, so the
        // codes past the end of a short one stay without a character. With none beyond the codes
        // the set is a single font.
        for (std::size_t first = 0; first < more.size(); first += FileGlyphCount) {
            OutlineFont packed = measures;
            held.fill(0);
            for (std::size_t k = 0; k < FileGlyphCount && first + k < more.size(); ++k) {
                packed.glyphs[k] = std::move(more[first + k].glyph);
                held[k] = more[first + k].character;
            }
            // The set holds the fonts added so far, so its size plus 1 is the number addFont is
            // about to give the file: the name stored in the second font ends in "-2", as its file
            // name does.
            addFont(std::move(packed), held, name + "-" + std::to_string(set.fonts.size() + 1),
                    true);
        }
        // The set's text is made after the last addFont, when its members are complete. It goes
        // through the same call as the font files, so that the set and the files it names are put
        // in place together.
        files.push_back({setPath, fontSetText(set)});
        writeOutputFiles(files, notes_);
        // Held back until the files are written: if writeOutputFiles throws, no line reports a
        // font that was not put in place.
        for (const std::string& summary : summaries) out_ << summary << "\n";
        int characters = 0;
        for (const SetMember& member : set.fonts)
            for (char32_t character : member.characters) characters += character != 0 ? 1 : 0;
        out_ << setPath << ": " << set.fonts.size()
             << (set.fonts.size() == 1 ? " font, " : " fonts, ") << characters << " characters\n";
    }

    // The format's reader for the import: a plain import keeps only the
    // codes' glyphs, and needs of the others only how many there are.
    static auto reader(const Format& format, const Arguments& arguments) {
        // A format may have no readCodes; then a plain import uses the full reader too, and
        // importFont counts the extra characters from the outline itself. With --set the full
        // reader is needed, as the set stores those characters.
        return !arguments.set && format.readCodes != nullptr ? format.readCodes : format.read;
    }

    // import-NAME: the input read by that format's reader. A text of
    // another format, or a font file, is refused with what it looks like.
    void importFile(const Format& format, const Arguments& arguments) {
        const std::string text = readInputFile(arguments.input);
        // Refuses just what is recognised as something else. Content of other kinds goes on to the
        // reader of the format that was asked for, which may report what is wrong with it.
        const Content found = recogniseContent(text);
        if ((found.kind == ContentKind::Format && found.format != &format) ||
            found.kind == ContentKind::FontFile)
            throw ToolError(
                contentMismatch(arguments.input, "not " + std::string(format.title), found));
        importFont(reader(format, arguments)(text, arguments.input, notes_), arguments);
    }

    // import: the input read by the reader of the format its content is in.
    // A font file is written again as the editor loads and saves it: its
    // glyphs as loaded, its name (or the one given), four zero leading bytes.
    void importAny(const Arguments& arguments) {
        const std::string text = readInputFile(arguments.input);
        const Content found = recogniseContent(text);
        if (found.kind == ContentKind::Format) {
            importFont(reader(*found.format, arguments)(text, arguments.input, notes_), arguments);
        } else if (found.kind == ContentKind::FontFile) {
            if (arguments.set)
                throw ToolError(arguments.input +
                                ": a font file holds only its codes; --set keeps the characters "
                                "of a Hershey, SVG or .lff font");
            Font font;
            // The whole input was read so that its kind could be told, but no more than its first
            // FontFileReach bytes go to the loader. A shorter input is passed whole, as substr
            // stops at the end.
            loadFontBytes(std::string_view(text).substr(0, static_cast<std::size_t>(FontFileReach)),
                          *font.table, *font.header);
            std::string name = arguments.nameGiven ? arguments.name : font.header->name();
            // Covers both sources of the name: an empty one stored in the font and an empty --name
            // each fall back to the input's file name.
            if (name.empty()) name = fontFileName(baseName(arguments.input));
            writeImported(*font.table, name, arguments);
        } else {
            throw ToolError(contentMismatch(arguments.input, "cannot import", found));
        }
    }

    // With needGlyphs, a font whose 124 byte counts are all 0 is an error, so that the commands
    // that draw do not write an empty result. The tables are returned by moving the pointers,
    // without a copy.
    Font readFont(const Arguments& arguments, bool needGlyphs) {
        Font font;
        readFontAt(arguments.input, *font.table, *font.header);
        if (needGlyphs) {
            bool any = false;
            for (int k = 0; k < FileGlyphCount; ++k)
                any = any || (*font.table)[static_cast<std::size_t>(k)][0] > 0;
            if (!any) throw ToolError(arguments.input + ": the font has no glyphs");
        }
        return font;
    }

    void exportFile(const Format& format, const Arguments& arguments) {
        if (isSetPath(arguments.input)) {
            const LoadedSet set = loadFontSet(arguments.input);
            // The caller has compared OUT with the set file itself. The font files are known once
            // the set is loaded, so they are compared here, before anything is written.
            for (const std::string& path : set.paths) refuseOutputOverInput(path, arguments.output);
            const OutlineFont outline = setOutline(set, &format, notes_);
            // Either is enough for an export: a character beyond the codes, or a present glyph at
            // one of them.
            bool any = !outline.more.empty();
            for (const OutlineGlyph& glyph : outline.glyphs) any = any || glyph.present;
            if (!any) throw ToolError(arguments.input + ": the set has no glyphs");
            std::string name = outline.metadata.name;
            if (name.empty()) name = baseName(arguments.input);
            writeOutputFile(arguments.output, format.write(outline, name, notes_), notes_);
            return;
        }
        const Font font = readFont(arguments, true);
        std::string name = font.header->name();
        // Not put through fontFileName, unlike an import's name: it is handed to the format's
        // writer, not stored in a font file.
        if (name.empty()) name = baseName(arguments.input);
        writeOutputFile(arguments.output, exportFont(*font.table, format, name, notes_), notes_);
    }

    void specimen(const Arguments& arguments) {
        // A specimen is the cells of one font file's codes.
        if (isSetPath(arguments.input))
            throw ToolError(arguments.input +
                            ": a font set; the specimen draws one of its font files");
        const Font font = readFont(arguments, true);
        // The parser has held the scale to 1 up to MaxSpecimenScale. The picture is complete in
        // memory before writeOutputFile is called, so a failure while drawing leaves OUT as it
        // was.
        writeOutputFile(arguments.output, specimenPng(drawSpecimen(*font.table), arguments.scale),
                        notes_);
    }

    // The font a text is set in: the one place the font argument (a font
    // file or a font set) becomes glyphs by character and the font's
    // measures.
    TextFont textFont(const Arguments& arguments) {
        if (isSetPath(arguments.input)) {
            // A picture written over one of the set's own font files would
            // lose that font.
            const LoadedSet set = loadFontSet(arguments.input);
            for (const std::string& path : set.paths) refuseOutputOverInput(path, arguments.output);
            return setTextFont(set, arguments.input);
        }
        const Font font = readFont(arguments, true);
        return textFontOf(*font.table);
    }

    // The text of --text is taken as it stands, so a new line at its end counts as one more line.
    // A file and standard input go through textOfFile, which drops the last new line.
    std::string text(const Arguments& arguments) {
        if (arguments.textFile.empty()) return arguments.text;
        if (arguments.textFile != "-") return textOfFile(readInputFile(arguments.textFile));
        std::string contents;
        char chunk[16384];
        // The last read usually falls short and fails, yet gcount still tells how many bytes came.
        // With 20000 bytes the first read fills the chunk with 16384, the second fails but brings
        // 3616, and the third brings 0 and ends the loop. Without the gcount test the tail of the
        // text would be lost.
        while (in_.read(chunk, sizeof chunk) || in_.gcount() > 0) {
            contents.append(chunk, static_cast<std::size_t>(in_.gcount()));
            // Tested after each chunk, so an endless input is stopped at most one chunk past the
            // limit instead of filling the memory.
            if (contents.size() > TextLimit)
                throw ToolError("the text on standard input is too large");
        }
        // Reaching the end sets the stream's fail and end bits but not its bad bit, so this tells
        // a real read error from the normal end.
        if (in_.bad()) throw ToolError("cannot read the text from standard input");
        return textOfFile(std::move(contents));
    }

    void setText(const Arguments& arguments) {
        // The font comes first: an unusable font file is reported before the command waits for a
        // text on standard input.
        const TextFont font = textFont(arguments);
        writeOutputFile(arguments.output,
                        setTextSvg(font, text(arguments), arguments.layout, notes_), notes_);
    }

    // The same start as setText, but the text becomes pen paths, with curves turned into chords
    // that stray no more than the tolerance in mm. The paths are put in order before one of the
    // three writers sees them; of these, the G-code writer alone takes the machine settings.
    void setTextFor(Machine machine, const Arguments& arguments) {
        const TextFont font = textFont(arguments);
        std::vector<PenPath> paths =
            setTextPaths(font, text(arguments), arguments.layout, arguments.tolerance, notes_);
        if (arguments.shortOrder) {
            // Measured before the paths are moved into shortOrder, as the note compares the travel
            // in the old order with that in the new.
            const double before = penUpTravel(paths);
            paths = shortOrder(std::move(paths));
            notes_.push_back("pen-up travel " + millimetres(before) + " in the text's order, " +
                             millimetres(penUpTravel(paths)) + " in the short order");
        }
        if (arguments.layout.strokeWidth > 0 || arguments.layout.hairline)
            notes_.push_back("--stroke-width: the machine's pen or tool draws its own width; "
                             "none is written");
        writeOutputFile(arguments.output,
                        machine == Machine::Dxf    ? dxfDrawing(paths)
                        : machine == Machine::Hpgl ? hpglProgram(paths)
                                                   : gcodeProgram(paths, arguments.machine),
                        notes_);
    }

    // A file that is not a font file is refused with what it looks like
    // and the command that reads it.
    void info(const Arguments& arguments) {
        if (isSetPath(arguments.input)) {
            out_ << formatSetReport(loadFontSet(arguments.input));
            return;
        }
        // One read serves both the recognition and the loading, so the report is on the same bytes
        // that were recognised.
        const std::string bytes = readFontBytes(arguments.input);
        const Content found = recogniseContent(bytes);
        if (found.kind != ContentKind::FontFile)
            throw ToolError(contentMismatch(arguments.input, "not a font file", found));
        Font font;
        loadFontBytes(bytes, *font.table, *font.header);
        out_ << formatFontReport(inspectFont(*font.table, *font.header));
    }

    // The input that the notes and errors from now on are about (import's),
    // named before each one that does not start with it; empty for none.
    void aboutInput(const std::string& input) { aboutInput_ = input; }
    // Keeps the input's name from being printed twice. While the input is "a.jhf", the message
    // "a.jhf: no glyphs" stays as it is and "out of memory" becomes "a.jhf: out of memory".
    std::string named(const std::string& message) const {
        if (aboutInput_.empty() || message.starts_with(aboutInput_ + ": ")) return message;
        return aboutInput_ + ": " + message;
    }

    // Empties the list after printing it, so a second call prints nothing again. The names are
    // added at this point, so it has to run while aboutInput_ still holds the input the notes
    // belong to.
    void flushNotes() {
        for (const std::string& note : notes_) err_ << ToolName << ": " << named(note) << "\n";
        notes_.clear();
    }

  private:
    // The font file of an import, and its line on the output.
    void writeImported(const GlyphTable& table, const std::string& name,
                       const Arguments& arguments) {
        // Writing comes first: if it throws, the line with the counts is not printed.
        writeFontAt(arguments.output, table, name, notes_);
        int glyphs = 0, bytes = 0;
        for (int k = 0; k < FileGlyphCount; ++k) {
            const int count = table[static_cast<std::size_t>(k)][0];
            if (count > 0) ++glyphs;
            bytes += count;
        }
        out_ << arguments.output << ": " << glyphs << " glyphs, " << bytes << " glyph bytes\n";
    }

    std::istream& in_;
    std::ostream& out_;
    std::ostream& err_;
    // Passed by reference to the readers, encoders and writers, which append to it. The notes keep
    // that order until flushNotes prints them.
    std::vector<std::string> notes_;
    std::string aboutInput_;
};

// Imports one input of import; a failure is reported after the notes so
// far, named by the input as they are, and makes the result false (the
// same failures as runFontTool's, which ends at its one command).
template <class Part> bool reported(Session& session, std::ostream& err, Part part) {
    // Each way out flushes the notes, which puts them ahead of the error line and leaves the list
    // empty, so that the next input does not get them under its name. The handler for bad_alloc
    // must stand before the one for std::exception, its base class, or it would not be reached.
    try {
        part();
        session.flushNotes();
        return true;
    } catch (const ToolError& error) {
        session.flushNotes();
        err << ToolName << ": " << session.named(error.what()) << "\n";
    } catch (const std::bad_alloc&) {
        session.flushNotes();
        err << ToolName << ": " << session.named("out of memory") << "\n";
    } catch (const std::exception& error) {
        session.flushNotes();
        err << ToolName << ": " << session.named(error.what()) << "\n";
    }
    return false;
}

// The font file an input of import --out-dir becomes: its base name in
// capitals, as the editor's F5 and F6 name files, with ".FNT"; with --set,
// the set file of that name, with ".fntset".
std::string outputInFolder(const std::string& folder, const std::string& input, bool set) {
    // For the folder "out", the input "in/romans.jhf" becomes ROMANS.FNT in "out", or
    // ROMANS.fntset with --set. The input's own folder plays no part, so inputs from different
    // folders can end up with the same name.
    std::string name = baseName(input);
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return (std::filesystem::path(folder) / (name + (set ? std::string(SetExtension) : ".FNT")))
        .string();
}

// import: each input into its font file, one after the other; an input
// that fails is reported and the others are still imported. Every note
// and error names the input it is about. True when all were imported.
bool importEach(Session& session, std::ostream& err, const Arguments& arguments) {
    std::vector<std::string> inputs = arguments.files;
    if (arguments.outDir.empty()) {
        // Without --out-dir the last name is the output. The caller has checked that there are
        // exactly two names, so one input is left.
        inputs.pop_back();
    } else {
        std::error_code error;
        // This overload reports through the error code instead of throwing, so a folder that is
        // missing or cannot be examined gets the same message. It is tested once, before the first
        // input is read.
        if (!std::filesystem::is_directory(arguments.outDir, error)) {
            err << ToolName << ": cannot write " << arguments.outDir << ": not a folder\n";
            return false;
        }
    }
    bool all = true;
    std::vector<std::pair<std::string, std::string>> written; // output, input
    for (const std::string& input : inputs) {
        Arguments one = arguments;
        one.input = input;
        one.output = arguments.outDir.empty()
                         ? arguments.files.back()
                         : outputInFolder(arguments.outDir, input, arguments.set);
        session.aboutInput(input);
        // The call stands left of &&, so it runs even after an earlier input has failed. With
        // `all` on the left, the first failure would skip the remaining inputs.
        all = reported(session, err,
                       [&] {
                           // "a/romans.jhf" and "b/Romans.svg" both become ROMANS.FNT; without
                           // this test the second would replace the first's font file within the
                           // same run.
                           for (const auto& [output, earlier] : written)
                               if (output == one.output)
                                   throw ToolError("not imported: its font file " + output +
                                                   " is that of " + earlier);
                           refuseOutputOverInput(one.input, one.output);
                           // Noted before the import itself, so the output name stays taken even
                           // when this input then fails. An input refused by the check above does
                           // not take it.
                           written.emplace_back(one.output, one.input);
                           session.importAny(one);
                       }) &&
              all;
    }
    session.aboutInput("");
    return all;
}

} // namespace

// Gives the command standard input to read a text from; the other overload takes the stream from
// its caller.
int runFontTool(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    return runFontTool(argc, argv, std::cin, out, err);
}

int runFontTool(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                std::ostream& err) {
    CLI::App app{"The font editor's companion: brings Hershey (.jhf), SVG and single-line CAD "
                 "(.lff) fonts into font files, takes font files out to the same three formats, "
                 "pictures and text, sets text for plotters, lasers and CAD, and reports what a "
                 "font file holds."};
    app.name(ToolName);
    app.set_version_flag("--version", std::string(ToolName) + " " + FONTED_VERSION);
    // Exactly one subcommand. The tests of parsed() further down rely on it: no more than one of
    // them holds, so the commands can share the same fields of `arguments`.
    app.require_subcommand(1);
    app.footer("Font files are written at exactly the path given (the editor's own F5 and F6 "
               "add \".FNT\" and write the file's name in capitals; import --out-dir does the "
               "same). import tells each input's format from its content, not its name; with "
               "several inputs, one that fails is reported and the others are still imported, "
               "and the exit status is then 1. Every note and error of import names its input. "
               "Outputs are written to a "
               "temporary file next to the target, flushed and renamed into place, so a failed "
               "command leaves no file behind; a link at the output path stays and the file it "
               "names is replaced, with its permission bits and extended attributes. An output "
               "that names the input is refused.\nExit status: 0 done, 1 the command failed "
               "(the reason is on standard error), 2 usage error.");

    Arguments arguments;
    auto input = [&](CLI::App* command, const char* what) {
        command->add_option("IN", arguments.input, what)->required();
    };
    auto output = [&](CLI::App* command, const char* what) {
        command->add_option("OUT", arguments.output, what)->required();
    };
    // The options of every import command, import among them.
    auto importOptions = [&](CLI::App* command) {
        command
            ->add_option("--name", arguments.name,
                         "Font name stored in the file, up to 255 printable ASCII characters "
                         "(default: the input's file name without its extension)")
            ->type_name("NAME");
        command->add_flag("--set", arguments.set,
                          "Keep every character of the source: write OUT as a font set "
                          "(NAME.fntset) and beside it as many font files as its characters "
                          "need (NAME.FNT, NAME-2.FNT, ...)");
    };

    CLI::App* importAny = app.add_subcommand(
        "import", "Convert fonts into font files, each input's format told from its content (a "
                  "Hershey, SVG or .lff font, or a font file): IN OUT, or IN... --out-dir DIR");
    importAny
        ->add_option("FILES", arguments.files,
                     "The input and the font file to write; with --out-dir, every file is an "
                     "input")
        ->required()
        ->type_name("FILE");
    importAny
        ->add_option("--out-dir", arguments.outDir,
                     "An existing folder to write each input's font file in, named as the "
                     "input's file name without its extension, in capitals, with .FNT")
        ->type_name("DIR");
    importOptions(importAny);

    // Each format's commands, from the table: every import, then every export.
    struct FormatCommand {
        // Ties a subcommand to its table entry, so that after parsing the command found on the
        // line leads back to its format.
        const Format* format;
        CLI::App* command;
    };
    std::vector<FormatCommand> imports, exports;
    for (const Format* format : formats()) {
        // A format without a reader gets no import command, and below, one without a writer gets
        // no export command, so the function pointer used to run a command is not null.
        if (format->read == nullptr) continue;
        CLI::App* command = app.add_subcommand("import-" + std::string(format->name),
                                               std::string(format->importHelp));
        input(command, std::string(format->sourceHelp).c_str());
        output(command, "Font file to write (with --set: the set file NAME.fntset)");
        importOptions(command);
        imports.push_back({format, command});
    }
    for (const Format* format : formats()) {
        if (format->write == nullptr) continue;
        CLI::App* command = app.add_subcommand("export-" + std::string(format->name),
                                               std::string(format->exportHelp));
        input(command, "Font file, or font set (.fntset)");
        output(command, std::string(format->targetHelp).c_str());
        exports.push_back({format, command});
    }

    CLI::App* specimen = app.add_subcommand(
        "specimen", "Draw every glyph of a font file, as the editor draws it, into a PNG");
    input(specimen, "Font file");
    output(specimen, "PNG to write");
    specimen->add_option("--scale", arguments.scale, "Pixels per screen pixel, 1 to 8")
        ->check(CLI::Range(1, MaxSpecimenScale))
        ->type_name("N");

    // The text commands: the picture, then the machines'. Each takes the same
    // text options.
    const auto lengthCheck = [](const std::string& value) -> std::string {
        double number = 0;
        std::string_view unit;
        return parseLength(value, number, unit)
                   ? std::string()
                   : "a length above 0 and up to a million with its unit: px, mm, cm, in, pt "
                     "or pc";
    };
    // Kept as strings because they become layout fields after parsing. An empty one means the
    // option was not given, which for `order` leaves the choice to the command's default.
    std::string size, capHeight, strokeWidth, align = "left", order;
    auto textOptions = [&](CLI::App* command) {
        input(command, "Font file");
        CLI::Option* given = command->add_option("--text", arguments.text,
                                                 "The text (UTF-8; a new line starts a new line)");
        command
            ->add_option("--text-file", arguments.textFile,
                         "The text from a UTF-8 file, - for standard input (its last new line "
                         "ends the last line)")
            ->excludes(given)
            ->type_name("F");
        command
            ->add_option("--line-height", arguments.layout.lineHeight,
                         "From one baseline to the next, in ems (default 1.25)")
            ->check(CLI::Range(0.0, 100.0))
            ->type_name("H");
        command
            ->add_option("--spacing", arguments.layout.spacing,
                         "Extra space between letters, in ems (default 0)")
            ->check(CLI::Range(-10.0, 10.0))
            ->type_name("S");
        CLI::Option* em =
            command
                ->add_option("--size", size,
                             "The em as a length with its unit: px, mm, cm, in, pt or pc, such "
                             "as 10mm (default 128px, one pixel a grid unit)")
                ->check(lengthCheck, "LENGTH")
                ->type_name("L");
        command
            ->add_option("--cap-height", capHeight,
                         "Instead of --size, the height of the capitals (of H, or the middle "
                         "one of the capitals' when the font has none) as a length")
            ->check(lengthCheck, "LENGTH")
            ->excludes(em)
            ->type_name("L");
        command
            ->add_option("--stroke-width", strokeWidth,
                         "The pen's width as a length, or hairline (default 4 grid units, "
                         "1/32 em)")
            ->check(
                [&](const std::string& value) {
                    // Accepted before the length check, which would refuse a word without a
                    // number.
                    return value == "hairline" ? std::string() : lengthCheck(value);
                },
                "WIDTH")
            ->type_name("W");
        command
            ->add_option("--align", align,
                         "Each line left, center or right within the widest (default left)")
            ->check(CLI::IsMember({"left", "center", "right"}))
            ->type_name("A");
    };
    // `defaultOrder` is just the wording of the help. The order used without --order is chosen
    // after parsing, where shortOrder is set, so a change to one needs the same change to the
    // other.
    auto machineOptions = [&](CLI::App* command, const char* defaultOrder) {
        command
            ->add_option("--tolerance", arguments.tolerance,
                         "How far the chords of a curve may stray from it, in mm (default "
                         "0.01)")
            ->check(CLI::Range(0.0001, 10.0))
            ->type_name("MM");
        command
            ->add_option("--order", order,
                         std::string("The strokes in the text's order, or short: reordered and "
                                     "some reversed to shorten the travel with the pen up "
                                     "(default ") +
                             defaultOrder + ")")
            ->check(CLI::IsMember({"text", "short"}))
            ->type_name("O");
    };

    CLI::App* text = app.add_subcommand(
        "svg", "Set a text in a font file's glyphs as a plain SVG picture of stroked paths");
    textOptions(text);
    output(text, "SVG picture to write");

    CLI::App* dxf = app.add_subcommand(
        "dxf", "Set a text in a font file's glyphs as a DXF drawing in mm, one polyline a "
               "stroke, y upwards, the first line's origin at (0, 0)");
    textOptions(dxf);
    output(dxf, "DXF drawing to write");
    machineOptions(dxf, "text");

    CLI::App* hpgl = app.add_subcommand(
        "hpgl", "Set a text in a font file's glyphs as a pen plotter's HP-GL program, in mm, "
                "y upwards, the first line's origin at (0, 0)");
    textOptions(hpgl);
    output(hpgl, "HP-GL program to write");
    machineOptions(hpgl, "short");

    CLI::App* gcode = app.add_subcommand(
        "gcode", "Set a text in a font file's glyphs as a G-code program for plotters and "
                 "lasers, in mm, y upwards, the first line's origin at (0, 0)");
    textOptions(gcode);
    output(gcode, "G-code program to write");
    machineOptions(gcode, "short");
    gcode
        ->add_option("--feed", arguments.machine.feed,
                     "The speed of the strokes (G1), in mm per minute (default 1000)")
        ->check(CLI::Range(0.001, 1e6))
        ->type_name("F");
    gcode
        ->add_option("--pen-down", arguments.machine.penDown,
                     "The command that lowers the pen or starts the tool, such as M3 S1000 "
                     "(default G0 Z0)")
        ->type_name("CMD");
    gcode
        ->add_option("--pen-up", arguments.machine.penUp,
                     "The command that raises the pen or stops the tool, such as M5 (default G0 "
                     "Z5)")
        ->type_name("CMD");

    CLI::App* info = app.add_subcommand(
        "info", "Show a font file's name, leading bytes and, per glyph, its byte count and "
                "any problem the editor would repair or could not draw; of another file, what "
                "it looks like and the command that reads it");
    input(info, "Font file, or font set (.fntset)");

    try {
        // CLI11 reports --help and --version by throwing a kind of Success, which itself derives
        // from ParseError, so its handler must come first or asking for help would count as a
        // usage error. The status that app.exit returns is not used; the tool's own codes are
        // returned.
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        app.exit(done, out, err);
        return ExitSuccess;
    } catch (const CLI::ParseError& error) {
        app.exit(error, out, err);
        return ExitUsage;
    }
    // Stays null for the commands that set no text; the checks and the text file comparison below
    // depend on that.
    CLI::App* textCommand = nullptr;
    for (CLI::App* command : {text, dxf, hpgl, gcode})
        if (command->parsed()) textCommand = command;
    if (textCommand != nullptr) {
        // The parser rules out giving both options, but not leaving both out. Counting them,
        // rather than testing for an empty string, lets --text "" through as an empty text.
        if (textCommand->count("--text") + textCommand->count("--text-file") == 0) {
            err << ToolName << " " << textCommand->get_name()
                << ": the text is needed: --text or --text-file\n";
            return ExitUsage;
        }
        TextLayout& layout = arguments.layout;
        // These strings have passed lengthCheck, so the results of parseLength need no test here.
        // The fields of an option not given keep the defaults of TextLayout.
        if (!size.empty()) parseLength(size, layout.emSize, layout.unit);
        if (!capHeight.empty()) parseLength(capHeight, layout.capHeight, layout.capUnit);
        if (strokeWidth == "hairline")
            layout.hairline = true;
        else if (!strokeWidth.empty())
            parseLength(strokeWidth, layout.strokeWidth, layout.strokeUnit);
        layout.align = align == "center"  ? TextAlign::Center
                       : align == "right" ? TextAlign::Right
                                          : TextAlign::Left;
        // Without --order, hpgl and gcode shorten the pen's travel while dxf keeps the text's
        // order. With it, the value alone decides.
        arguments.shortOrder =
            order.empty() ? textCommand == hpgl || textCommand == gcode : order == "short";
    }
    // Tests both commands, given or default, since one with a new line in it would become more
    // than one line of the program.
    if (gcode->parsed())
        for (const std::string* command : {&arguments.machine.penDown, &arguments.machine.penUp})
            if (!validMachineCommand(*command)) {
                err << ToolName
                    << " gcode: --pen-down and --pen-up take a command for one line: not "
                       "empty, and no new line or other control character\n";
                return ExitUsage;
            }
    // The import command keeps its output in the list of files, the others in arguments.output.
    // With --out-dir no name is tested, because outputInFolder adds the set's extension itself.
    // The test for an empty list guards back().
    const bool setOutput = importAny->parsed()
                               ? importAny->count("--out-dir") > 0 ||
                                     (!arguments.files.empty() && isSetPath(arguments.files.back()))
                               : isSetPath(arguments.output);
    if (arguments.set && !setOutput) {
        err << ToolName << ": --set: OUT is the set file, NAME" << SetExtension << "\n";
        return ExitUsage;
    }
    std::vector<CLI::App*> importCommands{importAny};
    for (const FormatCommand& import : imports) importCommands.push_back(import.command);
    // Looks at the import commands alone, as the others have no --name and asking CLI11 for the
    // count of an option a command lacks throws.
    for (CLI::App* command : importCommands)
        if (command->parsed() && command->count("--name") > 0) {
            arguments.nameGiven = true;
            if (!validName(arguments.name)) {
                err << ToolName
                    << ": --name: up to 255 printable ASCII characters (codes 32 to 126)\n";
                return ExitUsage;
            }
        }
    if (importAny->parsed()) {
        const bool inFolder = importAny->count("--out-dir") > 0;
        if (!inFolder && arguments.files.size() != 2) {
            err << ToolName << ": import: IN OUT, or IN... --out-dir DIR\n";
            return ExitUsage;
        }
        if (inFolder && arguments.outDir.empty()) {
            err << ToolName << ": --out-dir: a folder\n";
            return ExitUsage;
        }
        // Counts the inputs: two names without --out-dir are one input, three names with it are
        // three and are refused. The list is a required option, so it is not empty and the
        // unsigned subtraction does not wrap.
        if (arguments.nameGiven && arguments.files.size() - (inFolder ? 0 : 1) > 1) {
            err << ToolName << ": --name: one name for one input\n";
            return ExitUsage;
        }
    }

    Session session(in, out, err);
    // Returns on its own path, since importEach has already printed the notes and errors of each
    // input; here they just decide the exit status.
    if (importAny->parsed()) {
        const bool all = importEach(session, err, arguments);
        out.flush();
        return all ? ExitSuccess : ExitFailure;
    }
    int status = ExitSuccess;
    try {
        // Runs before the input is read, so a refused command changes nothing. info writes no file
        // and leaves the output empty, so there is nothing to compare.
        if (!info->parsed()) refuseOutputOverInput(arguments.input, arguments.output);
        // The text file is a second input that OUT could overwrite; "-" is standard input and not
        // a path.
        if (textCommand != nullptr && !arguments.textFile.empty() && arguments.textFile != "-")
            refuseOutputOverInput(arguments.textFile, arguments.output);
        for (const FormatCommand& import : imports)
            if (import.command->parsed()) session.importFile(*import.format, arguments);
        for (const FormatCommand& exporter : exports)
            if (exporter.command->parsed()) session.exportFile(*exporter.format, arguments);
        if (specimen->parsed()) session.specimen(arguments);
        if (text->parsed()) session.setText(arguments);
        if (dxf->parsed()) session.setTextFor(Machine::Dxf, arguments);
        if (hpgl->parsed()) session.setTextFor(Machine::Hpgl, arguments);
        if (gcode->parsed()) session.setTextFor(Machine::Gcode, arguments);
        if (info->parsed()) session.info(arguments);
    } catch (const ToolError& error) {
        // Prints what was noted up to the failure, so that the error is the last line. As in
        // `reported`, the handler for bad_alloc has to stand before the one for std::exception.
        session.flushNotes();
        err << ToolName << ": " << error.what() << "\n";
        status = ExitFailure;
    } catch (const std::bad_alloc&) {
        session.flushNotes();
        err << ToolName << ": out of memory\n";
        status = ExitFailure;
    } catch (const std::exception& error) {
        session.flushNotes();
        err << ToolName << ": " << error.what() << "\n";
        status = ExitFailure;
    }
    // Prints the notes of a command that succeeded, which do not change the exit status. After a
    // failure the list is already empty and this prints nothing.
    session.flushNotes();
    out.flush();
    return status;
}

} // namespace fonted::font
