#include "fx/screen/uMirage.h"

#include <cmath>
#include <cstring>

#include "app/resource/sResource.h"
#include "app/unit/sUnit.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/environment/uWater.h"
#include "fx/filter/uFilter.h"
#include "fx/screen/ScreenTarget.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawState.h"
#include "render/objects/DrawTexture.h"
#include "render/scene/sScene.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(uMirage, cUnit, 0);

uMirage::ModelDrawHook uMirage::sModelDrawHook = nullptr;

namespace {

constexpr u32 kMirageLoadFlags = 1;
constexpr u32 kMirageColourFormat = 7;
constexpr u32 kMirageDepthFormat = 15;
constexpr u32 kMirageRelative = nDraw::Texture::kFlagScreenRelative;
constexpr u32 kMirageMaskFlags = 0xA0A002;  // the view-format bits with the screen-relative flag
constexpr u32 kMirageClearAll = 0x3F;
constexpr u32 kMirageInnerTarget = 1;
constexpr u32 kMirageInnerPriority = 1;
constexpr u32 kMirageBlurTarget = 22;
constexpr u32 kMirageStrip = 4;
// States.
constexpr u32 kMirageBlend = 399;
constexpr u32 kMirageMaskDepthState = 456;
constexpr u32 kMirageCompositeDepthState = 454;
constexpr u32 kMirageRaster = 463;
constexpr u32 kMirageFullSampleMask = 0xFFFFFFFFu;
// Layouts: x, y, z, u, v for the section and composite quads; the blur's
// x, y, u, v and colour.
constexpr u32 kMirageQuadLayout = 98;
constexpr u32 kMirageQuadStride = 20;
constexpr u32 kMirageBlurLayout = 5;
constexpr u32 kMirageBlurStride = 20;
// Technique passes.
constexpr u32 kMirageCompositePass = 0;
constexpr u32 kMirageSectionPass = 1;
constexpr u32 kMirageHeatPass = 2;
// The heat model: its world rows, the world-transform switch and value.
constexpr u32 kMirageWorldBlock = 381;
constexpr u32 kMirageWorldSwitch = 1347;
constexpr u32 kMirageWorldValue = 1348;
// The section pass: the model clip switch and its mirage value, the mask.
constexpr u32 kMirageClipSwitch = 1570;
constexpr u32 kMirageClipValue = 2691;
constexpr u32 kMirageMaskTexture = 1017;
constexpr u32 kMirageCopyTexture = 1018;
constexpr u32 kMirageRefractionTexture = 1019;
constexpr u32 kMirageNoiseTexture = 1020;
constexpr u32 kMirageSceneDepth = 851;
// The composite's switches: (switch, value when on).
constexpr u32 kMirageRefractionSwitch = 2685;
constexpr u32 kMirageRefractionOn = 2686;
constexpr u32 kMirageMapSwitch = 2683;
constexpr u32 kMirageMapOn = 2684;
constexpr u32 kMirageNoiseSwitch = 2687;
constexpr u32 kMirageNoiseOn = 2688;
constexpr u32 kMirageDepthSwitch = 2689;
constexpr u32 kMirageDepthOn = 2690;
constexpr u32 kMirageBaseSwitch = 2681;
constexpr u32 kMirageHeatSwitch = 2692;
constexpr u32 kMirageHeatOff = 2693;
// The screen filter's blur.
constexpr u32 kMirageBlurPreset = 5;
constexpr u32 kMirageFilterTechnique = 2928;
constexpr u32 kMirageFilterSource = 849;
constexpr u32 kMirageFilterSwitch = 1224;
constexpr u32 kMirageBlurAlongX = 2027;
constexpr u32 kMirageBlurAlongY = 2028;
constexpr u32 kMirageFilterBlock = 506;
constexpr u32 kMirageFilterBlockWords = 68;
constexpr u32 kMirageOpaqueWhite = 0xFFFFFFFFu;
constexpr s32 kMirageNearMax = 32767;
constexpr s32 kMiragePriorityStep = 4096;
// Property attribute words.
constexpr u32 kMirageNotStored = KX_PROP_TRANSIENT | KX_PROP_READONLY;

// A value past 1 wraps to -1 and one below -1 to 1, the excess dropped; a
// value that is not a number becomes 1.
f32 mirageWrap(f32 value) {
    if (value > 1.0f) return -1.0f;
    if (value >= -1.0f) return value;
    return 1.0f;
}

void mirageStates(cDraw& draw, u32 depthState) {
    draw.setBlendState(uFilter::currentState<nDraw::BlendState>(draw, kMirageBlend));
    draw.setBlendFactor(kMirageFullSampleMask);
    draw.setDepthStencilState(uFilter::currentState<nDraw::DepthStencilState>(draw, depthState));
    draw.setStencilReference(0);
    draw.setRasterizerState(uFilter::currentState<nDraw::RasterizerState>(draw, kMirageRaster));
}

// A strip of four x, y, z, u, v vertices at depth z over the clip square.
void mirageQuad(cDraw& draw, f32 z, const f32 (&uv)[4]) {
    const f32 vertices[20] = {-1, 1,  z, uv[0], uv[1], -1, -1, z, uv[0], uv[3],
                              1,  1,  z, uv[2], uv[1], 1,  -1, z, uv[2], uv[3]};
    draw.setStreamLayout(0, draw.identityOf(kMirageQuadLayout));
    draw.setTopology(kMirageStrip);
    draw.beginDraw();
    if (void* memory = draw.allocVertices(4, kMirageQuadStride)) std::memcpy(memory, vertices, sizeof(vertices));
    draw.endDraw();
}

}  // namespace

