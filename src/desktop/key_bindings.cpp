#include "desktop/key_bindings.h"

#include "services/hot_key_source.h"

#include <QStringList>
#include <utility>

namespace sonavek {

QString hotKeyAction(int virtualKey) {
    static const std::pair<int, const char*> actions[] = {
        {VirtualKey::S, "Command7_Click"},          {VirtualKey::P, "PauseMenu2_Click"},
        {VirtualKey::M, "Command5_Click"},          {VirtualKey::X, "close"},
        {VirtualKey::KeypadPlus, "nextmenu_Click"}, {VirtualKey::KeypadMinus, "prevmenu_Click"},
        {VirtualKey::R, "RestoreTray_Click"},
    };
    for (const auto& [key, handler] : actions)
        if (key == virtualKey)
            return QLatin1String(handler);
    return {};
}

QString keyPreviewAction(int character) {
    // Small k and m, not "+" and "-": the letters are the keys.
    static const std::pair<int, const char*> actions[] = {
        {'P', "PauseMenu2_Click"}, {'k', "Command1_Click"},       {'m', "Command4_Click"},
        {'M', "MailMeMenu_Click"}, {'D', "DisclaimerMenu_Click"}, {'A', "AboutMenu_Click"},
    };
    for (const auto& [code, handler] : actions)
        if (code == character)
            return QLatin1String(handler);
    return {};
}

QString hotKeyHelpText() {
    static const QStringList lines = {
        QStringLiteral("Use the following HotKeys at any time while Sonavek is running to "
                       "perform the given tasks:"),
        QStringLiteral("Control, Alt, P =   Pause"),
        QStringLiteral("Control, Alt, S =   Stop"),
        QStringLiteral("Control, Alt, M =   Mute"),
        QStringLiteral("Control, Alt,  + =   Seek Next"),
        QStringLiteral("Control, Alt,  -  =   Seek Previous"),
        QStringLiteral("Control, Alt, R =   Restore Sonavek from Icon"),
        QStringLiteral("Control, Alt,  X =   Exit"),
    };
    return lines.join(QStringLiteral("\r\n\r\n"));
}

} // namespace sonavek
