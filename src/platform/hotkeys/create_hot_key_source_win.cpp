/*
 * On Windows the desktop-wide hot keys come from the low-level keyboard hook.
 */
#include "platform/hotkeys/create_hot_key_source.h"
#include "platform/hotkeys/hook_hot_key_source_win.h"

namespace sonavek {

std::unique_ptr<HotKeySource> createHotKeySource() {
    return std::make_unique<HookHotKeySource>();
}

} // namespace sonavek
