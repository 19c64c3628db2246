#pragma once

#include <QString>

namespace sonavek::maker {

// The maker's addresses, in one place: the Help menu, the About dialog and the messages that
// name them all read them from here.
inline const QString mailAddress = QStringLiteral("brumo.roridozerer@example.org");
inline const QString webAddress = QStringLiteral("http://www.example.org/sonavek/");
// The web address as the About dialog shows it: the host name without the scheme.
inline const QString webHost = QStringLiteral("www.example.org");

} // namespace sonavek::maker
