/*
 * Lists the hot keys as desktop-portal global shortcuts, with their ids, key triggers and
 * descriptions. It maps a shortcut id the portal reports back to its HotKey, and builds the handle
 * tokens and request object paths that portal calls use.
 */
#include "desktop/portal_shortcuts.h"

#include "desktop/app_identity.h"

namespace sonavek {

const QList<PortalShortcut>& portalShortcuts() {
    // Letters by their unshifted key names: "P" would be the symbol of Shift+P. The keypad's
    // + and - are KP_Add and KP_Subtract, not the main keyboard's plus and minus.
    static const QList<PortalShortcut> table = {
        {HotKey::M, QStringLiteral("mute"), QStringLiteral("CTRL+ALT+m"),
         QStringLiteral("Mute or un-mute")},
        {HotKey::P, QStringLiteral("pause"), QStringLiteral("CTRL+ALT+p"),
         QStringLiteral("Pause or resume")},
        {HotKey::R, QStringLiteral("restore"), QStringLiteral("CTRL+ALT+r"),
         QStringLiteral("Restore the window from the tray")},
        {HotKey::S, QStringLiteral("stop"), QStringLiteral("CTRL+ALT+s"), QStringLiteral("Stop")},
        {HotKey::X, QStringLiteral("exit"), QStringLiteral("CTRL+ALT+x"),
         QStringLiteral("Exit (asks to save a changed list)")},
        {HotKey::KeypadPlus, QStringLiteral("seek-next"), QStringLiteral("CTRL+ALT+KP_Add"),
         QStringLiteral("Seek next")},
        {HotKey::KeypadMinus, QStringLiteral("seek-previous"),
         QStringLiteral("CTRL+ALT+KP_Subtract"), QStringLiteral("Seek previous")},
    };
    // Built on the first call; later calls return the same list.
    return table;
}

// Exact id match; the first matching row wins, and an unknown id gives nullopt.
std::optional<HotKey> hotKeyOfPortalShortcut(QStringView id) {
    for (const PortalShortcut& shortcut : portalShortcuts())
        if (shortcut.id == id)
            return shortcut.key;
    return std::nullopt;
}

// Every character of the app id that is not an ASCII letter or digit becomes '_', and "_serial" is
// appended: "org.example.Sonavek" with serial 7 gives "org_example_Sonavek_7".
QString portalToken(int serial) {
    QString token = appId;
    for (QChar& c : token)
        if (!(c.isLetterOrNumber() && c.unicode() < 128))
            c = u'_';
    return token + QStringLiteral("_%1").arg(serial);
}

QString portalRequestPath(const QString& uniqueName, const QString& token) {
    // Drops a leading ':' and turns dots into '_', so ":1.42" becomes "1_42" and the path ends in
    // "/request/1_42/<token>".
    QString sender = uniqueName.startsWith(u':') ? uniqueName.mid(1) : uniqueName;
    sender.replace(u'.', u'_');
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

} // namespace sonavek
