// The twelve draw routines of the simple effect: texel billboards, world
// billboards and polygons, centred or pivoted, each with and without the
// distance fade. Billboards write one centre in all four vertices with the
// corner offsets the device expands; polygons write their corners here.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "fx/effect/EffectHelpers.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uSimpleEffect.h"
#include "fx/particle/ParticleOrientation.h"
#include "fx/particle/ParticleTruncate.h"
#include "fx/particle/generators/BillboardVertices.h"
#include "render/device/cDraw.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/sPrimitive.h"
#include "render/texture/rTexture.h"

namespace {

constexpr u32 kSimpleDrawValueAt = 0x0C;
constexpr u32 kSimpleDrawPivot = 0x60;
constexpr u32 kSimpleDrawPolygonWord = 0x2A0;
constexpr u32 kSimpleDrawCornerScales = 0x2E0;
constexpr u32 kSimpleDrawFadeParams = 0x3E;
constexpr u32 kSimpleDrawQuadBytes = 128;
constexpr u32 kSimpleDrawTexelFlag = 1u << 22;
constexpr u32 kSimpleDrawFlagHighFormat = 1u << 27;
constexpr u32 kSimpleDrawFlagParams = 0xF88900A0u;

struct cSimpleVertex {
    f32 mPos[3];
    u32 mColor;
    u16 mU, mV;
    u16 mValue;
    u16 mFactor;
    u8 mTail[8];
};
static_assert(sizeof(cSimpleVertex) == 32);

f32 simpleDistanceSq(const KxVector3& a, const KxVector3& b) {
    const f32 x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return x * x + y * y + z * z;
}

u32 simpleWithAlpha(u32 colour, u32 alpha) { return (colour & 0x00FFFFFFu) | (alpha & 0xFFu) << 24; }

// The last value computed and the inputs it came from: neighbouring
// particles mostly share their frame and shape, so a run of equal inputs
// computes the value once.
template <class Key, class Value>
struct SimpleDrawMemo {
    Key mKey{};
    Value mValue{};
    bool mHeld = false;

    // Element by element, bit for bit: a whole-key compare reads back the
    // key just stored and stalls on it.
    bool holds(const Key& key) const {
        if (!mHeld) return false;
        for (size_t i = 0; i < key.size(); ++i) {
            if (std::bit_cast<u32>(key[i]) != std::bit_cast<u32>(mKey[i])) return false;
        }
        return true;
    }

    template <class Compute>
    const Value& get(const Key& key, const Compute& compute) {
        if (!holds(key)) {
            mKey = key;
            mValue = compute();
            mHeld = true;
        }
        return mValue;
    }
};

// Vertex i's corner offsets: left or right, then top or bottom.
s32 simpleCornerX(const cBillboardCornerOffsets& c, int i) { return (i & 1) != 0 ? c.mRight : c.mLeft; }
s32 simpleCornerY(const cBillboardCornerOffsets& c, int i) { return (i & 2) != 0 ? c.mBottom : c.mTop; }

}  // namespace

u32 uSimpleEffect::fadeAlpha(f32 d, u32 alpha) const {
    const u16 at = mType.u16At(kSimpleDrawFadeParams);
    const cEffectBlock block = at != 0 ? mType.view(at) : cEffectBlock();
    const u32 flags = block.u32At(0);
    const f32 near0 = block.f32At(16), near1 = block.f32At(20), far0 = block.f32At(24), far1 = block.f32At(28);
    if (d <= near0 || d >= far1) return 0;
    if (d < near1) return (flags & 1u << 30) != 0 ? 0 : u32(particleTruncate((d - near0) / (near1 - near0) * f32(alpha)));
    if (d <= far0) return alpha;
    return (flags & 1u << 31) != 0 ? 0 : u32(particleTruncate((1.0f - (d - far0) / (far1 - far0)) * f32(alpha)));
}

