/*
 * Joins the title left to right; star, dash and program name take 10 of the 16 characters spare.
 */
#include "app/window/WindowTitle.h"

namespace fonted {

TitleText windowTitle(const Editor& editor) {
    TitleText title;
    if (differsFromFontFile(editor)) title.append('*');
    if (editor.fontFile.length > 0) {
        title.append(editor.fontFile.view());
        title.append(" - ");
    }
    title.append("fonted");
    return title;
}

} // namespace fonted
