#pragma once

#include "services/shell_launcher.h"

#include <QString>
#include <optional>

namespace sonavek {

// How a run of xdg-open ended, as far as the launcher waited for it.
struct XdgOpenOutcome {
    enum class Ending { Exited, FailedToStart, Crashed, StillRunning };
    Ending ending = Ending::Exited;
    int exitCode = 0; // when Exited
};

// What an outcome of xdg-open means for the address it was given.
LaunchOutcome launchOutcomeOf(const XdgOpenOutcome& outcome);

// How asking the desktop for the default handler of an address's scheme ended
// (xdg-mime query default x-scheme-handler/<scheme>).
struct HandlerQuery {
    enum class Ending { Exited, FailedToStart, Crashed };
    Ending ending = Ending::Exited;
    int exitCode = 0;
    QString handler; // what it printed, trimmed
};

// The outcome a handler query settles before xdg-open is asked, if any. xdg-open itself says
// "the action failed" for every failure on most desktops, so the query is what tells a
// missing handler apart; an answer that says nothing for sure leaves it to xdg-open.
std::optional<LaunchOutcome> outcomeOfHandlerQuery(const HandlerQuery& query);

// The MIME type naming the handlers of an address's scheme, e.g. "x-scheme-handler/mailto";
// empty when the address has no scheme.
QString schemeHandlerType(const QString& address);

} // namespace sonavek
