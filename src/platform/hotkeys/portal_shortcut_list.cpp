/*
 * Marshals one portal shortcut entry to and from a D-Bus (sa{sv}) structure, and registers the
 * entry and list types so that QtDBus can send and read a(sa{sv}) arrays.
 */
#include "platform/hotkeys/portal_shortcut_list.h"

#include <QDBusMetaType>

namespace sonavek {

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcutEntry& entry) {
    argument.beginStructure();
    argument << entry.id << entry.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcutEntry& entry) {
    argument.beginStructure();
    // Fields are read in the order the writer puts them in, so the two operators must change
    // together.
    argument >> entry.id >> entry.properties;
    argument.endStructure();
    return argument;
}

void registerPortalShortcutTypes() {
    qDBusRegisterMetaType<PortalShortcutEntry>();
    qDBusRegisterMetaType<PortalShortcutList>();
}

} // namespace sonavek
