#include "fx/particle/cParticleGeneratorLensFlare.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "fx/effect/EffectHelpers.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/ParticleKindRoutines.h"
#include "fx/particle/effectRandomTables.h"
#include "fx/particle/generators/BillboardDraw.h"
#include "fx/particle/generators/BillboardVertices.h"
#include "fx/particle/generators/PolygonQuads.h"
#include "fx/particle/generators/cParticleGeneratorBillboard.h"
#include "render/device/cDraw.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/sPrimitive.h"

KX_DEFINE_CLASS(cParticleGeneratorLensFlare, cParticleGenerator, 0);

namespace {

constexpr u32 kFlareCurveDriven = 1u << 21;
constexpr u32 kFlareTextureIdMask = 0x7FFu;
constexpr u32 kFlareLayoutBit = 1u << 22;
constexpr u32 kFlareParamsBit = 1u << 31;
constexpr u32 kFlareFadeParamsBit = 1u << 1;
constexpr u32 kFlareDirectionFree = 6;
constexpr f32 kFlareShortest = 1.1920929e-7f;

u32 flareSlot(const cParticleNodeBase& p) { return (p.mFlags & cParticleNodeBase::FLAG_CURRENT_SLOT) != 0 ? 1 : 0; }
u32 flareOther(const cParticleNodeBase& p) { return (p.mFlags & cParticleNodeBase::FLAG_PREVIOUS_SLOT) != 0 ? 1 : 0; }

// The pattern-flag form (bits 8, 9, 12) of the texture word's flips.
u32 flareFlipBits(u32 textureWord) {
    return (textureWord >> 12 & 1u) << 26 | (textureWord >> 13 & 1u) << 27 | (textureWord >> 14 & 1u) << 28;
}

s32 flareEdgeFade(f32 outside, u32 margin, s32 alpha) {
    if (!(outside > 0.0f)) return alpha;
    if (outside >= f32(margin)) return 0;
    const s32 k = particleTruncate((1.0f - outside / f32(margin)) * 256.0f);
    return s32(s64(alpha) * k >> 8);
}

f32 flareOutside(f32 v, f32 extent) { return v < 0.0f ? -v : (v > extent ? v - extent : 0.0f); }

}  // namespace

// ---- The draw's arithmetic ----

s32 lensFlareEdgeAlpha(f32 x, f32 y, f32 width, f32 height, u32 margin, s32 alpha) {
    alpha = flareEdgeFade(flareOutside(x, width), margin, alpha);
    return flareEdgeFade(flareOutside(y, height), margin, alpha);
}

f32 lensFlareViewportFactor(f32 width, f32 height, f32 referenceWidth, f32 referenceHeight) {
    if ((width == referenceWidth && height == referenceHeight) || !(referenceWidth > 0.0f) ||
        !(referenceHeight > 0.0f)) {
        return 1.0f;
    }
    return std::min(height / referenceHeight, width / referenceWidth);
}

void lensFlareElementCentre(f32 (&out)[2], f32 sx, f32 sy, f32 width, f32 height, f32 along) {
    out[0] = along * (width - sx) + sx * (1.0f - along);
    out[1] = along * (height - sy) + sy * (1.0f - along);
}

u16 lensFlareAngle(const cLensFlareElement& element, f32 distance) {
    return billboardPackRotation12(distance * element.mRotationPerDistance + element.mRotation);
}

u32 lensFlarePrimitiveWord(u32 particleWord, u32 textureParam, u32 recordIndex) {
    u32 word = particleWord;
    if ((textureParam & kFlareTextureIdMask) != 0) word = (word & ~(kFlareTextureIdMask << 5)) | (textureParam & kFlareTextureIdMask) << 5;
    word = (word & ~0x03FF001Fu) | (recordIndex & 0x3FFu) << 16;
    return word | cParticleGeneratorLensFlare::PRIMITIVE_KIND;
}

// ---- Binding and particles ----

