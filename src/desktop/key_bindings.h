#pragma once

#include <QString>

namespace sonavek {

// The entry point a desktop-wide Ctrl+Alt key runs, by its virtual-key code: the name of the
// handler that runs it, or the empty text for a key with no action.
QString hotKeyAction(int virtualKey);

// The handler a character typed in the main window runs (case-sensitive), or the empty text.
QString keyPreviewAction(int character);

// The text of the hot-key help box.
QString hotKeyHelpText();

} // namespace sonavek
