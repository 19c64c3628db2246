#include "platform/hotkeys/xcb_keyboard_layout.h"

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace sonavek {

namespace {
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
} // namespace

XcbKeyboardLayout::XcbKeyboardLayout(xcb_connection_t* connection)
    : symbols_(xcb_key_symbols_alloc(connection)) {
    const std::unique_ptr<xcb_get_modifier_mapping_reply_t, FreeDeleter> mapping(
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
    if (!mapping)
        return;
    const int perModifier = mapping->keycodes_per_modifier;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping.get());
    for (int modifier = 0; modifier < int(modifierKeycodes_.size()); ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t code = codes[modifier * perModifier + i];
            if (code != XCB_NO_SYMBOL)
                modifierKeycodes_[modifier].append(code);
        }
    }
}

XcbKeyboardLayout::~XcbKeyboardLayout() {
    if (symbols_)
        xcb_key_symbols_free(symbols_);
}

QList<quint8> XcbKeyboardLayout::keycodes(quint32 keysym) const {
    QList<quint8> result;
    if (!symbols_)
        return result;
    const std::unique_ptr<xcb_keycode_t, FreeDeleter> codes(
        xcb_key_symbols_get_keycode(symbols_, keysym));
    for (const xcb_keycode_t* code = codes.get(); code && *code != XCB_NO_SYMBOL; ++code) {
        if (!result.contains(*code))
            result.append(*code);
    }
    return result;
}

quint16 XcbKeyboardLayout::modifierMask(quint32 keysym) const {
    const QList<quint8> codes = keycodes(keysym);
    for (int modifier = 0; modifier < int(modifierKeycodes_.size()); ++modifier) {
        for (quint8 code : codes) {
            if (modifierKeycodes_[modifier].contains(code))
                return quint16(1u << modifier);
        }
    }
    return 0;
}

QHash<quint8, quint16> XcbKeyboardLayout::modifierOfKeycode() const {
    QHash<quint8, quint16> modifiers;
    for (int modifier = 0; modifier < int(modifierKeycodes_.size()); ++modifier) {
        for (quint8 code : modifierKeycodes_[modifier])
            modifiers.insert(code, quint16(1u << modifier));
    }
    return modifiers;
}

} // namespace sonavek
