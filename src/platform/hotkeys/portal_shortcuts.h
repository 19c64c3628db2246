#pragma once

#include "services/hot_key_source.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace sonavek {

// How each hot key is offered to a desktop's global-shortcuts service: the id the desktop
// reports it by and what it shows the user beside it (both from the hot-key table), and the
// keys we would like, in the freedesktop shortcut notation: upper-case modifiers and an XKB
// key name.
struct PortalShortcut {
    HotKey key;
    QString id;
    QString preferredTrigger;
    QString description;
};

// One row per hot key, in the order of AllHotKeys.
const QList<PortalShortcut>& portalShortcuts();

// The hot key a shortcut id the desktop reports stands for; none for ids not ours.
std::optional<HotKey> hotKeyOfPortalShortcut(QStringView id);

// A token naming the serial-th request or session of this program, made from its app id.
// The desktop puts tokens into object paths, so only letters, digits and "_" go in.
QString portalToken(int serial);

// Where the desktop answers a request made with token by the connection uniqueName: the
// path is known before the call, so the answer cannot arrive before we listen for it.
QString portalRequestPath(const QString& uniqueName, const QString& token);

} // namespace sonavek
