// Holds the hot keys as a running copy of the program does, for tests that need one beside
// their own. Prints "holding N" once it has taken them (N: how many another client held),
// then "released K" for each key released (K: its number in HotKey). Ends when its input
// closes, letting the keys go as the program does when it exits.
#include "platform/hotkeys/create_hot_key_source.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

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

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&input] {
        char buffer[64];
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    return QGuiApplication::exec();
}
