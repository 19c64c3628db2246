#pragma once

#include <QDBusServiceWatcher>
#include <QObject>

namespace sonavek {

// Whether a StatusNotifier tray (a watcher with a host, as KDE, XFCE and GNOME's AppIndicator
// extension run on the session bus) is there, and news when one comes or goes.
class StatusNotifierWatch : public QObject {
    Q_OBJECT
public:
    explicit StatusNotifierWatch(QObject* parent = nullptr);

    bool isPresent() const;

signals:
    void changed();

private:
    QDBusServiceWatcher watcher_;
};

} // namespace sonavek
