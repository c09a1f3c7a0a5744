#include "game/screen/ScreenQuads.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/primitive/cPrim.h"

namespace nScreenQuad {

namespace {

constexpr u32 kNoVertexSpace = 1;
constexpr u32 kIndexCount = 6;

}  // namespace

u16 clampTexel(s64 texel) { return u16(std::clamp<s64>(texel, 0, 0xFFFF)); }

u8 levelToAlpha(f32 level) {
    const f32 scaled = std::trunc(level * 255.0f);
    if (!(scaled >= -2147483648.0f && scaled < 2147483648.0f)) return 0;
    return u8(u32(s32(scaled)) & 0xFF);
}

u32 addQuad(cPrim& prim, const Corner (&corners)[4], u32 sortKey) {
    u8* vertices = primitiveBufferAlloc(*prim.mpBuffer, 4 * nPrim::VERTEX_BYTES);
    if (vertices == nullptr) return kNoVertexSpace;
    for (u32 k = 0; k < 4; ++k) {
        const Corner& corner = corners[k];
        const f32 position[3] = {corner.mPos.x, corner.mPos.y, corner.mPos.z};
        u32 words[5] = {corner.mColor, u32(corner.mU) | u32(corner.mV) << 16, CONSTANT_WORD, 0, 0};
        std::memcpy(&words[3], &corner.mTexU, sizeof(f32));
        std::memcpy(&words[4], &corner.mTexV, sizeof(f32));
        static_assert(sizeof(position) + sizeof(words) == nPrim::VERTEX_BYTES);
        u8* vertex = vertices + k * nPrim::VERTEX_BYTES;
        std::memcpy(vertex, position, sizeof(position));
        std::memcpy(vertex + sizeof(position), words, sizeof(words));
    }
    prim.mpBuffer->commit();
    const u64 state = primitiveStateWord(prim, VERTEX_TYPE, BLEND_ALPHA, 0);
    return primitiveAddTag(prim, state, sortKey, vertices, 4, kIndexCount);
}

}  // namespace nScreenQuad
