#include "game/gui/story/StoryRecordGUIs.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uSpotLightGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uTogetherBalloonGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uTopViewIconGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uTogetherCaptionGUI, uAppGUI, 0);

// ---- The spotlight's actions and moves ----

#include "game/gui/framework/GuiMoves.h"

namespace {
using nGuiMoves::movesOf;
}  // namespace

void uSpotLightGUI::playAction(s32 action) {
    if (action < 0 || action >= ACTION_NUM) return;
    mAction = action;
    mActLeft = mWorkFrames;
}

void uSpotLightGUI::moveTo(f32 x, f32 y, f32 z, f32 frames, s32 easing) {
    mPosition[0] = x;
    mPosition[1] = y;
    mPosition[2] = z;
    mMoveFrames = frames;
    mEasing = easing;
    mMoveLeft = movesOf(frames);
}

void uSpotLightGUI::resize(f32 w, f32 h, f32 frames, s32 easing) {
    mSize[0] = w;
    mSize[1] = h;
    mMoveFrames = frames;
    mEasing = easing;
    mMoveLeft = movesOf(frames);
}

void uSpotLightGUI::place(f32 x, f32 y, f32 z, f32 w, f32 h, f32 softness) {
    mPosition[0] = x;
    mPosition[1] = y;
    mPosition[2] = z;
    mSize[0] = w;
    mSize[1] = h;
    mSoftness = softness;
    mMoveLeft = 0;
}

void uSpotLightGUI::move() {
    uAppGUI::move();
    if (mActLeft > 0) --mActLeft;
    if (mMoveLeft > 0) --mMoveLeft;
}
