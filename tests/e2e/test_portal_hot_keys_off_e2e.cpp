// The hot keys on a Wayland session whose desktop does not give them: the whole program,
// started without an X server, says once that they are off and that the media keys work.
// Each case starts the stand-in portal (tests/support/portal) it needs, or none.
#include "app/application.h"
#include "form/play_list_form.h"
#include "portal_control.h"

#include <QAbstractButton>
#include <QApplication>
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

        // What the desktop still sends for its session changes nothing, and says nothing more.
        if (withPortal) {
            portal.deactivate(QStringLiteral("pause"));
            portal.log();
        }
        QCoreApplication::processEvents();
        QCOMPARE(app->form().sequencer().isPaused(), false);
        QCOMPARE(boxes.texts.size(), 1);
    }
};

QTEST_MAIN(PortalHotKeysOffEndToEndTest)
#include "test_portal_hot_keys_off_e2e.moc"
