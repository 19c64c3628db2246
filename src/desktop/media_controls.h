#pragma once

#include "controls/control.h"
#include "playback/play_state.h"

#include <QString>
#include <optional>

namespace sonavek {

// What the desktop's media controls (media keys, lock screens, sound applets) ask for.
enum class MediaCommand { Play, Pause, PlayPause, Stop, Next, Previous };

enum class PlaybackStatus { Playing, Paused, Stopped };

// What the media controls' decisions depend on, read from the player and the main window.
struct MediaInputs {
    PlayState playState = PlayState::Stopped;
    // The player holds still (paused) in the running playback.
    bool paused = false;
    int count = 0;
    // The tray menu's Pause entry: playback enables it and a stop disables it.
    bool pauseTrayEnabled = false;
};

// Whether each command would do something now: the tray entry it runs is enabled.
struct MediaAbilities {
    bool canPlay = false;
    bool canPause = false;
    bool canGoNext = false;
    bool canGoPrevious = false;
    friend bool operator==(const MediaAbilities&, const MediaAbilities&) = default;
};

// The entry being played, as the media controls show it.
struct TrackMetadata {
    QString trackId; // a D-Bus object path naming the entry
    QString url;     // file:// address of the entry's path
    QString title;   // the file name without its extension
    std::optional<qint64> lengthMicroseconds;
    friend bool operator==(const TrackMetadata&, const TrackMetadata&) = default;
};

PlaybackStatus playbackStatus(const MediaInputs& in);
QString playbackStatusName(PlaybackStatus status);

// The tray menu entry a command runs, as the tray menu would offer it if opened now; none when
// that entry is disabled or the command has nothing to do in this state (Pause while paused).
std::optional<Control> mediaCommandTarget(MediaCommand command, const MediaInputs& in);
MediaAbilities mediaAbilities(const MediaInputs& in);

// The metadata of the list entry at index with the given path; none for no entry (index -1).
std::optional<TrackMetadata> trackMetadata(int index, const QString& path,
                                           std::optional<qint64> lengthMicroseconds);

} // namespace sonavek
