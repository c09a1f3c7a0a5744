// The model generator's draws (types 5 and 30): one batch per draw binds the
// entry's model, its lights and the generator's shader range, then every
// visible particle draws its part of the model at its own world matrix,
// colour, factor and texture-layer offsets.
#include <cmath>
#include <cstring>

#include "fx/effect/EffectHelpers.h"
#include "fx/effect/EffectModelServices.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/ParticleKindMath.h"
#include "fx/particle/ParticleOrientation.h"
#include "fx/particle/generators/BillboardDraw.h"
#include "fx/particle/generators/BillboardRecords.h"
#include "fx/particle/generators/BillboardVertices.h"
#include "fx/particle/generators/cParticleGeneratorModel.h"
#include "render/primitive/sPrimitive.h"

namespace {

constexpr f32 kModelMinLength = 1.0f / 8388608.0f;  // 2^-23
constexpr u32 kModelFadeBlockAt = 62;

const cEffectModelServices& services() { return uEffect::sModelServices; }

KxVector3 lerp3(const KxVector3& a, const KxVector3& b, f32 u) {
    KxVector3 out = a + (b - a) * u;
    out.w = 0.0f;
    return out;
}

// The camera's second row, normalised over four components when long enough.
KxVector3 cameraUp(const KxMatrix44& frame) {
    const KxVector4 row{frame.m[1][0], frame.m[1][1], frame.m[1][2], frame.m[1][3]};
    const f32 length = row.length();
    KxVector3 up{row.x, row.y, row.z, 0.0f};
    return length >= kModelMinLength ? up * (1.0f / length) : up;
}

// Row 3 pushed along the view ray by `d`: the ray (p - c3.xyz, 1 - c3.w),
// normalised when long enough.
void pushAlongViewRay(KxMatrix44& w, const KxMatrix44& camera, const KxVector3& p, f32 d) {
    f32 ray[4] = {p.x - camera.m[3][0], p.y - camera.m[3][1], p.z - camera.m[3][2], 1.0f - camera.m[3][3]};
    const f32 length = std::sqrt(ray[0] * ray[0] + ray[1] * ray[1] + ray[2] * ray[2] + ray[3] * ray[3]);
    for (f32& r : ray) r = length >= kModelMinLength ? r / length : r;
    for (u32 k = 0; k < 4; ++k) w.m[3][k] += ray[k] * d;
}

}  // namespace

u32 cParticleGeneratorModel::lerpParticleColor(const cModelRecord& p) const {
    return billboardBlendColor(p.mColor[billboardPreviousSlot(p)], p.mColor[billboardCurrentSlot(p)],
                               s32(mSubFrame256), 256);
}

KxVector3 cParticleGeneratorModel::lerpParticlePosition(const cModelRecord& p) const {
    return lerp3(p.mPos[billboardPreviousSlot(p)], p.mPos[billboardCurrentSlot(p)], mSubFrame);
}

KxVector3 cParticleGeneratorModel::lerpParticleScale(const cModelRecord& p) const {
    const u32 c = billboardCurrentSlot(p), q = billboardPreviousSlot(p);
    return lerp3(p.mSize[q] * p.mGrowth[q], p.mSize[c] * p.mGrowth[c], mSubFrame);
}

void cParticleGeneratorModel::lerpParticleRange(const cModelRecord& p, f32 (&out)[2]) const {
    const u32 c = billboardCurrentSlot(p), q = billboardPreviousSlot(p);
    for (u32 k = 0; k < 2; ++k) out[k] = p.mRange[q][k] + (p.mRange[c][k] - p.mRange[q][k]) * mSubFrame;
}

cModelBatchSetup cParticleGeneratorModel::modelBatchSetup() const {
    const cEffectBlock& k = mDrawParam;
    cModelBatchSetup setup{};
    setup.mLightAt = {mMatrix.m[3][0], mMatrix.m[3][1], mMatrix.m[3][2], k.f32At(MODEL_KIND_LIGHT_RADIUS)};
    setup.mLightGroup = k.u32At(8);
    setup.mDepthBias = modelPriorityBias(0, k.s32At(MODEL_KIND_PRIORITY));
    const u32 mode = k.u32At(MODEL_KIND_RANGE_MODE) & 0xFu;
    if (mode != 0) {
        const ModelShaderRange range =
            makeModelShaderRange(mode, k.f32At(MODEL_KIND_RANGE_LOW), k.f32At(MODEL_KIND_RANGE_HIGH));
        setup.mRangeMode = range.mMode, setup.mRange[0] = range.mLow, setup.mRange[1] = range.mHigh;
    }
    return setup;
}

