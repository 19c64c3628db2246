#pragma once

#include <QString>

namespace sonavek {

enum class MessageButtons { Ok, YesNo, YesNoCancel };
enum class MessageIcon { None, Error, Question, Warning, Information };

// How a message box looks: its buttons, its icon, and whether it is brought to the
// foreground over other programs' windows.
struct MessageStyle {
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    bool foreground = false;

    static constexpr MessageStyle warning() { return {MessageButtons::Ok, MessageIcon::Warning}; }
    static constexpr MessageStyle error() { return {MessageButtons::Ok, MessageIcon::Error}; }
    static constexpr MessageStyle information() {
        return {MessageButtons::Ok, MessageIcon::Information};
    }
    friend bool operator==(const MessageStyle&, const MessageStyle&) = default;
};

enum class MessageAnswer { Ok, Cancel, Yes, No };

// A modal message box owned by the application.
// Contract: show() blocks the caller but runs a nested event loop, so queued events (the
// player's end of track, for one) may be handled before it returns. An empty title means
// the application's title. Returns the button the user pressed; closing the box counts as
// Cancel where there is one, else as the only button. A notice or a Yes/No/Cancel question
// asked again while the same box is still open may bring that box forward and return at once
// (Ok, or Cancel) rather than open a copy of it.
class MessageBox {
public:
    virtual ~MessageBox() = default;
    virtual MessageAnswer show(const QString& text, MessageStyle style = {},
                               const QString& title = {}) = 0;
};

} // namespace sonavek