f32 uSimpleEffect::cullDistanceSq() const {
    constexpr f32 kSimpleNoCulling = std::numeric_limits<f32>::infinity();
    if (getCullingGroup() == sEffect::CULL_GROUP_NONE) return kSimpleNoCulling;
    const sEffect* effects = sEffect::getInstance();
    // Groups past the table make no distance test.
    const sEffect::CullPair* pair = effects != nullptr ? effects->getCullPair(getCullingGroup()) : nullptr;
    return pair != nullptr ? pair->mDistSq : kSimpleNoCulling;
}

template <bool Fade>
bool uSimpleEffect::shownAt(const Particle& p, const KxVector3& base, const KxVector3& eye, f32 cullSq, KxVector3& at,
                            u32& colour) const {
    if ((p.mState & 1u) == 0 || (p.mColor >> 24) == 0) return false;
    at = {base.x + p.mPosition.x, base.y + p.mPosition.y, base.z + p.mPosition.z, 0.0f};
    if (simpleDistanceSq(eye, at) > cullSq) return false;
    colour = p.mColor;
    if constexpr (Fade) colour = simpleWithAlpha(colour, fadeAlpha(std::sqrt(simpleDistanceSq(eye, at)), colour >> 24));
    return (colour >> 24) != 0;
}

namespace {

// The sort key, the parameter copy and the tag of one committed quad.
void simpleAddQuad(cPrim& prim, const cPrimKeys& keys, u32 format, u32 blend, u32 drawFlags, u32 particleState,
                   s32 depth, const u8* quad, u32 indices) {
    u64 state = primitiveStateWord(prim, format, blend, drawFlags & kSimpleDrawFlagParams);
    state = (state & ~u64(7u << 26)) | (particleState & (7u << 26));
    primitiveAddTag(prim, state, keys.sortKey(std::min(depth, 0x7FFE)), quad, 4, indices);
}

}  // namespace

