#include "platform/qt/run_only_settings.h"

#include <QSettings>
#include <QStandardPaths>

namespace sonavek {

RunOnlySettings::RunOnlySettings() {
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, folder_.path());
}

RunOnlySettings::~RunOnlySettings() {
    // Back to the user's own place, for whoever uses settings after this run's end (tests).
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, config);
}

} // namespace sonavek