uMirage::uMirage() {
    setDrawMode(1);
    if (sResource* manager = sResource::getInstance())
        mpNoiseTexture = manager->getResource(&rTexture::DTI, NOISE_TEXTURE, kMirageLoadFlags);
}

uMirage::~uMirage() {
    releaseTargets();
    nScreenTarget::holdResource(mpNoiseTexture, nullptr);
    nScreenTarget::holdResource(mpHeatModel, nullptr);
}

void uMirage::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    using T = uMirage;
    auto field = [&](const char* name, u16 type, void* address, u32 flags = 0) {
        list.add(KxProperty::field(this, name, type, address, flags));
    };
    field("mMinAltitude", KX_PROP_TYPE_F32, &mMinAltitude);
    field("mMinThresholdAltitude", KX_PROP_TYPE_F32, &mMinThresholdAltitude);
    field("mMaxThresholdAltitude", KX_PROP_TYPE_F32, &mMaxThresholdAltitude);
    field("mMaxAltitude", KX_PROP_TYPE_F32, &mMaxAltitude);
    field("mNear", KX_PROP_TYPE_F32, &mNear);
    field("mFar", KX_PROP_TYPE_F32, &mFar);
    field("mRefraction", KX_PROP_TYPE_BOOL, &mRefraction);
    list.add(KxProperty::accessor<&T::getQuality, &T::setQuality>(this, "mQuality", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getType, &T::setType>(this, "mType", KX_PROP_TYPE_U32));
    field("mBlurDispersion", KX_PROP_TYPE_F32, &mBlurDispersion);
    field("mRefractConst", KX_PROP_TYPE_F32, &mRefractConst);
    field("mHeatHeight", KX_PROP_TYPE_F32, &mHeatHeight);
    KxProperty model;
    list.add(KxProperty::initCustom<&T::getHeatModel, &T::setHeatModel>(model, this, "mpHeatModel", "resource", 0));
    field("mHeatModelScl", KX_PROP_TYPE_VECTOR3, &mHeatModelScl);
    field("mHeatModelRot", KX_PROP_TYPE_VECTOR3, &mHeatModelRot);
    field("mHeatModelPos", KX_PROP_TYPE_VECTOR3, &mHeatModelPos);
    field("mNoise", KX_PROP_TYPE_BOOL, &mNoise);
    KxProperty noise;
    list.add(KxProperty::initCustomField(noise, this, "mpNoiseTexture", "resource", &mpNoiseTexture, 0, 1));
    field("mNoiseOffset", KX_PROP_TYPE_VECTOR3, &mNoiseOffset);
    field("mNoiseDir", KX_PROP_TYPE_VECTOR4, &mNoiseDir);
    field("mNoiseSpeed", KX_PROP_TYPE_F32, &mNoiseSpeed);
    field("mNoiseScale", KX_PROP_TYPE_F32, &mNoiseScale);
    field("mBias", KX_PROP_TYPE_F32, &mBias);
    field("mDepthBlend", KX_PROP_TYPE_BOOL, &mDepthBlend);
    field("mDepth", KX_PROP_TYPE_F32, &mDepth);
    field("mpRefractionMap", KX_PROP_TYPE_CLASSREF, &mpRefractionMap, kMirageNotStored);
    field("mpHeatDepth", KX_PROP_TYPE_CLASSREF, &mpHeatDepth, kMirageNotStored);
    field("mCurrentOffset", KX_PROP_TYPE_VECTOR3, &mCurrentOffset, kMirageNotStored);
    field("mDebug", KX_PROP_TYPE_BOOL, &mDebug, KX_PROP_TRANSIENT);
}