template <u32 Shape, bool Pivot, bool Fade>
void uSimpleEffect::drawBillboards(cDraw& draw, cPrim& prim) {
    const KxVector3 base = getBasePosition();
    const rEffectAnim* anim = patternResource();
    const u16 value = u16(mType.s32At(kSimpleDrawValueAt) + 0x8000);
    const s32 pivotX = mType.s32At(kSimpleDrawPivot), pivotY = mType.s32At(kSimpleDrawPivot + 4);
    const u32 blend = mType.u8At(3);
    const f32* m = draw.getViewProjectionMatrix();
    KxVector3 eye;
    copyViewPosition(eye, draw);
    const f32 cullSq = cullDistanceSq();
    // Without a pattern resource (or a frame outside its body) the whole texture.
    const auto* state = static_cast<const rEffectList::EntryState*>(mpEntryState);
    const cResource* texture = state != nullptr ? state->mpResource[rEffectList::SLOT_TEXTURE0] : nullptr;
    const auto* image = kxCast<rTexture>(texture);
    rEffectAnim::Frame whole{};
    whole.mW = u16(image != nullptr ? image->getWidth() : 0);
    whole.mH = u16(image != nullptr ? image->getHeight() : 0);
    const u32 format = (mDrawFlags & kSimpleDrawFlagHighFormat) != 0 ? 20 : 4;
    // The state word depends on the particle's draw flags alone, which all
    // particles share but for a change of the effect's flags.
    u32 stateFlags = ~0u;
    u64 stateWord = 0;
    const cPrimKeys keys(prim);
    cPrimTagRun tags(prim);
    cPrimBufferRun vertices(*prim.mpBuffer);
    // Memos of the vertices' texel words and (by size) corner words.
    SimpleDrawMemo<std::array<u32, 5>, std::array<u64, 4>> texelMemo;
    SimpleDrawMemo<std::array<f32, 4>, std::array<u64, 4>> sizeMemo;
    for (const Particle* p = mpParticles; p != nullptr; p = p->mpNext) {
        KxVector3 at;
        u32 colour;
        if (!shownAt<Fade>(*p, base, eye, cullSq, at, colour)) continue;
        // A reference, not a copy: without a pattern every particle shows
        // the whole rectangle, and copying it anew each time costs stores
        // the memo's reads then wait on.
        rEffectAnim::Frame own;
        const bool ownFrame = anim != nullptr && anim->getFrame(p->mPattern, u32(p->mShownFrame), own);
        const rEffectAnim::Frame& frame = ownFrame ? own : whole;
        if (m != nullptr) {
            const f32 z = (at.x * m[2] + at.y * m[6] + at.z * m[10] + m[14]) /
                          (at.x * m[3] + at.y * m[7] + at.z * m[11] + m[15] + 5e-7f);
            if (!(z >= 0.0f && z <= 1.0f)) continue;
        }
        const s32 depth = keys.depthKey(at);
        if (depth < 0) continue;
        u8* out = vertices.alloc(kSimpleDrawQuadBytes);
        if (out == nullptr) continue;
        const std::array<u64, 4>& texelWords =
            texelMemo.get({frame.mX, frame.mY, frame.mW, frame.mH, p->mPrimitiveState[0]}, [&] {
                const cBillboardCornerTexels texels =
                    billboardCornerTexels(frame.mX, frame.mY, frame.mW, frame.mH, p->mPrimitiveState[0]);
                std::array<u64, 4> words;
                for (int i = 0; i < 4; ++i) words[i] = u64(texels.mU[i]) | u64(texels.mV[i]) << 16;
                return words;
            });
        // Each vertex goes out as four 64-bit words: a vertex built field by
        // field in memory and copied whole stalls on every copy.
        u32 x, y, z;
        std::memcpy(&x, &at.x, 4), std::memcpy(&y, &at.y, 4), std::memcpy(&z, &at.z, 4);
        const u64 position = u64(x) | u64(y) << 32;
        const u64 depthColour = u64(z) | u64(colour) << 32;
        const u64 valueFactor = u64(value) << 32 | u64(p->mFactor) << 48;
        u64 tail[4];
        if constexpr (Shape == 0) {
            const cBillboardCornerOffsets corners = billboardCornerOffsets(frame.mW, frame.mH, Pivot, pivotX, pivotY);
            const u64 common = u64(billboardPackSize(p->mShape[SHAPE_WIDTH])) |
                               u64(billboardPackRotation12(p->mShape[SHAPE_ANGLE])) << 16 |
                               u64(billboardPackVertexValue(p->mShape[SHAPE_HEIGHT])) << 48 |
                               u64(u8(billboardPackPattern(p->mVbValue))) << 56;
            for (int i = 0; i < 4; ++i) {
                tail[i] = common | u64(u8(simpleCornerX(corners, i))) << 32 | u64(u8(simpleCornerY(corners, i))) << 40;
            }
        } else {
            // The pivot in world units from the shape's x and y.
            const std::array<f32, 4> size{p->mShape[SHAPE_X], p->mShape[SHAPE_Y], p->mShape[SHAPE_WIDTH],
                                          p->mShape[SHAPE_HEIGHT]};
            const std::array<u64, 4>& cornerWords = sizeMemo.get(size, [&] {
                const cBillboardCornerOffsets corners =
                    sizeBillboardCornerOffsets(size[0], size[1], size[2], size[3], Pivot);
                std::array<u64, 4> words;
                for (int i = 0; i < 4; ++i) {
                    words[i] = u64(u16(simpleCornerX(corners, i))) << 16 | u64(u16(simpleCornerY(corners, i))) << 32;
                }
                return words;
            });
            const u64 common = u64(u16(billboardPackRotation16(p->mShape[SHAPE_ANGLE]))) |
                               u64(u16(s16(s32(p->mVbValue) - 128))) << 48;
            for (int i = 0; i < 4; ++i) tail[i] = common | cornerWords[i];
        }
        for (int i = 0; i < 4; ++i) {
            const u64 uvWord = valueFactor | texelWords[i];
            u8* vertex = out + i * 32;
            std::memcpy(vertex, &position, 8);
            std::memcpy(vertex + 8, &depthColour, 8);
            std::memcpy(vertex + 16, &uvWord, 8);
            std::memcpy(vertex + 24, &tail[i], 8);
        }
        vertices.commit(kSimpleDrawQuadBytes);
        const u32 flags = Shape == 0 ? p->mPrimitiveState[1] | kSimpleDrawTexelFlag
                                     : p->mPrimitiveState[1] & ~kSimpleDrawTexelFlag;
        if (flags != stateFlags) {
            stateFlags = flags;
            stateWord = primitiveStateWord(prim, format, blend, flags & kSimpleDrawFlagParams);
        }
        const u64 word = (stateWord & ~u64(7u << 26)) | (p->mPrimitiveState[0] & (7u << 26));
        tags.add(word, keys.sortKey(std::min(depth, 0x7FFE)), out, 4, 6);
    }
}

