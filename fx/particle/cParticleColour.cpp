// The colour picks of a new particle: one of the generator's two colour
// pairs, blended at random between its colours (one draw for all channels
// or one per channel) or one of the two chosen at random. Every draw uses
// the second random counter, so a restarted effect repeats its colours.
#include "fx/particle/cParticleGenerator.h"
#include "fx/particle/effectRandomTables.h"

namespace {

constexpr u32 kColourPerChannel = 1u << 4;

// Channel c of a blended by t / 256 toward b; the difference is signed.
u32 colourBlendChannel(u32 a, u32 b, u32 channel, s32 t) {
    const s32 from = s32(a >> (8 * channel) & 0xFFu);
    const s32 to = s32(b >> (8 * channel) & 0xFFu);
    return u32(from + (((to - from) * t) >> 8)) & 0xFFu;
}

s32 colourDrawWeight(u32& counter) { return s32(effectRandomFloat(counter) * 256.0f); }

}  // namespace

u32 cParticleGenerator::blendColor(u32& out, u32 a, u32 b) {
    u32& counter = mRandomCounter2;
    s32 weights[4];
    if ((mFlags4 & kColourPerChannel) != 0) {
        // The first draw is the highest channel's.
        for (u32 i = 0; i < 4; ++i) weights[3 - i] = colourDrawWeight(counter);
    } else {
        weights[0] = weights[1] = weights[2] = weights[3] = colourDrawWeight(counter);
    }
    out = 0;
    for (u32 c = 0; c < 4; ++c) out |= colourBlendChannel(a, b, c, weights[c]) << (8 * c);
    return out;
}
