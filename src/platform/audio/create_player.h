#pragma once

#include "services/player.h"

#include <memory>

namespace sonavek {

// The player the program uses: MP3 and MP2 through the desktop's sound server.
std::unique_ptr<Player> createPlayer();

} // namespace sonavek
