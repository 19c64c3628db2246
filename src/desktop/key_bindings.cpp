#include "desktop/key_bindings.h"

#include <QStringList>
#include <utility>

namespace sonavek {

Control hotKeyTarget(HotKey key) {
    switch (key) {
    case HotKey::S:
        return Control::Command7; // stop
    case HotKey::P:
        return Control::PauseMenu2;
    case HotKey::M:
        return Control::Command5; // mute / un-mute
    case HotKey::X:
        return Control::ExitMenu2;
    case HotKey::KeypadPlus:
        return Control::NextMenu;
    case HotKey::KeypadMinus:
        return Control::PrevMenu;
    case HotKey::R:
        return Control::RestoreTray;
    }
    Q_UNREACHABLE();
}

std::optional<Control> keyPreviewTarget(QChar character) {
    // Small k and m, not "+" and "-": the letters are the keys.
    static const std::pair<char16_t, Control> actions[] = {
        {u'P', Control::PauseMenu2}, {u'k', Control::Command1},       {u'm', Control::Command4},
        {u'M', Control::MailMeMenu}, {u'D', Control::DisclaimerMenu}, {u'A', Control::AboutMenu},
    };
    for (const auto& [code, target] : actions)
        if (code == character.unicode())
            return target;
    return std::nullopt;
}

QString hotKeyText(HotKey key) {
    QString name;
    switch (key) {
    case HotKey::KeypadPlus:
        name = QStringLiteral("Num +");
        break;
    case HotKey::KeypadMinus:
        name = QStringLiteral("Num -");
        break;
    case HotKey::M:
        name = QStringLiteral("M");
        break;
    case HotKey::P:
        name = QStringLiteral("P");
        break;
    case HotKey::R:
        name = QStringLiteral("R");
        break;
    case HotKey::S:
        name = QStringLiteral("S");
        break;
    case HotKey::X:
        name = QStringLiteral("X");
        break;
    }
    return QStringLiteral("Ctrl+Alt+") + name;
}

QString hotKeyList(const QList<HotKey>& keys) {
    QStringList names;
    for (HotKey key : keys)
        names << hotKeyText(key);
    return names.join(QStringLiteral(", "));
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
