// The primitive-model draw slot: the builder of the kind and draw type, the
// particle's state at the draw instant, its texture rectangle and the
// emission of one quad.
#include <cstring>

#include "fx/effect/rEffectAnim.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/generators/PrimModelMesh.h"

namespace {

constexpr u32 kPrimLightBit = 1u << 7;
constexpr u32 kPrimOwnerLightBits = 1u << 11 | 1u << 27;

}  // namespace

s32 primGradientWeight(u32 mode, s32 x, s32 nb, s32 g) {
    if (x == 0) return 0;
    // A zero divisor gives the nearer end: the writers never reach one
    // inside the checked band range.
    const auto ratio = [](s32 num, s32 den) { return den != 0 ? num * 256 / den : 256; };
    switch (mode) {
        case 0: return 0;
        case 1: return x < nb ? ratio(x, nb) : 256;
        case 2:
            if (x == nb) return 0;
            if (x < g) return ratio(x, g);
            if (x > g) return ratio(nb - x, nb - g);
            return 256;
        case 3: return x > g ? ratio(x - g, nb - g) : 0;
        case 4: return x < g ? ratio(x, g) : 256;
        default: return 256;
    }
}

u32 primGradientColor(u32 a, u32 b, s32 t) {
    u32 out = 0;
    for (u32 shift = 0; shift < 32; shift += 8) {
        const s32 ca = s32(a >> shift & 0xFFu), cb = s32(b >> shift & 0xFFu);
        out |= (u32(ca + ((t * (cb - ca)) >> 8)) & 0xFFu) << shift;
    }
    return out;
}

cPrimFaceWriter::cPrimFaceWriter(cParticleQuadTarget& target, const cPrimQuadStamp& stamp)
    : mTarget(target), mStamp(stamp) {
    mKindFactor = u64(billboardPackKindValue(stamp.mVertexParam) | u32(u16(u32(stamp.mFactor))) << 16) << 32;
    // Bytes 24-31: the light bytes (zero unless lit) and the pattern byte.
    mLight = u64(u8(billboardPackPattern(stamp.mPattern))) << 56;
    if (stamp.mLit) {
        for (u32 i = 0; i < 7; ++i) mLight |= u64(u8(stamp.mLight[i])) << (8 * i);
    }
}

bool primEmitQuad(cParticleQuadTarget& target, const cPrimCorner (&c)[4], bool turned, const cPrimQuadStamp& stamp) {
    return cPrimFaceWriter(target, stamp).quad(c, turned);
}

bool primEmitTriangle(cParticleQuadTarget& target, const cPrimCorner& a, const cPrimCorner& b, const cPrimCorner& c,
                      const cPrimQuadStamp& stamp) {
    return cPrimFaceWriter(target, stamp).triangle(a, b, c);
}

cPrimQuadStamp primQuadStamp(const cParticleGeneratorPrimModel& g, const cPrimModelRecord& p,
                             const PrimDrawState& state, bool textured, u32 recordIndex) {
    cPrimQuadStamp stamp;
    const u32 renderFlags = billboardGeneratorFlags(p);
    const u32 type = textured && (renderFlags & kPrimOwnerLightBits) == kPrimOwnerLightBits ? 19u : 3u;
    stamp.mStateWord = g.primStateWord(p, type, textured ? recordIndex : 0);
    stamp.mIndexCount = !textured || type == 19 ? 6 : 4;
    stamp.mTriangleIndexCount = !textured ? 6 : type == 19 ? 3 : 4;
    stamp.mVertexParam = state.mVertexParam;
    stamp.mFactor = state.mFactor;
    stamp.mPattern = billboardPatternNumber(p);
    stamp.mTextured = textured;
    stamp.mLit = textured && (renderFlags & kPrimLightBit) != 0;
    return stamp;
}

u64 cParticleGeneratorPrimModel::primStateWord(const cPrimModelRecord& p, u32 type, u32 recordIndex) const {
    const u32 low = (billboardDrawFlags(p) & ~0x03FF001Fu) | (recordIndex & 0x3FFu) << 16 | (type & 0x1Fu);
    return u64(low) | u64(billboardGeneratorFlags(p) | kPolygonVertexLayout) << 32;
}

bool cParticleGeneratorPrimModel::meshRange(cMeshRange& out) const {
    const cEffectBlock& k = mDrawParam;
    out.mCount = k.u16At(PRIM_KIND_SEGMENT_COUNT);
    out.mFirst = k.u16At(PRIM_KIND_FIRST_SEGMENT);
    out.mLast = k.u16At(PRIM_KIND_LAST_SEGMENT);
    out.mBands = k.u16At(PRIM_KIND_BAND_COUNT);
    out.mFirstBand = k.u16At(PRIM_KIND_FIRST_BAND);
    out.mLastBand = k.u16At(PRIM_KIND_LAST_BAND);
    // Empty ranges, zero counts and ranges past the counts draw nothing.
    return out.mCount > 0 && out.mBands > 0 && out.mFirst <= out.mLast && out.mFirstBand <= out.mLastBand &&
           out.mLast < out.mCount && out.mLastBand < out.mBands;
}

