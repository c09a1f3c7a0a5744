#include <cstring>

#include "render/device/cDraw.h"

void cDraw::setSampleCountOption(u32 count) {
    const u32 value = count < SAMPLE_COUNT_VALUES ? SLOT_SAMPLE_COUNT + count : SLOT_SAMPLE_COUNT;
    // The state cache keeps an unchanged binding from being written again.
    bindDefault(SLOT_SAMPLE_COUNT, value);
}

void cDraw::setCameraPosition(const KxVector4& position) {
    f32* view = writeConstants(SLOT_VIEW, 108);
    if (view == nullptr) return;
    ViewConstants* constants = reinterpret_cast<ViewConstants*>(view);
    constants->mPosition[0] = position.x;
    constants->mPosition[1] = position.y;
    constants->mPosition[2] = position.z;
    mState.mCameraPosition[0] = position.x;
    mState.mCameraPosition[1] = position.y;
    mState.mCameraPosition[2] = position.z;
}
