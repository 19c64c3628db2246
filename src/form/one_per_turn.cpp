#include "form/one_per_turn.h"

namespace sonavek {

void OnePerTurn::post(std::function<void()> action) {
    waiting_.push(std::move(action));
    if (!scheduled_) {
        scheduled_ = true;
        QMetaObject::invokeMethod(this, &OnePerTurn::runNext, Qt::QueuedConnection);
    }
}

void OnePerTurn::runNext() {
    scheduled_ = false;
    if (waiting_.empty())
        return;
    const std::function<void()> action = std::move(waiting_.front());
    waiting_.pop();
    // Scheduled before the action runs would put the next one ahead of what the action
    // queues; after it, behind.
    action();
    if (!waiting_.empty() && !scheduled_) {
        scheduled_ = true;
        QMetaObject::invokeMethod(this, &OnePerTurn::runNext, Qt::QueuedConnection);
    }
}

} // namespace sonavek
