#pragma once

namespace sonavek {

class ControlState;
class PlayListModel;

// Runs each time the File menu is about to open: enables its entries from the list's size and
// selection. Touches no other entry and no caption.
void enableFileMenu(ControlState& controls, const PlayListModel& playList);

} // namespace sonavek
