#include "fx/effect2d/cEffect2DParticle.h"

namespace {

constexpr u32 particleRound16(u32 n) { return (n + 15) & ~15u; }

}  // namespace

u32 effect2DBaseRecordBytes(u32 kind) {
    switch (kind) {
        case 0: return particleRound16(sizeof(cEffect2DSprite));
        case 1:
        case 2:
        case 3: return particleRound16(sizeof(cEffect2DStrip));
        case 4: return particleRound16(sizeof(cEffect2DModel));
        default: return 0;
    }
}

u32 effect2DKindBlockBytes(u32 kind, u32 stripWord, bool scroll) {
    if (kind == 4) return scroll ? 32 : 0;
    if (kind < 1 || kind > 3) return 0;
    const u32 n = stripWord >> 8 & 0xFF;
    if (n == 0) return 0;
    switch (stripWord & 0xF) {
        case 1: return 16 * n + 32;
        case 2: return 16 * n + 16;
        default: return particleRound16(24 * n);
    }
}

u32 effect2DFadeBlockBytes(u32 type) { return type >= 1 && type <= 6 ? 16 : type == 7 || type == 8 ? 48 : 0; }

u32 effect2DMotionBlockBytes(u32 type) { return type == 1 || type == 2 ? 64 : type == 0 || type == 3 ? 16 : 0; }

cEffect2DRecordLayout effect2DRecordLayout(u32 kind, u32 stripWord, bool scroll, u32 fadeType, u32 motionType) {
    cEffect2DRecordLayout layout;
    u32 at = effect2DBaseRecordBytes(kind);
    const u32 sizes[3] = {effect2DKindBlockBytes(kind, stripWord, scroll), effect2DFadeBlockBytes(fadeType),
                          effect2DMotionBlockBytes(motionType)};
    u32* offsets[3] = {&layout.mKindAt, &layout.mFadeAt, &layout.mMotionAt};
    for (u32 i = 0; i < 3; ++i) {
        *offsets[i] = sizes[i] != 0 ? at : 0;
        at += sizes[i];
    }
    layout.mSize = at;
    return layout;
}
