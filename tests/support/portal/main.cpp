// The stand-in global-shortcuts portal, run on the test desktop's session bus.
// Usage: sonavek_test_portal [--without-registry] [--without-global-shortcuts] [--refuse]
//                            [--bind-none | --bind-only=ID,...]
//   --without-registry          a portal older than 1.19, without the app-id registry
//   --without-global-shortcuts  a portal whose desktop has no global shortcuts
//   --refuse                    the user refuses the shortcuts
//   --bind-none                 the binding is "done" but binds none (KDE Plasma 5.27)
//   --bind-only=ID,...          the binding is "done" and binds only these shortcuts
// Prints "ready" once it owns the portal's name.
#include "stand_in_portal.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <csignal>
#include <cstdio>
#include <sys/prctl.h>

using sonavek::test::StandInPortal;

int main(int argc, char** argv) {
    // Goes with whoever started it, even a test that crashed: a stand-in left running would
    // hold the test runner's output open.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    QCoreApplication app(argc, argv);
    StandInPortal::Behaviour behaviour;
    const QStringList arguments = app.arguments().mid(1);
    for (const QString& argument : arguments) {
        if (argument == QStringLiteral("--without-registry"))
            behaviour.registry = false;
        else if (argument == QStringLiteral("--without-global-shortcuts"))
            behaviour.globalShortcuts = false;
        else if (argument == QStringLiteral("--refuse"))
            behaviour.bindResponse = 1;
        else if (argument == QStringLiteral("--bind-none"))
            behaviour.bindOnly = QStringList();
        else if (argument.startsWith(QStringLiteral("--bind-only=")))
            behaviour.bindOnly = argument.section(u'=', 1).split(u',', Qt::SkipEmptyParts);
        else {
            std::fprintf(stderr, "unknown argument: %s\n", qPrintable(argument));
            return 2;
        }
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    StandInPortal portal(bus, behaviour);
    if (!bus.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                   QDBusConnection::SubPath) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fprintf(stderr, "cannot serve the portal: %s\n",
                     qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
