#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

namespace sonavek::test {

// The stand-in portal (sonavek_test_portal) as a test sees it: started by the test with
// some behaviour, or already there in a test desktop started with --portal, and steered
// through its control interface on the session bus.
class PortalControl {
public:
    PortalControl() = default;
    ~PortalControl();
    PortalControl(const PortalControl&) = delete;
    PortalControl& operator=(const PortalControl&) = delete;

    // Starts a stand-in of its own with the arguments and waits until it serves the portal.
    // False (with the reason in *error) when it did not come up.
    bool start(const QStringList& arguments, QString* error);
    // Waits until a stand-in started by someone else serves the portal.
    static bool waitForPortal(QString* error);

    QStringList log() const;
    QStringList bound() const;
    // The desktop's signals for the last session made; false if the stand-in refused.
    bool activate(const QString& id) const;
    bool deactivate(const QString& id) const;

private:
    std::unique_ptr<QProcess> process_;
};

} // namespace sonavek::test
