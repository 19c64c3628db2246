#include "platform/shell/xdg_open_result.h"

#include <QUrl>

namespace sonavek {

LaunchOutcome launchOutcomeOf(const XdgOpenOutcome& outcome) {
    switch (outcome.ending) {
    case XdgOpenOutcome::Ending::StillRunning:
        // xdg-open stays while some handlers run: the handler has started.
        return LaunchOutcome::Started;
    case XdgOpenOutcome::Ending::FailedToStart:
        // Without xdg-open the desktop has no way to open any address.
        return LaunchOutcome::NoHandler;
    case XdgOpenOutcome::Ending::Crashed:
        return LaunchOutcome::HandlerFailed;
    case XdgOpenOutcome::Ending::Exited:
        break;
    }
    // xdg-open's exit codes.
    switch (outcome.exitCode) {
    case 0:
        return LaunchOutcome::Started;
    case 1:
        return LaunchOutcome::BadAddress; // syntax error
    case 2:
        return LaunchOutcome::FileNotFound;
    case 3:
        return LaunchOutcome::NoHandler; // no tool for it
    default:
        return LaunchOutcome::HandlerFailed; // 4: the action failed
    }
}

} // namespace sonavek

namespace sonavek {

std::optional<LaunchOutcome> outcomeOfHandlerQuery(const HandlerQuery& query) {
    if (query.ending == HandlerQuery::Ending::Exited && query.exitCode == 0 &&
        query.handler.isEmpty())
        return LaunchOutcome::NoHandler;
    return std::nullopt;
}

QString schemeHandlerType(const QString& address) {
    const QString scheme = QUrl(address).scheme();
    return scheme.isEmpty() ? QString() : QStringLiteral("x-scheme-handler/") + scheme;
}

} // namespace sonavek
