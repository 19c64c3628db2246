#pragma once

#include "app/main_window.h"
#include "app/play_list_form.h"
#include "fakes.h"

#include <memory>

namespace sonavek::test {

// The real main window over the real logic, with every outside service faked.
struct WindowFixture {
    CallLog log;
    FakeMessageBox messages{log};
    FakeFileDialog fileDialog{log};
    FakePlayer player{log};
    FakeMixer mixer{log};
    FakeTrayIcon tray{log};
    FakeHotKeySource hotKeys{log};
    FakeShellLauncher shell{log};
    FakeSystemInfoLauncher systemInfo{log};
    MainWindow window;
    PlayListForm form{FormServices{messages, fileDialog, player, mixer, tray, window, hotKeys,
                                   shell, systemInfo}};

    // Loads and shows the window as the program starts it.
    void start() {
        window.attach(form, {});
        form.Form_Load([this] { window.loadWindowSteps(); });
        window.showWindow();
        form.controls().setCaption(QStringLiteral("PlayListForm"), QStringLiteral("Brumo Sonavek"));
    }
};

} // namespace sonavek::test
