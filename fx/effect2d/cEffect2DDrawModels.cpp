// The drawing of 2D model particles: the entry's model drawn per particle
// through a look-at camera over the viewport, by the model services the game
// sets at start-up (no services: nothing is drawn).
#include <cmath>

#include "fx/effect/EffectModelServices.h"
#include "fx/effect/uEffect.h"
#include "fx/effect2d/Effect2DDrawKeys.h"
#include "fx/effect2d/Effect2DRecords.h"
#include "fx/effect2d/cEffect2DEmitter.h"
#include "fx/effect2d/rEffect2D.h"
#include "fx/effect2d/uEffect2D.h"
#include "fx/particle/ParticleKindMath.h"
#include "render/device/cDraw.h"

namespace {

// Into -1..1 by whole turns; values from data past the conversion are 0.
f32 modelWrapScroll(f32 v) {
    if (!(std::fabs(v) < 8388608.0f)) return 0.0f;
    if (v > 1.0f) return v - (f32(s32(v)) + 1.0f);
    if (v < -1.0f) return v + (f32(s32(-v)) + 1.0f);
    return v;
}

}  // namespace

void cEffect2DEmitter::drawModels(cDraw& draw, cPrim& prim, u32 alpha, u32 pass, const cEffect2DScratch& scratch) {
    (void)scratch;
    const cEffectModelServices& services = uEffect::sModelServices;
    cResource* model = mpEntryState != nullptr ? mpEntryState->mpResource : nullptr;
    const s32 priority = drawPriority(mIndex, mpOwner != nullptr ? mpOwner->mDrawPriority : 0);
    if (model == nullptr || priority < 0 || services.beginModelCamera == nullptr || services.drawModelPartWithCamera == nullptr ||
        services.endModelCamera == nullptr || services.primitiveCount == nullptr)
        return;
    const KxVector4 origin = getScreenOrigin(draw);
    if (origin.w < 0.0f) return;
    const u32 parts = services.primitiveCount(model);
    const cEffect2DScreenScale scale = getScreenScale(draw);
    const cDraw::Rect view = draw.getViewport();
    const KxVector2 half{0.5f * f32(view.mRight - view.mLeft), 0.5f * f32(view.mBottom - view.mTop)};
    const f32 t = mpOwner != nullptr ? mpOwner->mTimeInterpolationRate : 1.0f;
    const cModelCameraSetup camera{{0.0f, 0.0f, -500.0f}, 1.0f, 1000.0f, 45.0f};
    const cModelScreenRect rect{view.mLeft, view.mTop, view.mRight, view.mBottom};
    bool begun = false;
    for (cEffect2DParticle* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        __builtin_prefetch(node->mpNext);
        auto& p = static_cast<cEffect2DModel&>(*node);
        // The entry a curve or the frame step chose is bounded by the model's.
        if (p.mFrameIndex < 0 || u32(p.mFrameIndex) >= parts) continue;
        const cEffect2DKeys keys(p, t);
        s32 factor = keys.at8(p.mFactor);
        const u32 color = effect2DPassColor(keys.color(p.mColor[keys.mPrev], p.mColor[keys.mCur]), alpha, pass, factor);
        if ((color >> 24) == 0) continue;
        if (!begun) services.beginModelCamera(prim, draw, model, camera), begun = true;
        const KxVector2 at = keys.pos(p.mPos);
        f32 rotation[3], size[3];
        for (u32 a = 0; a < 3; ++a) {
            rotation[a] = p.mRotation[keys.mPrev][a] + (p.mRotation[keys.mCur][a] - p.mRotation[keys.mPrev][a]) * t;
            const f32 s0 = p.mScale[keys.mPrev][a] * p.mScale[keys.mPrev][3];
            const f32 s1 = p.mScale[keys.mCur][a] * p.mScale[keys.mCur][3];
            size[a] = (s0 + (s1 - s0) * t) * scale.mSize;
        }
        const KxVector3 position{origin.x + at.x * scale.mPos.x - half.x, origin.y + at.y * scale.mPos.y - half.y, 0.0f, 0.0f};
        const KxMatrix44 world = effect2DModelMatrix(KxVector3{rotation[0], rotation[1], rotation[2], 0.0f},
                                                     KxVector3{size[0], size[1], size[2], 0.0f}, position, p.mModelWord >> 8 & 0xF);
        cLayerUvList uvs;
        if (p.mScrollAt != 0) {
            const auto* scroll = reinterpret_cast<const f32*>(p.bytes() + p.mScrollAt);
            uvs.mUv[0][0] = modelWrapScroll(scroll[0]), uvs.mUv[0][1] = modelWrapScroll(scroll[1]);
            uvs.mCount = 1;
        }
        cModelPartDraw part{};
        part.mPart = u32(p.mFrameIndex);
        part.mpWorld = &world.m[0][0];
        part.mColor = color;
        part.mFactor = u32(std::max(factor, 0));
        part.mStateWord = passWord(p, pass);
        part.mDepthFade = u32(p.mDrawParam) & 0xFF;
        part.mShading = 1.0f;
        part.mpUvs = &uvs;
        services.drawModelPartWithCamera(prim, draw, rect, part);
    }
    if (begun) services.endModelCamera(prim, draw);
}
