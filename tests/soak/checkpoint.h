#pragma once

#include <QString>

namespace sonavek::soak {

class DialogAnswerer;
struct SoakContext;

// A checkpoint: the program is alive and answers, and what its captions say is what the test
// desktop's sink plays. From whatever state the random commands left, it
//  1. stops with Ctrl+Alt+S and hears silence once the captions read "&Play";
//  2. restores the window with Ctrl+Alt+R, starts a new list (Ctrl+N) and adds one long tone
//     through the Add dialog (Ctrl+A), and un-mutes with the window's keys where the caption
//     says so;
//  3. plays with Ctrl+P and hears the tone once the captions read "&Stop" (Play offers Pause
//     again, whatever the pause toggle said before);
//  4. pauses with Ctrl+Alt+P and hears silence once they read "&Resume";
//  5. resumes with Ctrl+Alt+P and hears the tone again once they read "Pa&use".
// Every step waits for its effect up to a deadline; a step that does not see it fails.
class Checkpoint {
public:
    Checkpoint(SoakContext& soak, DialogAnswerer& answerer, QString longTone);

    // Empty when the checkpoint passed; else what failed.
    QString run();

private:
    SoakContext& soak_;
    DialogAnswerer& answerer_;
    QString longTone_; // a file name in the audio folder: a 440 Hz tone a minute long
};

} // namespace sonavek::soak
