#include "fx/filter/uGodRaysFilter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/math/KxColor.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/filter/FilterSlots.h"
#include "fx/filter/uRadialBlurFilter.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"

KX_DEFINE_CLASS(uGodRaysFilter, uFilter, 0);

namespace {

constexpr u32 kRaysFormat = 7;       // 8-bit RGBA, unsigned normalised
constexpr u32 kRaysFormatSRGB = 9;   // its sRGB form
constexpr u32 kRaysFormatFloat = 2;  // four 16-bit floats
constexpr u32 kRaysRenderTarget = 2;
constexpr u32 kRaysRelative = 2;
constexpr u32 kRaysPlainWord = 0x408002;
constexpr u32 kRaysLayoutWord = 0x408000;
constexpr u32 kRaysModeNum = 3;
constexpr u32 kRaysVisibilityIndex = 20;
constexpr u32 kRaysVisibilitySort = 2;
constexpr u32 kRaysVisibilityWork = 2118;
constexpr u32 kRaysSamplerLinear = 389;
constexpr f32 kRaysEpsilon = 1.1920929e-7f;
// The plain copies: the filter shader's default work is the projector's,
// so they take a copy work of their own.
constexpr u32 kRaysCopyWork = 2307;

void raysRelease(nDraw::Texture*& texture) {
    if (texture != nullptr) texture->release();
    texture = nullptr;
}

nDraw::Texture* raysPlain(u32 w, u32 h, u32 format, u32 word) {
    // A size of 0 would be refused by the device.
    if (w == 0 || h == 0) return nullptr;
    return nDraw::allocate<nDraw::Texture>(w, h, 1u, 1u, format, kRaysRenderTarget, word,
                                           static_cast<nDraw::Texture*>(nullptr), static_cast<const void*>(nullptr));
}

nDraw::Texture* raysShared(const char* group, const char* name, u32 w, u32 h, u32 format, u32 word) {
    if (w == 0 || h == 0) return nullptr;
    return nDraw::Texture::constructShared(group, name, w, h, 1, 1, format, kRaysRenderTarget, word);
}

f32 raysLength(const KxVector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

KxVector3 raysOf(const KxVector4& v) { return KxVector3{v.x, v.y, v.z, 0.0f}; }

cDraw::QuadSize raysSizeOf(const nDraw::Texture* texture) {
    return texture != nullptr ? cDraw::QuadSize{texture->getWidth(), texture->getHeight()} : cDraw::QuadSize{0, 0};
}

}  // namespace

// ---- cGodRaysParam ----

void cGodRaysParam::setDefaults() {
    mColor = KxVector4{1.0f, 1.0f, 1.0f, 1.0f};
    mDirection = KxVector3{0.0f, 1.0f, 0.0f, 0.0f};
    mPoint = KxVector3{};
    mFlags = 2u | 1u << QUALITY_SHIFT | 3u << ITERATIVE_SHIFT | FLAG_CUTOFF;
    mMaskRadius = 1000.0f;
    mMaskWeight = 1.0f;
    mDecay = 0.9f;
    mThreshold = 0.0f;
    mGamma = 1.0f;
    mDirectionLength = 10000.0f;
    mStartZ = 10000.0f;
    mEndZ = 20000.0f;
    mShadowFactor = 0.0f;
    mScale = 1.0f;
    mShadowThreshold = 1.0f;
    mOcclusionSphereRadius = 0.5f;
    mOcclusionBlurWidthOffset = 1.0f;
    mOcclusionBlurWidthScale = 0.0f;
}

void cGodRaysParam::setupRayTextures(const char* group, u32 w, u32 h, bool srgb) {
    const u32 colour = srgb ? kRaysFormatSRGB : kRaysFormat;
    const bool shadow = has(FLAG_USE_SHADOW);
    const u32 word = shadow ? kRaysRelative : kRaysPlainWord;
    const u32 q = std::min(getQuality(), QUALITY_MAX);
    const u32 s = q + 1;
    const u32 sw = w >> s, sh = h >> s;
    switch (getMode()) {
        case 1:
            mpBlur[0] = raysShared(group, "TempTexture00", sw, sh, shadow ? colour : kRaysFormatFloat, kRaysRelative);
            mpTempTexture = raysShared(group, "TempTexture01", sw, sh, colour, word);
            mpFinal = raysPlain(2 * sw, 2 * sh, colour, kRaysRelative);
            break;
        case 2:
            mpBlur[0] = raysShared(group, "TempTexture00", sw, sh, colour, word);
            mpBlur[1] = raysShared(group, "TempTexture01", sw, sh, colour, word);
            mpTempTexture = raysShared(group, "TempTexture02", sw, sh, colour, word);
            mpFinal = raysPlain(2 * sw, 2 * sh, colour, word);
            break;
        case 0: {
            mpFinal = raysPlain(w / 2, h / 2, colour, word);
            static constexpr u32 layouts[3][2] = {{1024, 1024}, {1024, 512}, {512, 256}};
            const u32 x = layouts[q][0], y = layouts[q][1];
            const u32 layoutWord = shadow ? 0 : kRaysLayoutWord;
            mpTempTexture = raysShared(group, "TempTexture01", x, y, colour, layoutWord);
            for (u32 i = 0; i < BLUR_NUM; ++i) {
                char name[16];
                std::snprintf(name, sizeof(name), "TempTexture0%u", i + 2);
                mpBlur[i] = raysShared(group, name, x, y >> (i + 1), colour, layoutWord);
            }
            break;
        }
        default:
            break;
    }
}

void cGodRaysParam::setupTextures(const cUnit& owner) {
    if (has(FLAG_OCCLUSION)) {
        if (mpOcclusionFactor == nullptr) mpOcclusionFactor = raysPlain(1, 1, kRaysFormat, 0);
    } else {
        raysRelease(mpOcclusionFactor);
    }
    const sRender* render = sRender::getInstance();
    if (render == nullptr) return;
    const u32 w = u32(std::max(render->mScreenSize[0], 0)), h = u32(std::max(render->mScreenSize[1], 0));
    setupRayTextures(owner.getDTI()->getName(), w, h, render->mSRGBEnable);
}

void cGodRaysParam::releaseTextures() {
    for (nDraw::Texture*& texture : mpBlur) raysRelease(texture);
    raysRelease(mpFinal);
    raysRelease(mpTempTexture);
    raysRelease(mpOcclusionFactor);
}

bool cGodRaysParam::hasAllTextures() const {
    for (const nDraw::Texture* texture : mpBlur) {
        if (texture == nullptr) return false;
    }
    return mpFinal != nullptr && mpTempTexture != nullptr && mpOcclusionFactor != nullptr;
}

void cGodRaysParam::copySettings(const cGodRaysParam& from) {
    if (&from == this) return;
    nDraw::Texture* blur[BLUR_NUM];
    std::memcpy(blur, mpBlur, sizeof(blur));
    nDraw::Texture* final = mpFinal;
    nDraw::Texture* temp = mpTempTexture;
    nDraw::Texture* occlusion = mpOcclusionFactor;
    // The block holds plain values and texture pointers only.
    std::memcpy(static_cast<void*>(this), static_cast<const void*>(&from), sizeof(*this));
    std::memcpy(mpBlur, blur, sizeof(blur));
    mpFinal = final;
    mpTempTexture = temp;
    mpOcclusionFactor = occlusion;
}

// ---- uGodRaysFilter ----

uGodRaysFilter::uGodRaysFilter() {
    mPass = 5;
    mPriority = DEFAULT_PRIORITY;
    mScreenLayer = 0;
}

uGodRaysFilter::~uGodRaysFilter() { mParam.releaseTextures(); }

void uGodRaysFilter::setRebuilding(u32 mask, u32 shift, u32 value) {
    const u32 before = mParam.mFlags;
    mParam.setField(shift, mask, value);
    if (mParam.mFlags != before) mRebuild = true;
}

void uGodRaysFilter::setUseShadow(bool on) {
    if (on != getUseShadow()) mRebuild = true;
    mParam.setFlag(cGodRaysParam::FLAG_USE_SHADOW, on);
}

void uGodRaysFilter::setOcclusionBit(u32 flag, bool on) {
    // The visibility texture exists while either bit is on.
    if (on != mParam.has(cGodRaysParam::FLAG_OCCLUSION)) mRebuild = true;
    mParam.setFlag(flag, on);
}

void uGodRaysFilter::buildPropertyList(KxPropertyList& list) {
    uFilter::buildPropertyList(list);
    using T = uGodRaysFilter;
    cGodRaysParam& p = mParam;
    list.add(KxProperty::accessor<&T::getMode, &T::setMode>(this, "mMode", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getQuality, &T::setQuality>(this, "mQuality", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getCutoff, &T::setCutoff>(this, "mCutoff", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getUseLDR, &T::setUseLDR>(this, "mUseLDR", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getUseShadow, &T::setUseShadow>(this, "mUseShadow", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getIterativeNum, &T::setIterativeNum>(this, "mIterativeNum", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getUseGray, &T::setUseGray>(this, "mUseGray", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::field(this, "mDecay", KX_PROP_TYPE_F32, &p.mDecay));
    list.add(KxProperty::field(this, "mScale", KX_PROP_TYPE_F32, &p.mScale));
    list.add(KxProperty::accessor<&T::getUsePoint, &T::setUsePoint>(this, "mUsePoint", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::field(this, "mDirection", KX_PROP_TYPE_VECTOR3, &p.mDirection));
    list.add(KxProperty::field(this, "mDirectionLength", KX_PROP_TYPE_F32, &p.mDirectionLength));
    list.add(KxProperty::field(this, "mPoint", KX_PROP_TYPE_VECTOR3, &p.mPoint));
    list.add(KxProperty::field(this, "mOcclusionSphereRadius", KX_PROP_TYPE_F32, &p.mOcclusionSphereRadius));
    list.add(KxProperty::accessor<&T::getUseOcclusionBlurWidth, &T::setUseOcclusionBlurWidth>(
        this, "mUseOcclusionBlurWidth", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getUseOcclusionAlpha, &T::setUseOcclusionAlpha>(this, "mUseOcclusionAlpha",
                                                                                     KX_PROP_TYPE_BOOL));
    list.add(KxProperty::field(this, "mOcclusionBlurWidthScale", KX_PROP_TYPE_F32, &p.mOcclusionBlurWidthScale));
    list.add(KxProperty::field(this, "mOcclusionBlurWidthOffset", KX_PROP_TYPE_F32, &p.mOcclusionBlurWidthOffset));
    list.add(KxProperty::field(this, "mMaskWeight", KX_PROP_TYPE_F32, &p.mMaskWeight));
    list.add(KxProperty::field(this, "mMaskRadius", KX_PROP_TYPE_F32, &p.mMaskRadius));
    list.add(KxProperty::field(this, "mThreshold", KX_PROP_TYPE_F32, &p.mThreshold));
    list.add(KxProperty::field(this, "mShadowThreshold", KX_PROP_TYPE_F32, &p.mShadowThreshold));
    list.add(KxProperty::field(this, "mStartZ", KX_PROP_TYPE_F32, &p.mStartZ));
    list.add(KxProperty::field(this, "mEndZ", KX_PROP_TYPE_F32, &p.mEndZ));
    list.add(KxProperty::field(this, "mShadowFactor", KX_PROP_TYPE_F32, &p.mShadowFactor));
    list.add(KxProperty::field(this, "mGamma", KX_PROP_TYPE_F32, &p.mGamma));
    constexpr u32 flags = 0x30000;
    list.add(KxProperty::field(this, "mpFinal", KX_PROP_TYPE_CLASSREF, &p.mpFinal, flags));
    list.add(KxProperty::field(this, "mpOcclusionFactor", KX_PROP_TYPE_CLASSREF, &p.mpOcclusionFactor, flags));
    list.add(KxProperty::field(this, "mpTempTexture", KX_PROP_TYPE_CLASSREF, &p.mpTempTexture, flags));
    list.add(KxProperty::fieldArray(this, "mpBlur", KX_PROP_TYPE_CLASSREF, p.mpBlur, cGodRaysParam::BLUR_NUM, flags));
}

void uGodRaysFilter::update() {
    if (!mRebuild) return;
    mParam.releaseTextures();
    mParam.setupTextures(*this);
    mRebuild = false;
}

void uGodRaysFilter::draw(cDraw& draw) {
    if (mRebuild) return;
    drawGodRays(draw, *this, mParam, 1.0f);
}

u32 uGodRaysFilter::compositeWork(f32 gamma) {
    return gamma < 0.99999988f || gamma > 1.0000001f ? WORK_COMPOSITE_GAMMA : WORK_COMPOSITE;
}

void uGodRaysFilter::accumulateSampleWords(const cGodRaysParam& block, u32 i, f32 (&words)[SAMPLE_WORDS]) {
    const u32 n = block.getIterativeNum();
    const f32 base = n != 0 ? 1.0f / (16.0f * f32(n)) : 0.0f;
    for (u32 j = 0; j < 16; ++j) {
        const u32 k = 16 * i + j;
        words[2 * j] = block.mScale * f32(k);
        words[2 * j + 1] = base * std::pow(block.mDecay, f32(k));
    }
}

void uGodRaysFilter::iterateSampleWords(const cGodRaysParam& block, u32 n, f32 (&words)[SAMPLE_WORDS]) {
    const f32 spacing = block.mScale * std::ldexp(1.0f, -s32(n));
    for (u32 k = 0; k < 8; ++k) {
        words[2 * k] = f32(k) * spacing;
        words[2 * k + 1] = 0.125f * std::pow(block.mDecay, f32(k));
    }
}

uGodRaysFilter::Light uGodRaysFilter::placeLight(const cDraw& draw, const cGodRaysParam& block, f32 strength) {
    const KxVector3 camera = raysOf(draw.getCameraPosition());
    Light light{block.mPoint, strength};
    if (block.has(cGodRaysParam::FLAG_USE_POINT)) {
        const f32 d = raysLength(camera - light.mPoint);
        if (d > block.mEndZ) {
            light.mStrength = 0.0f;
        } else if (d > block.mStartZ) {
            light.mStrength = block.mEndZ > block.mStartZ
                                  ? light.mStrength * (block.mEndZ - d) / (block.mEndZ - block.mStartZ)
                                  : 0.0f;
        }
        if (block.has(cGodRaysParam::FLAG_ANGLE)) {
            const f32* world = draw.getInverseViewMatrix();
            const KxVector3 u{world[12] - light.mPoint.x, world[13] - light.mPoint.y, world[14] - light.mPoint.z, 0.0f};
            light.mStrength *= uFilter::calcAngleAttenuation(block.mAngleFloor, block.mAngleStart, block.mAngleEnd,
                                                             block.has(cGodRaysParam::FLAG_ANGLE_BOTH_SIDES),
                                                             block.has(cGodRaysParam::FLAG_ANGLE_USE_MIN),
                                                             block.mLightDir, u);
        }
        if (block.has(cGodRaysParam::FLAG_EDGE)) {
            light.mStrength *= draw.calcScreenEdgeAttenuation(block.mEdgeFloor, block.mEdgeFadeWidth, light.mPoint);
        }
    } else {
        const KxVector3 d = block.mDirection;
        light.mPoint = KxVector3{camera.x - d.x * block.mDirectionLength, camera.y - d.y * block.mDirectionLength,
                                 camera.z - d.z * block.mDirectionLength, 0.0f};
    }
    const u32 mode = block.getMode();
    if (mode == 1 || mode == 2) {
        const KxVector3 v = light.mPoint - camera;
        const f32 length = raysLength(v);
        const KxVector3 look = raysOf(draw.getCameraDirection());
        light.mStrength = length >= kRaysEpsilon ? light.mStrength * v.dot(look) / length : 0.0f;
    }
    return light;
}

namespace {

using T = uGodRaysFilter;

void raysConstants(cDraw& draw, const cGodRaysParam& block, const T::Light& light) {
    const f32* m = draw.getViewProjectionMatrix();
    const KxVector3& p = light.mPoint;
    f32 clip[4];
    for (u32 j = 0; j < 4; ++j) clip[j] = p.x * m[j] + p.y * m[4 + j] + p.z * m[8 + j] + m[12 + j];
    const f32 w = clip[3] >= kRaysEpsilon ? clip[3] : 1.0f;
    const f32 s = light.mStrength * block.mColor.w;
    const f32 words[T::CONSTANT_WORDS] = {(clip[0] / w + 1.0f) * 0.5f,
                                          0.5f - clip[1] / w * 0.5f,
                                          clip[2] / w,
                                          block.mMaskWeight,
                                          p.x,
                                          p.y,
                                          p.z,
                                          block.mMaskRadius,
                                          block.mDecay,
                                          block.mThreshold,
                                          block.getMode() == 2 ? 8.0f : 16.0f * f32(block.getIterativeNum()),
                                          block.mGamma,
                                          s * block.mColor.x,
                                          s * block.mColor.y,
                                          s * block.mColor.z,
                                          light.mStrength * block.mShadowFactor,
                                          block.mShadowThreshold,
                                          block.mOcclusionBlurWidthScale,
                                          block.mOcclusionBlurWidthOffset,
                                          block.has(cGodRaysParam::FLAG_USE_GRAY) ? 1.0f : 0.0f,
                                          block.has(cGodRaysParam::FLAG_USE_SHADOW) ? 1.0f : 0.0f,
                                          0.0f,
                                          0.0f,
                                          0.0f};
    draw.setConstants(T::SLOT_CONSTANTS, words, T::CONSTANT_WORDS);
}

// The 1 x 1 visibility of the sphere round the light from the depth.
void raysVisibilityPass(cDraw& draw, const cGodRaysParam& block, const KxVector3& p, nDraw::Texture* depth,
                        const cDraw::Rect& rect) {
    using namespace nFilterSlots;
    if (!draw.pushState(false)) return;
    draw.setSceneTarget(kRaysVisibilityIndex, true);
    draw.setBasePriority(kRaysVisibilitySort);
    const f32 sphere[4] = {p.x, p.y, p.z, block.mOcclusionSphereRadius};
    draw.setConstants(uRadialBlurFilter::SLOT_SPHERE_BLOCK, sphere, 4);
    draw.setRenderTarget(block.mpOcclusionFactor->getRenderTargetView(0), nullptr, 0);
    f32 mapping[uRadialBlurFilter::MAPPING_BLOCK_WORDS];
    uRadialBlurFilter::mappingWords(rect, depth->getWidth(), depth->getHeight(), mapping);
    draw.setConstants(uRadialBlurFilter::SLOT_MAPPING_BLOCK, mapping, uRadialBlurFilter::MAPPING_BLOCK_WORDS);
    draw.setTexture(uRadialBlurFilter::SLOT_OCCLUSION_DEPTH, depth);
    uFilter::setScreenPassStates(draw, BLEND_DEFAULT, kxDefaultBlendFactor.toWord());
    draw.setTechnique(draw.identityOf(FILTER_SHADER), 0);
    draw.setShaderObject(T::SLOT_VISIBILITY_DEPTH_OPTION, T::SLOT_VISIBILITY_DEPTH_OPTION);
    draw.setShaderObject(PIXEL_WORK, kRaysVisibilityWork);
    draw.setViewport(cDraw::Rect{0, 0, 1, 1});
    draw.drawScreenQuad(cDraw::Rect{0, 0, 1, 1}, cDraw::QuadSize{1, 1});
    draw.popState(false);
}

u32 raysCutoffValue(const cGodRaysParam& block) {
    if (!block.has(cGodRaysParam::FLAG_CUTOFF)) return T::SLOT_CUTOFF;
    const bool weighted = block.mMaskWeight > kRaysEpsilon;
    if (block.has(cGodRaysParam::FLAG_USE_POINT)) return weighted ? T::CUTOFF_POINT : T::CUTOFF_POINT_HARD;
    return weighted ? T::CUTOFF_DIRECTIONAL : T::CUTOFF_DIRECTIONAL_HARD;
}

// One quad into `target` over its whole rectangle from `source` (the whole
// source texture, or the scene rectangle R of the colour target's size).
void raysDraw(cDraw& draw, nDraw::Texture* source, nDraw::Texture* target, const T::RaySource* scene) {
    using namespace nFilterSlots;
    if (target == nullptr) return;
    draw.setTexture(SOURCE_TEXTURE, source);
    draw.setRenderTarget(target->getRenderTargetView(0), nullptr, 0);
    const cDraw::Rect full{0, 0, s32(target->getWidth()), s32(target->getHeight())};
    draw.setViewport(full);
    if (scene != nullptr) {
        draw.drawScreenQuad(scene->mRect, scene->mSize);
    } else {
        draw.drawScreenQuad(full, raysSizeOf(target));
    }
}

void raysBlend(cDraw& draw, u32 slot) {
    draw.setBlendState(uFilter::currentState<nDraw::BlendState>(draw, slot));
}

}  // namespace

void uGodRaysFilter::godRaysAccumulatePass(cDraw& draw, const cGodRaysParam& block, const RaySource& source) {
    using namespace nFilterSlots;
    raysBlend(draw, BLEND_DEFAULT);
    draw.setShaderObject(PIXEL_WORK, WORK_MASK);
    raysDraw(draw, source.mpSource, block.mpTempTexture, &source);
    draw.setShaderObject(PIXEL_WORK, WORK_ACCUMULATE);
    for (u32 i = 0; i < block.getIterativeNum(); ++i) {
        f32 words[SAMPLE_WORDS];
        accumulateSampleWords(block, i, words);
        draw.setConstants(SLOT_SAMPLES, words, SAMPLE_WORDS);
        // Full-size: the ray texture's coordinates are those of the mask.
        draw.setTexture(SOURCE_TEXTURE, block.mpTempTexture);
        if (block.mpBlur[0] != nullptr) {
            draw.setRenderTarget(block.mpBlur[0]->getRenderTargetView(0), nullptr, 0);
            const cDraw::Rect full{0, 0, s32(block.mpBlur[0]->getWidth()), s32(block.mpBlur[0]->getHeight())};
            draw.setViewport(full);
            draw.drawScreenQuad(full, raysSizeOf(block.mpBlur[0]));
        }
        if (i == 0) raysBlend(draw, BLEND_ACCUMULATE);
    }
    raysBlend(draw, BLEND_DEFAULT);
    draw.setShaderObject(PIXEL_WORK, kRaysCopyWork);
    raysDraw(draw, block.mpBlur[0], block.mpFinal, nullptr);
}

void uGodRaysFilter::godRaysIteratePass(cDraw& draw, const cGodRaysParam& block, const RaySource& source) {
    using namespace nFilterSlots;
    raysBlend(draw, BLEND_DEFAULT);
    draw.setShaderObject(PIXEL_WORK, WORK_MASK);
    raysDraw(draw, source.mpSource, block.mpTempTexture, &source);
    draw.setShaderObject(PIXEL_WORK, WORK_ITERATE);
    nDraw::Texture* previous = block.mpTempTexture;
    for (u32 n = block.getIterativeNum(); n-- > 0;) {
        f32 words[SAMPLE_WORDS] = {};
        iterateSampleWords(block, n, words);
        draw.setConstants(SLOT_SAMPLES, words, SAMPLE_WORDS);
        nDraw::Texture* target = block.mpBlur[n & 1];
        raysDraw(draw, previous, target, nullptr);
        previous = target;
    }
    draw.setShaderObject(PIXEL_WORK, kRaysCopyWork);
    raysDraw(draw, previous, block.mpFinal, nullptr);
}

void uGodRaysFilter::godRaysPyramidPass(cDraw& draw, const cGodRaysParam& block, const RaySource& source) {
    using namespace nFilterSlots;
    draw.setShaderObject(PIXEL_WORK, kRaysCopyWork);
    raysBlend(draw, BLEND_DEFAULT);
    raysDraw(draw, source.mpSource, block.mpFinal, &source);
    draw.setShaderObject(PIXEL_WORK, WORK_PYRAMID);
    raysDraw(draw, block.mpFinal, block.mpTempTexture, nullptr);
    draw.setShaderObject(PIXEL_WORK, WORK_PYRAMID_REDUCE);
    nDraw::Texture* previous = block.mpTempTexture;
    for (nDraw::Texture* level : block.mpBlur) {
        raysDraw(draw, previous, level, nullptr);
        previous = level;
    }
    draw.setShaderObject(PIXEL_WORK, kRaysCopyWork);
    raysBlend(draw, BLEND_ADD);
    for (u32 n = cGodRaysParam::BLUR_NUM - 1; n-- > 0;) raysDraw(draw, block.mpBlur[n + 1], block.mpBlur[n], nullptr);
    draw.setShaderObject(PIXEL_WORK, WORK_PYRAMID_BACK);
    raysBlend(draw, BLEND_DEFAULT);
    raysDraw(draw, block.mpBlur[0], block.mpFinal, nullptr);
}

void uGodRaysFilter::drawGodRays(cDraw& draw, const uFilter& owner, const cGodRaysParam& block, f32 strength) {
    using namespace nFilterSlots;
    nDraw::Scene* scene = draw.getScene();
    if (!uFilter::canDrawScreenPass(draw, true) || scene->getHalfReduction() == nullptr) return;
    nDraw::Texture* depth = scene->getReadableDepth();
    if (depth == nullptr || !draw.pushState(false)) return;
    draw.setScreenPassRaster();
    const cDraw::QuadSize bound{draw.getState().mTargets.mWidth, draw.getState().mTargets.mHeight};
    const cDraw::Rect rect = draw.getViewport();

    const Light light = placeLight(draw, block, strength);
    raysConstants(draw, block, light);

    const bool visibility = block.has(cGodRaysParam::FLAG_OCCLUSION) && block.mpOcclusionFactor != nullptr;
    if (visibility) {
        raysVisibilityPass(draw, block, light.mPoint, depth, rect);
        draw.setTexture(SLOT_VISIBILITY_TEXTURE, block.mpOcclusionFactor);
    }
    draw.setShaderObject(SLOT_VISIBILITY_OPTION, visibility ? SLOT_VISIBILITY_OPTION + 1 : SLOT_VISIBILITY_OPTION);
    draw.setShaderObject(SLOT_OCCLUSION_ALPHA, block.has(cGodRaysParam::FLAG_OCCLUSION_ALPHA)
                                                   ? SLOT_OCCLUSION_ALPHA + 1
                                                   : SLOT_OCCLUSION_ALPHA);
    draw.setShaderObject(SLOT_OCCLUSION_WIDTH, block.has(cGodRaysParam::FLAG_OCCLUSION_WIDTH)
                                                   ? SLOT_OCCLUSION_WIDTH + 1
                                                   : SLOT_OCCLUSION_WIDTH);
    const bool ldr = block.has(cGodRaysParam::FLAG_USE_LDR);
    RaySource source{scene->getHalfReduction(), rect, bound};
    if (ldr) {
        owner.applyPass(draw);
        source.mpSource = scene->getSceneCopy(draw.getSceneTargetIndex());
        if (source.mpSource != nullptr) draw.copyTarget(source.mpSource, 0, 0);
    } else {
        draw.setSceneTarget(kRaysVisibilityIndex, true);
        draw.setBasePriority(kRaysVisibilitySort);
    }
    draw.setShaderObject(SLOT_CUTOFF, raysCutoffValue(block));
    draw.setShaderObject(SLOT_GRAY, block.has(cGodRaysParam::FLAG_USE_GRAY) ? SLOT_GRAY + 1 : SLOT_GRAY);
    draw.setTexture(DEPTH_TEXTURE, depth);
    draw.setShaderObject(SOURCE_SAMPLER, kRaysSamplerLinear);
    uFilter::setScreenPassStates(draw, BLEND_DEFAULT, kxDefaultBlendFactor.toWord());
    draw.setTechnique(draw.identityOf(FILTER_SHADER), 0);
    switch (block.getMode()) {
        case 0:
            godRaysPyramidPass(draw, block, source);
            break;
        case 1:
            godRaysAccumulatePass(draw, block, source);
            break;
        case 2:
            godRaysIteratePass(draw, block, source);
            break;
        default:
            break;
    }

    if (ldr) {
        draw.popState(false);
        draw.pushState(false);
        draw.setScreenPassRaster();
    }
    owner.applyPass(draw);
    draw.setTexture(DEPTH_TEXTURE, depth);
    draw.setTexture(SOURCE_TEXTURE, block.mpFinal);
    draw.setDepthStencilState(uFilter::currentState<nDraw::DepthStencilState>(draw, DEPTH_STATE));
    draw.setRasterizerState(uFilter::currentState<nDraw::RasterizerState>(draw, RASTER_STATE));
    draw.setTechnique(draw.identityOf(FILTER_SHADER), 0);
    raysBlend(draw, block.has(cGodRaysParam::FLAG_USE_SHADOW) ? BLEND_SHADOW : BLEND_ADD);
    draw.setShaderObject(PIXEL_WORK, compositeWork(block.mGamma));
    draw.setViewport(rect);
    // Modes without a ray pass have nothing to lay over the frame.
    if (block.getMode() < kRaysModeNum && block.mpFinal != nullptr) {
        draw.drawScreenQuad(cDraw::Rect{0, 0, s32(bound.mWidth), s32(bound.mHeight)}, bound);
    }
    // A pop keeps parameter slots: later draws find their programs only
    // with these back at their defaults.
    for (u32 slot : {PIXEL_WORK, SOURCE_SAMPLER, SLOT_VISIBILITY_OPTION, SLOT_VISIBILITY_DEPTH_OPTION, SLOT_OCCLUSION_ALPHA,
                     SLOT_OCCLUSION_WIDTH, SLOT_GRAY, SLOT_CUTOFF}) {
        draw.setShaderObject(slot, slot);
    }
    draw.popState(false);
}
