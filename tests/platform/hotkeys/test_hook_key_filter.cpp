#include "platform/hotkeys/hook_key_filter.h"

#include <QStringList>
#include <QTest>

using namespace sonavek;

namespace {

struct KeyName {
    const char* name;
    quint32 virtualKey;
    quint32 scanCode;
    bool extended;
};

// Keys as a Windows keyboard hook reports them.
constexpr KeyName keys[] = {
    {"LC", HookKeyFilter::LeftControl, 0x1D, false},
    {"GC", HookKeyFilter::LeftControl, 0x21D, false}, // the Ctrl Windows makes up for AltGr
    {"RC", HookKeyFilter::RightControl, 0x1D, true},
    {"LA", HookKeyFilter::LeftMenu, 0x38, false},
    {"RA", HookKeyFilter::RightMenu, 0x38, true},
    {"LS", HookKeyFilter::LeftShift, 0x2A, false},
    {"LW", HookKeyFilter::LeftWin, 0x5B, true},
    {"M", 'M', 0x32, false},
    {"P", 'P', 0x19, false},
    {"R", 'R', 0x13, false},
    {"S", 'S', 0x1F, false},
    {"X", 'X', 0x2D, false},
    {"Q", 'Q', 0x10, false},
    {"Add", HookKeyFilter::Add, 0x4E, false},
    {"Sub", HookKeyFilter::Subtract, 0x4A, false},
    {"Plus", 0xBB, 0x0D, false},  // the main keyboard's =/+
    {"Minus", 0xBD, 0x0C, false}, // the main keyboard's -/_
    {"Play", HookKeyFilter::MediaPlayPause, 0, true},
    {"Stop", HookKeyFilter::MediaStop, 0, true},
    {"Next", HookKeyFilter::MediaNextTrack, 0, true},
    {"Prev", HookKeyFilter::MediaPrevTrack, 0, true},
};

const char* mediaName(MediaCommand command) {
    switch (command) {
    case MediaCommand::PlayPause:
        return "play";
    case MediaCommand::Stop:
        return "stop";
    case MediaCommand::Next:
        return "next";
    case MediaCommand::Previous:
        return "prev";
    default:
        return "?";
    }
}

const char* hotKeyName(HotKey key) {
    static const char* const names[] = {"M", "P", "R", "S", "X", "Add", "Sub"};
    return names[int(key)];
}

} // namespace

