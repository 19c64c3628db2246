/*
 * Turns a snapshot of the player and window (MediaInputs) into what the desktop's media controls
 * show and do, using pure functions only. These are the playback status and its name, the command
 * abilities, the tray entry a command runs, and the current track's metadata. The enabling rules
 * are the tray menu's own, worked out from the list count and the Pause entry's flag.
 */
#include "desktop/media_controls.h"

#include "desktop/app_identity.h"
#include "playlist/path_parts.h"

#include <QUrl>

namespace sonavek {

namespace {

// The tray menu's update enables these from the list alone whenever the menu opens: the media
// controls offer them by the same rule, as if it had just opened.
bool playTrayEnabled(const MediaInputs& in) {
    return in.count > 0;
}
bool seekTrayEnabled(const MediaInputs& in) {
    return in.count >= 2;
}

// Gives the entry only when it is enabled, so a disabled tray entry reaches callers as "no
// target".
std::optional<Control> when(bool enabled, Control entry) {
    return enabled ? std::optional<Control>(entry) : std::nullopt;
}

} // namespace

PlaybackStatus playbackStatus(const MediaInputs& in) {
    // A stopped sequencer counts as Stopped even if the player's paused flag is still true.
    if (in.playState == PlayState::Stopped)
        return PlaybackStatus::Stopped;
    return in.paused ? PlaybackStatus::Paused : PlaybackStatus::Playing;
}

QString playbackStatusName(PlaybackStatus status) {
    switch (status) {
    case PlaybackStatus::Playing:
        return QStringLiteral("Playing");
    case PlaybackStatus::Paused:
        return QStringLiteral("Paused");
    case PlaybackStatus::Stopped:
        break;
    }
    // The Stopped case falls through to here, as does any value outside the enum.
    return QStringLiteral("Stopped");
}

std::optional<Control> mediaCommandTarget(MediaCommand command, const MediaInputs& in) {
    const PlaybackStatus status = playbackStatus(in);
    // The tray's Play entry is the Play/Stop toggle; its Pause entry the Pause/Resume toggle.
    const auto play = when(playTrayEnabled(in), Control::PlayTray);
    const auto togglePause = when(in.pauseTrayEnabled, Control::PauseTray);
    switch (command) {
    case MediaCommand::Play:
        // While stopped, Play starts playback through PlayTray, which needs at least one entry.
        // While paused it resumes through the pause toggle, and while playing it has nothing to
        // do.
        if (status == PlaybackStatus::Stopped)
            return play;
        return status == PlaybackStatus::Paused ? togglePause : std::nullopt;
    case MediaCommand::Pause:
        return status == PlaybackStatus::Playing ? togglePause : std::nullopt;
    case MediaCommand::PlayPause:
        // PlayPause starts playback when stopped and otherwise flips pause, whether the player is
        // playing or paused.
        return status == PlaybackStatus::Stopped ? play : togglePause;
    case MediaCommand::Stop:
        // PlayTray is also the stop toggle, so Stop uses it while playing or paused. With an empty
        // list that entry is disabled, and the result is none.
        return status == PlaybackStatus::Stopped ? std::nullopt : play;
    case MediaCommand::Next:
        return when(seekTrayEnabled(in), Control::NextTray);
    case MediaCommand::Previous:
        return when(seekTrayEnabled(in), Control::PrevTray);
    }
    // Reached only for a command value outside the enum.
    return std::nullopt;
}

// canPlay follows the Play/Stop entry when stopped and the Pause entry otherwise. canPause needs
// both running playback and an enabled Pause entry.
MediaAbilities mediaAbilities(const MediaInputs& in) {
    const PlaybackStatus status = playbackStatus(in);
    return {
        .canPlay = status == PlaybackStatus::Stopped ? playTrayEnabled(in) : in.pauseTrayEnabled,
        .canPause = status != PlaybackStatus::Stopped && in.pauseTrayEnabled,
        .canGoNext = seekTrayEnabled(in),
        .canGoPrevious = seekTrayEnabled(in),
    };
}

std::optional<TrackMetadata> trackMetadata(int index, const QString& path,
                                           std::optional<qint64> lengthMicroseconds) {
    // A negative index means no entry, so there is no metadata.
    if (index < 0)
        return std::nullopt;
    const QString fileName = ParsePathParts(path, PathPart::FileName);
    const QString extension = ParsePathParts(path, PathPart::Extension);
    // Object paths take letters, digits and "_" only: the app id's dots become slashes.
    const QString base =
        QLatin1Char('/') + QString(appId).replace(QLatin1Char('.'), QLatin1Char('/'));
    // The title drops as many trailing characters as the extension part holds, for example "song"
    // from "song.mp3" when that part is ".mp3".
    return TrackMetadata{
        .trackId = base + QStringLiteral("/Track/%1").arg(index),
        .url = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded),
        .title = fileName.chopped(extension.size()),
        .lengthMicroseconds = lengthMicroseconds,
    };
}

} // namespace sonavek
