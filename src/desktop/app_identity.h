#pragma once

#include <QString>

namespace sonavek {

// The program's reverse-DNS id: the name of its desktop entry, icon and metadata files, and
// how the desktop's services (media controls, shortcuts, the tray) know it.
inline const QString appId = QStringLiteral("org.example.Sonavek");

} // namespace sonavek
