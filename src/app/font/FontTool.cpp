#include "app/font/FontTool.h"

#include <array>
#include <exception>
#include <filesystem>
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
#include "app/font/outline/CharacterCodes.h"
#include "app/font/outline/FontPlacement.h"
#include "fontfile/FontHeader.h"

namespace fonted::font {

namespace {

const char* const ToolName = "fonted-font";

struct Arguments {
    std::string input;
    std::string output;
    std::string name;
    bool nameGiven = false;
    bool set = false; // import: OUT is a font set
    int scale = 1;
    std::string text;
    TextLayout layout;
};

// A font name as the font file stores it: at most 255 characters, each a
// printable ASCII character (others become '_').
std::string fontFileName(const std::string& name) {
    std::string stored = name.substr(0, MaxFontNameLength);
    for (char& c : stored)
        if (c < 32 || c > 126) c = '_';
    return stored;
}

// A name --name may give: one the font file stores as it is.
bool validName(const std::string& name) {
    return fontFileName(name) == name;
}

// The state a command works on, too large for the stack.
struct Font {
    std::unique_ptr<GlyphTable> table = std::make_unique<GlyphTable>();
    std::unique_ptr<FontHeader> header = std::make_unique<FontHeader>();
};

class Session {
  public:
    Session(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    void importFont(OutlineFont outline, const Arguments& arguments) {
        if (arguments.set) {
            importSet(std::move(outline), arguments);
            return;
        }
        if (const std::size_t left = outline.more.size(); left > 0)
            notes_.push_back(arguments.input + ": " + std::to_string(left) +
                             (left == 1 ? " character" : " characters") +
                             " beyond the codes 32 to 155 left out (--set keeps them)");
        Font font;
        encodeFont(std::move(outline), *font.table, notes_);
        const std::string name =
            arguments.nameGiven ? arguments.name : fontFileName(baseName(arguments.input));
        writeFontAt(arguments.output, *font.table, name, notes_);
        int glyphs = 0, bytes = 0;
        for (int k = 0; k < FileGlyphCount; ++k) {
            const int count = (*font.table)[static_cast<std::size_t>(k)][0];
            if (count > 0) ++glyphs;
            bytes += count;
        }
        out_ << arguments.output << ": " << glyphs << " glyphs, " << bytes << " glyph bytes\n";
    }

    // The outline as a font set: the codes' characters in the first font
    // file, as a plain import writes it, the others packed into as many more
    // as they need, then the set file naming them all; each file through a
    // temporary one, none in place before all are written.
    void importSet(OutlineFont outline, const Arguments& arguments) {
        const std::string& setPath = arguments.output;
        const std::string name =
            arguments.nameGiven ? arguments.name : fontFileName(baseName(arguments.input));
        std::string stem = baseName(setPath);
        for (char& c : stem)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        const std::filesystem::path folder = std::filesystem::path(setPath).parent_path();
        for (std::string& note : outline.moreNotes) notes_.push_back(std::move(note));
        std::vector<CharacterGlyph> more = std::move(outline.more);
        outline.more.clear();

        FontSet set;
        set.metadata = std::move(outline.metadata);
        if (set.metadata.name.empty() || arguments.nameGiven) set.metadata.name = name;
        std::vector<OutputFile> files;
        std::vector<std::string> summaries;
        const auto addFont = [&](OutlineFont font, const std::array<char32_t, FileGlyphCount>& held,
                                 const std::string& storedName, bool packed) {
            Font encoded;
            SetMember& member = set.fonts.emplace_back();
            member.file =
                stem +
                (set.fonts.size() == 1 ? std::string() : "-" + std::to_string(set.fonts.size())) +
                ".FNT";
            if (!plainFileName(member.file))
                throw ToolError(setPath + ": the set's font file " + member.file +
                                " would not be a plain file name (no \"..\")");
            // The notes on a packed font name its file: its codes are its own.
            std::vector<std::string> notes;
            encodeFont(std::move(font), *encoded.table, packed ? notes : notes_,
                       packed ? &held : nullptr);
            for (const std::string& note : notes) notes_.push_back(member.file + ": " + note);
            int glyphs = 0, bytes = 0;
            for (std::size_t k = 0; k < FileGlyphCount; ++k) {
                const int count = (*encoded.table)[k][0];
                if (count > 0) {
                    ++glyphs;
                    member.characters[k] = held[k];
                }
                bytes += count;
            }
            const std::string path = (folder / member.file).string();
            refuseOutputOverInput(arguments.input, path);
            files.push_back({path, fontFileBytes(*encoded.table, fontFileName(storedName))});
            summaries.push_back(path + ": " + std::to_string(glyphs) + " glyphs, " +
                                std::to_string(bytes) + " glyph bytes");
        };

        std::array<char32_t, FileGlyphCount> held{};
        for (std::size_t k = 0; k < FileGlyphCount; ++k)
            held[k] = characterForCode(static_cast<int>(k) + FirstCode);
        OutlineFont measures = outline;
        for (OutlineGlyph& glyph : measures.glyphs) glyph = {};
        addFont(std::move(outline), held, name, false);
        for (std::size_t first = 0; first < more.size(); first += FileGlyphCount) {
            OutlineFont packed = measures;
            held.fill(0);
            for (std::size_t k = 0; k < FileGlyphCount && first + k < more.size(); ++k) {
                packed.glyphs[k] = std::move(more[first + k].glyph);
                held[k] = more[first + k].character;
            }
            addFont(std::move(packed), held, name + "-" + std::to_string(set.fonts.size() + 1),
                    true);
        }
        files.push_back({setPath, fontSetText(set)});
        writeOutputFiles(files, notes_);
        for (const std::string& summary : summaries) out_ << summary << "\n";
        int characters = 0;
        for (const SetMember& member : set.fonts)
            for (char32_t character : member.characters) characters += character != 0 ? 1 : 0;
        out_ << setPath << ": " << set.fonts.size()
             << (set.fonts.size() == 1 ? " font, " : " fonts, ") << characters << " characters\n";
    }

    void importFile(const Format& format, const Arguments& arguments) {
        const std::string text = readInputFile(arguments.input);
        importFont(format.read(text, arguments.input, notes_), arguments);
    }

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
            for (const std::string& path : set.paths) refuseOutputOverInput(path, arguments.output);
            const OutlineFont outline = setOutline(set, &format, notes_);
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
        if (name.empty()) name = baseName(arguments.input);
        writeOutputFile(arguments.output, exportFont(*font.table, format, name, notes_), notes_);
    }