void cParticleGeneratorModel::setupModelBatch(cDraw& draw, cPrim& prim) {
    // The batch parameter record and the lighting point.
    setupDrawState(draw, prim);
    if (services().beginModel != nullptr) services().beginModel(prim, draw, getModel(), modelBatchSetup());
}

void cParticleGeneratorModel::draw(cDraw& draw) { drawWith(draw, billboardViewFactor(*this)); }

void cParticleGeneratorModel::drawWith(cDraw& draw, s32 viewAlpha) {
    if (mDrawType == MODEL_DRAW_UNFADED) drawModels(draw, viewAlpha);
    else if (mDrawType == MODEL_DRAW_FADED) drawModelsFaded(draw, viewAlpha);
}

void cParticleGeneratorModel::drawModels(cDraw& draw, s32 viewAlpha) { drawModelsWith(draw, viewAlpha, false); }

void cParticleGeneratorModel::drawModelsFaded(cDraw& draw, s32 viewAlpha) {
    // An entry without a fade block draws unfaded.
    drawModelsWith(draw, viewAlpha, mDrawParam.u16At(kModelFadeBlockAt) != 0);
}

void cParticleGeneratorModel::drawModelsWith(cDraw& draw, s32 viewAlpha, bool faded) {
    cBillboardFade fade;
    if (faded && !billboardBeginFade(*this, fade)) return;
    sPrimitive* primitives = sPrimitive::getInstance();
    cPrim* prim = primitives != nullptr ? primitives->beginPrimitive(draw, mPrimitiveKind, mpEffect) : nullptr;
    if (prim == nullptr) return;
    const u32 level = getLodLevel(draw);
    const cModelRecord* first = nullptr;
    for (const cParticleNodeBase* n = mpLiveHead; n != nullptr && first == nullptr; n = n->mpNext) {
        if (billboardSlotDrawn(n->mIndex, level)) first = static_cast<const cModelRecord*>(n);
    }
    if (first == nullptr) return;
    setupModelBatch(draw, *prim);
    if (faded) {
        billboardFadeAfterSetup(*this, draw, viewAlpha, fade);
        if (!fade.mPerParticle && fade.mGenerator == 0) return;
    }
    const bool oriented = (mDrawParam.u32At(MODEL_KIND_AXES) >> 8 & 0xFu) != 0;
    const bool uvs = (first->mPatternMask & 0xFu) != 0 || first->mUvScrollOffset != 0;
    const cBillboardFade* f = faded ? &fade : nullptr;
    if (faded) {
        if (oriented) uvs ? drawParticles<true, true, true>(draw, *prim, viewAlpha, level, f)
                          : drawParticles<true, true, false>(draw, *prim, viewAlpha, level, f);
        else uvs ? drawParticles<true, false, true>(draw, *prim, viewAlpha, level, f)
                 : drawParticles<true, false, false>(draw, *prim, viewAlpha, level, f);
    } else {
        if (oriented) uvs ? drawParticles<false, true, true>(draw, *prim, viewAlpha, level, f)
                          : drawParticles<false, true, false>(draw, *prim, viewAlpha, level, f);
        else uvs ? drawParticles<false, false, true>(draw, *prim, viewAlpha, level, f)
                 : drawParticles<false, false, false>(draw, *prim, viewAlpha, level, f);
    }
}