template <bool View, bool Fade>
void uSimpleEffect::drawPolygons(cDraw& draw, cPrim& prim) {
    const KxVector3 base = getBasePosition();
    const rEffectAnim* anim = patternResource();
    const u16 value = u16(mType.s32At(kSimpleDrawValueAt) + 0x8000);
    const u32 word = mType.u32At(kSimpleDrawPolygonWord);
    const KxVector2 pivot{f32(mType.s32At(kSimpleDrawPivot)), f32(mType.s32At(kSimpleDrawPivot + 4))};
    f32 scales[4];
    for (u32 i = 0; i < 4; ++i) scales[i] = mType.f32At(kSimpleDrawCornerScales + 4 * i);
    KxVector3 eye;
    copyViewPosition(eye, draw);
    const f32 cullSq = cullDistanceSq();
    KxMatrix44 camera = KxMatrix44::identity();
    if constexpr (View) {
        copyCameraMatrix(camera, draw);
        particleAlignFrameAxis(camera, word >> 20 & 0xFu);
    }
    const bool high = (mDrawFlags & (1u << 11)) != 0 && (mDrawFlags & kSimpleDrawFlagHighFormat) != 0;
    const u32 format = high ? 19 : 3;
    const cPrimKeys keys(prim);
    for (const Particle* p = mpParticles; p != nullptr; p = p->mpNext) {
        KxVector3 at;
        u32 colour;
        if (!shownAt<Fade>(*p, base, eye, cullSq, at, colour)) continue;
        rEffectAnim::Frame frame{};
        const bool hasFrame = anim != nullptr && anim->getFrame(p->mPattern, u32(p->mShownFrame), frame);
        KxMatrix44 rotation;
        effectEulerToMatrix(rotation, {p->mShape[SHAPE_X], p->mShape[SHAPE_Y], p->mShape[SHAPE_ANGLE], 0.0f},
                            word >> 4 & 0xFu);
        KxMatrix44 matrix = rotation;
        if constexpr (View) matrix = (word & 1u << 28) == 0 ? rotation * camera : camera * rotation;
        matrix.m[3][0] = at.x, matrix.m[3][1] = at.y, matrix.m[3][2] = at.z, matrix.m[3][3] = 1.0f;
        KxVector3 corners[4];
        const KxVector2 frameSize{f32(frame.mW), f32(frame.mH)};
        effectQuadCorners(corners, word >> 16 & 0xFu, word & 0xFu, pivot, scales, matrix, p->mShape[SHAPE_WIDTH],
                          p->mShape[SHAPE_HEIGHT], hasFrame ? &frameSize : nullptr, p->mPatternMode);
        f32 left = hasFrame ? frame.mLeft : 0.0f, top = hasFrame ? frame.mTop : 0.0f;
        f32 right = hasFrame ? frame.mRight : 1.0f, bottom = hasFrame ? frame.mBottom : 1.0f;
        if ((p->mPatternMode & PATTERN_FLIP_U) != 0) std::swap(left, right);
        if ((p->mPatternMode & PATTERN_FLIP_V) != 0) std::swap(top, bottom);
        const s32 depth = keys.depthKey(corners[0]);
        if (depth < 0) continue;
        u8* out = primitiveBufferAlloc(*prim.mpBuffer, kSimpleDrawQuadBytes);
        if (out == nullptr) continue;
        const f32 us[4] = {left, right, left, right}, vs[4] = {top, top, bottom, bottom};
        for (int i = 0; i < 4; ++i) {
            cSimpleVertex vertex{};
            vertex.mPos[0] = corners[i].x, vertex.mPos[1] = corners[i].y, vertex.mPos[2] = corners[i].z;
            vertex.mColor = colour;
            vertex.mU = u16(particleTruncate(us[i] * 4096.0f));
            vertex.mV = u16(particleTruncate(vs[i] * 4096.0f));
            vertex.mValue = value;
            vertex.mFactor = p->mFactor;
            vertex.mTail[7] = u8(s32(p->mVbValue) - 128);
            std::memcpy(out + i * sizeof(vertex), &vertex, sizeof(vertex));
        }
        prim.mpBuffer->commit();
        simpleAddQuad(prim, keys, format, mType.u8At(3), p->mPrimitiveState[1], p->mPrimitiveState[0], depth, out,
                      format == 19 ? 6 : 4);
    }
}