bool cParticleGeneratorLensFlare::bindListEntry(uEffect* owner, u32 index, u16 generatorNo) {
    if (!cParticleGenerator::bindListEntry(owner, index, generatorNo)) return false;
    const u32 n = getElementCount();
    // A flare of no elements draws nothing: the entry is refused.
    if (n == 0 || !mDrawParam.holds(0, FLARE_KIND_ELEMENTS + u64(n) * FLARE_ELEMENT_BYTES)) return false;
    // A scroll block the entry names but does not hold refuses it.
    const u32 scroll = getScrollBlock();
    if (scroll != 0 && !mDrawParam.holds(scroll, 64)) return false;
    const u32 extra = ((n * 8 + 15) & ~15u) + (scroll != 0 ? u32(FLARE_SCROLL_AREA_BYTES) : 0u);
    return computeBufferLayout(sizeof(cLensFlareRecord), extra, NODE_FORM_BASE);
}

u32 cParticleGeneratorLensFlare::getScrollBlock() const {
    const u64 at = FLARE_KIND_ELEMENTS + u64(getElementCount()) * FLARE_ELEMENT_BYTES;
    return mDrawParam.holds(at, 2) ? mDrawParam.u16At(u32(at)) : 0;
}

void cParticleGeneratorLensFlare::start() {
    cParticleGenerator::start();
    mDrawType = DRAW_FLARE;
    // The offset's axis type into bits 20-23 and its rotation order into 16-19.
    const u32 word = mDrawParam.u16At(FLARE_KIND_ELEMENT_WORD);
    mFlags2 = (mFlags2 & ~0x00FF0000u) | (word >> 8 & 0xFu) << 20 | (word >> 12 & 0xFu) << 16;
    if ((mFlags2 >> 24 & 0xFu) != kFlareDirectionFree) mState |= STATE_NO_MOTION;
}

void cParticleGeneratorLensFlare::translate(const KxVector3& v) {
    cParticleGenerator::translate(v);
    translateParticles(v);
}

cLensFlareElement cParticleGeneratorLensFlare::getElement(u32 i) const {
    cLensFlareElement e{};
    const u32 at = FLARE_KIND_ELEMENTS + i * FLARE_ELEMENT_BYTES;
    if (i < getElementCount() && mDrawParam.holds(at, sizeof(e))) std::memcpy(&e, mDrawParam.data() + at, sizeof(e));
    return e;
}

u32* cParticleGeneratorLensFlare::elementColors(const cParticleNodeBase& node, u32 slot) const {
    auto* base = reinterpret_cast<u8*>(const_cast<cParticleNodeBase*>(&node)) + mNodeBytes;
    return reinterpret_cast<u32*>(base) + (slot & 1u) * getElementCount();
}

KxVector3 cParticleGeneratorLensFlare::lightOffset(const cLensFlareRecord& p) const {
    KxVector3 offset{};
    if (const cEffectCurve* curve = mDrawParam.curve(FLARE_KIND_OFFSET_CURVE, cEffectCurve::VECTOR_KEY)) {
        KxVector4 value{};
        particleEvalVectorCurve(&value, curve, curveTime(curve, p.mAge), p.mCurveRandom);
        offset = {value.x, value.y, value.z, 0.0f};
    } else {
        const auto range = [this, &p](u32 axis) {
            const u32 at = FLARE_KIND_OFFSET_RANGE + 8 * axis;
            return mDrawParam.f32At(at) + p.mCurveRandom[axis] * mDrawParam.f32At(at + 4);
        };
        offset = {range(0), range(1), range(2), 0.0f};
    }
    KxVector3 turned;
    effectRotateAxis(turned, offset, mFlags2 >> 16 & 0xFu, mFlags2 >> 20 & 0xFu);
    return turned;
}

KxVector3 cParticleGeneratorLensFlare::placeOffset(const KxVector3& v) const {
    const auto& m = mMatrix.m;
    return {v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0] + m[3][0], v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1] + m[3][1],
            v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2] + m[3][2], 0.0f};
}

void cParticleGeneratorLensFlare::fillElementColors(cLensFlareRecord& p, u32 slot) {
    u32* colors = elementColors(p, slot);
    for (u32 i = 0; i < getElementCount(); ++i) colors[i] = getElement(i).mColor;
}

void cParticleGeneratorLensFlare::runColorHook(cLensFlareRecord& p) {
    if (!billboardOwnerColorHooked(*this)) return;
    const u32 c = flareSlot(p);
    mpEffect->adjustParticleColors(this, elementColors(p, c), getElementCount(), &p.mColor[c]);
}