template <bool Faded, bool Oriented, bool Uvs>
void cParticleGeneratorModel::drawParticles(cDraw& draw, cPrim& prim, s32 viewAlpha, u32 level,
                                            const cBillboardFade* fade) {
    const cEffectBlock& k = mDrawParam;
    const cEffectModelServices& s = services();
    if (s.drawModelPart == nullptr) return;
    KxMatrix44 camera, frame;
    copyCameraMatrix(camera, draw);
    frame = camera;
    const u32 mode = k.u32At(MODEL_KIND_AXES) >> 8 & 0xFu;
    const u32 flags = k.u32At(MODEL_KIND_FLAGS);
    const f32 depthOffset = k.f32At(MODEL_KIND_DEPTH_OFFSET) * mUniformScale;
    KxVector3 up{};
    if (Oriented) {
        up = cameraUp(camera);
        particleAlignFrameAxis(frame, mode);
    }
    // Per-particle fade needs the fade-direction blocks; without them the
    // particles draw at the view alpha.
    const bool perParticle = Faded && fade->mPerParticle;
    const bool fadeEach = perParticle && mExtra48Bytes != 0;
    const bool ranged = k.curve(MODEL_KIND_RANGE_CURVE, cEffectCurve::FLOAT_KEY) != nullptr;
    const u32 rangeMode = k.u32At(MODEL_KIND_RANGE_MODE) & 0xFu;
    const rEffectAnim* anim = Uvs ? getPattern() : nullptr;
    const s32 t = s32(mSubFrame256);
    for (const cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        if (!billboardSlotDrawn(node->mIndex, level)) continue;
        const auto& p = *static_cast<const cModelRecord*>(node);
        const KxVector3 pos = lerpParticlePosition(p);
        s32 b = viewAlpha;
        if (Faded) {
            b = fadeEach ? billboardParticleFade(*this, *fade, p, pos, viewAlpha)
                         : perParticle ? viewAlpha : fade->mGenerator;
            if (b == 0) continue;
        }
        const u32 c = billboardCurrentSlot(p), q = billboardPreviousSlot(p);
        const u32 color = billboardBlendColor(p.mColor[q], p.mColor[c], t, b);
        if ((color >> 24) == 0) continue;
        if (Faded && fade->mRecord) billboardFadeRecord(prim, *fade, pos);
        KxMatrix44 m;
        buildModelParticleMatrix(m, p.mFlags & 0xFFFFu, lerp3(p.mRotation[q], p.mRotation[c], mSubFrame),
                                 lerp3(p.mDirection[q], p.mDirection[c], mSubFrame), lerpParticleScale(p));
        if (Oriented) {
            if ((flags & MODEL_FLAG_ORIENT_EACH) != 0) {
                particleOrientFrame(frame, pos, up, mode);
                m = m * frame;
            } else if (mode == 13) {
                particleOrientFrameInModel(frame, mMatrix, pos);
                m = m * frame;
            } else if ((flags & MODEL_FLAG_FRAME_FIRST) != 0) {
                m = frame * m;
            } else {
                m = m * frame;
            }
        }
        m.m[3][0] = pos.x, m.m[3][1] = pos.y, m.m[3][2] = pos.z, m.m[3][3] = 1.0f;
        if ((flags & MODEL_FLAG_DEPTH_OFFSET) != 0) pushAlongViewRay(m, camera, pos, depthOffset);
        cLayerUvList uvList;
        if (Uvs) {
            const cLayerUvSource source{&p,          &p.mPattern,      p.mPatternFrame, p.mPatternMask & 0xFu,
                                        p.mUvScrollOffset, p.mLayerOffset, p.mPartWord};
            particleCollectLayerUvs(source, uvList, anim, mSubFrame);
        }
        if (ranged && s.setModelRange != nullptr) {
            f32 angles[2];
            lerpParticleRange(p, angles);
            const ModelShaderRange range = makeModelAngleRange(rangeMode, angles[0], angles[1]);
            s.setModelRange(prim, draw, range.mMode, range.mLow, range.mHigh);
        }
        f32 world[16];
        std::memcpy(world, m.m, sizeof(world));
        cModelPartDraw part{};
        part.mPart = p.partIndex();
        part.mpWorld = world;
        part.mColor = color;
        part.mFactor = u32(billboardBlendFixed(s32(p.mFactor88[q]), s32(p.mFactor88[c]), t));
        part.mStateWord = u64(billboardDrawFlags(p)) | u64(billboardGeneratorFlags(p)) << 32;
        part.mDepthFade = p.mFlags >> 16 & 0xFFu;
        part.mShading = p.mShading;
        part.mpUvs = &uvList;
        s.drawModelPart(prim, draw, part);
    }
}
