#include "form/file_menu.h"

#include "controls/control_state.h"
#include "playlist/play_list_model.h"

namespace sonavek {

void filemenu2_Click(ControlState& controls, const PlayListModel& playList) {
    auto set = [&](const char* name, bool enabled) {
        controls.setEnabled(QLatin1String(name), enabled);
    };
    const int n = playList.count();
    if (n == 0) {
        for (const char* name :
             {"NextMenu", "PrevMenu", "NextTray", "PrevTray", "playmenu2", "SavePlayListMenu",
              "RemoveMenu", "MoveUpMenu", "MoveDownMenu", "playfromcurrentmenu"})
            set(name, false);
        return;
    }
    set("playmenu2", true);
    set("SavePlayListMenu", true);
    for (const char* name : {"NextMenu", "PrevMenu", "NextTray", "PrevTray"})
        set(name, n != 1);

    // Read from the selection's ranges, not entry by entry: a long list stays quick to open.
    const QList<int> selected = playList.selectedRows();
    const auto s = selected.size();
    const int k = s > 0 ? selected.last() : -1;
    set("RemoveMenu", s > 0);
    set("playfromcurrentmenu", s == 1);
    set("MoveUpMenu", s == 1 && k > 0);
    set("MoveDownMenu", s == 1 && k < n - 1);
}

} // namespace sonavek
