/*
 * Names the application and its desktop identity before building Application, then loads and shows
 * the main window and runs the event loop.
 */
#include "app/application.h"
#include "desktop/app_identity.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sonavek"));
    QApplication::setOrganizationName(QStringLiteral("Brumo Roridozerer"));
    QApplication::setDesktopFileName(sonavek::appId);

    sonavek::Application app;
    app.Main();
    return QApplication::exec();
}
