#pragma once
// The window's title: the font file last loaded or saved and whether the font
// in memory has changed since, e.g. "SCRIPT.FNT - fonted" and, with changes,
// "*SCRIPT.FNT - fonted". Before any load or save it is "fonted", and
// "*fonted" once the empty font of start-up has changes.
#include "base/FixedText.h"
#include "shell/Editor.h"

namespace fonted {

// The star, the name and " - fonted": plain ASCII, which every display
// shows as it is whatever its locale.
using TitleText = FixedText<FontFileNameLimit + 16>;

TitleText windowTitle(const Editor& editor);

} // namespace fonted
