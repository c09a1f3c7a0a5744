#include "game/gui/framework/uMsgWndGUI.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uMsgWndGUI, uAppGUI, 0);

void uMsgWndGUI::move() {
    uAppGUI::move();
    if (mNameTagBusyFrames > 0) --mNameTagBusyFrames;
    if (mSubState != OPENING && !isHiding()) return;
    if (++mFrames < mFadeFrames) return;
    mFrames = 0;
    mSubState = mSubState == OPENING ? SHOWN : mHideTarget;
}

void uMsgWndGUI::show(bool atOnce) {
    ++mOpens;
    if (atOnce) ++mQuickOpens;
    mFrames = 0;
    mSubState = atOnce || mFadeFrames <= 0 ? SHOWN : OPENING;
}

void uMsgWndGUI::hide(bool atOnce, s32 mode) {
    mHideTarget = mode == 1 ? JUDGE_CLOSED : CLOSED;
    mFrames = 0;
    mSubState = atOnce || mFadeFrames <= 0 ? mHideTarget : HIDING;
}

void uMsgWndGUI::setNameTag(s32 nameId) {
    if (nameId == mNameId) return;
    mNameId = nameId;
    mNameTagVisible = true;
    mNameTagBusyFrames = mFadeFrames;
}

void uMsgWndGUI::hideNameTag(s32 noSpeakerNameId) {
    mNameId = noSpeakerNameId;
    mNameTagVisible = false;
}

void uMsgWndGUI::changeName(s32 nameId, bool animated) {
    if (nameId == mNameId) return;
    mNameId = nameId;
    mNameTagVisible = true;
    if (animated) mNameTagBusyFrames = mFadeFrames;
}