    void specimen(const Arguments& arguments) {
        // A specimen is the cells of one font file's codes.
        if (isSetPath(arguments.input))
            throw ToolError(arguments.input +
                            ": a font set; the specimen draws one of its font files");
        const Font font = readFont(arguments, true);
        writeOutputFile(arguments.output, specimenPng(drawSpecimen(*font.table), arguments.scale),
                        notes_);
    }

    void setText(const Arguments& arguments) {
        const TextFont font = loadTextFont(arguments.input);
        writeOutputFile(arguments.output,
                        setTextSvg(font, arguments.text, arguments.layout, notes_), notes_);
    }

    void info(const Arguments& arguments) {
        if (isSetPath(arguments.input)) {
            out_ << formatSetReport(loadFontSet(arguments.input));
            return;
        }
        const Font font = readFont(arguments, false);
        out_ << formatFontReport(inspectFont(*font.table, *font.header));
    }

    void flushNotes() {
        for (const std::string& note : notes_) err_ << ToolName << ": " << note << "\n";
        notes_.clear();
    }

  private:
    std::ostream& out_;
    std::ostream& err_;
    std::vector<std::string> notes_;
};

} // namespace

int runFontTool(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"The font editor's companion: brings Hershey (.jhf), SVG and single-line CAD "
                 "(.lff) fonts into font files, takes font files out to the same three formats, "
                 "pictures and text, and reports what a font file holds."};
    app.name(ToolName);
    app.set_version_flag("--version", std::string(ToolName) + " " + FONTED_VERSION);
    app.require_subcommand(1);
    app.footer("Font files are written at exactly the path given (the editor's own F5 and F6 "
               "add \".FNT\" and write the file's name in capitals). Outputs are written to a "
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
    auto nameOption = [&](CLI::App* command) {
        command
            ->add_option("--name", arguments.name,
                         "Font name stored in the file, up to 255 printable ASCII characters "
                         "(default: the input's file name without its extension)")
            ->type_name("NAME");
    };

    // Each format's commands, from the table: every import, then every export.
    struct FormatCommand {
        const Format* format;
        CLI::App* command;
    };
    std::vector<FormatCommand> imports, exports;
    for (const Format* format : formats()) {
        if (format->read == nullptr) continue;
        CLI::App* command = app.add_subcommand("import-" + std::string(format->name),
                                               std::string(format->importHelp));
        input(command, std::string(format->sourceHelp).c_str());
        output(command, "Font file to write (with --set: the set file NAME.fntset)");
        nameOption(command);
        command->add_flag("--set", arguments.set,
                          "Keep every character of the source: write OUT as a font set "
                          "(NAME.fntset) and beside it as many font files as its characters "
                          "need (NAME.FNT, NAME-2.FNT, ...)");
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

    CLI::App* text = app.add_subcommand(
        "svg", "Set a text in a font file's glyphs as a plain SVG picture of stroked paths");
    input(text, "Font file, or font set (.fntset)");
    output(text, "SVG picture to write");
    text->add_option("--text", arguments.text, "The text (UTF-8; a new line starts a new line)")
        ->required();
    text->add_option("--line-height", arguments.layout.lineHeight,
                     "From one baseline to the next, in ems (default 1.25)")
        ->check(CLI::Range(0.0, 100.0))
        ->type_name("H");
    text->add_option("--spacing", arguments.layout.spacing,
                     "Extra space between letters, in ems (default 0)")
        ->check(CLI::Range(-10.0, 10.0))
        ->type_name("S");
    std::string size;
    text->add_option("--size", size,
                     "The em as a length with its unit: px, mm, cm, in, pt or pc, such as 10mm "
                     "(default 128px, one pixel a grid unit)")
        ->check(
            [](const std::string& value) -> std::string {
                double number = 0;
                std::string_view unit;
                return parseLength(value, number, unit)
                           ? std::string()
                           : "a length above 0 and up to a million with its unit: px, mm, cm, "
                             "in, pt or pc";
            },
            "LENGTH")
        ->type_name("L");

    CLI::App* info = app.add_subcommand(
        "info", "Show a font file's name, leading bytes and, per glyph, its byte count and "
                "any problem the editor would repair or could not draw");
    input(info, "Font file, or font set (.fntset)");

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        app.exit(done, out, err);
        return ExitSuccess;
    } catch (const CLI::ParseError& error) {
        app.exit(error, out, err);
        return ExitUsage;
    }
    if (text->parsed() && !size.empty())
        parseLength(size, arguments.layout.emSize, arguments.layout.unit);
    if (arguments.set && !isSetPath(arguments.output)) {
        err << ToolName << ": --set: OUT is the set file, NAME" << SetExtension << "\n";
        return ExitUsage;
    }
    for (const FormatCommand& import : imports)
        if (import.command->parsed() && import.command->count("--name") > 0) {
            arguments.nameGiven = true;
            if (!validName(arguments.name)) {
                err << ToolName
                    << ": --name: up to 255 printable ASCII characters (codes 32 to 126)\n";
                return ExitUsage;
            }
        }

    Session session(out, err);
    int status = ExitSuccess;
    try {
        if (!info->parsed()) refuseOutputOverInput(arguments.input, arguments.output);
        for (const FormatCommand& import : imports)
            if (import.command->parsed()) session.importFile(*import.format, arguments);
        for (const FormatCommand& exporter : exports)
            if (exporter.command->parsed()) session.exportFile(*exporter.format, arguments);
        if (specimen->parsed()) session.specimen(arguments);
        if (text->parsed()) session.setText(arguments);
        if (info->parsed()) session.info(arguments);
    } catch (const ToolError& error) {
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
    session.flushNotes();
    out.flush();
    return status;
}

} // namespace fonted::font
