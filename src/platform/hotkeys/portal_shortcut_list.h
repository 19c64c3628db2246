#pragma once

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace sonavek {

// One entry of the portal's shortcut lists, D-Bus type (sa{sv}): an id and its properties.
struct PortalShortcutEntry {
    QString id;
    QVariantMap properties;
};
using PortalShortcutList = QList<PortalShortcutEntry>;

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcutEntry& entry);
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcutEntry& entry);

// Makes the two types known to QtDBus; safe to call more than once.
void registerPortalShortcutTypes();

} // namespace sonavek

Q_DECLARE_METATYPE(sonavek::PortalShortcutEntry)
