#include "game/gui/story/StoryRecordGUIs.h"

#include "core/object/KxDefineClass.h"
#include "render/device/sRender.h"

KX_DEFINE_CLASS(uTogetherBalloonGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uTogetherCaptionGUI, uAppGUI, 0);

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
