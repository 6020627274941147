#include "app/font/FontTool.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/font/FontInfo.h"
#include "app/font/Specimen.h"
#include "app/font/TextSetting.h"
#include "app/font/ToolFiles.h"
#include "app/font/formats/Format.h"
#include "app/font/machine/Dxf.h"
#include "app/font/machine/Gcode.h"
#include "app/font/machine/Hpgl.h"
#include "app/font/machine/PenOrder.h"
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
    int scale = 1;
    std::string text;
    std::string textFile; // empty: the text is --text
    TextLayout layout;
    double tolerance = 0.01; // mm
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
    for (std::size_t i = 0; i < contents.size(); ++i)
        if (!(contents[i] == '\r' && i + 1 < contents.size() && contents[i + 1] == '\n'))
            text += contents[i];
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
    Session(std::istream& in, std::ostream& out, std::ostream& err)
        : in_(in), out_(out), err_(err) {}

    void importFont(OutlineFont outline, const Arguments& arguments) {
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
        const Font font = readFont(arguments, true);
        std::string name = font.header->name();
        if (name.empty()) name = baseName(arguments.input);
        writeOutputFile(arguments.output, exportFont(*font.table, format, name, notes_), notes_);
    }

    void specimen(const Arguments& arguments) {
        const Font font = readFont(arguments, true);
        writeOutputFile(arguments.output, specimenPng(drawSpecimen(*font.table), arguments.scale),
                        notes_);
    }

    // The font a text is set in: the one place the font argument becomes
    // glyphs by character and the font's measures.
    TextFont textFont(const Arguments& arguments) {
        const Font font = readFont(arguments, true);
        return textFontOf(*font.table);
    }

    std::string text(const Arguments& arguments) {
        if (arguments.textFile.empty()) return arguments.text;
        if (arguments.textFile != "-") return textOfFile(readInputFile(arguments.textFile));
        std::string contents;
        char chunk[16384];
        while (in_.read(chunk, sizeof chunk) || in_.gcount() > 0) {
            contents.append(chunk, static_cast<std::size_t>(in_.gcount()));
            if (contents.size() > TextLimit)
                throw ToolError("the text on standard input is too large");
        }
        if (in_.bad()) throw ToolError("cannot read the text from standard input");
        return textOfFile(std::move(contents));
    }

    void setText(const Arguments& arguments) {
        const TextFont font = textFont(arguments);
        writeOutputFile(arguments.output,
                        setTextSvg(font, text(arguments), arguments.layout, notes_), notes_);
    }

    void setTextFor(Machine machine, const Arguments& arguments) {
        const TextFont font = textFont(arguments);
        std::vector<PenPath> paths =
            setTextPaths(font, text(arguments), arguments.layout, arguments.tolerance, notes_);
        if (arguments.shortOrder) {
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

    void info(const Arguments& arguments) {
        const Font font = readFont(arguments, false);
        out_ << formatFontReport(inspectFont(*font.table, *font.header));
    }

    void flushNotes() {
        for (const std::string& note : notes_) err_ << ToolName << ": " << note << "\n";
        notes_.clear();
    }

  private:
    std::istream& in_;
    std::ostream& out_;
    std::ostream& err_;
    std::vector<std::string> notes_;
};

} // namespace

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
        output(command, "Font file to write");
        nameOption(command);
        imports.push_back({format, command});
    }
    for (const Format* format : formats()) {
        if (format->write == nullptr) continue;
        CLI::App* command = app.add_subcommand("export-" + std::string(format->name),
                                               std::string(format->exportHelp));
        input(command, "Font file");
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
                "any problem the editor would repair or could not draw");
    input(info, "Font file");

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        app.exit(done, out, err);
        return ExitSuccess;
    } catch (const CLI::ParseError& error) {
        app.exit(error, out, err);
        return ExitUsage;
    }
    CLI::App* textCommand = nullptr;
    for (CLI::App* command : {text, dxf, hpgl, gcode})
        if (command->parsed()) textCommand = command;
    if (textCommand != nullptr) {
        if (textCommand->count("--text") + textCommand->count("--text-file") == 0) {
            err << ToolName << " " << textCommand->get_name()
                << ": the text is needed: --text or --text-file\n";
            return ExitUsage;
        }
        TextLayout& layout = arguments.layout;
        if (!size.empty()) parseLength(size, layout.emSize, layout.unit);
        if (!capHeight.empty()) parseLength(capHeight, layout.capHeight, layout.capUnit);
        if (strokeWidth == "hairline")
            layout.hairline = true;
        else if (!strokeWidth.empty())
            parseLength(strokeWidth, layout.strokeWidth, layout.strokeUnit);
        layout.align = align == "center"  ? TextAlign::Center
                       : align == "right" ? TextAlign::Right
                                          : TextAlign::Left;
        arguments.shortOrder =
            order.empty() ? textCommand == hpgl || textCommand == gcode : order == "short";
    }
    if (gcode->parsed())
        for (const std::string* command : {&arguments.machine.penDown, &arguments.machine.penUp})
            if (!validMachineCommand(*command)) {
                err << ToolName
                    << " gcode: --pen-down and --pen-up take a command for one line: not "
                       "empty, and no new line or other control character\n";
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

    Session session(in, out, err);
    int status = ExitSuccess;
    try {
        if (!info->parsed()) refuseOutputOverInput(arguments.input, arguments.output);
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
