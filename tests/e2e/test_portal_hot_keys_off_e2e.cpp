// The hot keys on a Wayland session whose desktop does not give them: the whole program,
// started without an X server, says once that they are off and that the media keys work.
// Each case starts the stand-in portal (tests/support/portal) it needs, or none.
#include "app/application.h"
#include "form/play_list_form.h"
#include "portal_control.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDBusConnection>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace sonavek;
using namespace sonavek::test;

namespace {

constexpr int Patience = 30000;

// Answers every message box of the program with OK while it lives, and keeps their texts.
class BoxAnswerer {
public:
    BoxAnswerer() {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box == last_)
                return;
            last_ = box;
            texts << box->text();
            icons << box->icon();
            box->button(QMessageBox::Ok)->click();
        });
        timer_.start();
    }

    QStringList texts;
    QList<QMessageBox::Icon> icons;

private:
    QTimer timer_;
    QPointer<QMessageBox> last_;
};

// Counts the desktop's Deactivated signals as this process's bus connection receives them:
// the program's own handler is called from the same delivery.
class DeactivatedSeen : public QObject {
    Q_OBJECT
public:
    DeactivatedSeen() {
        QDBusConnection::sessionBus().connect(
            QStringLiteral("org.freedesktop.portal.Desktop"),
            QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), QStringLiteral("Deactivated"),
            this, SLOT(seen()));
    }
    int count = 0;

public slots:
    void seen() { ++count; }
};

// Returns after the turns of the event loop that a handler called now would take to act: its
// own, and the one after it, where hot keys reach the logic.
void letTwoTurnsPass() {
    int turns = 0;
    QTimer::singleShot(0, [&turns] {
        ++turns;
        QTimer::singleShot(0, [&turns] { ++turns; });
    });
    QTRY_COMPARE_WITH_TIMEOUT(turns, 2, Patience);
}

} // namespace

class PortalHotKeysOffEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
        // A Wayland session; its portal, if any, is each case's.
        qputenv("XDG_SESSION_TYPE", "wayland");
    }

    void saidOnce_data() {
        QTest::addColumn<bool>("withPortal");
        QTest::addColumn<QStringList>("portalArguments");
        QTest::newRow("the user refuses") << true << QStringList{"--refuse"};
        QTest::newRow("no global shortcuts") << true << QStringList{"--without-global-shortcuts"};
        QTest::newRow("no portal") << false << QStringList();
        QTest::newRow("done, but none bound") << true << QStringList{"--bind-none"};
    }

    void saidOnce() {
        QFETCH(bool, withPortal);
        QFETCH(QStringList, portalArguments);
        PortalControl portal;
        if (withPortal) {
            QString error;
            QVERIFY2(portal.start(portalArguments, &error), qPrintable(error));
        }
        BoxAnswerer boxes;
        auto app = std::make_unique<Application>();
        app->Main();
        QTRY_VERIFY_WITH_TIMEOUT(!boxes.texts.isEmpty(), Patience);
        const QString text = boxes.texts.constFirst();
        QVERIFY2(text.contains(QStringLiteral("hot keys are off")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("media keys")) &&
                     text.contains(QStringLiteral("MPRIS")),
                 qPrintable(text));
        QCOMPARE(boxes.icons.constFirst(), QMessageBox::Information);

        // What the desktop still sends for its session does nothing: a pause acted on would say
        // "No files are currently loaded or playing." on this empty list.
        DeactivatedSeen deactivated;
        if (withPortal && portal.deactivate(QStringLiteral("pause"))) {
            QTRY_COMPARE_WITH_TIMEOUT(deactivated.count, 1, Patience);
            letTwoTurnsPass();
        }
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(boxes.texts, QStringList{text});
    }
};

QTEST_MAIN(PortalHotKeysOffEndToEndTest)
#include "test_portal_hot_keys_off_e2e.moc"
