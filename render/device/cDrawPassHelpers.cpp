#include <cstring>

#include "render/device/cDraw.h"

namespace {

constexpr u32 kTexturedRectBlitLayout = 0xABEE5001;
constexpr u32 kTexturedRectStrip = 4;

}  // namespace

void cDraw::drawTexturedRect(const Rect& destination, const Rect& source, const u32 (&sourceSize)[2], u32,
                             const f32 (&)[4]) {
    if (sourceSize[0] == 0 || sourceSize[1] == 0) return;
    setViewport(destination);
    setStreamLayout(0, kTexturedRectBlitLayout);
    setTopology(kTexturedRectStrip);
    const f32 u0 = f32(source.mLeft) / f32(sourceSize[0]), u1 = f32(source.mRight) / f32(sourceSize[0]);
    const f32 v0 = f32(source.mTop) / f32(sourceSize[1]), v1 = f32(source.mBottom) / f32(sourceSize[1]);
    const f32 strip[16] = {-1, 1, u0, v0, -1, -1, u0, v1, 1, 1, u1, v0, 1, -1, u1, v1};
    refreshTargetRecord();
    beginDraw();
    if (void* vertices = allocVertices(4, 16)) std::memcpy(vertices, strip, sizeof(strip));
    endDraw();
}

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
