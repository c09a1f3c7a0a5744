#include "render/device/sAppRender.h"

#include <cmath>
#include <cstdio>

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS_RECORD(sAppRender, "sAppRender", sRender, 0, &sAppRender::create);

namespace {

// How far a mode's short side lies from 720 pixels, or a negative value when
// the game does not offer the mode. The single-precision products are the
// comparison the table is defined by.
f32 offeredDistance(u32 w, u32 h) {
    if (w == 0 || h == 0) return -1.0f;
    const volatile f32 wide = f32(w) * 0.0625f;
    const volatile f32 high = f32(h) * 0.11111111f;
    if ((w == 1366 && h == 768) || wide == high) return std::fabs(f32(h) * 0.0013888889f - 1.0f);
    if (w / 9 == h / 16) return std::fabs(f32(w) * 0.0013888889f - 1.0f);
    return -1.0f;
}

}  // namespace

void sAppRender::buildDisplayModes() {
    mDisplayModeNum = 0;
    mDefaultPosition = 0;
    mDisplayModes[0] = DisplayModeEntry{};
    f32 best = 1000.0f;
    const sApp::ValueName* list = getResolutionList();
    for (u32 i = 0; i < DISPLAY_MODE_MAX && list[i].mpName != nullptr; ++i) {
        const DisplayMode* mode = findDisplayMode(list[i].mpName);
        if (mode == nullptr) continue;
        const f32 distance = offeredDistance(mode->mWidth, mode->mHeight);
        if (distance < 0.0f) continue;
        DisplayModeEntry& entry = mDisplayModes[mDisplayModeNum];
        std::snprintf(entry.mName, sizeof(entry.mName), "%s", list[i].mpName);
        entry.mId = list[i].mValue;
        if (distance < best) {
            best = distance;
            mDefaultPosition = s32(mDisplayModeNum);
        }
        ++mDisplayModeNum;
    }
    mCurrent = mDefaultPosition;
}

const char* sAppRender::getDisplayModeName(s32 position) const {
    if (position < 0 || u32(position) >= mDisplayModeNum) return nullptr;
    return mDisplayModes[position].mName;
}

s32 sAppRender::getDisplayModeId(s32 position) const {
    if (position < 0 || u32(position) >= mDisplayModeNum) return -1;
    return mDisplayModes[position].mId;
}

void sAppRender::setDisplayMode(s32 position) {
    if (position < 0 || u32(position) >= mDisplayModeNum) return;
    mCurrent = mDisplayModes[position].mId;
    setResolution(mCurrent);
}
