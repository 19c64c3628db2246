#include "platform/hotkeys/hot_key_text.h"

#include "services/hot_key_source.h"

namespace sonavek {

QString hotKeyText(int virtualKey) {
    QString key;
    switch (virtualKey) {
    case VirtualKey::KeypadPlus:
        key = QStringLiteral("Num +");
        break;
    case VirtualKey::KeypadMinus:
        key = QStringLiteral("Num -");
        break;
    default:
        // The letters' virtual-key codes are their capitals' character codes.
        key = QChar(virtualKey);
    }
    return QStringLiteral("Ctrl+Alt+") + key;
}

} // namespace sonavek
