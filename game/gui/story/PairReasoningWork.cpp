// The pair-reasoning controller's least operations for the script
// commands: camera cut, hit set, lines, panel and reaction sound.
#include "game/app/sLauncher.h"
#include "game/gui/story/uPairReasoningCtrl.h"
#include "game/sound/sAppSound.h"

bool uPairReasoningCtrl::mSwitch = false;

void uPairReasoningCtrl::tickWork() {
    for (u32* frames : {&mBusyFrames, &mMessageFrames, &mPanelFrames}) {
        if (*frames > 0) --*frames;
    }
    mPanelBusy = mPanelFrames > 0;
}

void uPairReasoningCtrl::setCameraCut(s32 cut) {
    if (cut >= 0) mCameraCut = cut;
}

void uPairReasoningCtrl::setHitEnabled(s32 point, bool on) {
    if (point < 0 || point >= s32(HIT_POINTS)) return;
    const u64 bit = u64(1) << point;
    mHitEnabled = on ? mHitEnabled | bit : mHitEnabled & ~bit;
}

bool uPairReasoningCtrl::isHitEnabled(s32 point) const {
    return point >= 0 && point < s32(HIT_POINTS) && (mHitEnabled >> point & 1u) != 0;
}

void uPairReasoningCtrl::showHitLine(s32 line) {
    mHitLine = line;
    mMessageFrames = mWorkFrames;
}

void uPairReasoningCtrl::startPanelMode(s32 mode, s32 step) {
    mPanelMode = mode;
    mPanelStep = step;
    mPanelFrames = mWorkFrames;
    mPanelBusy = true;
}

void uPairReasoningCtrl::setPanelNames(s32 slot, s32 line, s32 picture) {
    mPanelNames[0] = slot;
    mPanelNames[1] = line;
    mPanelNames[2] = picture;
}

void uPairReasoningCtrl::playReaction() const {
    sAppSound* sound = sAppSound::getInstance();
    const sLauncher* launcher = sLauncher::getInstance();
    if (sound == nullptr || mReactionType < 0) return;
    if (launcher != nullptr && launcher->getEpisodeSet() == sLauncher::EPISODE_VX) {
        sound->requestSeVX(mReactionType, mReactionNumber, nullptr, true);
    } else {
        sound->requestSeQK(mReactionType, mReactionNumber, nullptr, true);
    }
}