bool cParticleGeneratorLensFlare::initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) {
    if (!cParticleGenerator::initParticle(node, spawn)) return false;
    auto& p = *static_cast<cLensFlareRecord*>(node);
    const u32 textureWord = mDrawParam.u16At(FLARE_KIND_TEXTURE_WORD);
    p.mPrimitiveWord[0] = (textureWord & kFlareTextureIdMask) << 5 | flareFlipBits(textureWord);
    p.mPrimitiveWord[1] = mFrameFlags;
    // Three draws with a curve or without: the ranges take them in turn.
    for (f32& r : p.mCurveRandom) r = effectRandomFloat(mRandomCounter2);
    if (mDrawParam.curve(FLARE_KIND_OFFSET_CURVE, cEffectCurve::VECTOR_KEY) != nullptr) p.mMode |= kFlareCurveDriven;
    // The scroll area follows the two element-colour arrays.
    p.mScrollOffset = 0;
    if (const u32 scroll = getScrollBlock(); scroll != 0) {
        const u32 area = mNodeBytes + ((getElementCount() * 8 + 15) & ~15u);
        initParticleUvScroll(&p, scroll, area);
        p.mScrollOffset = u16(area);
    }
    p.mOffset[0] = p.mOffset[1] = lightOffset(p);
    p.mPos[0] = p.mPos[1] = placeOffset(p.mOffset[0]);
    p.mAlpha[0] = p.mAlpha[1] = getFadeValue(node);
    p.mSize[0] = p.mSize[1] = initParticleGrowth(node, 0.0f) * mUniformScale;
    p.mColor[0] = p.mColor[1] = 0xFFFFFFFFu;
    const u32 c = flareSlot(p);
    fillElementColors(p, c);
    runColorHook(p);
    p.mColor[c ^ 1u] = p.mColor[c];
    std::memcpy(elementColors(p, c ^ 1u), elementColors(p, c), getElementCount() * sizeof(u32));
    return (node->mFlags & cParticleNodeBase::FLAG_IN_USE) != 0;
}

bool cParticleGeneratorLensFlare::updateParticle(cLensFlareRecord& p) {
    const u32 c = flareSlot(p);
    updateParticleFactor(&p);
    if ((p.mMode & (NODE_GROWTH_RATE | NODE_GROWTH_CURVE)) != 0 && !updateParticleGrowth(&p, 0.0f)) return false;
    p.mSize[c] = p.mGrowth[c] * mUniformScale;
    p.mAlpha[c] = getFadeValue(&p);
    p.mColor[c] = p.mColor[flareOther(p)];
    if (p.mScrollOffset != 0) {
        // An area or block that no longer fits the record ends the particle.
        const u32 scroll = getScrollBlock();
        if (scroll == 0 || u32(p.mScrollOffset) + FLARE_SCROLL_AREA_BYTES > mNodeStride || !mDrawParam.holds(scroll, 64)) {
            return false;
        }
        updateParticleUvScroll(&p, scroll, p.mScrollOffset);
    }
    if ((p.mMode & kFlareCurveDriven) != 0) p.mOffset[c] = lightOffset(p);
    else p.mOffset[c] = p.mOffset[flareOther(p)];
    p.mPos[c] = placeOffset(p.mOffset[c]);
    if (billboardOwnerColorHooked(*this)) {
        fillElementColors(p, c);
        runColorHook(p);
    } else {
        std::memcpy(elementColors(p, c), elementColors(p, flareOther(p)), getElementCount() * sizeof(u32));
    }
    return true;
}

bool cParticleGeneratorLensFlare::updateParticles() {
    return billboardUpdateWith(*this, true, [this](cParticleNodeBase* n) {
        return updateParticle(*static_cast<cLensFlareRecord*>(n));
    });
}

// ---- Drawing ----

