#include "fx/filter/uRadialBlurFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/resource/sResource.h"
#include "core/math/KxColor.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/filter/FilterSlots.h"
#include "fx/filter/uBlurFilter.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawState.h"
#include "render/objects/DrawTexture.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(uRadialBlurFilter, uFilter, 0);

namespace {

constexpr u32 kRadialRenderTarget = 2;
constexpr u32 kRadialLinearFlags = 0x20000002u;
// Formats of the linear copy in the order they are tried, with the
// capability bit that offers each: 10:10:10:2, 11:11:10 float, RGBA16 float.
constexpr u32 kRadialLinearFormats[3][2] = {{6, 0x4}, {38, 0x8}, {2, 0x2}};
constexpr u32 kRadialFormatR32F = 14;
constexpr s32 kRadialFloatColourMode = 2;
// The copy whose size the blur's texture coordinates refer to.
constexpr u32 kRadialSizeCopyIndex = 24;
constexpr f32 kRadialEpsilon = 1.1920929e-7f;

// The fade of `value` between `start` and `end`: x kept up to start, 0
// beyond end, falling linearly between (0 when the range is empty).
f32 radialFade(f32 x, f32 value, f32 start, f32 end) {
    if (value > end) return 0.0f;
    if (value > start) return end > start ? x * (end - value) / (end - start) : 0.0f;
    return x;
}

KxVector3 radialNormalised(const KxVector3& v) {
    const f32 length = std::sqrt(v.dot(v));
    return length >= kRadialEpsilon ? KxVector3{v.x / length, v.y / length, v.z / length, 0.0f} : v;
}

nDraw::Texture* radialDrawTexture(cResource* resource) {
    if (resource == nullptr || !resource->isKindOf(&rTexture::DTI)) return nullptr;
    return static_cast<rTexture*>(resource)->getTexture();
}

void radialRelease(nDraw::Texture*& texture) {
    if (texture != nullptr) texture->release();
    texture = nullptr;
}

cDraw::QuadSize radialSizeOf(const nDraw::Texture& texture) {
    return cDraw::QuadSize{texture.getWidth(), texture.getHeight()};
}

}  // namespace

// ---- cRadialBlurParam ----

void cRadialBlurParam::setDefaults() {
    mCenter = KxVector4{0.5f, 0.5f, 0.0f, 0.0f};
    mWPos = KxVector3{};
    mColor = KxVector4{1.0f, 1.0f, 1.0f, 1.0f};
    lt[0] = lt[1] = 0.0f;
    rb[0] = rb[1] = 1.0f;
    mMode = 0;
    mSamples = SAMPLE_MAX;
    mBlendStateType = 0;
    mUseMaskRect = true;
    mBlurStart = 1.0f;
    mBlurWidth = -0.1f;
    mBrightThreshold = 0.0f;
    mStartZ = 0.0f;
    mEndZ = 10000.0f;
    mStartH = mStartW = 0.5f;
    mEndH = mEndW = 1.0f;
    mMaskScale = 1.0f;
    mUseAngleAttenuation = false;
    mFlags = 0;
    mOcclusionSphereRadius = 1.0f;
    mOcclusionBlurWidthOffset = 1.0f;
    mOcclusionBlurWidthScale = 0.0f;
}

void cRadialBlurParam::createTextures(const cUnit& owner) {
    radialRelease(mpLinearRTexture);
    radialRelease(mpOcclusionFactor);
    const sRender* render = sRender::getInstance();
    if (render == nullptr) return;
    const char* group = owner.getDTI()->getName();
    const nDraw::Scene* primary = render->mpPrimaryScene;
    const bool floatColour = primary != nullptr && primary->mHDRMode == kRadialFloatColourMode;
    if (!floatColour && render->mSRGBEnable) {
        const u32 offered = render->getAdapterCaps().mFormatSupport;
        const u32 w = u32(std::max(render->mScreenSize[0], 0)), h = u32(std::max(render->mScreenSize[1], 0));
        for (const auto& format : kRadialLinearFormats) {
            if ((offered & format[1]) == 0) continue;
            mpLinearRTexture = nDraw::Texture::constructShared(group, "mpLinearRTexture", w, h, 1, 1, format[0],
                                                               kRadialRenderTarget, kRadialLinearFlags);
            break;
        }
    }
    mpOcclusionFactor =
        nDraw::Texture::constructShared(group, "OcclusionFactor", 1, 1, 1, 1, kRadialFormatR32F, kRadialRenderTarget, 0);
}

