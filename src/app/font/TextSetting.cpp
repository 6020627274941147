#include "app/font/TextSetting.h"

#include <algorithm>

#include "app/font/CharacterCodes.h"
#include "app/font/GlyphDrawing.h"
#include "app/font/SvgPathData.h"
#include "app/font/ToolFiles.h"
#include "console/Utf8.h"

namespace fonted::font {

std::string setTextSvg(const GlyphTable& table, std::string_view text,
                       std::vector<std::string>& notes) {
    std::u32string characters;
    if (!decodeUtf8(text, characters)) throw ToolError("the text is not valid UTF-8");

    std::string paths;
    int penX = 0, lineTop = 0, widest = 0, lines = 1;
    for (char32_t character : characters) {
        if (character == '\n') {
            widest = std::max(widest, penX);
            penX = 0;
            lineTop += TextLineHeight;
            ++lines;
            continue;
        }
        const int code = codeForCharacter(character);
        const GlyphRecord* record =
            code >= 0 ? &table[static_cast<std::size_t>(code - FirstCode)] : nullptr;
        if (record == nullptr || (*record)[0] <= 0) {
            notes.push_back("no glyph for " + characterName(character) + "; left out");
            continue;
        }
        const GlyphDrawing drawing = glyphDrawing(*record);
        PathPlacement placement;
        placement.dx = penX;
        placement.dy = lineTop;
        bool draws = false;
        for (const auto& piece : drawing.pieces) draws = draws || piece.kind != PieceKind::Move;
        if (draws) paths += "<path d=\"" + pathData(drawing.pieces, placement) + "\"/>\n";
        penX += std::clamp<int>((*record)[1], 0, 255);
    }
    widest = std::max(widest, penX);
    const int width = std::max(widest, 1);
    const int height = lines * TextLineHeight;

    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
           std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
           std::to_string(width) + " " + std::to_string(height) + "\">\n";
    out += "<g fill=\"none\" stroke=\"black\" stroke-width=\"" + std::to_string(TextStrokeWidth) +
           "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
    out += paths;
    out += "</g>\n</svg>\n";
    return out;
}

} // namespace fonted::font