void uMirage::setHeatModel(cResource* model) { nScreenTarget::holdResource(mpHeatModel, model); }

// ---- Noise ----

void uMirage::move() {
    if (!mNoise || mpNoiseTexture == nullptr) return;
    if (std::fabs(mNoiseSpeed) > 0.0f) {
        const f32 step = mNoiseSpeed * mDeltaTime;
        mCurrentOffset = {mCurrentOffset.x + mNoiseDir.x * step, mCurrentOffset.y + mNoiseDir.y * step,
                          mCurrentOffset.z + mNoiseDir.z * step, 0.0f};
    } else {
        mCurrentOffset = mNoiseOffset;
    }
    mCurrentOffset = {mirageWrap(mCurrentOffset.x), mirageWrap(mCurrentOffset.y), mirageWrap(mCurrentOffset.z), 0.0f};
}

// ---- Targets ----

u32 uMirage::resolutionDivisor(u32 quality) {
    switch (quality) {
        case 1: return 2;
        case 2: return 4;
        default: return 1;
    }
}

void uMirage::releaseTargets() {
    for (nDraw::Texture** texture : {&mpRefractionMap, &mpDepthTarget, &mpSectionTarget, &mpBlurTarget, &mpHeatDepth})
        nScreenTarget::releaseTarget(*texture);
}

void uMirage::createTargets() {
    const sRender* render = sRender::getInstance();
    if (render == nullptr) return;
    const u32 k = resolutionDivisor(mQuality);
    const u32 w = u32(render->mScreenSize[0]) / k, h = u32(render->mScreenSize[1]) / k;
    using nDraw::kUsageRenderTarget;
    mpRefractionMap = nScreenTarget::createTarget(w, h, kMirageColourFormat, kUsageRenderTarget, kMirageRelative);
    mpDepthTarget = nScreenTarget::createTarget(w, h, kMirageDepthFormat, nDraw::kUsageDepthStencil, kMirageRelative);
    mpSectionTarget = nScreenTarget::createTarget(w, h, kMirageColourFormat, kUsageRenderTarget, kMirageMaskFlags);
    if (mType == TYPE_BLURRED_REFRACTION)
        mpBlurTarget = nScreenTarget::createTarget(w, h, kMirageColourFormat, kUsageRenderTarget, kMirageRelative);
    if (mType == TYPE_HEAT_MODEL)
        mpHeatDepth = nScreenTarget::createTarget(w, h, kMirageColourFormat, kUsageRenderTarget, kMirageMaskFlags);
}

void uMirage::setType(u32 type) {
    if (type == mType) return;
    mType = type;
    if (type > TYPE_HEAT_MODEL) return;
    releaseTargets();
    if (type != TYPE_NONE) createTargets();
}

