#include "platform/qt/tray_host_watch.h"

namespace sonavek {

// The taskbar's notification area is always there. When Explorer restarts it broadcasts
// "TaskbarCreated", on which Qt adds its icon again: nothing to watch.
struct TrayHostWatch::Watches {};

TrayHostWatch::TrayHostWatch(QObject* parent) : QObject(parent) {}

TrayHostWatch::~TrayHostWatch() = default;

bool TrayHostWatch::prefersStatusNotifierItem() const {
    return false;
}

bool TrayHostWatch::isPresent(bool statusNotifierItem) const {
    return !statusNotifierItem;
}

} // namespace sonavek
