#include "game/gui/story/uEventcutGUI.h"

#include "core/object/KxDefineClass.h"
#include "game/gui/framework/GameGUILayouts.h"

KX_DEFINE_CLASS(uEventcutGUI, uAppGUI, 0);

uEventcutGUI::uEventcutGUI() : uAppGUI(nGameGUILayout::EVENTCUT) {}

// ---- The picture slots ----

#include <algorithm>

#include "game/app/sAppFlag.h"
#include "game/gui/framework/GuiMoves.h"

namespace {

using nGuiMoves::movesOf;
constexpr s32 LAYER_FLAG = 3;

void setFlag03(bool on) {
    if (sAppFlag* flags = sAppFlag::getInstance()) flags->setFlag(0, LAYER_FLAG, on);
}

}  // namespace

void uEventcutGUI::showPicture(s32 row, u32 slot) {
    if (slot >= SLOT_NUM) return;
    cPicture& p = mPictures[slot];
    p.mRow = row;
    p.mShown = true;
    p.mRno = PICTURE_STILL;
    p.mFadeLeft = 0;
}

void uEventcutGUI::fade(f32 frames, u32 slot) {
    if (slot >= SLOT_NUM || frames == 0.0f) return;
    cPicture& p = mPictures[slot];
    p.mRno = frames > 0.0f ? PICTURE_FADE_IN : PICTURE_FADE_OUT;
    p.mFadeFrames = frames;
    p.mFadeLeft = movesOf(frames < 0.0f ? -frames : frames);
    if (frames < 0.0f && slot == 0) setFlag03(false);
}

void uEventcutGUI::crossFade(s32 row, f32 frames, u32 slot) {
    if (slot >= SLOT_NUM) return;
    showPicture(row, slot);
    if (frames > 0.0f) fade(frames, slot);
}

void uEventcutGUI::hidePicture(u32 slot) {
    if (slot >= SLOT_NUM) return;
    mPictures[slot].mShown = false;
    mPictures[slot].mRno = PICTURE_STILL;
    mPictures[slot].mFadeLeft = 0;
    if (slot == 0) setFlag03(false);
}

void uEventcutGUI::setLayer(bool front, u32 slot) {
    if (slot >= SLOT_NUM) return;
    mPictures[slot].mLayerByte = front ? LAYER_FRONT : LAYER_BACK;
    if (slot == 0) setFlag03(!front && mPictures[0].mShown);
}

void uEventcutGUI::setView(f32 x, f32 y, f32 zoom, f32 frames, s32 easing) {
    mViewX = std::clamp(x, -100.0f, 100.0f);
    mViewY = std::clamp(y, -60.0f, 60.0f);
    mZoom = std::clamp(zoom, 1.0f, 2.0f);
    mEasing = easing;
    mMoveLeft = movesOf(frames);
}

void uEventcutGUI::move() {
    uAppGUI::move();
    if (mMoveLeft > 0) --mMoveLeft;
    for (cPicture& p : mPictures) {
        if (p.mFadeLeft == 0 || --p.mFadeLeft > 0) continue;
        if (p.mRno == PICTURE_FADE_OUT) p.mShown = false;
        p.mRno = PICTURE_STILL;
    }
}
