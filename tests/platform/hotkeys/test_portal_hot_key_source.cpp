// The hot keys through a desktop's global-shortcuts portal: a stand-in portal of our own
// (tests/support/portal) on the test desktop's session bus, started afresh for each case.
#include "platform/hotkeys/portal_hot_key_source.h"
#include "platform/hotkeys/portal_shortcuts.h"
#include "portal_control.h"

#include <QDBusConnection>
#include <QSignalSpy>
#include <QTest>

using namespace sonavek;
using namespace sonavek::test;

namespace {

constexpr int Patience = 30000;

// What the stand-in records of a binding of the whole table.
QStringList boundTable() {
    QStringList rows;
    for (const PortalShortcut& shortcut : portalShortcuts())
        rows << QStringLiteral("%1|%2|%3")
                    .arg(shortcut.id, shortcut.preferredTrigger, shortcut.description);
    return rows;
}

// Messages the portal sent before a call's reply arrive before it, on the same connection;
// a turn of the event loop then delivers them. What has not come by then never will.
void deliverWhatCame(const PortalControl& portal) {
    portal.log();
    QCoreApplication::processEvents();
}

} // namespace

class TestPortalHotKeySource : public QObject {
    Q_OBJECT

    std::unique_ptr<PortalControl> portal;
    std::unique_ptr<PortalHotKeySource> source;
    std::unique_ptr<QSignalSpy> unavailableSpy;

    // A stand-in with the arguments, and a source that has bound its shortcuts there.
    void bindWith(const QStringList& arguments) {
        portal = std::make_unique<PortalControl>();
        QString error;
        QVERIFY2(portal->start(arguments, &error), qPrintable(error));
        source = std::make_unique<PortalHotKeySource>();
        unavailableSpy = std::make_unique<QSignalSpy>(source.get(), &HotKeySource::unavailable);
        QVERIFY(source->isSupported());
        QCOMPARE(source->start(), QList<HotKey>{});
        QTRY_VERIFY_WITH_TIMEOUT(!portal->bound().isEmpty(), Patience);
    }

private slots:
    void init() { QVERIFY(QDBusConnection::sessionBus().isConnected()); }

    void cleanup() {
        unavailableSpy.reset();
        source.reset();
        portal.reset();
    }

