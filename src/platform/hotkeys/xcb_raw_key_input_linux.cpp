#include "platform/hotkeys/xcb_raw_key_input.h"

#include <cstdlib>
#include <memory>
#include <utility>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace sonavek {

bool XcbRawKeyInput::start(xcb_connection_t* connection, const QList<quint32>& roots,
                           QHash<quint8, quint16> modifierOfKeycode) {
    stop();
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(connection, &xcb_input_id);
    if (!extension || !extension->present)
        return false;
    connection_ = connection;
    roots_ = roots;
    opcode_ = extension->major_opcode;
    modifierOfKeycode_ = std::move(modifierOfKeycode);
    heldModifierKeys_.clear();
    if (!select(XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE)) {
        connection_ = nullptr;
        return false;
    }
    return true;
}

void XcbRawKeyInput::stop() {
    if (!connection_)
        return;
    select(0);
    xcb_flush(connection_);
    connection_ = nullptr;
}

bool XcbRawKeyInput::select(quint32 eventMask) {
    // The master keyboards only: each key then comes once, not once more per physical device.
    struct {
        xcb_input_event_mask_t head;
        quint32 mask;
    } masks{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, eventMask};
    bool selected = true;
    for (quint32 root : std::as_const(roots_)) {
        std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
            xcb_request_check(
                connection_, xcb_input_xi_select_events_checked(connection_, root, 1, &masks.head)),
            &std::free);
        selected = selected && !error;
    }
    return selected;
}

std::optional<XcbRawKeyInput::Key> XcbRawKeyInput::read(const xcb_generic_event_t* event) {
    if (!connection_ || (event->response_type & ~0x80) != XCB_GE_GENERIC)
        return std::nullopt;
    const auto* raw = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(event);
    if (raw->extension != opcode_ || (raw->event_type != XCB_INPUT_RAW_KEY_PRESS &&
                                      raw->event_type != XCB_INPUT_RAW_KEY_RELEASE))
        return std::nullopt;

    const Key key{quint8(raw->detail), raw->event_type == XCB_INPUT_RAW_KEY_PRESS, raw->time};
    if (modifierOfKeycode_.contains(key.keycode)) {
        if (key.pressed)
            heldModifierKeys_.insert(key.keycode);
        else
            heldModifierKeys_.remove(key.keycode);
    }
    return key;
}

quint16 XcbRawKeyInput::heldModifiers() const {
    quint16 held = 0;
    for (quint8 keycode : heldModifierKeys_)
        held |= modifierOfKeycode_.value(keycode);
    return held;
}

} // namespace sonavek