void uMirage::setQuality(u32 quality) {
    if (quality == mQuality) return;
    mQuality = quality;
    if (mType == TYPE_NONE) return;
    const u32 type = mType;
    mType = TYPE_NONE;
    releaseTargets();
    setType(type);
}

// ---- Draw ----

s32 uMirage::compositePriority(f32 nearDistance) {
    s32 n = 0;
    if (nearDistance >= 1.0f) n = nearDistance >= f32(kMirageNearMax) ? kMirageNearMax : s32(nearDistance);
    return -kMiragePriorityStep * (n + 1);
}

void uMirage::heatModelRows(const KxVector3& k, const KxVector3& rotation, const KxVector3& p, f32 (&rows)[12]) {
    const f32 cX = std::cos(rotation.x), sX = std::sin(rotation.x);
    const f32 cY = std::cos(rotation.y), sY = std::sin(rotation.y);
    const f32 cZ = std::cos(rotation.z), sZ = std::sin(rotation.z);
    const f32 values[12] = {(cY * cZ + sY * sX * sZ) * k.x, (sY * sX * cZ - cY * sZ) * k.y, sY * cX * k.z, p.x,
                            cX * sZ * k.x,                  cX * cZ * k.y,                  -sX * k.z,     p.y,
                            (cY * sX * sZ - sY * cZ) * k.x, (cY * sX * cZ + sY * sZ) * k.y, cY * cX * k.z, p.z};
    std::memcpy(rows, values, sizeof(values));
}

void uMirage::draw(cDraw& draw) {
    if ((draw.getPassMask() & SECTION_PASS_MASK) != 0) return;
    const nDraw::Scene* scene = draw.getScene();
    nDraw::Texture* copy = scene != nullptr ? scene->getSceneCopy(COMPOSITE_SCENE_TARGET) : nullptr;
    if (copy == nullptr) return;
    drawHeatDepth(draw, 0, 1);
    if (mRefraction && mType != TYPE_NONE) drawSection(draw, 0, 1);
    drawComposite(draw, copy);
}

void uMirage::drawHeatDepth(cDraw& draw, u32 sceneTarget, u32 priority) {
    if (mpHeatDepth == nullptr || mpHeatModel == nullptr || mpDepthTarget == nullptr) return;
    const cDraw::Rect viewport = nScreenTarget::scaledViewport(draw, mpHeatDepth);
    draw.setSceneTarget(sceneTarget, false);
    draw.setBasePriority(priority);
    draw.beginBranch(1, "Heat depth");
    draw.setSceneTarget(kMirageInnerTarget, false);
    draw.setBasePriority(kMirageInnerPriority);
    draw.setRenderTarget(nScreenTarget::colourView(mpHeatDepth), nScreenTarget::depthView(mpDepthTarget), 0);
    const f32 red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    draw.clear(kMirageClearAll, red, 1.0f, 0);
    draw.setViewport(viewport);
    mirageStates(draw, kMirageMaskDepthState);
    f32 rows[12];
    heatModelRows(mHeatModelScl, mHeatModelRot, mHeatModelPos, rows);
    draw.setConstants(kMirageWorldBlock, rows, 12);
    draw.bindDefault(kMirageWorldSwitch, kMirageWorldValue);
    draw.setTechnique(draw.identityOf(MIRAGE_TECHNIQUE), kMirageHeatPass);
    if (sModelDrawHook != nullptr) sModelDrawHook(draw, mpHeatModel);
    draw.endBranch();
}

