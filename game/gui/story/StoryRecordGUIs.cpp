#include "game/gui/story/StoryRecordGUIs.h"

#include "core/object/KxDefineClass.h"
#include "render/device/sRender.h"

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

// ---- The pair-reasoning balloons ----

void uTogetherBalloonGUI::open(s32 slot, f32 x, f32 y, f32 value) {
    if (slot < 0 || slot >= s32(SLOT_NUM)) return;
    // The script's places are on a 400 by 240 screen; a screen without a
    // size keeps them as they are.
    const sRender* render = sRender::getInstance();
    const f32 width = render != nullptr ? f32(render->mScreenSize[0]) : 0.0f;
    const f32 height = render != nullptr ? f32(render->mScreenSize[1]) : 0.0f;
    mPlace[0] = width > 0.0f ? x * width / 400.0f : x;
    mPlace[1] = height > 0.0f ? y * height / 240.0f : y;
    mPlace[2] = value;
    mSequence = OPEN_SEQUENCES[slot];
    mBusyFrames = mWorkFrames;
}

void uTogetherBalloonGUI::close(s32 slot) {
    if (slot < 0 || slot >= s32(SLOT_NUM)) return;
    mSequence = CLOSE_SEQUENCES[slot];
    mBusyFrames = mWorkFrames;
}

void uTogetherBalloonGUI::move() {
    uAppGUI::move();
    if (mBusyFrames > 0) --mBusyFrames;
}