    // The seven shortcuts with their Ctrl+Alt triggers, bound in one session made for the
    // program's app id; a portal older than the app-id registry binds them all the same.
    void bindsTheSevenShortcuts_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("portal with the registry")
            << QStringList()
            << QStringList{"Register(org.example.Sonavek)", "CreateSession", "BindShortcuts"};
        QTest::newRow("older portal")
            << QStringList{"--without-registry"} << QStringList{"CreateSession", "BindShortcuts"};
    }

    void bindsTheSevenShortcuts() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, calls);
        bindWith(arguments);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(portal->bound(), boundTable());
        QCOMPARE(portal->bound().size(), 7);
        QCOMPARE(portal->log(), calls);
        deliverWhatCame(*portal);
        QCOMPARE(unavailableSpy->size(), 0);
    }

    // The release (Deactivated) of each shortcut is its key's release; the press
    // (Activated) before it does nothing, so a press and release act once.
    void releaseActs_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<HotKey>("key");
        for (const PortalShortcut& shortcut : portalShortcuts())
            QTest::newRow(qPrintable(shortcut.id)) << shortcut.id << shortcut.key;
    }

    void releaseActs() {
        QFETCH(QString, id);
        QFETCH(HotKey, key);
        bindWith({});
        if (QTest::currentTestFailed())
            return;
        QSignalSpy released(source.get(), &HotKeySource::keyReleased);
        QVERIFY(portal->activate(id));
        QVERIFY(portal->deactivate(id));
        QVERIFY(released.wait(Patience) || released.size() == 1);
        deliverWhatCame(*portal);
        QCOMPARE(released.size(), 1);
        QCOMPARE(released[0][0].value<HotKey>(), key);
    }

    // A press alone does nothing, nor does an id that is not ours: the release that
    // follows them is the only key that comes.
    void onlyOurReleasesAct() {
        bindWith({});
        if (QTest::currentTestFailed())
            return;
        QSignalSpy released(source.get(), &HotKeySource::keyReleased);
        QVERIFY(portal->activate(QStringLiteral("pause")));
        QVERIFY(portal->deactivate(QStringLiteral("screenshot")));
        QVERIFY(portal->activate(QStringLiteral("stop")));
        QVERIFY(portal->deactivate(QStringLiteral("stop")));
        QVERIFY(released.wait(Patience) || released.size() == 1);
        deliverWhatCame(*portal);
        QCOMPARE(released.size(), 1);
        QCOMPARE(released[0][0].value<HotKey>(), HotKey::S);
    }

    // Without the portal's shortcuts, the source says so once, later; keys the desktop
    // still reports for the session afterwards do nothing.
    void turnedDown_data() {
        QTest::addColumn<bool>("withPortal");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("the user refuses") << true << QStringList{"--refuse"};
        QTest::newRow("no global shortcuts") << true << QStringList{"--without-global-shortcuts"};
        QTest::newRow("no portal") << false << QStringList();
    }

    void turnedDown() {
        QFETCH(bool, withPortal);
        QFETCH(QStringList, arguments);
        if (withPortal) {
            portal = std::make_unique<PortalControl>();
            QString error;
            QVERIFY2(portal->start(arguments, &error), qPrintable(error));
        }
        source = std::make_unique<PortalHotKeySource>();
        QSignalSpy unavailable(source.get(), &HotKeySource::unavailable);
        QSignalSpy released(source.get(), &HotKeySource::keyReleased);
        QVERIFY(source->isSupported());
        QCOMPARE(source->start(), QList<HotKey>{});
        QVERIFY(unavailable.wait(Patience));
        if (withPortal) {
            QCOMPARE(portal->bound(), QStringList());
            // The refusing desktop has a session; anything it sends for it is ignored.
            portal->deactivate(QStringLiteral("stop"));
            deliverWhatCame(*portal);
        }
        QCOMPARE(unavailable.size(), 1);
        QCOMPARE(released.size(), 0);
        // Starting again asks nothing more.
        QCOMPARE(source->start(), QList<HotKey>{});
        if (withPortal)
            deliverWhatCame(*portal);
        QCOMPARE(unavailable.size(), 1);
    }

    // Only what the desktop's answer lists is bound. A desktop that says "done" but lists
    // none (KDE Plasma 5.27) has turned the keys down; one that lists some names the others,
    // and only the keys listed act.
    void actsOnTheKeysTheDesktopBound_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QList<HotKey>>("acting");
        QTest::addColumn<bool>("turnedDown");
        QTest::addColumn<QList<HotKey>>("refused");
        const QList<HotKey> all(std::begin(AllHotKeys), std::end(AllHotKeys));
        QTest::newRow("none bound")
            << QStringList{"--bind-none"} << QList<HotKey>() << true << QList<HotKey>();
        QTest::newRow("some bound")
            << QStringList{"--bind-only=pause,seek-next"}
            << QList<HotKey>{HotKey::P, HotKey::KeypadPlus} << false
            << QList<HotKey>{HotKey::M, HotKey::R, HotKey::S, HotKey::X, HotKey::KeypadMinus};
        QTest::newRow("all bound") << QStringList() << all << false << QList<HotKey>();
    }

    void actsOnTheKeysTheDesktopBound() {
        QFETCH(QStringList, arguments);
        QFETCH(QList<HotKey>, acting);
        QFETCH(bool, turnedDown);
        QFETCH(QList<HotKey>, refused);
        portal = std::make_unique<PortalControl>();
        QString error;
        QVERIFY2(portal->start(arguments, &error), qPrintable(error));
        source = std::make_unique<PortalHotKeySource>();
        QSignalSpy unavailable(source.get(), &HotKeySource::unavailable);
        QSignalSpy refusedLater(source.get(), &HotKeySource::refusedLater);
        QSignalSpy released(source.get(), &HotKeySource::keyReleased);
        QCOMPARE(source->start(), QList<HotKey>{});
        QTRY_VERIFY_WITH_TIMEOUT(portal->log().contains(QStringLiteral("BindShortcuts")), Patience);
        // The binding's answer follows its reply at once.
        QTRY_VERIFY_WITH_TIMEOUT(turnedDown ? !unavailable.isEmpty()
                                            : portal->bound().size() == acting.size(),
                                 Patience);
        deliverWhatCame(*portal);

        QCOMPARE(unavailable.size(), turnedDown ? 1 : 0);
        QCOMPARE(refusedLater.size(), refused.isEmpty() ? 0 : 1);
        if (!refused.isEmpty())
            QCOMPARE(refusedLater[0][0].value<QList<HotKey>>(), refused);

        // Every shortcut the desktop sends: only the bound ones act.
        for (const PortalShortcut& shortcut : portalShortcuts()) {
            QVERIFY(portal->activate(shortcut.id));
            QVERIFY(portal->deactivate(shortcut.id));
        }
        deliverWhatCame(*portal);
        QList<HotKey> keys;
        for (const QList<QVariant>& call : released)
            keys.append(call.at(0).value<HotKey>());
        QCOMPARE(keys, acting);
    }

    // The session is closed when the source goes, so the desktop frees the keys at once.
    void closesItsSession() {
        bindWith({});
        if (QTest::currentTestFailed())
            return;
        source.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!portal->log().filter(QStringLiteral("Close(")).isEmpty(),
                                 Patience);
        QVERIFY2(portal->log().last().startsWith(
                     QStringLiteral("Close(/org/freedesktop/portal/desktop/session/")),
                 qPrintable(portal->log().join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestPortalHotKeySource)
#include "test_portal_hot_key_source.moc"