void uMirage::drawSection(cDraw& draw, u32 sceneTarget, u32 priority) {
    if (mpRefractionMap == nullptr || mpDepthTarget == nullptr || mpSectionTarget == nullptr) return;
    const cDraw::Rect viewport = nScreenTarget::scaledViewport(draw, mpRefractionMap);
    draw.setSceneTarget(sceneTarget, false);
    draw.setBasePriority(priority);
    draw.beginBranch(SECTION_PASS_MASK, "Mirage Section");
    draw.setSceneTarget(kMirageInnerTarget, false);
    draw.setBasePriority(kMirageInnerPriority);
    if (sScene* scenes = sScene::getInstance()) scenes->applyFog(draw, 1);
    // The section mask: where the effect's quad lies in front of the scene.
    draw.setRenderTarget(nScreenTarget::colourView(mpSectionTarget), nScreenTarget::depthView(mpDepthTarget), 0);
    const f32 red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    draw.clear(kMirageClearAll, red, 1.0f, 0);
    draw.setViewport(viewport);
    mirageStates(draw, kMirageMaskDepthState);
    draw.setTechnique(draw.identityOf(MIRAGE_TECHNIQUE), kMirageSectionPass);
    const f32 origin[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    mirageQuad(draw, mNear, origin);
    // The refraction map, drawn by the units of this pass over that mask.
    draw.setRenderTarget(nScreenTarget::colourView(mpRefractionMap), nScreenTarget::depthView(mpDepthTarget), 0);
    const f32 white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    draw.clear(kMirageClearAll, white, 1.0f, 0);
    draw.setViewport(viewport);
    draw.bindDefault(kMirageClipSwitch, kMirageClipValue);
    draw.setTexture(kMirageMaskTexture, mpSectionTarget);
    if (sUnit* units = sUnit::getInstance()) units->draw(draw);
    draw.setSceneTarget(kMirageBlurTarget, false);
    draw.setBasePriority(kMirageInnerPriority);
    if (mType == TYPE_BLURRED_REFRACTION) blurRefractionMap(draw, mpRefractionMap);
    draw.endBranch();
}

void uMirage::blurRefractionMap(cDraw& draw, nDraw::Texture* map) {
    if (map == nullptr || mpBlurTarget == nullptr) return;
    f32 weights[BLUR_TAPS];
    uWater::blurWeights(mBlurDispersion, weights);
    const cDraw::Rect viewport = draw.getViewport();
    const f32 w = f32(map->getWidth()), h = f32(map->getHeight());
    const f32 rect[4] = {f32(viewport.mLeft) / w, f32(viewport.mTop) / h, f32(viewport.mRight) / w,
                         f32(viewport.mBottom) / h};
    const struct {
        nDraw::Texture *source, *target;
        u32 direction;
        f32 texel;
    } passes[2] = {{map, mpBlurTarget, kMirageBlurAlongX, 1.0f / w}, {mpBlurTarget, map, kMirageBlurAlongY, 1.0f / h}};
    for (const auto& pass : passes) {
        draw.setRenderTarget(nScreenTarget::colourView(pass.target), nullptr, 0);
        draw.setViewport(viewport);
        draw.setStatePreset(kMirageBlurPreset);
        draw.setStreamLayout(0, draw.identityOf(kMirageBlurLayout));
        draw.setTechnique(draw.identityOf(kMirageFilterTechnique), 0);
        draw.setTexture(kMirageFilterSource, pass.source);
        draw.bindDefault(kMirageFilterSwitch, pass.direction);
        if (f32* block = draw.setConstantBuffer(kMirageFilterBlock, true, kMirageFilterBlockWords)) {
            std::memcpy(block, rect, sizeof(rect));
            for (u32 i = 0; i < BLUR_TAPS; ++i) {
                block[4 + 4 * i] = (f32(i) - 2.0f) * pass.texel;
                block[48 + 4 * i] = weights[i];
            }
        }
        struct {
            f32 x, y, u, v;
            u32 colour;
        } const vertices[4] = {{-1, 1, rect[0], rect[1], kMirageOpaqueWhite},
                               {-1, -1, rect[0], rect[3], kMirageOpaqueWhite},
                               {1, 1, rect[2], rect[1], kMirageOpaqueWhite},
                               {1, -1, rect[2], rect[3], kMirageOpaqueWhite}};
        static_assert(sizeof(vertices) == 4 * kMirageBlurStride);
        draw.setTopology(kMirageStrip);
        draw.beginDraw();
        if (void* memory = draw.allocVertices(4, kMirageBlurStride)) std::memcpy(memory, vertices, sizeof(vertices));
        draw.endDraw();
    }
}

void uMirage::bindCompositeOptions(cDraw& draw) {
    const f32 range[6] = {mNear, mFar, mMinAltitude, mMinThresholdAltitude, mMaxThresholdAltitude, mMaxAltitude};
    draw.setConstants(RANGE_BLOCK, range, 6);
    if (mRefraction) {
        const f32 refraction[2] = {mRefractConst, mHeatHeight};
        draw.setConstants(REFRACTION_BLOCK, refraction, 2);
        draw.bindDefault(kMirageRefractionSwitch, kMirageRefractionOn);
        draw.bindDefault(kMirageMapSwitch, mpRefractionMap != nullptr ? kMirageMapOn : kMirageMapSwitch);
    } else {
        draw.bindDefault(kMirageRefractionSwitch, kMirageRefractionSwitch);
        draw.bindDefault(kMirageMapSwitch, kMirageMapSwitch);
    }
    nDraw::Texture* noise = nScreenTarget::resourceTexture(mpNoiseTexture);
    if (mNoise && noise != nullptr) {
        const f32 words[5] = {mCurrentOffset.x, mCurrentOffset.y, mCurrentOffset.z, mNoiseScale, mBias};
        draw.setConstants(NOISE_BLOCK, words, 5);
        draw.setTexture(kMirageNoiseTexture, noise);
        draw.bindDefault(kMirageNoiseSwitch, kMirageNoiseOn);
    } else {
        draw.bindDefault(kMirageNoiseSwitch, kMirageNoiseSwitch);
    }
    if (mDepthBlend) {
        draw.setConstants(DEPTH_BLOCK, &mDepth, 1);
        draw.bindDefault(kMirageDepthSwitch, kMirageDepthOn);
    } else {
        draw.bindDefault(kMirageDepthSwitch, kMirageDepthSwitch);
    }
    draw.bindDefault(kMirageBaseSwitch, kMirageBaseSwitch);
    if (mType == TYPE_HEAT_MODEL) {
        draw.bindDefault(kMirageHeatSwitch, kMirageHeatSwitch);
        draw.setTexture(kMirageMaskTexture, mpHeatDepth);
    } else {
        draw.bindDefault(kMirageHeatSwitch, kMirageHeatOff);
        draw.setTexture(kMirageMaskTexture, mpDepthTarget);
    }
}

void uMirage::drawComposite(cDraw& draw, nDraw::Texture* copy) {
    draw.setSceneTarget(COMPOSITE_SCENE_TARGET, false);
    // Nearer effects draw later; the value wraps into the 27-bit field.
    draw.setBasePriority(u32(compositePriority(mNear)));
    const cDraw::Rect viewport = draw.getViewport();
    draw.copyTarget(copy, 0, 0);
    // The composite's switches share their numbers with other passes' own:
    // they are kept to this draw.
    draw.pushState(true);
    mirageStates(draw, kMirageCompositeDepthState);
    bindCompositeOptions(draw);
    draw.setTexture(kMirageCopyTexture, copy);
    // The scene point behind each pixel, for the altitude band and the
    // distance range.
    const nDraw::Scene* scene = draw.getScene();
    draw.setTexture(kMirageSceneDepth, scene != nullptr ? scene->getReadableDepth() : nullptr);
    if (mType != TYPE_NONE) draw.setTexture(kMirageRefractionTexture, mpRefractionMap);
    draw.setTechnique(draw.identityOf(MIRAGE_TECHNIQUE), kMirageCompositePass);
    const f32 w = f32(copy->getWidth()), h = f32(copy->getHeight());
    const f32 uv[4] = {f32(viewport.mLeft) / w, f32(viewport.mTop) / h, f32(viewport.mRight) / w,
                       f32(viewport.mBottom) / h};
    mirageQuad(draw, mNear, uv);
    draw.popState(true);
}
