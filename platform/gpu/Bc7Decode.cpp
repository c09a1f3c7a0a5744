#include "platform/gpu/Bc7Decode.h"

#include <cstring>

#include "platform/gpu/Bc7Tables.h"

namespace nGpu {
namespace {

// What one of the eight modes stores, in the order its fields follow the
// mode bits.
struct Bc7Mode {
    u8 mSubsets;
    u8 mShapeBits;
    u8 mRotationBits;
    u8 mSelectorBits;   // chooses which index set weighs colour and which alpha
    u8 mColourBits;
    u8 mAlphaBits;
    u8 mEndpointPBits;  // one p-bit per endpoint
    u8 mSharedPBits;    // one p-bit per subset
    u8 mIndexBits;
    u8 mSecondIndexBits;
};

constexpr Bc7Mode kModes[8] = {
    {3, 4, 0, 0, 4, 0, 1, 0, 3, 0}, {2, 6, 0, 0, 6, 0, 0, 1, 3, 0}, {3, 6, 0, 0, 5, 0, 0, 0, 2, 0},
    {2, 6, 0, 0, 7, 0, 1, 0, 2, 0}, {1, 0, 2, 1, 5, 6, 0, 0, 2, 3}, {1, 0, 2, 0, 7, 8, 0, 0, 2, 2},
    {1, 0, 0, 0, 7, 7, 1, 0, 4, 0}, {2, 6, 0, 0, 5, 5, 1, 0, 2, 0},
};

constexpr u8 kWeights2[4] = {0, 21, 43, 64};
constexpr u8 kWeights3[8] = {0, 9, 18, 27, 37, 46, 55, 64};
constexpr u8 kWeights4[16] = {0, 4, 9, 13, 17, 21, 26, 30, 34, 38, 43, 47, 51, 55, 60, 64};

class BitReader {
public:
    explicit BitReader(const u8* block) : mpBlock(block) {}
    u32 take(u32 bits) {
        u32 value = 0;
        for (u32 i = 0; i < bits; ++i, ++mAt) value |= u32((mpBlock[mAt / 8] >> (mAt % 8)) & 1) << i;
        return value;
    }

private:
    const u8* mpBlock;
    u32 mAt = 0;
};

const u8* weightsFor(u32 bits) { return bits == 2 ? kWeights2 : bits == 3 ? kWeights3 : kWeights4; }

u8 interpolate(u8 from, u8 to, u8 weight) { return u8(((64 - weight) * from + weight * to + 32) >> 6); }

// Widens an endpoint of `bits` bits (p-bit included) to 8 by repeating its
// high bits.
u8 widen(u32 value, u32 bits) {
    value <<= 8 - bits;
    return u8(value | (value >> bits));
}

u32 subsetOf(const Bc7Mode& mode, u32 shape, u32 texel) {
    if (mode.mSubsets == 2) return kBc7TwoSubsetShapes[shape][texel];
    if (mode.mSubsets == 3) return kBc7ThreeSubsetShapes[shape][texel];
    return 0;
}

bool isAnchor(const Bc7Mode& mode, u32 shape, u32 texel) {
    if (texel == 0) return true;
    if (mode.mSubsets == 2) return texel == kBc7TwoSubsetAnchors[shape];
    if (mode.mSubsets == 3) return texel == kBc7ThreeSubsetSecondAnchors[shape] || texel == kBc7ThreeSubsetThirdAnchors[shape];
    return false;
}

// Reads one index set; an anchor texel stores one bit fewer (its high bit is 0).
void readIndices(BitReader& bits, const Bc7Mode& mode, u32 shape, u32 indexBits, bool anchorsPerSubset, u8 indices[16]) {
    for (u32 texel = 0; texel < 16; ++texel) {
        const bool anchor = anchorsPerSubset ? isAnchor(mode, shape, texel) : texel == 0;
        indices[texel] = u8(bits.take(anchor ? indexBits - 1 : indexBits));
    }
}

}  // namespace

void decodeBc7Block(const u8* block, u8 texels[64]) {
    u32 modeNumber = 0;
    while (modeNumber < 8 && ((block[0] >> modeNumber) & 1) == 0) ++modeNumber;
    if (modeNumber == 8) {
        // Reserved mode: every texel reads as transparent black.
        std::memset(texels, 0, 64);
        return;
    }
    const Bc7Mode& mode = kModes[modeNumber];
    BitReader bits(block);
    bits.take(modeNumber + 1);
    const u32 shape = bits.take(mode.mShapeBits);
    const u32 rotation = bits.take(mode.mRotationBits);
    const u32 selector = bits.take(mode.mSelectorBits);

    // Endpoints: [subset * 2 + end][channel].
    u32 endpoints[6][4] = {};
    const u32 ends = mode.mSubsets * 2u;
    for (u32 channel = 0; channel < 3; ++channel) {
        for (u32 end = 0; end < ends; ++end) endpoints[end][channel] = bits.take(mode.mColourBits);
    }
    for (u32 end = 0; end < ends; ++end) endpoints[end][3] = mode.mAlphaBits != 0 ? bits.take(mode.mAlphaBits) : 0;

    u32 pBits[6] = {};
    if (mode.mEndpointPBits != 0) {
        for (u32 end = 0; end < ends; ++end) pBits[end] = bits.take(1);
    } else if (mode.mSharedPBits != 0) {
        for (u32 subset = 0; subset < mode.mSubsets; ++subset) pBits[subset * 2] = pBits[subset * 2 + 1] = bits.take(1);
    }
    const bool hasPBits = mode.mEndpointPBits != 0 || mode.mSharedPBits != 0;
    u8 colours[6][4];
    for (u32 end = 0; end < ends; ++end) {
        for (u32 channel = 0; channel < 4; ++channel) {
            const u32 channelBits = channel == 3 ? mode.mAlphaBits : mode.mColourBits;
            if (channelBits == 0) {
                colours[end][channel] = 255;
                continue;
            }
            const u32 value = hasPBits ? (endpoints[end][channel] << 1) | pBits[end] : endpoints[end][channel];
            colours[end][channel] = widen(value, channelBits + (hasPBits ? 1 : 0));
        }
    }

    u8 indices[16];
    u8 secondIndices[16] = {};
    readIndices(bits, mode, shape, mode.mIndexBits, true, indices);
    if (mode.mSecondIndexBits != 0) readIndices(bits, mode, shape, mode.mSecondIndexBits, false, secondIndices);

    // With two index sets the first weighs the colour and the second the
    // alpha, unless the selector swaps them; with one set it weighs both.
    const bool twoSets = mode.mSecondIndexBits != 0;
    const bool swapped = twoSets && selector != 0;
    const u8* colourIndices = swapped ? secondIndices : indices;
    const u8* alphaIndices = twoSets && !swapped ? secondIndices : indices;
    const u8* colourWeights = weightsFor(swapped ? mode.mSecondIndexBits : mode.mIndexBits);
    const u8* alphaWeights = weightsFor(twoSets && !swapped ? mode.mSecondIndexBits : mode.mIndexBits);
    for (u32 texel = 0; texel < 16; ++texel) {
        const u32 subset = subsetOf(mode, shape, texel);
        const u8* from = colours[subset * 2];
        const u8* to = colours[subset * 2 + 1];
        u8* out = texels + texel * 4;
        const u8 colourWeight = colourWeights[colourIndices[texel]];
        for (u32 channel = 0; channel < 3; ++channel) out[channel] = interpolate(from[channel], to[channel], colourWeight);
        out[3] = interpolate(from[3], to[3], alphaWeights[alphaIndices[texel]]);
        // Rotation swaps alpha with one of the colour channels.
        if (rotation != 0) {
            const u8 kept = out[3];
            out[3] = out[rotation - 1];
            out[rotation - 1] = kept;
        }
    }
}

}  // namespace nGpu