void cRadialBlurParam::releaseTextures() {
    radialRelease(mpOcclusionFactor);
    radialRelease(mpLinearRTexture);
    setMaskTexture(nullptr);
}

bool cRadialBlurParam::hasAllTextures() const { return mpOcclusionFactor != nullptr; }

void cRadialBlurParam::copySettings(const cRadialBlurParam& other) {
    if (&other == this) return;
    nDraw::Texture* occlusion = mpOcclusionFactor;
    nDraw::Texture* linear = mpLinearRTexture;
    cResource* mask = mpMaskTexture;
    // Every plain field at once; the references are put back and the mask
    // taken through the resource manager.
    mpOcclusionFactor = mpLinearRTexture = nullptr;
    mpMaskTexture = nullptr;
    mCenter = other.mCenter;
    mWPos = other.mWPos;
    mColor = other.mColor;
    std::memcpy(lt, other.lt, sizeof(lt));
    std::memcpy(rb, other.rb, sizeof(rb));
    mMode = other.mMode;
    mSamples = other.mSamples;
    mBlendStateType = other.mBlendStateType;
    mUseMaskRect = other.mUseMaskRect;
    mBlurStart = other.mBlurStart;
    mBlurWidth = other.mBlurWidth;
    mBrightThreshold = other.mBrightThreshold;
    mStartZ = other.mStartZ, mEndZ = other.mEndZ;
    mStartH = other.mStartH, mEndH = other.mEndH;
    mStartW = other.mStartW, mEndW = other.mEndW;
    mMaskScale = other.mMaskScale;
    mAngleAttenuationDir = other.mAngleAttenuationDir;
    mAngleAttenuationStart = other.mAngleAttenuationStart;
    mAngleAttenuationEnd = other.mAngleAttenuationEnd;
    mAngleAttenuationFloor = other.mAngleAttenuationFloor;
    mUseAngleAttenuation = other.mUseAngleAttenuation;
    mAngleAttenuationTwoSided = other.mAngleAttenuationTwoSided;
    mAngleAttenuationUseMin = other.mAngleAttenuationUseMin;
    mFlags = other.mFlags;
    mScreenEdgeFadeWidth = other.mScreenEdgeFadeWidth;
    mScreenEdgeFloor = other.mScreenEdgeFloor;
    mOcclusionSphereRadius = other.mOcclusionSphereRadius;
    mOcclusionBlurWidthOffset = other.mOcclusionBlurWidthOffset;
    mOcclusionBlurWidthScale = other.mOcclusionBlurWidthScale;
    mpOcclusionFactor = occlusion;
    mpLinearRTexture = linear;
    mpMaskTexture = mask;
    setMaskTexture(other.mpMaskTexture);
}

void cRadialBlurParam::setMaskTexture(cResource* texture) {
    if (texture == mpMaskTexture) return;
    if (sResource* manager = sResource::getInstance()) manager->hold(mpMaskTexture, texture);
}

nDraw::Texture* cRadialBlurParam::getMaskDrawTexture() const { return radialDrawTexture(mpMaskTexture); }

u32 cRadialBlurParam::sampleCount() const {
    // No samples would divide the averaging modes' colour by zero: one.
    return std::clamp<u32>(mSamples, 1, SAMPLE_MAX);
}

