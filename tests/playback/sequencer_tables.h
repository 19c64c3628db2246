#pragma once

#include "form_fixture.h"

#include <QStringList>

namespace sonavek::test {

// The control-state tables of playback, as they read in the fixture's trace, in their order.

// The pause entries offer Pause again, the menu's with its start-up key hint: after Stop's
// table, and inside Play's.
inline QStringList pauseOffered() {
    return {setCaption(Control::PauseMenu2, QStringLiteral("Pa&use\tP")),
            setCaption(Control::PauseTray, QStringLiteral("Pause")),
            setCaption(Control::Command3, QStringLiteral("Pa&use"))};
}

// Play, around its advance (player calls, if any, go between the two halves) and before the
// window goes to the tray.
inline QStringList playTableBeforeAdvance() {
    return QStringList{setCaption(Control::Command2, QStringLiteral("&Stop")),
                       setCaption(Control::playmenu2, QStringLiteral("&Stop")),
                       setCaption(Control::PlayTray, QStringLiteral("Stop"))} +
           pauseOffered() +
           setEnabled({Control::PauseMenu2, Control::PauseTray, Control::NextMenu,
                       Control::NextTray, Control::PrevTray, Control::PrevMenu},
                      true);
}

inline QStringList playTableAfterAdvance() {
    return setEnabled({Control::Command1, Control::AddMenu, Control::AddTray, Control::RemoveMenu},
                      false) +
           setEnabled({Control::NextTray, Control::PrevTray}, true);
}

inline QStringList endOfListTable() {
    return setEnabled({Control::Command1, Control::Command4}, true) +
           setEnabled({Control::PauseMenu2, Control::PauseTray, Control::PrevTray,
                       Control::PrevMenu, Control::NextTray, Control::NextMenu},
                      false) +
           QStringList{setCaption(Control::Command2, QStringLiteral("&Play")),
                       setCaption(Control::PlayTray, QStringLiteral("Play")),
                       setCaption(Control::playmenu2, QStringLiteral("&Play"))};
}

inline QStringList stopTable() {
    return setEnabled({Control::PrevTray, Control::PrevMenu, Control::NextTray, Control::NextMenu,
                       Control::PauseMenu2, Control::PauseTray},
                      false) +
           QStringList{setCaption(Control::Command2, QStringLiteral("&Play")),
                       setCaption(Control::playmenu2, QStringLiteral("&Play")),
                       setCaption(Control::PlayTray, QStringLiteral("Play"))} +
           setEnabled({Control::playfromcurrentmenu, Control::PlayCurrentTray, Control::Command1,
                       Control::Command2, Control::AddMenu, Control::AddTray, Control::RemoveMenu},
                      true);
}

inline QStringList stopCompletedTable() {
    return QStringList{setCaption(Control::Command2, QStringLiteral("&Play"))} +
           setEnabled({Control::Command1, Control::Command4}, true) +
           QStringList{setCaption(Control::playmenu2, QStringLiteral("&Play")),
                       setCaption(Control::PlayTray, QStringLiteral("Play"))} +
           setEnabled({Control::PauseMenu2, Control::PauseTray, Control::PrevTray,
                       Control::PrevMenu, Control::NextTray, Control::NextMenu},
                      false);
}

inline QStringList playFromSelectedTable() {
    return QStringList{setCaption(Control::Command2, QStringLiteral("&Stop")),
                       setCaption(Control::playmenu2, QStringLiteral("&Stop"))} +
           setEnabled({Control::Command1, Control::Command4}, false) +
           QStringList{setEnabled(Control::PauseMenu2, true),
                       setEnabled(Control::playfromcurrentmenu, false)} +
           setEnabled({Control::NextMenu, Control::PrevMenu, Control::PrevTray, Control::NextTray},
                      true);
}

inline QStringList loadAndStart(const QString& path) {
    return {QStringLiteral("player.load(%1)").arg(path), QStringLiteral("player.start")};
}

// Loads the form with the given entries, plays from entry 0 and lets entries end until entry
// `playing` plays; the trace is then emptied. playing -1: loaded and never played.
inline void startAt(FormFixture& f, const QStringList& paths, int playing) {
    f.load();
    f.add(paths);
    if (playing >= 0) {
        f.form.Command2_Click();
        for (int i = 0; i < playing; ++i)
            f.endPlayback();
    }
    f.log.clear();
    f.messages.shown.clear();
}

} // namespace sonavek::test
