#include "platform/hotkeys/hook_key_filter.h"
#include "platform/hotkeys/hook_watchdog.h"

#include <QStringList>
#include <QTest>

using namespace sonavek;

namespace {

struct KeyName {
    const char* name;
    quint32 virtualKey;
};

// Keys by Windows' virtual-key codes: the hook names the side of Ctrl and Alt, raw input does
// on wine ("LC") but not on Windows ("C").
constexpr KeyName keys[] = {
    {"C", HookKeyFilter::Control},
    {"LC", HookKeyFilter::LeftControl},
    {"RC", HookKeyFilter::RightControl},
    {"A", HookKeyFilter::Menu},
    {"LA", HookKeyFilter::LeftMenu},
    {"RA", HookKeyFilter::RightMenu},
    {"LS", HookKeyFilter::LeftShift},
    {"LW", HookKeyFilter::LeftWin},
    {"M", 'M'},
    {"P", 'P'},
    {"R", 'R'},
    {"S", 'S'},
    {"X", 'X'},
    {"Q", 'Q'},
    {"Add", HookKeyFilter::Add},
    {"Sub", HookKeyFilter::Subtract},
    {"Play", HookKeyFilter::MediaPlayPause},
    {"Stop", HookKeyFilter::MediaStop},
    {"Next", HookKeyFilter::MediaNextTrack},
    {"Prev", HookKeyFilter::MediaPrevTrack},
};

} // namespace

// Feeds a script to a watchdog. Tokens: "hS" the hook saw a press of S, "rS" raw input reported
// one, "+300" 300 ms pass, "set" the hook was set again, "?" writes "lost" when the hook counts
// as lost, else "ok" and, while a press waits for the hook, "+" the time left until it would.
class TestHookWatchdog : public QObject {
    Q_OBJECT
private slots:
    void decides_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("decisions");
        const auto row = [](const char* name, const char* script, const char* decisions) {
            QTest::newRow(name) << QString::fromLatin1(script) << QString::fromLatin1(decisions);
        };
        row("the hook sees each press first", "hLC rC hLA rA hS rS +1000 ?", "ok");
        row("raw input first, the hook a moment later", "rC ? +499 hLC ? +1000 ?", "ok+500 ok ok");
        row("a press the hook never sees", "rC ? +499 ? +1 ?", "ok+500 ok+1 lost");
        row("a hook set again", "rC +500 ? set ? hS rS +1000 ?", "lost ok ok");
        // Windows may not report a press the hook swallowed as raw input; wine does.
        row("swallowed presses raw input reports", "hS rS hS rS hS rS +1000 ?", "ok");
        row("swallowed presses raw input does not report", "hS hS hS hLC rC +1000 ?", "ok");
        row("one press more than the hook saw", "hS rS rS +500 ?", "lost");
        row("a press the hook saw 2 s before", "hS +2000 rS +1000 ?", "ok");
        row("... and a moment more", "hS +2001 rS +500 ?", "lost");
        row("what a hook set again saw before", "hS set rS +1000 ?", "ok");
        row("the first press waiting counts", "rC +200 rS ? +300 ?", "ok+300 lost");
        row("presses the hook matched do not", "rC +200 rS hLC ? +300 ? +200 ?",
            "ok+500 ok+200 lost");
        // Ctrl and Alt of either side, as each names them.
        row("right Ctrl", "hRC rC rRC +200 hRC +1000 ?", "ok");
        row("Alt", "hLA rLA hRA rA +1000 ?", "ok");
        row("left and right are one key", "hLC rRC hRA rLA +1000 ?", "ok");
        // Other keys may be named otherwise by raw input, or not seen by the hook at all.
        row("Shift, Win and other keys", "rLS rLW rQ hQ +1000 ?", "ok");
        for (const char* key :
             {"M", "P", "R", "S", "X", "Add", "Sub", "Play", "Stop", "Next", "Prev"}) {
            const QByteArray name = QByteArray(key) + " unseen";
            const QByteArray script = QByteArray("r%1 +500 ?").replace("%1", key);
            row(name.constData(), script.constData(), "lost");
        }
    }

    void decides() {
        QFETCH(QString, script);
        QFETCH(QString, decisions);
        HookWatchdog watchdog;
        quint64 now = 100000;
        QStringList results;
        for (const QString& token : script.split(QLatin1Char(' '))) {
            if (token == QLatin1String("set")) {
                watchdog.hookSetAgain();
            } else if (token == QLatin1String("?")) {
                const std::optional<quint64> deadline = watchdog.deadline();
                if (watchdog.hookLost(now))
                    results << QStringLiteral("lost");
                else if (deadline)
                    results << QStringLiteral("ok+%1").arg(*deadline - now);
                else
                    results << QStringLiteral("ok");
            } else if (token.startsWith(QLatin1Char('+'))) {
                now += token.mid(1).toULongLong();
            } else {
                const QString name = token.mid(1);
                const auto key =
                    std::find_if(std::begin(keys), std::end(keys),
                                 [&](const KeyName& k) { return name == QLatin1String(k.name); });
                if (key == std::end(keys) || !QStringLiteral("hr").contains(token.front()))
                    QFAIL(qPrintable("bad token " + token));
                if (token.front() == QLatin1Char('h'))
                    watchdog.hookSawPress(key->virtualKey, now);
                else
                    watchdog.rawInputSawPress(key->virtualKey, now);
            }
        }
        QCOMPARE(results.join(QLatin1Char(' ')), decisions);
    }
};

QTEST_APPLESS_MAIN(TestHookWatchdog)
#include "test_hook_watchdog.moc"