cRadialBlurParam::Placement cRadialBlurParam::place(const cDraw& draw, f32 intensity) const {
    Placement out{mCenter.x, mCenter.y, mBlurWidth, intensity};
    if (mMode == 0 || mMode == 3) {
        const f32 dx = std::fabs(0.5f - out.mU), dy = std::fabs(0.5f - out.mV);
        if (dx > mEndW || dy > mEndH) out.mIntensity = 0.0f;
        if (dy > mStartH) out.mIntensity = mEndH > mStartH ? out.mIntensity * (mEndH - dy) / (mEndH - mStartH) : 0.0f;
        if (dx > mStartW) out.mIntensity = mEndW > mStartW ? out.mIntensity * (mEndW - dx) / (mEndW - mStartW) : 0.0f;
        return out;
    }
    if (mMode >= MODE_NUM) return out;
    const KxVector4 camera = draw.getCameraPosition();
    const KxVector4 look = draw.getCameraDirection();
    const KxVector3 c{camera.x, camera.y, camera.z, 0.0f};
    const KxVector3 dir{look.x, look.y, look.z, 0.0f};
    const KxVector3 p{mWPos.x, mWPos.y, mWPos.z, 0.0f};
    const KxVector3 toCamera = c - p;
    const f32 d = std::sqrt(toCamera.dot(toCamera));
    out.mIntensity = radialFade(out.mIntensity, d, mStartZ, mEndZ);
    KxVector3 v = radialNormalised(toCamera);
    if (v.x == 0.0f && v.y == 0.0f && v.z == 0.0f) v = -dir;
    const f32 k = v.dot(-dir);
    out.mStrength *= std::fabs(k) * 0.5f + 0.5f;

    // A point behind the camera is mirrored through the screen centre.
    const bool direct = d != 0.0f && k != 0.0f;
    const KxVector3 q = direct ? p : p + dir;
    const f32* m = draw.getViewProjectionMatrix();
    f32 clip[4];
    for (u32 j = 0; j < 4; ++j) clip[j] = q.x * m[j] + q.y * m[4 + j] + q.z * m[8 + j] + m[12 + j];
    const f32 inverseW = clip[3] != 0.0f ? 1.0f / clip[3] : 0.0f;
    f32 x = clip[0] * inverseW, y = clip[1] * inverseW;
    if (direct && k < 0.0f) {
        x = -x;
    } else {
        y = -y;
    }
    out.mU = std::clamp((x + 1.0f) * 0.5f, -1.0f, 2.0f);
    out.mV = std::clamp((y + 1.0f) * 0.5f, -1.0f, 2.0f);
    if (mMode == 2 || mMode == 5) out.mStrength *= out.mIntensity;
    if (mUseAngleAttenuation) {
        const f32* world = draw.getInverseViewMatrix();
        const KxVector3 eye{world[12] - p.x, world[13] - p.y, world[14] - p.z, 0.0f};
        const f32 a = uFilter::calcAngleAttenuation(mAngleAttenuationFloor, mAngleAttenuationStart, mAngleAttenuationEnd,
                                                    mAngleAttenuationTwoSided, mAngleAttenuationUseMin,
                                                    mAngleAttenuationDir, radialNormalised(eye));
        out.mStrength *= a;
        out.mIntensity *= a;
    }
    if ((mFlags & FLAG_SCREEN_EDGE) != 0) {
        const f32 e = draw.calcScreenEdgeAttenuation(mScreenEdgeFloor, mScreenEdgeFadeWidth, p);
        out.mStrength *= e;
        out.mIntensity *= e;
    }
    return out;
}

void cRadialBlurParam::colourWords(f32 x, f32 (&words)[4]) const {
    const f32 divisor = isAveragingMode() ? f32(sampleCount()) : 1.0f;
    const f32 tint[3] = {mColor.x, mColor.y, mColor.z};
    for (u32 k = 0; k < 3; ++k) {
        words[k] = (mBlendStateType == 0 ? (1.0f - x) + x * tint[k] : tint[k]) / divisor;
    }
    words[3] = mBlendStateType == 0 ? mColor.w : x * mColor.w;
}

// ---- uRadialBlurFilter ----

uRadialBlurFilter::uRadialBlurFilter() {
    mPriority = DEFAULT_PRIORITY;
    mParam.createTextures(*this);
}

uRadialBlurFilter::~uRadialBlurFilter() { mParam.releaseTextures(); }

void* uRadialBlurFilter::allocate(size_t size, size_t alignment) { return allocateOf(DTI, size, alignment); }

