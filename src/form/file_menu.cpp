/*
 * Sets the File menu's enabled flags, and those of the tray's seek entries, from the play list's
 * row count and its current selection.
 */
#include "form/file_menu.h"

#include "controls/control_state.h"
#include "playlist/play_list_model.h"

namespace sonavek {

void enableFileMenu(ControlState& controls, const PlayListModel& playList) {
    using C = Control;
    const int n = playList.count();
    // An empty list turns off every list-dependent entry at once, so the selection is not read at
    // all.
    if (n == 0) {
        controls.setEnabled({C::NextMenu, C::PrevMenu, C::NextTray, C::PrevTray, C::playmenu2,
                             C::SavePlayListMenu, C::RemoveMenu, C::MoveUpMenu, C::MoveDownMenu,
                             C::playfromcurrentmenu},
                            false);
        return;
    }
    controls.setEnabled({C::playmenu2, C::SavePlayListMenu}, true);
    // n is at least 1 here, so seeking is on only with two or more files.
    controls.setEnabled({C::NextMenu, C::PrevMenu, C::NextTray, C::PrevTray}, n != 1);

    // Read from the selection's ranges, not entry by entry: a long list stays quick to open.
    const QList<int> selected = playList.selectedRows();
    const auto s = selected.size();
    const int k = s > 0 ? selected.last() : -1;
    controls.setEnabled(C::RemoveMenu, s > 0);
    controls.setEnabled(C::playfromcurrentmenu, s == 1);
    controls.setEnabled(C::MoveUpMenu, s == 1 && k > 0);
    // Example: with n = 5 and only row 4 selected, MoveUp is on and MoveDown off, since k equals n
    // - 1.
    controls.setEnabled(C::MoveDownMenu, s == 1 && k < n - 1);
}

} // namespace sonavek
