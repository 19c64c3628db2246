#include "platform/hotkeys/create_hot_key_source.h"
#include "platform/hotkeys/xcb_hot_key_source.h"

namespace sonavek {

std::unique_ptr<HotKeySource> createHotKeySource() {
    return std::make_unique<XcbHotKeySource>();
}

} // namespace sonavek