void cParticleGeneratorLensFlare::draw(cDraw& draw) {
    u8 fade[48];
    if (!getFadeParams(fade, mDrawParam.holds(FLARE_KIND_FADE, 48) ? mDrawParam.data() + FLARE_KIND_FADE : nullptr)) {
        return;
    }
    sPrimitive* primitives = sPrimitive::getInstance();
    cPrim* prim = primitives != nullptr ? primitives->beginPrimitive(draw, mPrimitiveKind, mpEffect) : nullptr;
    if (prim == nullptr) return;
    s32 priority = setupDrawState(draw, *prim);
    if (priority < 0) return;
    priority = priority == 32767 ? 0 : std::min(priority, 32766);
    const u32 level = getLodLevel(draw);
    selectSingleTexture(*prim);
    KxVector3 view;
    copyViewPosition(view, draw);
    const s32 alpha = billboardViewFactor(*this);
    for (const cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        if (!billboardSlotDrawn(node->mIndex, level)) continue;
        drawParticle(draw, *prim, *static_cast<const cLensFlareRecord*>(node), alpha, priority, fade, view);
    }
}

void cParticleGeneratorLensFlare::pushParams(cDraw& draw, cPrim& prim, const KxVector3& light,
                                             const u8 (&fade)[48]) const {
    auto* block = static_cast<cLensFlareParams*>(draw.allocCommand(sizeof(cLensFlareParams)));
    if (block == nullptr) return;
    block->mLight[0] = light.x, block->mLight[1] = light.y, block->mLight[2] = light.z;
    block->mFadeValue = cParticleFadeParams::read(fade).mRecordValue;
    for (u32 i = 0; i < 4; ++i) block->mShader[i] = mDrawParam.f32At(FLARE_KIND_SHADER_PARAMS + 4 * i);
    prim.mpParams[1] = block;
    prim.markParamsChanged();
}

void cParticleGeneratorLensFlare::scrollTexels(const cLensFlareRecord& p, u16 w, u16 h, u16 (&out)[2]) const {
    out[0] = out[1] = 0;
    if (p.mScrollOffset == 0 || u32(p.mScrollOffset) + FLARE_SCROLL_AREA_BYTES > mNodeStride) return;
    f32 area[4];
    std::memcpy(area, reinterpret_cast<const u8*>(&p) + p.mScrollOffset, sizeof(area));
    f32 scroll[2];
    particlePolygonUvScroll(scroll, area, flareSlot(p), mSubFrame);
    // Texels carry no fraction: the frame moves by whole texels.
    out[0] = u16(std::lround(scroll[0] * f32(w)));
    out[1] = u16(std::lround(scroll[1] * f32(h)));
}

namespace {

// What the elements of one particle share.
struct cFlareDrawn {
    f32 mScreen[2];
    f32 mViewport[2];
    f32 mDistance;
    f32 mSize;
    s32 mAlpha;  // 0-256
    u32 mWordHigh;
};

// The frame's texel rectangle; frames outside the animation's data take
// frame 0 of their set, then of set 0.
bool flareRect(const cParticleGenerator& g, u32 set, u32 frame, u16 (&rect)[4]) {
    return billboardPatternRect(g, set, frame, rect) || billboardPatternRect(g, set, 0, rect) ||
           billboardPatternRect(g, 0, 0, rect);
}

}  // namespace

