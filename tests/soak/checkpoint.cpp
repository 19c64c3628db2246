/*
 * Runs one end-to-end check that the program's captions agree with what the speakers sink plays.
 * run drives the program through global hot keys and window keys, waits after each for the caption
 * change it should cause, then listens through a SinkRecorder for silence or for the 440 Hz tone.
 * Any wait that runs out throws the local Failed, which is caught once at the end of run; there
 * the dialog script is cleared and the message returned, so an empty string means every step
 * passed. Only the Add step answers a dialog by script; the random answerer handles any other.
 */
#include "checkpoint.h"

#include "app/application.h"
#include "app/main_window.h"
#include "audio_analysis.h"
#include "controls/control_state.h"
#include "desktop_driver.h"
#include "dialog_answerer.h"
#include "form/play_list_form.h"
#include "sink_recorder.h"
#include "soak_context.h"

#include <QTest>
#include <cmath>

namespace sonavek::soak {

namespace desktop = test::desktop;
using test::SinkRecorder;
using Clock = SinkRecorder::Clock;
using namespace std::chrono_literals;

namespace {

// The frequency the long tone file holds; hearsTone accepts any tone run that sameFrequency
// matches to it.
constexpr double ToneHz = 440;
// Past this much after the captions changed, the sound has followed them.
constexpr auto Settled = 300ms;
// Length of the stretch checked for silence, which starts Settled after the check begins: called
// at t, there must be no sound from t+300 ms to t+800 ms.
constexpr auto Listen = 500ms;

// A step that did not happen: what was waited for.
struct Failed {
    QString what;
};

// Patience is divided by 1000 to print whole seconds, so a Patience of 10000 reads "not within 10
// s: …".
void waitFor(const std::function<bool()>& done, const QString& what) {
    if (!QTest::qWaitFor(done, desktop::Patience))
        throw Failed{QStringLiteral("not within %1 s: %2").arg(desktop::Patience / 1000).arg(what)};
}

} // namespace

Checkpoint::Checkpoint(SoakContext& soak, DialogAnswerer& answerer, QString longTone)
    : soak_(soak), answerer_(answerer), longTone_(std::move(longTone)) {}

QString Checkpoint::run() {
    PlayListForm& form = soak_.app.form();
    MainWindow& window = soak_.app.window();
    const auto caption = [&form](Control c) { return form.controls().caption(c); };
    // Left to the program whatever the commands did to the sink: a mute must be heard.
    SinkRecorder recorder(QStringLiteral("speakers"), SinkRecorder::Volume::AsItIs);

    // Blocks until the recorder has captured past the window, then checks only the frames from
    // `from` to `from + Listen`. An empty span also fails, so a recording that captured nothing
    // never passes as silence.
    const auto hearsSilence = [&recorder](const QString& state) {
        const Clock::time_point from = Clock::now() + Settled;
        if (!recorder.recordUntil(from + Listen))
            throw Failed{QStringLiteral("the recorder stopped")};
        const test::Recording r = recorder.recordingSince(from);
        const auto span = r.between(0, r.frameAt(from + Listen));
        if (span.empty() || test::firstSound(span) >= 0)
            throw Failed{QStringLiteral("%1, yet sound was heard").arg(state)};
    };
    // There is no settling delay here: it polls everything recorded since the call and passes as
    // soon as any 440 Hz run appears, failing only after Patience.
    const auto hearsTone = [&recorder](const QString& state) {
        const Clock::time_point since = Clock::now();
        const bool heard = QTest::qWaitFor(
            [&] {
                const test::Recording r = recorder.recordingSince(since);
                for (const test::ToneRun& run : test::toneRuns(r.samples, r.rate))
                    if (test::sameFrequency(run.frequency, ToneHz))
                        return true;
                return false;
            },
            desktop::Patience);
        if (!heard)
            throw Failed{QStringLiteral("%1, yet the tone was not heard").arg(state)};
    };
    // Focus is waited for before typing because typed keys go to the active window, which a dialog
    // or the tray may hold.
    const auto windowKey = [&window](const QString& key) {
        window.activateWindow();
        waitFor([&window] { return window.isActiveWindow(); }, "the window has the focus");
        desktop::key(key);
    };

    try {
        QString error;
        // The recorder must be capturing before the first step; its own error text becomes the
        // failure.
        if (!recorder.start(&error))
            throw Failed{error};

        // A global hot key, so the stop works whether the window is shown, hidden or minimized.
        desktop::hotKey(QStringLiteral("s"));
        waitFor([&] { return caption(Control::Command2) == QLatin1String("&Play"); },
                "Ctrl+Alt+S: the captions read \"&Play\"");
        hearsSilence(QStringLiteral("stopped"));

        desktop::hotKey(QStringLiteral("r"));
        waitFor([&] { return window.isVisible(); }, "Ctrl+Alt+R: the window shows");
        // Ctrl+N needs the window, which is why Ctrl+Alt+R comes first.
        windowKey(QStringLiteral("ctrl+n"));
        waitFor([&] { return form.playList().count() == 0; }, "Ctrl+N: the list is empty");

        // The flag is shared by the stored script and the wait below. Because the script holds its
        // own copy, it stays valid if the answerer keeps the script after run returns. The script
        // returns true only once the files were chosen, and the answerer then drops it.
        auto added = std::make_shared<bool>(false);
        answerer_.setScript([this, added](QWidget* modal) {
            *added = desktop::chooseFiles(modal, soak_.audioFolder, {longTone_});
            return *added;
        });
        windowKey(QStringLiteral("ctrl+a"));
        waitFor([&] { return *added && form.playList().count() == 1; },
                "Ctrl+A: the long tone is added");
        // Cleared in case the dialog never took the file and the script is still set.
        answerer_.setScript(nullptr);

        // Ctrl+M toggles, so it is pressed only when the caption offers un-muting; pressing it
        // blindly could mute the tone.
        if (caption(Control::Command5) == QLatin1String("&Un-Mute")) {
            windowKey(QStringLiteral("ctrl+m"));
            waitFor([&] { return caption(Control::Command5) == QLatin1String("&Mute"); },
                    "Ctrl+M: un-muted");
        }
        windowKey(QStringLiteral("ctrl+p"));
        waitFor([&] { return caption(Control::Command2) == QLatin1String("&Stop"); },
                "Ctrl+P: the captions read \"&Stop\"");
        waitFor([&] { return !window.isVisible(); }, "Ctrl+P: the window hides into the tray");
        hearsTone(QStringLiteral("playing"));

        // The same hot key toggles pause: this press pauses, the next one resumes.
        desktop::hotKey(QStringLiteral("p"));
        waitFor([&] { return caption(Control::PauseMenu2) == QLatin1String("&Resume"); },
                "Ctrl+Alt+P: the captions read \"&Resume\"");
        hearsSilence(QStringLiteral("paused"));

        desktop::hotKey(QStringLiteral("p"));
        waitFor([&] { return caption(Control::PauseMenu2) == QLatin1String("Pa&use"); },
                "Ctrl+Alt+P: the captions read \"Pa&use\"");
        hearsTone(QStringLiteral("resumed"));
    } catch (const Failed& failed) {
        // Without this, a script left from the Add step would answer the random commands' dialogs.
        answerer_.setScript(nullptr);
        return failed.what;
    }
    return {};
}

} // namespace sonavek::soak