void uRadialBlurFilter::buildPropertyList(KxPropertyList& list) {
    uFilter::buildPropertyList(list);
    using T = uRadialBlurFilter;
    cRadialBlurParam& p = mParam;
    list.add(KxProperty::accessor<&T::getBlendStateType, &T::setBlendStateType>(this, "mBlendStateType", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getMode, &T::setMode>(this, "mMode", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getSamples, &T::setSamples>(this, "mSamples", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mBlurStart", KX_PROP_TYPE_F32, &p.mBlurStart));
    list.add(KxProperty::field(this, "mBlurWidth", KX_PROP_TYPE_F32, &p.mBlurWidth));
    list.add(KxProperty::field(this, "mBrightThreshold", KX_PROP_TYPE_F32, &p.mBrightThreshold));
    list.add(KxProperty::field(this, "mColor", KX_PROP_TYPE_VECTOR4, &p.mColor));
    list.add(KxProperty::field(this, "mCenter", KX_PROP_TYPE_VECTOR4, &p.mCenter));
    list.add(KxProperty::field(this, "mStartW", KX_PROP_TYPE_F32, &p.mStartW));
    list.add(KxProperty::field(this, "mEndW", KX_PROP_TYPE_F32, &p.mEndW));
    list.add(KxProperty::field(this, "mStartH", KX_PROP_TYPE_F32, &p.mStartH));
    list.add(KxProperty::field(this, "mEndH", KX_PROP_TYPE_F32, &p.mEndH));
    list.add(KxProperty::field(this, "mWPos", KX_PROP_TYPE_VECTOR3, &p.mWPos));
    list.add(KxProperty::field(this, "mStartZ", KX_PROP_TYPE_F32, &p.mStartZ));
    list.add(KxProperty::field(this, "mEndZ", KX_PROP_TYPE_F32, &p.mEndZ));
    KxProperty mask;
    list.add(KxProperty::initCustom<&T::getMaskTexture, &T::setMaskTexture>(mask, this, "MaskTexture", "resource", 0));
    list.add(KxProperty::field(this, "lt", KX_PROP_TYPE_FLOAT2, p.lt));
    list.add(KxProperty::field(this, "rb", KX_PROP_TYPE_FLOAT2, p.rb));
    list.add(KxProperty::accessor<&T::getUseOcclusionBlurWidth, &T::setUseOcclusionBlurWidth>(
        this, "mUseOcclusionBlurWidth", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getUseOcclusionAlpha, &T::setUseOcclusionAlpha>(this, "mUseOcclusionAlpha",
                                                                                     KX_PROP_TYPE_BOOL));
    list.add(KxProperty::field(this, "mOcclusionSphereRadius", KX_PROP_TYPE_F32, &p.mOcclusionSphereRadius));
    list.add(KxProperty::field(this, "mOcclusionBlurWidthScale", KX_PROP_TYPE_F32, &p.mOcclusionBlurWidthScale));
    list.add(KxProperty::field(this, "mOcclusionBlurWidthOffset", KX_PROP_TYPE_F32, &p.mOcclusionBlurWidthOffset));
}

void uRadialBlurFilter::draw(cDraw& draw) {
    if (draw.getScene() == nullptr) return;
    drawPass(draw, *this, mParam, 1.0f);
}

void uRadialBlurFilter::mappingWords(const cDraw::Rect& rect, u32 w, u32 h, f32 (&words)[MAPPING_BLOCK_WORDS]) {
    std::memset(words, 0, sizeof(words));
    const f32 l = f32(rect.mLeft), t = f32(rect.mTop), r = f32(rect.mRight), b = f32(rect.mBottom);
    const f32 fw = f32(std::max(w, 1u)), fh = f32(std::max(h, 1u));
    const f32 sx = (r - l) / (2.0f * fw), sy = (b - t) / (2.0f * fh);
    const f32 rows[10] = {sx != 0.0f ? l / (fw * sx) + 1.0f : 1.0f,
                          sy != 0.0f ? -1.0f - t / (fh * sy) : -1.0f,
                          sx,
                          -sy,
                          fw,
                          fh,
                          1.0f / fw,
                          1.0f / fh,
                          r != l ? 1.0f / (r - l) : 0.0f,
                          b != t ? 1.0f / (b - t) : 0.0f};
    std::memcpy(words, rows, sizeof(rows));
}

namespace {

// The 1 x 1 occlusion factor of the block's sphere from the readable depth;
// false when it could not be drawn.
bool radialOcclusionPass(cDraw& draw, const cRadialBlurParam& block, nDraw::Texture* depth) {
    using namespace nFilterSlots;
    using T = uRadialBlurFilter;
    if (depth == nullptr || !draw.pushState(false)) return false;
    if (f32* sphere = draw.setConstantBuffer(T::SLOT_SPHERE_BLOCK, false, 4)) {
        const f32 words[4] = {block.mWPos.x, block.mWPos.y, block.mWPos.z, block.mOcclusionSphereRadius};
        std::memcpy(sphere, words, sizeof(words));
    }
    draw.setRenderTarget(block.mpOcclusionFactor->getRenderTargetView(0), nullptr, 0);
    if (f32* mapping = draw.setConstantBuffer(T::SLOT_MAPPING_BLOCK, false, T::MAPPING_BLOCK_WORDS)) {
        f32 words[T::MAPPING_BLOCK_WORDS];
        T::mappingWords(draw.getViewport(), depth->getWidth(), depth->getHeight(), words);
        std::memcpy(mapping, words, sizeof(words));
    }
    draw.setTexture(T::SLOT_OCCLUSION_DEPTH, depth);
    uFilter::setScreenPassStates(draw, BLEND_DEFAULT, kxDefaultBlendFactor.toWord());
    draw.setTechnique(draw.identityOf(FILTER_SHADER), 0);
    draw.setShaderObject(PIXEL_WORK, T::WORK_OCCLUSION);
    draw.setViewport(cDraw::Rect{0, 0, 1, 1});
    draw.drawScreenQuad(cDraw::Rect{0, 0, 1, 1}, cDraw::QuadSize{1, 1});
    draw.popState(false);
    return true;
}

}  // namespace

void uRadialBlurFilter::drawPass(cDraw& draw, const uFilter& owner, const cRadialBlurParam& block, f32 x) {
    using namespace nFilterSlots;
    if (!uFilter::canDrawScreenPass(draw, true)) return;
    nDraw::Scene* scene = draw.getScene();
    // Every state of the pass is set inside this level, so nothing drawn
    // after it inherits the blur's targets, blend or shader options.
    if (!draw.pushState(false)) return;
    owner.applyPass(draw);
    const u32 index = draw.getSceneTargetIndex();
    nDraw::Texture* copy = scene->getSceneCopy(index);
    const nDraw::Texture* sizeCopy = scene->getSceneCopy(kRadialSizeCopyIndex);
    if (sizeCopy == nullptr) sizeCopy = copy;
    if (copy == nullptr || sizeCopy == nullptr || sizeCopy->getWidth() == 0 || sizeCopy->getHeight() == 0) {
        draw.popState(false);
        return;
    }
    const bool occlusionWidth = (block.mFlags & cRadialBlurParam::FLAG_OCCLUSION_WIDTH) != 0;
    const bool occlusionAlpha = (block.mFlags & cRadialBlurParam::FLAG_OCCLUSION_ALPHA) != 0;
    const cDraw::Rect viewport = draw.getViewport();
    bool factor = false;
    if ((occlusionWidth || occlusionAlpha) && block.mpOcclusionFactor != nullptr) {
        factor = radialOcclusionPass(draw, block, scene->getReadableDepth());
        if (factor) {
            draw.setTexture(SLOT_OCCLUSION_TEXTURE, block.mpOcclusionFactor);
            // Back on the stage's own targets after the 1 x 1 pass.
            draw.setSceneTarget(index, true);
            draw.setViewport(viewport);
        }
    }
    draw.setShaderObject(OPTION_FACTOR, factor ? OPTION_FACTOR + 1 : OPTION_FACTOR);
    draw.setShaderObject(OPTION_OCCLUSION_ALPHA, occlusionAlpha ? OPTION_OCCLUSION_ALPHA + 1 : OPTION_OCCLUSION_ALPHA);
    draw.setShaderObject(OPTION_OCCLUSION_WIDTH, occlusionWidth ? OPTION_OCCLUSION_WIDTH + 1 : OPTION_OCCLUSION_WIDTH);

    const cRadialBlurParam::Placement place = block.place(draw, x);
    const cDraw::QuadSize size = radialSizeOf(*sizeCopy);
    const f32 W = f32(size.mWidth), H = f32(size.mHeight);

    // The frame copy, and its linear version when the output is sRGB.
    draw.copyTargetRect(viewport, viewport.mLeft, viewport.mTop, copy, 0, 0);
    nDraw::Texture* source = copy;
    if (nDraw::Texture* linear = block.mpLinearRTexture) {
        draw.setRenderTarget(linear->getRenderTargetView(0), nullptr, 0);
        setScreenPassStates(draw, BLEND_DEFAULT, kxDefaultBlendFactor.toWord());
        draw.setTexture(SOURCE_TEXTURE, copy);
        draw.setTechnique(draw.identityOf(FILTER_SHADER), 0);
        draw.setShaderObject(PIXEL_WORK, PIXEL_WORK);
        draw.setViewport(viewport);
        draw.drawScreenQuad(viewport, size);
        draw.setSceneTarget(index, true);
        source = linear;
    }

    // Shader pass and options, colour and states.
    const u32 n = block.sampleCount();
    const bool overwrite = block.mBlendStateType == 0;
    draw.setTechnique(draw.identityOf(SHADER), overwrite ? 0 : 1);
    draw.setShaderObject(OPTION_OVERWRITE, overwrite ? OPTION_OVERWRITE + 1 : OPTION_OVERWRITE);
    nDraw::Texture* mask = block.getMaskDrawTexture();
    draw.setShaderObject(OPTION_NO_MASK, mask != nullptr ? OPTION_NO_MASK : OPTION_NO_MASK + 1);
    draw.setShaderObject(OPTION_NORMALISE, block.isAveragingMode() ? OPTION_NORMALISE : OPTION_NORMALISE + 1);
    f32 colour[4];
    block.colourWords(place.mIntensity, colour);

    draw.setDepthStencilState(currentState<nDraw::DepthStencilState>(draw, DEPTH_STATE));
    draw.setStencilReference(0);
    draw.setRasterizerState(currentState<nDraw::RasterizerState>(draw, RASTER_STATE));
    if (const u32 blend = uBlurFilter::blendStateOf(block.mBlendStateType); blend != 0) {
        draw.setBlendState(currentState<nDraw::BlendState>(draw, blend));
    }
    draw.setBlendFactor(kxDefaultBlendFactor.toWord());
    draw.setScreenPassRaster();

    const f32 l = f32(viewport.mLeft), t = f32(viewport.mTop), r = f32(viewport.mRight), b = f32(viewport.mBottom);
    if (f32* clamp = draw.setConstantBuffer(SLOT_CLAMP_BLOCK, false, 4)) {
        const f32 rect[4] = {(l + 0.5f) / W, (t + 0.5f) / H, (r - 0.5f) / W, (b - 0.5f) / H};
        std::memcpy(clamp, rect, sizeof(rect));
    }
    if (f32* words = draw.setConstantBuffer(SLOT_BLUR_BLOCK, true, BLUR_BLOCK_WORDS)) {
        const f32 values[BLUR_BLOCK_WORDS] = {((r - l) * place.mU + l) / W,
                                              ((b - t) * place.mV + t) / H,
                                              block.mBlurStart,
                                              place.mStrength,
                                              colour[0],
                                              colour[1],
                                              colour[2],
                                              colour[3],
                                              block.mBrightThreshold,
                                              block.mOcclusionBlurWidthScale,
                                              block.mOcclusionBlurWidthOffset,
                                              f32(n)};
        std::memcpy(words, values, sizeof(values));
    }
    draw.setStatePreset(n);
    draw.setTexture(SOURCE_TEXTURE, source);
    draw.setShaderObject(SOURCE_SAMPLER, SAMPLER_BLUR);

    if (mask != nullptr) {
        draw.setTexture(SECOND_TEXTURE, mask);
        f32 set[4] = {block.lt[0], block.lt[1], block.rb[0], block.rb[1]};
        if (!block.mUseMaskRect) {
            const f32 vw = r - l, vh = b - t;
            const f32 ax = vw > vh && vh > 0.0f ? vw / vh : 1.0f;
            const f32 ay = vh > vw && vw > 0.0f ? vh / vw : 1.0f;
            const f32 scale = block.mMaskScale != 0.0f ? block.mMaskScale : 1.0f;
            const f32 half = 0.5f / scale;
            const f32 mu = 0.5f + (0.5f - place.mU) * ax / scale, mv = 0.5f + (0.5f - place.mV) * ay / scale;
            const f32 centred[4] = {mu - ax * half, mv - ay * half, mu + ax * half, mv + ay * half};
            std::memcpy(set, centred, sizeof(set));
        }
        draw.drawScreenQuadUV2(viewport, viewport, size, kxDefaultBlendFactor.toWord(), set[0], set[1], set[2], set[3]);
    } else {
        draw.setTexture(SECOND_TEXTURE, nullptr);
        draw.setViewport(viewport);
        draw.drawScreenQuad(viewport, size);
    }
    draw.popState(false);
}
