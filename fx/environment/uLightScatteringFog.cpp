#include "fx/environment/uLightScatteringFog.h"

#include <cmath>
#include <cstring>

#include "core/math/KxColor.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/filter/FilterSlots.h"
#include "fx/filter/uFilter.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawState.h"
#include "render/objects/DrawTexture.h"

KX_DEFINE_CLASS(uLightScatteringFog, uFog, 0);

namespace {

constexpr f32 kScatterEpsilon = 1.1920929e-7f;
constexpr f32 kScatterRayleighPhase = 0.059683103f;  // 3 / (16 pi)
constexpr f32 kScatterMiePhase = 0.07957747f;        // 1 / (4 pi)
constexpr f32 kScatterMieScale = 0.00001f;
constexpr f32 kScatterMieExponent = -0.84f;
constexpr s32 kScatterFloatMode = 2;

// A term that a zero or negative setting made infinite or undefined counts
// as no scattering: the shaders get finite constants.
f32 scatterFinite(f32 value) { return std::isfinite(value) ? value : 0.0f; }

}  // namespace

void uLightScatteringFog::buildPropertyList(KxPropertyList& list) {
    uFog::buildPropertyList(list);
    list.add(KxProperty::field(this, "mRaylieghScattering", KX_PROP_TYPE_VECTOR3, &mRaylieghScattering));
    list.add(KxProperty::field(this, "mMeiScattering", KX_PROP_TYPE_VECTOR3, &mMeiScattering));
    list.add(KxProperty::field(this, "mMeiDirective", KX_PROP_TYPE_F32, &mMeiDirective));
    list.add(KxProperty::field(this, "mDensity", KX_PROP_TYPE_F32, &mDensity));
    list.add(KxProperty::field(this, "mSunColor", KX_PROP_TYPE_VECTOR3, &mSunColor));
    list.add(KxProperty::field(this, "mSunDir", KX_PROP_TYPE_VECTOR3, &mSunDir));
}

void uLightScatteringFog::update() {
    uFog::update();
    const f32 length = std::sqrt(mSunDir.dot(mSunDir));
    if (length >= kScatterEpsilon) mSunDir = KxVector3{mSunDir.x / length, mSunDir.y / length, mSunDir.z / length, 0.0f};
    mSunDir.w = 0.0f;
    mFogBlock[3] = mDensity;
    const f32 g = mMeiDirective, d = mDensity;
    const f32 rayleigh[3] = {mRaylieghScattering.x, mRaylieghScattering.y, mRaylieghScattering.z};
    const f32 mie[3] = {mMeiScattering.x, mMeiScattering.y, mMeiScattering.z};
    const f32 sun[3] = {mSunColor.x, mSunColor.y, mSunColor.z};
    f32* b = mScatterBlock;
    for (u32 i = 0; i < 3; ++i) {
        const f32 r2 = rayleigh[i] * rayleigh[i];
        const f32 betaR = scatterFinite(1.0f / (r2 * r2));
        const f32 betaM = scatterFinite(std::pow(mie[i], kScatterMieExponent) * kScatterMieScale);
        const f32 e = scatterFinite(sun[i] / (betaR + betaM));
        b[i] = -(betaR + betaM);
        b[4 + i] = e * betaR * kScatterRayleighPhase * d;
        b[8 + i] = e * betaM * kScatterMiePhase * (1.0f - g) * (1.0f - g) * d;
        b[12 + i] = e;
    }
    b[3] = -2.0f * g;
    b[7] = 1.0f + g * g;
    b[11] = (1.0f - g) * (1.0f - g);
    b[15] = 0.0f;
    b[16] = mSunDir.x, b[17] = mSunDir.y, b[18] = mSunDir.z;
}

void uLightScatteringFog::apply(cDraw& context) {
    const bool lend = mRenderType == 0 || (mRenderType == 1 && context.getSceneTargetIndex() > RENDER_TYPE1_INDEX);
    context.setShaderObject(SLOT_DIFFUSE_BLEND, SLOT_DIFFUSE_BLEND);
    if (!lend) {
        context.setShaderObject(SLOT_COLOUR, SLOT_COLOUR);
        context.setShaderObject(SLOT_COLOUR2, SLOT_COLOUR);
        return;
    }
    context.setConstants(SCATTER_BLOCK_SLOT, mScatterBlock, SCATTER_BLOCK_WORDS);
    context.setConstants(FOG_BLOCK_SLOT, mFogBlock, FOG_BLOCK_WORDS);
    bindVolumeTextures(context);
    context.setShaderObject(SLOT_COLOUR, SCATTER_COLOUR);
    context.setShaderObject(SLOT_COLOUR2, SCATTER_COLOUR2);
    context.setShaderObject(SLOT_HEIGHT, mHeightVariant);
    context.setShaderObject(SLOT_HEIGHT2, mHeightVariant2);
}

void uLightScatteringFog::draw(cDraw& draw) {
    using namespace nFilterSlots;
    nDraw::Scene* scene = draw.getScene();
    if (scene == nullptr || scene->getReadableDepth() == nullptr) return;
    drawVolumeDepth(draw);
    if (mRenderType == 0 || scene->mpMainTarget == nullptr || !draw.pushState(false)) return;
    draw.setScreenPassRaster();
    draw.setTexture(DEPTH_TEXTURE, scene->getReadableDepth());
    selectPassTarget(draw);
    nDraw::Texture* copy = copyFrameForPass(draw);
    draw.setTechnique(draw.identityOf(FILTER_SHADER), 0);
    bindVolumeTextures(draw);
    draw.setDepthStencilState(uFilter::currentState<nDraw::DepthStencilState>(draw, DEPTH_STATE));
    draw.setRasterizerState(uFilter::currentState<nDraw::RasterizerState>(draw, RASTER_STATE));
    draw.setShaderObject(SLOT_HEIGHT, mHeightVariant);
    draw.setConstants(SCATTER_BLOCK_SLOT, mScatterBlock, SCATTER_BLOCK_WORDS);
    draw.setConstants(FOG_BLOCK_SLOT, mFogBlock, FOG_BLOCK_WORDS);
    draw.setTexture(SOURCE_TEXTURE, copy);
    draw.setBlendFactor(kxDefaultBlendFactor.toWord());
    const cDraw::Rect viewport = draw.getViewport();
    const cDraw::QuadSize size{scene->mpMainTarget->getWidth(), scene->mpMainTarget->getHeight()};
    auto pass = [&](u32 work, u32 blend) {
        draw.setShaderObject(PIXEL_WORK, work);
        draw.setBlendState(uFilter::currentState<nDraw::BlendState>(draw, blend));
        drawScreenQuad(draw, viewport, viewport, size);
    };
    if (!mLegacyMode && scene->getColourMode() != kScatterFloatMode && copy != nullptr) {
        pass(WORK_COPY, BLEND_DEFAULT);
    } else {
        // Extinction blended over the frame, then the in-scattered light.
        u32 in = WORK_IN;
        if (!mLegacyMode) {
            const nDraw::Texture* target = scene->mColorTargets[mRenderType == 1 ? 17 : RENDER_TYPE2_INDEX][0];
            const u32 formatClass = target != nullptr ? (target->getMiscFlags() >> 20) & 0xF : 0;
            in = formatClass != 1 && formatClass != 6 ? WORK_FLOAT_IN : WORK_IN;
        }
        pass(in, BLEND_IN);
        pass(WORK_OUT, BLEND_OUT);
    }
    draw.popState(false);
}