bool cParticleGeneratorPrimModel::lerpParticleState(const cPrimModelRecord& p, PrimDrawState& out, f32 x, s32 ix,
                                                    s32 fade) const {
    const u32 c = billboardCurrentSlot(p), q = billboardPreviousSlot(p);
    const u32 a = billboardBlendColor(p.mColors[q][0], p.mColors[c][0], ix, fade);
    const u32 b = billboardBlendColor(p.mColors[q][1], p.mColors[c][1], ix, fade);
    if ((a >> 24) == 0 && (b >> 24) == 0) return false;
    out.mColorA = a;
    out.mColorB = b;
    out.mFactor = billboardBlendFixed(s32(p.mFactor88[q]), s32(p.mFactor88[c]), ix);
    for (u32 n = 0; n < 4; ++n) out.mShape[n] = p.mShape[q][n] + (p.mShape[c][n] - p.mShape[q][n]) * x;
    return true;
}

KxVector3 cParticleGeneratorPrimModel::lerpParticleScale(const cPrimModelRecord& p, f32 x) const {
    const u32 c = billboardCurrentSlot(p), q = billboardPreviousSlot(p);
    const KxVector3 from = p.mScale[q] * p.mGrowth[q];
    KxVector3 out = from + (p.mScale[c] * p.mGrowth[c] - from) * x;
    out.w = 0.0f;
    return out;
}

bool cParticleGeneratorPrimModel::getPatternCell(const cPrimModelRecord& p, const rEffectAnim* anim, f32 x,
                                                 cParticlePatternFrameRecord& out) const {
    const u32 c = billboardCurrentSlot(p), q = billboardPreviousSlot(p);
    bool found = false;
    return particlePatternEntryForDraw(anim, p.mPattern, p.mPatternFrame[q], p.mPatternFrame[c], x, out, found) &&
           found;
}

bool cParticleGeneratorPrimModel::getParticleUvRect(const cPrimModelRecord& p, f32 (&out)[8], bool& drawn) const {
    f32 u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
    drawn = true;
    if ((p.mFlags & cParticleNodeBase::FLAG_EMITTED) != 0) {
        const auto* anim =
            static_cast<const rEffectAnim*>(particleEntryResource(mpEntry, rEffectList::SLOT_ANIMATION));
        cParticlePatternFrameRecord cell{};
        // A frame the image lacks skips the particle; no image, the whole texture.
        if (anim != nullptr && !getPatternCell(p, anim, mSubFrame, cell)) {
            drawn = false;
            return false;
        }
        if (anim != nullptr) u0 = cell.mLeftU, v0 = cell.mTopV, u1 = cell.mRightU, v1 = cell.mBottomV;
    } else if (const f32* area = p.scrollArea()) {
        f32 scroll[2];
        particlePolygonUvScroll(scroll, area, billboardCurrentSlot(p), mSubFrame);
        u0 = scroll[0], v0 = scroll[1], u1 = u0 + 1.0f, v1 = v0 + 1.0f;
    }
    const u32 flags = p.mPattern.mFlags;
    if ((flags & 1u << 8) != 0) std::swap(u0, u1);
    if ((flags & 1u << 9) != 0) std::swap(v0, v1);
    if ((flags & 1u << 12) == 0) {
        const f32 rect[8] = {u0, v0, u1, v0, u0, v1, u1, v1};
        std::memcpy(out, rect, sizeof(rect));
        return false;
    }
    const f32 rect[8] = {u1, v0, u1, v1, u0, v0, u0, v1};
    std::memcpy(out, rect, sizeof(rect));
    return true;
}

void cParticleGeneratorPrimModel::draw(cDraw& draw) {
    drawWith(draw, billboardViewFactor(*this), mpEffect != nullptr ? mpEffect->getDrawTempBuffer() : nullptr);
}

void cParticleGeneratorPrimModel::drawWith(cDraw& draw, s32 alpha, u8* scratch) {
    // The owner's scratch must hold what the writers put there.
    if (scratch == nullptr || mpEffect == nullptr || scratchBytes() > mpEffect->getRequiredTempBuffer()) return;
    const bool unfaded = mDrawType == PRIM_DRAW_UNFADED;
    switch (mPrimitiveKindNo) {
        case PRIM_RING: unfaded ? drawRingUnfaded(draw, alpha, scratch) : drawRing(draw, alpha, scratch); break;
        case PRIM_TEXTURED_RING:
            unfaded ? drawTexturedRingUnfaded(draw, alpha, scratch) : drawTexturedRing(draw, alpha, scratch);
            break;
        case PRIM_SPHERE: unfaded ? drawSpheresUnfaded(draw, alpha, scratch) : drawSpheres(draw, alpha, scratch); break;
        case PRIM_TEXTURED_SPHERE:
            if (mProjectionFlag != 0) {
                unfaded ? drawProjectedSpheresUnfaded(draw, alpha, scratch) : drawProjectedSpheres(draw, alpha, scratch);
            } else {
                unfaded ? drawTexturedSpheresUnfaded(draw, alpha, scratch) : drawTexturedSpheres(draw, alpha, scratch);
            }
            break;
        case PRIM_SHEET: unfaded ? drawSheetsUnfaded(draw, alpha, scratch) : drawSheets(draw, alpha, scratch); break;
        case PRIM_TEXTURED_SHEET:
            unfaded ? drawTexturedSheetsUnfaded(draw, alpha, scratch) : drawTexturedSheets(draw, alpha, scratch);
            break;
        default: break;
    }
}
