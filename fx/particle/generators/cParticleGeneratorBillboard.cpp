#include "fx/particle/generators/cParticleGeneratorBillboard.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "fx/effect/uEffect.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/sPrimitive.h"

KX_DEFINE_CLASS(cParticleGeneratorBillboard, cParticleGenerator, 0);

namespace {

constexpr u32 kBillboardQuadBytes = 128;
constexpr u32 kBillboardFactorOne = 256;

struct BillboardVertex {
    f32 mPos[3];
    u32 mColour;
    u16 mU;
    u16 mV;
    u16 mValue;
    u16 mFactor;
    s16 mAngle;
    s16 mCornerX;
    s16 mCornerY;
    s16 mByte;
};
static_assert(sizeof(BillboardVertex) == 32);
static_assert(offsetof(BillboardVertex, mColour) == 12 && offsetof(BillboardVertex, mU) == 16 &&
              offsetof(BillboardVertex, mValue) == 20 && offsetof(BillboardVertex, mAngle) == 24 &&
              offsetof(BillboardVertex, mByte) == 30);

u32 billboardScaleByte(u32 byte, u32 scale) { return std::min<u32>((byte * scale) >> 8, 255); }

u32 billboardFadeScale(f32 fade) {
    const f32 scaled = fade * 256.0f;
    return scaled >= 1.0f ? (scaled < 65536.0f ? u32(scaled) : 65535u) : 0u;
}

}  // namespace

void particleWorldBillboardQuad(u8* out, const KxVector3& p, u32 colour, f32 width, f32 height, u16 factor) {
    // Corners in whole world units, as the device expands them; sizes from
    // the list are held within what the 16-bit corners carry.
    const auto billboardWholeSize = [](f32 size) { return size >= 0.0f ? s32(std::trunc(std::min(size, 65535.0f))) : 0; };
    const s32 halfX = billboardWholeSize(width) >> 1;
    const s32 halfY = billboardWholeSize(height) >> 1;
    // Each vertex goes out as four 64-bit words in the layout of
    // BillboardVertex (little-endian): a vertex built field by field in
    // memory and copied whole stalls on every copy, and every live particle
    // writes a quad each frame.
    u32 x, y, z;
    std::memcpy(&x, &p.x, 4), std::memcpy(&y, &p.y, 4), std::memcpy(&z, &p.z, 4);
    const u64 position = u64(x) | u64(y) << 32;
    const u64 depthColour = u64(z) | u64(colour) << 32;
    const u64 valueFactor = u64(0x8000u) << 32 | u64(factor) << 48;
    const u64 byteWord = u64(u16(s16(-128))) << 48;
    for (u32 i = 0; i < 4; ++i) {
        const u64 uv = u64((i & 1u) != 0 ? 1u : 0u) | u64((i & 2u) != 0 ? 1u : 0u) << 16;
        const u64 cornerX = u16(s16((i & 1u) != 0 ? halfX : -halfX));
        const u64 cornerY = u16(s16((i & 2u) != 0 ? -halfY : halfY));
        const u64 uvWord = valueFactor | uv;
        const u64 cornerWord = byteWord | cornerX << 16 | cornerY << 32;
        u8* vertex = out + i * sizeof(BillboardVertex);
        std::memcpy(vertex, &position, 8);
        std::memcpy(vertex + 8, &depthColour, 8);
        std::memcpy(vertex + 16, &uvWord, 8);
        std::memcpy(vertex + 24, &cornerWord, 8);
    }
}