void cParticleGeneratorLensFlare::drawParticle(cDraw& draw, cPrim& prim, const cLensFlareRecord& p, s32 alpha,
                                               s32 priority, const u8 (&fade)[48], const KxVector3& view) {
    const u32 c = flareSlot(p), q = flareOther(p);
    const f32 f = mSubFrame;
    const s32 k = s32(mSubFrame256);
    const KxVector3 light = p.mPos[q] + (p.mPos[c] - p.mPos[q]) * f;
    KxVector3 toward = view - light;
    const f32 distance = toward.length();
    if (distance >= kFlareShortest) toward = toward * (1.0f / distance);
    KxVector4 screen;
    draw.projectToScreen(screen, light);
    if (screen.w < 0.0f) return;
    const cDraw::Rect viewport = draw.getViewport();
    cFlareDrawn d{};
    d.mViewport[0] = f32(viewport.mRight - viewport.mLeft), d.mViewport[1] = f32(viewport.mBottom - viewport.mTop);
    d.mScreen[0] = screen.x, d.mScreen[1] = screen.y;
    const u32 margin = mDrawParam.u16At(FLARE_KIND_FADE_MARGIN);
    s32 a = lensFlareEdgeAlpha(screen.x, screen.y, d.mViewport[0], d.mViewport[1], margin, alpha);
    if (a == 0) return;
    const u32 color = billboardBlendColor(p.mColor[q], p.mColor[c], k, 256);
    const cParticleFadeParams params = cParticleFadeParams::read(fade);
    const KxVector4 direction = getFadeDirection(f);
    a = particleFadeFactor(params, distance, toward, KxVector3{direction.x, direction.y, direction.z, 0.0f}, a);
    const f32 alphaKey = p.mAlpha[q] + (p.mAlpha[c] - p.mAlpha[q]) * f;
    const s32 scaled = particleTruncate(f32(color >> 24) * f32(a) * alphaKey);
    if (scaled < 256) return;
    // An opaque particle keeps the elements' alpha as it stands.
    d.mAlpha = (scaled >> 8) + (scaled >> 15);
    const sEffect* effects = sEffect::getInstance();
    const u32 viewportNo = draw.getViewportNumber();
    const f32 viewScale = effects != nullptr ? effects->mLensFlareScale[viewportNo < 8 ? viewportNo : 0] : 1.0f;
    const f32 factor = effects != nullptr ? lensFlareViewportFactor(d.mViewport[0], d.mViewport[1],
                                                                    f32(effects->mDefaultScreenSize[0]),
                                                                    f32(effects->mDefaultScreenSize[1]))
                                          : 1.0f;
    d.mSize = (p.mSize[q] + (p.mSize[c] - p.mSize[q]) * f) * viewScale * factor;
    d.mDistance = distance;
    const bool withParams = (params.mFlags & kFlareFadeParamsBit) != 0;
    if (withParams) pushParams(draw, prim, light, fade);
    d.mWordHigh = p.mPrimitiveWord[1] | kFlareLayoutBit | (withParams ? kFlareParamsBit : 0u);
    const u32* previous = elementColors(p, q);
    const u32* current = elementColors(p, c);
    for (u32 i = 0; i < getElementCount(); ++i) {
        const cLensFlareElement e = getElement(i);
        const u32 blended = billboardBlendColor(previous[i], current[i], k, d.mAlpha);
        if ((blended >> 24) == 0) continue;
        u16 rect[4];
        if (!flareRect(*this, e.mFrame & 0xFFu, e.mFrame >> 8 & 0xFFu, rect)) continue;
        u8* out = primitiveBufferAlloc(*prim.mpBuffer, 4 * sizeof(cLensFlareVertex));
        if (out == nullptr) return;
        cLensFlareVertex common{};
        f32 centre[2];
        lensFlareElementCentre(centre, d.mScreen[0], d.mScreen[1], d.mViewport[0], d.mViewport[1], e.mPosition);
        common.mPosition[0] = centre[0], common.mPosition[1] = centre[1];
        common.mColor = blended;
        common.mKindValue = billboardPackKindValue(0);
        common.mFactor = 256;
        common.mSize = billboardPackSize(d.mSize * e.mScale);
        common.mAngle = lensFlareAngle(e, d.mDistance);
        common.mShading = s8(u8((e.mShading & 0xFFu) - 128u));
        common.mConstant = 16;
        u16 shift[2];
        scrollTexels(p, rect[2], rect[3], shift);
        const cBillboardCornerTexels texels =
            billboardCornerTexels(u16(rect[0] + shift[0]), u16(rect[1] + shift[1]), rect[2], rect[3], p.mPrimitiveWord[0]);
        const cBillboardCornerOffsets corners = billboardCornerOffsets(rect[2], rect[3], true, e.mPivot[0], e.mPivot[1]);
        auto* vertices = reinterpret_cast<cLensFlareVertex*>(out);
        for (u32 v = 0; v < 4; ++v) {
            vertices[v] = common;
            vertices[v].mU = texels.mU[v], vertices[v].mV = texels.mV[v];
            vertices[v].mCornerX = s8(u8((v & 1u) != 0 ? corners.mRight : corners.mLeft));
            vertices[v].mCornerY = s8(u8((v & 2u) != 0 ? corners.mBottom : corners.mTop));
        }
        prim.mpBuffer->commit();
        const u64 word = u64(lensFlarePrimitiveWord(p.mPrimitiveWord[0], e.mFrame >> 16, prim.mRecordIndex)) |
                         u64(d.mWordHigh) << 32;
        primitiveAddTag(prim, word, primitiveSortKey(prim, priority), out, 4, 6);
    }
}
