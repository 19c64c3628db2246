// Holds the hot keys as a running copy of the program does, for tests that need one beside
// their own. Prints "holding N" once it has started (N: how many keys another copy held), then
// "released K" for each key released (K: its number in HotKey). Ends when its input closes,
// letting the keys go as the program does when it exits.
#include "platform/hotkeys/create_hot_key_source.h"

#include <QGuiApplication>
#include <cstdio>
#include <thread>

using namespace sonavek;

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const std::unique_ptr<HotKeySource> source = createHotKeySource();
    if (!source->isSupported()) {
        std::fprintf(stderr, "no desktop-wide keys here\n");
        return 1;
    }
    QObject::connect(source.get(), &HotKeySource::keyReleased, [](HotKey key) {
        std::printf("released %d\n", int(key));
        std::fflush(stdout);
    });
    std::printf("holding %d\n", int(source->start().size()));
    std::fflush(stdout);

    // Standard input is a pipe here, which no event loop of Qt's watches on Windows.
    std::thread([] {
        while (std::fgetc(stdin) != EOF) {
        }
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }).detach();
    return QGuiApplication::exec();
}