void uSimpleEffect::drawParticles(cDraw& draw, cPrim& prim) {
    switch (mDrawRoutine) {
        case 0: drawBillboards<0, false, false>(draw, prim); break;
        case 1: drawBillboards<0, true, false>(draw, prim); break;
        case 2: drawPolygons<false, false>(draw, prim); break;
        case 3: drawPolygons<true, false>(draw, prim); break;
        case 4: drawBillboards<4, false, false>(draw, prim); break;
        case 5: drawBillboards<4, true, false>(draw, prim); break;
        case 6: drawBillboards<0, false, true>(draw, prim); break;
        case 7: drawBillboards<0, true, true>(draw, prim); break;
        case 8: drawPolygons<false, true>(draw, prim); break;
        case 9: drawPolygons<true, true>(draw, prim); break;
        case 10: drawBillboards<4, false, true>(draw, prim); break;
        case 11: drawBillboards<4, true, true>(draw, prim); break;
        default: break;
    }
}

void uSimpleEffect::draw(cDraw& draw) {
    if (getList() == nullptr || isSleep() || !isSetUp() || (mFlags & FLAG_INIT_PENDING) != 0) return;
    sPrimitive* primitives = sPrimitive::getInstance();
    cPrim* prim = primitives != nullptr ? primitives->beginPrimitive(draw, mPrimitiveKind, this) : nullptr;
    if (prim == nullptr) return;
    cDraw* target = prim->currentDraw();
    if (mLightValue != 0 && target != nullptr) {
        if (auto* light = static_cast<u32*>(target->allocCommand(16))) {
            std::memcpy(light, &mPos.x, 12);
            light[3] = mLightValue;
            prim->mpConstantSlots[cPrim::SLOT_POINT_LIGHT] = light;
            prim->mSlotsChanged = true;
        }
    }
    const auto* state = static_cast<const rEffectList::EntryState*>(mpEntryState);
    if (state != nullptr && state->mpResource[rEffectList::SLOT_TEXTURE0] != nullptr) {
        cResource* third = state->mpResource[rEffectList::SLOT_TEXTURE0 + 2];
        primitiveSelectRecord(*prim, state->mpResource[rEffectList::SLOT_TEXTURE0],
                              state->mpResource[rEffectList::SLOT_TEXTURE0 + 1], third);
        if (third != nullptr && target != nullptr) {
            if (auto* block = static_cast<f32*>(target->allocCommand(16))) {
                std::memcpy(block, state->mThirdTexture, sizeof(state->mThirdTexture));
                block[3] = 0.0f;
                prim->mpConstantSlots[cPrim::SLOT_TEXTURE_PARAMS] = block;
                prim->mSlotsChanged = true;
            }
        }
    }
    drawParticles(draw, *prim);
}
