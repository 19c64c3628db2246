#pragma once

#include <QTemporaryDir>

namespace sonavek {

// Qt's own widgets keep state in the user's settings: the file dialog its last folder, history
// and sidebar, in ~/.config/QtProject.conf, read again on the next run. The program keeps
// nothing between runs, so while this object lives every user setting goes to a folder of
// this run's own, which goes away with it.
class RunOnlySettings {
public:
    RunOnlySettings();
    ~RunOnlySettings();
    RunOnlySettings(const RunOnlySettings&) = delete;
    RunOnlySettings& operator=(const RunOnlySettings&) = delete;

private:
    QTemporaryDir folder_;
};

} // namespace sonavek