// Feeds a script of hook events to a filter, 7 ms apart. Tokens: "S+" press with the system's
// key state holding S up, "S*" a press while it holds S down (a repeat), "S-" release; "=" after
// it: the same time stamp as the event before; "[ca]" before it: the system's key state holds
// only these modifiers (c Ctrl, a Alt, s Shift, w Win) just before the event, left out when the
// state is not known. "hot"/"nohot" and "media"/"nomedia" take and give up the keys; both are
// taken at the start. "pause": a second passes, "later": ten; "rehook": the hook was set again.
// Each event writes "." when it passes to the focused program, "#" when swallowed, followed by
// what acted.
class TestHookKeyFilter : public QObject {
    Q_OBJECT
private slots:
    void decides_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("decisions");
        const auto row = [](const char* name, const char* script, const char* decisions) {
            QTest::newRow(name) << QString::fromLatin1(script) << QString::fromLatin1(decisions);
        };
        for (const char* key : {"M", "P", "R", "S", "X", "Add", "Sub"}) {
            const QByteArray name = QByteArray("Ctrl+Alt+") + key;
            const QByteArray script = QByteArray("LC+ LA+ %+ %- LA- LC-").replace('%', key);
            const QByteArray decisions = QByteArray(". . # #% . .").replace('%', key);
            row(name.constData(), script.constData(), decisions.constData());
        }
        row("right Ctrl and right Alt of a layout without AltGr", "RC+ RA+ P+ P- RA- RC-",
            ". . # #P . .");
        row("Alt pressed first", "LA+ LC+ M+ M- LC- LA-", ". . # #M . .");
        row("auto-repeat acts once, at the release", "LC+ LA+ P+ P* P* P- LA- LC-",
            ". . # # # #P . .");
        row("modifiers let go before the key", "LC+ LA+ M+ LA- M- LC-", ". . # . # .");
        row("two keys, in release order", "LC+ LA+ P+ M+ M- P- LA- LC-", ". . # # #M #P . .");
        row("Shift added while held still acts", "LC+ LA+ P+ LS+ P- LS- LA- LC-",
            ". . # . #P . . .");
        row("P alone", "P+ P-", ". .");
        row("Ctrl+P", "LC+ P+ P- LC-", ". . . .");
        row("Alt+P", "LA+ P+ P- LA-", ". . . .");
        row("Ctrl+Alt+Shift+P", "LC+ LA+ LS+ P+ P- LS- LA- LC-", ". . . . . . . .");
        row("Ctrl+Alt+Win+P", "LC+ LA+ LW+ P+ P- LW- LA- LC-", ". . . . . . . .");
        row("an unwatched key", "LC+ LA+ Q+ Q- LA- LC-", ". . . . . .");
        row("main keyboard's =/+ and -/_", "LC+ LA+ Plus+ Plus- Minus+ Minus- LA- LC-",
            ". . . . . . . .");
        row("keypad + alone", "Add+ Add-", ". .");
        // A key the focused program got the press of keeps it, repeats and release included.
        row("key held before Ctrl+Alt", "S+ LC+ LA+ S* S- LA- LC-", ". . . . . . .");
        // Under wine the X server keeps Ctrl+Alt+keypad + and - for itself and gives only
        // their release.
        row("a release whose press was not seen", "LC+ LA+ Add- LA- LC-", ". . .Add . .");
        row("... without Ctrl and Alt", "LC+ Add- LC- LA+ Sub- LA- Add-", ". . . . . . .");
        row("... with Shift as well", "LC+ LA+ LS+ Sub- LS- LA- LC-", ". . . . . . .");
        row("... not taken", "nohot LC+ LA+ Add- LA- LC-", ". . . . .");
        // AltGr+S types ś on a Polish keyboard: Windows reports AltGr as its own Ctrl and the
        // right Alt.
        row("AltGr", "GC+ RA+ S+ S- GC- RA-", ". . . . . .");
        row("AltGr held, repeating", "GC+ RA+ GC+ RA* S+ S- GC- RA-", ". . . . . . . .");
        row("AltGr over a remote session", "LC+ RA+= S+ S- RA- LC-", ". . . . . .");
        row("a real Ctrl with AltGr", "LC+ GC+ RA+ S+ S- RA- GC- LC-", ". . . . . . . .");
        row("left Alt with AltGr's Ctrl", "GC+ RA+ LA+ S+ S- LA- RA- GC-", ". . . . . . . .");
        row("after AltGr, Ctrl+Alt again", "GC+ RA+ RA- GC- LC+ LA+ S+ S-", ". . . . . . # #S");
        row("Ctrl then the right Alt a moment later", "LC+ RA+ S+ S- RA- LC-", ". . # #S . .");
        row("keys not taken", "nohot LC+ LA+ S+ S- LA- LC-", ". . . . . .");
        row("given up while held: the release is still swallowed", "LC+ LA+ S+ nohot S- LA- LC-",
            ". . # # . .");
        row("taken again", "nohot hot LC+ LA+ S+ S-", ". . # #S");
        // Ctrl+Alt+Del and a locked screen take the keyboard to another desktop, where the
        // hook sees no release: the system's key state tells.
        row("modifiers released on another desktop", "LC+ LA+ []S+ []S- S+ S-", ". . . . . .");
        row("the system still holds them", "LC+ LA+ [ca]S+ [ca]S-", ". . # #S");
        row("only Alt released elsewhere", "LC+ LA+ [c]S+ [c]S-", ". . . .");
        row("a hot key's release missed, then the key typed alone",
            "LC+ LA+ S+ LA- LC- later S+ S-", ". . # . . . .");
        row("... after other keys", "LC+ LA+ S+ Q+ Q- LA- LC- S+ S-", ". . # . . . . . .");
        row("... after the hook was set again", "LC+ LA+ S+ rehook LA- LC- S+ S-", ". . # . . . .");
        // Windows never records a swallowed key as down: its auto-repeats come as if it were up.
        row("a swallowed key repeating", "LC+ LA+ S+ S+ S+ S- LA- LC-", ". . # # # #S . .");
        row("... Alt let go while it repeats", "LC+ LA+ S+ S+ LA- S+ S+ S- LC-",
            ". . # # . # # # .");
        row("... slowly, for longer than one repeat may take",
            "LC+ LA+ S+ LA- pause S+ pause S+ pause S+ S- LC-", ". . # . # # # # .");
        row("... Ctrl and Alt let go while it repeats", "LC+ LA+ S+ LA- LC- S+ S+ S-",
            ". . # . . # # #");
        row("... Alt let go, and pressed again", "LC+ LA+ S+ LA- S+ LA+ S- LA- LC-",
            ". . # . # . #S . .");
        row("a media key repeating", "Play+ Play+ Play+ Play-", "#play # # #");
        row("... its release missed, pressed again later", "Play+ later Play+ Play-",
            "#play #play #");
        row("media keys act at the press, once", "Play+ Play* Play- Next+ Next-",
            "#play # # #next #");
        row("stop and previous", "Stop+ Stop- Prev+ Prev-", "#stop # #prev #");
        row("media keys with modifiers held", "LC+ LA+ Play+ Play- LA- LC-", ". . #play # . .");
        row("media keys not taken", "nomedia Play+ Play* Play-", ". . .");
        row("media keys given up while held", "Play+ nomedia Play- Play+ Play-", "#play # . .");
        row("hot keys without the media keys", "nomedia LC+ LA+ S+ S-", ". . # #S");
        row("media keys without the hot keys", "nohot LC+ LA+ S+ S- Play+", ". . . . #play");
    }

    void decides() {
        QFETCH(QString, script);
        QFETCH(QString, decisions);
        HookKeyFilter filter;
        filter.takeHotKeys(true);
        filter.takeMediaKeys(true);
        QStringList results;
        quint32 time = 1000;
        for (QString token : script.split(QLatin1Char(' '))) {
            if (token == QLatin1String("hot") || token == QLatin1String("nohot")) {
                filter.takeHotKeys(token == QLatin1String("hot"));
                continue;
            }
            if (token == QLatin1String("media") || token == QLatin1String("nomedia")) {
                filter.takeMediaKeys(token == QLatin1String("media"));
                continue;
            }
            if (token == QLatin1String("pause") || token == QLatin1String("later")) {
                time += token == QLatin1String("pause") ? 1000 : 10000;
                continue;
            }
            if (token == QLatin1String("rehook")) {
                filter.hookSetAgain();
                continue;
            }
            HookKeyEvent event;
            if (token.startsWith(QLatin1Char('['))) {
                const qsizetype end = token.indexOf(QLatin1Char(']'));
                quint8 held = 0;
                for (QChar c : token.mid(1, end - 1)) {
                    held |= c == 'c'   ? HookKeyFilter::CtrlBit
                            : c == 'a' ? HookKeyFilter::AltBit
                            : c == 's' ? HookKeyFilter::ShiftBit
                                       : HookKeyFilter::WinBit;
                }
                event.systemHeld = held;
                token = token.mid(end + 1);
            }
            if (token.endsWith(QLatin1Char('=')))
                token.chop(1);
            else
                time += 7;
            event.time = time;
            const QChar kind = token.back();
            token.chop(1);
            const auto key = std::find_if(std::begin(keys), std::end(keys), [&](const KeyName& k) {
                return token == QLatin1String(k.name);
            });
            if (key == std::end(keys) || !QStringLiteral("+*-").contains(kind))
                QFAIL(qPrintable("bad token " + token + kind));
            event.virtualKey = key->virtualKey;
            event.scanCode = key->scanCode;
            event.extended = key->extended;
            event.up = kind == '-';
            if (!event.up)
                event.keyWasDown = kind == '*';
            const HookKeyDecision decision = filter.decide(event);
            QString result = decision.swallow ? QStringLiteral("#") : QStringLiteral(".");
            if (decision.released)
                result += QLatin1String(hotKeyName(*decision.released));
            if (decision.media)
                result += QLatin1String(mediaName(*decision.media));
            results << result;
        }
        QCOMPARE(results.join(QLatin1Char(' ')), decisions);
    }
};

QTEST_APPLESS_MAIN(TestHookKeyFilter)
#include "test_hook_key_filter.moc"
