#include "platform/hotkeys/hook_key_filter.h"

#include <utility>

namespace sonavek {

namespace {

// The scan code Windows gives the left Ctrl it makes up for AltGr.
constexpr quint32 altGrCtrlScanCode = 0x21D;
// The right Shift's scan code, for a Shift reported without its side.
constexpr quint32 rightShiftScanCode = 0x36;

std::optional<HotKey> hotKeyOf(quint32 virtualKey) {
    switch (virtualKey) {
    case 'M':
        return HotKey::M;
    case 'P':
        return HotKey::P;
    case 'R':
        return HotKey::R;
    case 'S':
        return HotKey::S;
    case 'X':
        return HotKey::X;
    // The keypad's keys only: the main keyboard's =/+ and -/_ have codes of their own.
    case HookKeyFilter::Add:
        return HotKey::KeypadPlus;
    case HookKeyFilter::Subtract:
        return HotKey::KeypadMinus;
    }
    return std::nullopt;
}

std::optional<MediaCommand> mediaCommandOf(quint32 virtualKey) {
    switch (virtualKey) {
    case HookKeyFilter::MediaPlayPause:
        return MediaCommand::PlayPause;
    case HookKeyFilter::MediaStop:
        return MediaCommand::Stop;
    case HookKeyFilter::MediaNextTrack:
        return MediaCommand::Next;
    case HookKeyFilter::MediaPrevTrack:
        return MediaCommand::Previous;
    }
    return std::nullopt;
}

HookKeyDecision swallowedIf(bool swallow) {
    HookKeyDecision decision;
    decision.swallow = swallow;
    return decision;
}

} // namespace

bool HookKeyFilter::watches(quint32 virtualKey) {
    return hotKeyOf(virtualKey) || mediaCommandOf(virtualKey);
}

HookKeyDecision HookKeyFilter::decide(const HookKeyEvent& event) {
    if (event.systemHeld)
        forgetReleasedElsewhere(*event.systemHeld);
    const bool newPress = isNewPress(event);
    if (newPress)
        repeating_ = event.virtualKey;
    const bool altGrCtrlCame = std::exchange(altGrCtrlJustCame_, false);
    const std::optional<quint32> leftCtrlPressedAt = std::exchange(leftCtrlJustPressedAt_, {});
    if (trackModifier(event, altGrCtrlCame, leftCtrlPressedAt))
        return {}; // modifiers always reach the focused program

    const auto found = held_.find(event.virtualKey);
    if (found != held_.end() && !event.up) {
        if (newPress)
            held_.erase(found); // its release went unseen
        else
            found->lastPressAt = event.time;
    }
    if (const std::optional<HotKey> key = hotKeyOf(event.virtualKey))
        return hotKey(*key, event);
    if (const std::optional<MediaCommand> command = mediaCommandOf(event.virtualKey))
        return mediaKey(*command, event);
    return {};
}

bool HookKeyFilter::isNewPress(const HookKeyEvent& event) const {
    if (event.up)
        return false;
    const auto found = held_.constFind(event.virtualKey);
    if (found == held_.constEnd())
        return event.keyWasDown != true;
    if (found->owner == Owner::Focused)
        return event.keyWasDown == false;
    // Swallowed: the system's key state holds it up whether it is held or not.
    if (event.keyWasDown == true)
        return false;
    return repeating_ != event.virtualKey || event.time - found->lastPressAt > repeatWindow;
}

void HookKeyFilter::forgetReleasedElsewhere(quint8 systemHeld) {
    if (!(systemHeld & CtrlBit)) {
        leftCtrl_ = LeftCtrl::Up;
        rightCtrl_ = false;
    }
    if (!(systemHeld & AltBit)) {
        leftAlt_ = rightAlt_ = rightAltIsAltGr_ = false;
    }
    if (!(systemHeld & ShiftBit))
        leftShift_ = rightShift_ = false;
    if (!(systemHeld & WinBit))
        leftWin_ = rightWin_ = false;
}

bool HookKeyFilter::trackModifier(const HookKeyEvent& event, bool altGrCtrlCame,
                                  std::optional<quint32> leftCtrlPressedAt) {
    const bool down = !event.up;
    switch (event.virtualKey) {
    case Control:
        if (event.extended) {
            rightCtrl_ = down;
            return true;
        }
        [[fallthrough]];
    case LeftControl:
        if (event.scanCode == altGrCtrlScanCode) {
            // AltGr's own Ctrl comes and goes with it; it tells that the right Alt is AltGr.
            altGrCtrlJustCame_ = down;
            return true;
        }
        if (event.up) {
            leftCtrl_ = LeftCtrl::Up;
        } else if (leftCtrl_ == LeftCtrl::Up) {
            leftCtrl_ = LeftCtrl::Down;
            leftCtrlJustPressedAt_ = event.time;
        }
        return true;
    case RightControl:
        rightCtrl_ = down;
        return true;
    case Menu:
        if (event.extended)
            break;
        leftAlt_ = down;
        return true;
    case LeftMenu:
        leftAlt_ = down;
        return true;
    case RightMenu:
        break;
    case Shift:
        (event.scanCode == rightShiftScanCode ? rightShift_ : leftShift_) = down;
        return true;
    case LeftShift:
        leftShift_ = down;
        return true;
    case RightShift:
        rightShift_ = down;
        return true;
    case LeftWin:
        leftWin_ = down;
        return true;
    case RightWin:
        rightWin_ = down;
        return true;
    default:
        return false;
    }
    // The right Alt. Its repeats keep what its first press was.
    if (event.up) {
        rightAlt_ = rightAltIsAltGr_ = false;
    } else if (!rightAlt_) {
        rightAlt_ = true;
        // Over a remote session AltGr's Ctrl is a plain left Ctrl at the same moment.
        const bool sameMoment = leftCtrlPressedAt && *leftCtrlPressedAt == event.time;
        rightAltIsAltGr_ = altGrCtrlCame || sameMoment;
        if (sameMoment)
            leftCtrl_ = LeftCtrl::OfAltGr;
    }
    return true;
}

bool HookKeyFilter::ctrlAndAlt() const {
    const bool ctrl = leftCtrl_ == LeftCtrl::Down || rightCtrl_;
    const bool alt = leftAlt_ || (rightAlt_ && !rightAltIsAltGr_);
    return ctrl && alt;
}

bool HookKeyFilter::exactlyCtrlAndAlt() const {
    return ctrlAndAlt() && !leftShift_ && !rightShift_ && !leftWin_ && !rightWin_;
}

HookKeyDecision HookKeyFilter::hotKey(HotKey key, const HookKeyEvent& event) {
    const auto found = held_.constFind(event.virtualKey);
    if (event.up) {
        if (found == held_.constEnd()) {
            // Its press was never seen: under wine the X server keeps Ctrl+Alt with the
            // keypad's + and - for itself and gives only the release. It acts, and passes on
            // like any key whose press went elsewhere.
            HookKeyDecision decision;
            if (hotKeys_ && exactlyCtrlAndAlt())
                decision.released = key;
            return decision;
        }
        const Owner owner = found->owner;
        held_.erase(found);
        if (owner == Owner::Focused)
            return {};
        // Its press was swallowed, so its release is too, whatever the modifiers do now.
        HookKeyDecision decision = swallowedIf(true);
        if (hotKeys_ && ctrlAndAlt())
            decision.released = key;
        return decision;
    }
    if (found != held_.constEnd())
        return swallowedIf(found->owner == Owner::Program); // a repeat goes where the press went
    const bool ours = hotKeys_ && exactlyCtrlAndAlt();
    held_.insert(event.virtualKey, {ours ? Owner::Program : Owner::Focused, event.time});
    return swallowedIf(ours);
}

HookKeyDecision HookKeyFilter::mediaKey(MediaCommand command, const HookKeyEvent& event) {
    const auto found = held_.constFind(event.virtualKey);
    if (event.up) {
        if (found == held_.constEnd())
            return {};
        const Owner owner = found->owner;
        held_.erase(found);
        return swallowedIf(owner == Owner::Program);
    }
    if (found != held_.constEnd())
        return swallowedIf(found->owner == Owner::Program);
    held_.insert(event.virtualKey, {mediaKeys_ ? Owner::Program : Owner::Focused, event.time});
    if (!mediaKeys_)
        return {};
    HookKeyDecision decision = swallowedIf(true);
    decision.media = command;
    return decision;
}

} // namespace sonavek
