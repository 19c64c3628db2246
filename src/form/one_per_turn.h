#pragma once

#include <QObject>
#include <functional>
#include <queue>

namespace sonavek {

// Runs actions one per turn of the event loop, in the order they came. Whatever an action
// queues to the loop while it runs (the end of playback a stop causes, say) is delivered
// before the next action, so commands that arrive together still meet the state each
// predecessor left, as commands from separate events would.
class OnePerTurn : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void post(std::function<void()> action);

private:
    void runNext();

    std::queue<std::function<void()>> waiting_;
    bool scheduled_ = false;
};

} // namespace sonavek
