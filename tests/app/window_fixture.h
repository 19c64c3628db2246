#pragma once

#include "app/main_window.h"
#include "fakes.h"
#include "form/play_list_form.h"

#include <memory>

namespace sonavek::test {

// The real main window over the real logic, with every outside service faked.
struct WindowFixture : FakeServices {
    MainWindow window;
    PlayListForm form{services(window)};

    // Loads and shows the window as the program starts it.
    void start() {
        window.attach(form, {});
        form.Form_Load([this] { window.loadWindowSteps(); });
        window.showWindow();
        form.controls().setCaption(Control::PlayListForm, QStringLiteral("Brumo Sonavek"));
    }
};

} // namespace sonavek::test
