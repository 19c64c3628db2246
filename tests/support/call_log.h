#pragma once

#include <QStringList>

namespace sonavek::test {

// The calls the fakes received, one line each, e.g. "player.load(/m/a.mp3)".
struct CallLog {
    QStringList calls;

    void add(const QString& call) { calls << call; }
    // The recorded calls that start with prefix, in order.
    QStringList filtered(const QString& prefix) const {
        QStringList out;
        for (const QString& c : calls)
            if (c.startsWith(prefix))
                out << c;
        return out;
    }
    void clear() { calls.clear(); }
};

} // namespace sonavek::test
