#pragma once

#include "fakes.h"
#include "form/play_list_form.h"

#include <QStringList>

namespace sonavek::test {

// The main window's logic with every outside service faked. Every call a fake receives and
// every control-state change and list edit lands in one trace, in the order it happened, e.g.
// "player.load(/m/a.mp3)", "set(Command2.caption=&Stop)" and "list.reset", so a test can
// check the order of a table and where the player calls fall inside it.
struct FormFixture : FakeServices {
    FormFixture();

    FakeWindowHost window{log};
    PlayListForm form;
    // Set when a close request ended with the window closing.
    bool closed = false;

    // Form_Load, then an empty trace.
    void load();
    // Adds each path through the Add command, as a user choosing one file at a time would;
    // the trace is emptied afterwards.
    void add(const QStringList& paths);
    // Delivers what is queued, the player's end of playback among it.
    static void settle();
    // Ends the playback that runs and lets its threadEnded arrive.
    void endPlayback();

    QStringList changes() const { return log.filtered(QStringLiteral("set(")); }
    QStringList playerCalls() const { return log.filtered(QStringLiteral("player.")); }
    QString caption(Control control) const { return form.controls().caption(control); }
    bool isEnabled(Control control) const { return form.controls().isEnabled(control); }
    qint32 currentTrack() const { return form.sequencer().CurrentTrack(); }
    bool stopRequested() const { return form.sequencer().StopRequested(); }
};

// count distinct paths of MP3 files: "/m/0.mp3", "/m/1.mp3", ...
QStringList numberedPaths(int count);

// How one control-state change reads in the trace.
QString setEnabled(Control control, bool enabled);
QString setCaption(Control control, const QString& caption);
// A list of "set(...)" lines for controls that all get the same enabled flag, in order.
QStringList setEnabled(std::initializer_list<Control> controls, bool enabled);

} // namespace sonavek::test
