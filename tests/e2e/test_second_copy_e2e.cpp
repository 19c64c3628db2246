// A second copy of the program started while the first runs: the first (the real program, in
// a process of its own) holds every hot key, so the second says so at start-up; once the first
// has gone, the second takes the keys and acts on them.
#include "app/application.h"
#include "desktop_driver.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

using namespace sonavek;
using namespace sonavek::test;

namespace {

constexpr int Patience = desktop::Patience;

// Who owns the selection the copy holding the hot keys owns, asked of the X server.
class HolderSelection {
public:
    HolderSelection() : connection_(xcb_connect(nullptr, nullptr)) {
        const char name[] = "_SONAVEK_HOT_KEYS";
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(connection_,
                                  xcb_intern_atom(connection_, 0, sizeof(name) - 1, name), nullptr),
            &std::free);
        atom_ = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    ~HolderSelection() { xcb_disconnect(connection_); }

    xcb_window_t owner() {
        std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
            xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, atom_),
                                          nullptr),
            &std::free);
        return reply ? reply->owner : xcb_window_t(XCB_NONE);
    }

private:
    xcb_connection_t* connection_;
    xcb_atom_t atom_;
};

} // namespace

class SecondCopyEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }

    void takesTheHotKeysWhenTheFirstCopyGoes() {
        HolderSelection holder;
        QCOMPARE(holder.owner(), xcb_window_t(XCB_NONE));
        QProcess first;
        first.setProcessChannelMode(QProcess::ForwardedChannels);
        auto end = qScopeGuard([&] {
            first.kill();
            first.waitForFinished(Patience);
        });
        first.start(QStringLiteral(SONAVEK_PROGRAM));
        QVERIFY(first.waitForStarted(Patience));
        // It holds the keys before it shows its window.
        QTRY_VERIFY_WITH_TIMEOUT(
            !desktop::commandOutput(QStringLiteral("xdotool"),
                                    {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                     QStringLiteral("--pid"), QString::number(first.processId())})
                 .trimmed()
                 .isEmpty(),
            Patience);
        const xcb_window_t firstOwner = holder.owner();

        auto startUpBox = desktop::answerNextMessageBox();
        auto app = std::make_unique<Application>();
        app->Main();
        QTRY_VERIFY_WITH_TIMEOUT(startUpBox->has_value(), Patience);
        QCOMPARE((*startUpBox)->text,
                 QStringLiteral("Another program already uses all of Sonavek's hot keys, so none "
                                "of them works here. It may be another copy of Sonavek: when that "
                                "copy exits, this one takes the hot keys."));
        QCOMPARE((*startUpBox)->icon, QMessageBox::Warning);

        first.kill();
        QVERIFY(first.waitForFinished(Patience));
        end.dismiss();
        // This copy owns the selection before it grabs the keys, and has grabbed them before
        // this thread looks again.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const xcb_window_t owner = holder.owner();
                return owner != XCB_NONE && owner != firstOwner;
            }(),
            Patience);

        // Mute on the empty list says so: the key has reached this copy.
        auto muteBox = desktop::answerNextMessageBox();
        QVERIFY(desktop::hotKey(QStringLiteral("m")));
        QTRY_VERIFY_WITH_TIMEOUT(muteBox->has_value(), Patience);
        QCOMPARE((*muteBox)->text, QStringLiteral("No files are currently loaded or playing."));
    }
};

QTEST_MAIN(SecondCopyEndToEndTest)
#include "test_second_copy_e2e.moc"
