/*
 * Checks that under Qt's offscreen platform, standing for a session without X11, the created
 * hot-key source reports no support and its start takes no keys.
 */
#include "platform/hotkeys/create_hot_key_source.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using namespace sonavek;

// A session without X11: the offscreen platform, as on Wayland without XWayland.
class TestHotKeysWithoutX11 : public QObject {
    Q_OBJECT
private slots:
    void notSupportedAndStartDoesNothing() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
        const auto source = createHotKeySource();
        QVERIFY(!source->isSupported());
        QCOMPARE(source->start(), QList<HotKey>{});
    }
};

int main(int argc, char** argv) {
    // Set before the QGuiApplication is built, since it picks its platform plugin then; the
    // platform-name check depends on it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TestHotKeysWithoutX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_hot_keys_without_x11.moc"