u32 particleFadedColour(u32 colour, u32 fadeMode, f32 fade, u32 drawAlpha) {
    // Odd modes fade the alpha byte, even ones the colour bytes; every
    // quad of a frame passes here.
    u32 alpha = colour >> 24;
    u32 rgb = colour & 0xFFFFFFu;
    if (fadeMode >= 1 && fadeMode <= 8) {
        const u32 f = billboardFadeScale(fade);
        if ((fadeMode & 1u) != 0) {
            alpha = billboardScaleByte(alpha, f);
        } else {
            rgb = billboardScaleByte(rgb & 0xFFu, f) | billboardScaleByte(rgb >> 8 & 0xFFu, f) << 8 |
                  billboardScaleByte(rgb >> 16, f) << 16;
        }
    }
    alpha = billboardScaleByte(alpha, std::min<u32>(drawAlpha, 0xFFFFFFu));
    return rgb | alpha << 24;
}

bool cParticleGeneratorBillboard::bindListEntry(uEffect* owner, u32 index, u16 generatorNo) {
    return cParticleGenerator::bindListEntry(owner, index, generatorNo) &&
           computeBufferLayout(sizeof(cParticleRotationNode), 0, NODE_FORM_ROTATION);
}

bool cParticleGeneratorBillboard::initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) {
    if (!cParticleGenerator::initParticle(node, spawn)) return false;
    initParticleGrowth(node, 0.0f);
    pickColor1(pickedColour(*node));
    return true;
}

bool cParticleGeneratorBillboard::updateParticles() {
    if (!cParticleGenerator::updateParticles()) return false;
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) updateParticleGrowth(node, 0.0f);
    return true;
}

void cParticleGeneratorBillboard::draw(cDraw& draw) {
    sPrimitive* primitives = sPrimitive::getInstance();
    cPrim* prim = primitives != nullptr ? primitives->beginPrimitive(draw, mPrimitiveKind, mpEffect) : nullptr;
    if (prim == nullptr) return;
    setupDrawMaterial(*prim);
    const u32 drawAlpha = mpEffect != nullptr ? mpEffect->getDrawAlpha() : kBillboardFactorOne;
    for (const cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        // A full vertex buffer or tag list drops this particle; the next try again.
        drawParticle(*prim, *node, drawAlpha);
    }
}

KxVector3 cParticleGeneratorBillboard::drawPosition(const cParticleNodeBase& node) const {
    const u32 current = (node.mFlags & cParticleNodeBase::FLAG_CURRENT_SLOT) != 0 ? 1 : 0;
    const u32 previous = (node.mFlags & cParticleNodeBase::FLAG_PREVIOUS_SLOT) != 0 ? 1 : 0;
    const KxVector3& from = node.mPos[previous];
    const KxVector3& to = node.mPos[current];
    return from + (to - from) * mSubFrame;
}

bool cParticleGeneratorBillboard::writeParticleQuad(u8* out, const cParticleNodeBase& node, u32 drawAlpha) const {
    const u32 colour = particleFadedColour(pickedColour(node), getFadeMode(), getFadeValue(&node), drawAlpha);
    if ((colour >> 24) == 0) return false;
    const u32 current = (node.mFlags & cParticleNodeBase::FLAG_CURRENT_SLOT) != 0 ? 1 : 0;
    const f32 size = node.mGrowth[current] * mUniformScale;
    particleWorldBillboardQuad(out, drawPosition(node), colour, size, size, u16(node.mFactor88[current]));
    return true;
}

bool cParticleGeneratorBillboard::drawParticle(cPrim& prim, const cParticleNodeBase& node, u32 drawAlpha) {
    s32 depth = primitiveDepthKey(prim, drawPosition(node));
    if (depth < 0) return false;
    depth = std::min(depth, 0x7FFE);
    u8* out = primitiveBufferAlloc(*prim.mpBuffer, kBillboardQuadBytes);
    if (out == nullptr) return false;
    // A quad faded out entirely is written but never committed.
    if (!writeParticleQuad(out, node, drawAlpha)) return false;
    prim.mpBuffer->commit();
    // The blend mode is the type block's byte 3.
    const u64 state = primitiveStateWord(prim, VERTEX_FORMAT, mDrawParam.u8At(3), 0);
    return primitiveAddTag(prim, state, primitiveSortKey(prim, depth), out, 4, 6) == 0;
}
