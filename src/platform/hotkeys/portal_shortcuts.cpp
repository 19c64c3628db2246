/*
 * Builds the shortcuts offered to the portal from the hot-key table, each with its preferred
 * trigger, and maps ids the desktop reports back to hot keys. It also makes the tokens and request
 * paths the portal calls need. A token is the app id plus a serial, and a request path comes from
 * the connection's unique name and that token.
 */
#include "platform/hotkeys/portal_shortcuts.h"

#include "desktop/app_identity.h"
#include "desktop/key_bindings.h"

namespace sonavek {

namespace {

// Letters by their unshifted key names: "P" would be the symbol of Shift+P. The keypad's + and
// - are KP_Add and KP_Subtract, not the main keyboard's plus and minus.
QString preferredTrigger(HotKey key) {
    switch (key) {
    case HotKey::M:
        return QStringLiteral("CTRL+ALT+m");
    case HotKey::P:
        return QStringLiteral("CTRL+ALT+p");
    case HotKey::R:
        return QStringLiteral("CTRL+ALT+r");
    case HotKey::S:
        return QStringLiteral("CTRL+ALT+s");
    case HotKey::X:
        return QStringLiteral("CTRL+ALT+x");
    case HotKey::KeypadPlus:
        return QStringLiteral("CTRL+ALT+KP_Add");
    case HotKey::KeypadMinus:
        return QStringLiteral("CTRL+ALT+KP_Subtract");
    }
    Q_UNREACHABLE();
}

QList<PortalShortcut> buildPortalShortcuts() {
    QList<PortalShortcut> shortcuts;
    for (const HotKeyRow& row : hotKeyTable())
        shortcuts.append({row.key, row.shortcutId, preferredTrigger(row.key), row.description});
    return shortcuts;
}

} // namespace

const QList<PortalShortcut>& portalShortcuts() {
    // A function-local static is built on the first call only, and stays the same for every later
    // lookup.
    static const QList<PortalShortcut> table = buildPortalShortcuts();
    return table;
}

std::optional<HotKey> hotKeyOfPortalShortcut(QStringView id) {
    for (const PortalShortcut& shortcut : portalShortcuts())
        if (shortcut.id == id)
            return shortcut.key;
    return std::nullopt;
}

QString portalToken(int serial) {
    QString token = appId;
    // Each character other than an ASCII letter or digit becomes "_", so an app id
    // "org.example.App" with serial 3 gives "org_example_App_3".
    for (QChar& c : token)
        if (!(c.isLetterOrNumber() && c.unicode() < 128))
            c = u'_';
    return token + QStringLiteral("_%1").arg(serial);
}

QString portalRequestPath(const QString& uniqueName, const QString& token) {
    // A unique name ":1.42" becomes "1_42", so token t gives
    // /org/freedesktop/portal/desktop/request/1_42/t.
    QString sender = uniqueName.startsWith(u':') ? uniqueName.mid(1) : uniqueName;
    sender.replace(u'.', u'_');
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

} // namespace sonavek
