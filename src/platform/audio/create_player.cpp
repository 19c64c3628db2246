/*
 * Every player the program makes is an Mpg123Player with its default output.
 */
#include "platform/audio/create_player.h"

#include "platform/audio/mpg123_player.h"

namespace sonavek {

std::unique_ptr<Player> createPlayer() {
    return std::make_unique<Mpg123Player>();
}

} // namespace sonavek
