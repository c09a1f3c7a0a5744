// Takes fuzzer bytes as a particle's pattern set-up and an effect animation
// image read in place: every pattern the image could hold (and one past it)
// stored into a particle record, its frame to draw chosen between two
// updates, and that frame's rectangle turned into a billboard's corner
// texels and offsets, as the billboard builders do per particle.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fx/effect/rEffectAnim.h"
#include "fx/particle/ParticleKindRoutines.h"
#include "fx/particle/cParticleGenerator.h"
#include "fx/particle/generators/BillboardVertices.h"

namespace {

volatile u32 gParticleKindsSink;

// The head of the input: the set-up and the draw's blend.
struct ParticleKindsFuzzHead {
    u16 mFlags;
    u16 mDrawFlags;
    u32 mDrawFlagsHigh;
    f32 mStart;
    f32 mStep;
    f32 mEnd;
    f32 mBlend;
    s32 mPivot[2];
};

struct alignas(16) ParticleKindsFuzzNode : cParticleNodeBase {
    u8 mKindBytes[64];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < sizeof(ParticleKindsFuzzHead) || size > (1u << 20)) return 0;
    ParticleKindsFuzzHead head;
    std::memcpy(&head, data, sizeof(head));
    // The image is read in place, as a loaded one is.
    u8* image = new u8[size - sizeof(head) + 1];
    std::memcpy(image, data + sizeof(head), size - sizeof(head));
    rEffectAnim* anim = kxNew<rEffectAnim>();
    anim->mpData = image;
    anim->mDataSize = u32(size - sizeof(head));

    const cParticlePatternFields fields{128, {144, 148}, 152};
    for (u32 n = 0; n <= anim->mDataSize / rEffectAnim::PATTERN_BYTES + 1 && n < 4096; ++n) {
        ParticleKindsFuzzNode node{};
        cParticlePatternRequest setup;
        setup.mFlags = head.mFlags;
        setup.mPattern = n;
        setup.mStartFrame = head.mStart;
        setup.mRate = head.mStep;
        particleStorePattern(&node, anim, setup, fields);
        cParticlePatternState state;
        std::memcpy(&state, node.mKindBytes, sizeof(state));
        if (state.mFrameCount == 0 || state.mLastFrame != state.mFrameCount - 1) abort();
        // A pattern that does not advance draws its start frame unclamped.
        const u32 frame = particlePatternFrameForDraw(state, head.mStart, head.mEnd, head.mBlend);
        rEffectAnim::Frame rect;
        // A frame outside the image skips the particle.
        if (!anim->getFrame(state.mPattern, frame, rect)) continue;
        const u32 drawFlags = u32(head.mDrawFlags) | head.mDrawFlagsHigh;
        const cBillboardCornerTexels texels = billboardCornerTexels(rect.mX, rect.mY, rect.mW, rect.mH, drawFlags);
        const bool pivot = (head.mFlags & 1u) != 0;
        const cBillboardCornerOffsets corners =
            billboardCornerOffsets(rect.mW, rect.mH, pivot, head.mPivot[0] % 65536, head.mPivot[1] % 65536);
        cBillboardVertex quad[4];
        billboardFillQuad(quad, cBillboardVertex{}, texels, corners);
        gParticleKindsSink = quad[3].mU + u32(u8(quad[2].mCornerY));
    }
    anim->mpData = nullptr;
    anim->mDataSize = 0;
    kxDelete(anim);
    delete[] image;
    return 0;
}
