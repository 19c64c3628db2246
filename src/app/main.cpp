#include "app/application.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sonavek"));
    QApplication::setOrganizationName(QStringLiteral("Brumo Roridozerer"));
    QApplication::setDesktopFileName(QStringLiteral("sonavek"));

    sonavek::Application app;
    app.Main();
    return QApplication::exec();
}
