#include "fx/filter/uAmbientOcclusionFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/math/KxColor.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/filter/FilterSlots.h"
#include "fx/filter/uBlurFilter.h"
#include "render/device/sRender.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawState.h"
#include "render/objects/DrawTexture.h"

KX_DEFINE_CLASS(uAmbientOcclusionFilter, uFilter, 0);

namespace {

constexpr u32 kAOFormatRGBA8 = 7;
constexpr u32 kAOFormatR32F = 14;
constexpr u32 kAOFormatDepthStencil = 15;
constexpr u32 kAORenderTarget = 2;
// The normal maps: screen-relative, in the normal coding (encode 11, decode 15).
constexpr u32 kAONormalFlags = 0xB0F002;
// Clears outside the viewport: colour target 0 only (the maps are drawn
// without a depth target, and a clear asking for depth then records nothing).
constexpr u32 kAOClearAll = 0x1;
constexpr f32 kAONormalBorder[4] = {0.5f, 0.5f, 1.0f, 1.0f};
constexpr f32 kAODepthBorder[4] = {uAmbientOcclusionFilter::NO_DEPTH, uAmbientOcclusionFilter::NO_DEPTH,
                                   uAmbientOcclusionFilter::NO_DEPTH, uAmbientOcclusionFilter::NO_DEPTH};
constexpr f32 kAOZero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
// The depth nudge of the occlusion test: clip z lowered by 2^-16 w.
constexpr f32 kAODepthNudge = -1.0f / 65536.0f;

nDraw::Texture* aoTexture(u32 width, u32 height, u32 format, u32 flags = 0) {
    return nDraw::allocate<nDraw::Texture>(width, height, 1u, 1u, format, kAORenderTarget, flags,
                                           static_cast<nDraw::Texture*>(nullptr), static_cast<const void*>(nullptr));
}

// A map of its own, or a shared surface of `group` named `name`.
nDraw::Texture* aoMap(bool own, const char* group, const char* name, uAmbientOcclusionFilter::Size size, u32 format,
                      u32 flags = 0) {
    if (own) return aoTexture(size.mWidth, size.mHeight, format, flags);
    return nDraw::Texture::constructShared(group, name, size.mWidth, size.mHeight, 1, 1, format, kAORenderTarget, flags);
}

void aoRelease(nDraw::Texture*& texture) {
    if (texture != nullptr) texture->release();
    texture = nullptr;
}

cDraw::QuadSize sizeOf(const nDraw::Texture* texture) {
    return texture != nullptr ? cDraw::QuadSize{texture->getWidth(), texture->getHeight()} : cDraw::QuadSize{0, 0};
}

// out = a x b for row-major 4 x 4 matrices.
void aoMultiply(const f32* a, const f32* b, f32* out) {
    for (u32 r = 0; r < 4; ++r) {
        for (u32 c = 0; c < 4; ++c) {
            f32 sum = 0.0f;
            for (u32 k = 0; k < 4; ++k) sum += a[r * 4 + k] * b[k * 4 + c];
            out[r * 4 + c] = sum;
        }
    }
}

f32 aoRatio(f32 a, f32 b) { return b != 0.0f ? a / b : 0.0f; }

// A map pass's start: the map as the only target, the screen-pass states,
// and the map outside the viewport set to `border` (none for null).
void aoBeginMap(cDraw& draw, nDraw::Texture* target, const f32 (*border)[4]) {
    draw.setRenderTarget(target->getRenderTargetView(0), nullptr, 0);
    uFilter::setScreenPassStates(draw, nFilterSlots::BLEND_DEFAULT, kxDefaultBlendFactor.toWord());
    if (border != nullptr) draw.clearOutsideViewport(kAOClearAll, *border, 1.0f, 0);
}

// One screen quad over the viewport, sampling the viewport of a texture of `size`.
void aoDrawOverViewport(cDraw& draw, cDraw::QuadSize size) {
    const cDraw::Rect viewport = draw.getViewport();
    draw.setViewport(viewport);
    draw.drawScreenQuad(viewport, size);
}

}  // namespace

uAmbientOcclusionFilter::uAmbientOcclusionFilter() {
    mPriority = DEFAULT_PRIORITY;
    buildKernel();
    setupTargets();
}

uAmbientOcclusionFilter::~uAmbientOcclusionFilter() { releaseTargets(); }

void uAmbientOcclusionFilter::buildPropertyList(KxPropertyList& list) {
    using T = uAmbientOcclusionFilter;
    uFilter::buildPropertyList(list);
    list.add(KxProperty::accessor<&T::getResolution, &T::setResolution>(this, "mResolution", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mDistanceDispersion", KX_PROP_TYPE_F32, &mDistanceDispersion));
    list.add(KxProperty::field(this, "mIntensityDispersion", KX_PROP_TYPE_F32, &mIntensityDispersion));
    list.add(KxProperty::field(this, "mBlurTapNum", KX_PROP_TYPE_U32, &mBlurTapNum));
    list.add(KxProperty::accessor<&T::getUseBackFace, &T::setUseBackFace>(this, "UseBackFace", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::field(this, "mAmbientMaskGroup", KX_PROP_TYPE_U32, &mAmbientMaskGroup));
    list.add(KxProperty::field(this, "mIntensity", KX_PROP_TYPE_F32, &mIntensity));
    list.add(KxProperty::accessor<&T::getIndirectBounce, &T::setIndirectBounce>(this, "IndirectBounce",
                                                                                 KX_PROP_TYPE_BOOL));
    list.add(KxProperty::field(this, "mBounceIntensity", KX_PROP_TYPE_F32, &mBounceIntensity));
    list.add(KxProperty::accessor<&T::getOccluderNum, &T::setOccluderNum>(this, "mOccluderNum", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mLocalSpaceOccRadius", KX_PROP_TYPE_F32, &mLocalSpaceOccRadius));
    list.add(KxProperty::field(this, "mLocalSpaceFallOff", KX_PROP_TYPE_F32, &mLocalSpaceFallOff));
    list.add(KxProperty::field(this, "mGlobalSpaceOccRadius", KX_PROP_TYPE_F32, &mGlobalSpaceOccRadius));
    list.add(KxProperty::field(this, "mGlobalSpaceFallOff", KX_PROP_TYPE_F32, &mGlobalSpaceFallOff));
    list.add(KxProperty::field(this, "mMaxRadius", KX_PROP_TYPE_F32, &mMaxRadius));
    list.add(KxProperty::field(this, "mOccDecayRatio", KX_PROP_TYPE_F32, &mOccDecayRatio));
    list.add(KxProperty::field(this, "mpLocalSpaceMap", KX_PROP_TYPE_CLASSREF, &mpLocalSpaceMap, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mpGlobalSpaceMap", KX_PROP_TYPE_CLASSREF, &mpGlobalSpaceMap, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mpLocalNormalMap", KX_PROP_TYPE_CLASSREF, &mpLocalNormalMap, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mpGlobalNormalMap", KX_PROP_TYPE_CLASSREF, &mpGlobalNormalMap, KX_PROP_TRANSIENT));
}

// ---- Settings ----

void uAmbientOcclusionFilter::setResolution(u32 value) {
    const u32 old = mResolution;
    mResolution = value;
    if (value != old) setupTargets();
}

void uAmbientOcclusionFilter::setUseBackFace(bool value) {
    const bool old = mUseBackFace;
    mUseBackFace = value;
    if (value != old) setupTargets();
}

void uAmbientOcclusionFilter::setIndirectBounce(bool value) {
    const bool old = mIndirectBounce;
    mIndirectBounce = value;
    if (value != old) setupTargets();
}

void uAmbientOcclusionFilter::setOccluderNum(u32 value) {
    mOccluderNum = std::min(value, KERNEL_NUM);
    buildKernel();
}

void uAmbientOcclusionFilter::buildKernel() {
    std::memset(mKernel, 0, sizeof(mKernel));
    const u32 n = std::min(mOccluderNum, KERNEL_NUM);
    for (u32 i = 0; i < n; ++i) {
        const f32 t = f32(i) / f32(n);
        const f32 theta = t * 1.0471976f + 0.5235988f;
        const f32 phi = t * 15.707964f;
        mKernel[i][0] = std::cos(phi) * std::cos(theta);
        mKernel[i][1] = std::sin(theta);
        mKernel[i][2] = std::sin(phi) * std::cos(theta);
        mKernel[i][3] = 1.0f;
    }
}

// ---- Targets ----

f32 uAmbientOcclusionFilter::localScale() const {
    const u32 mode = resolutionMode();
    return mode <= 1 ? 1.0f : mode <= 3 ? 0.5f : 0.25f;
}

f32 uAmbientOcclusionFilter::globalScale() const {
    const u32 mode = resolutionMode();
    return mode == 0 ? 1.0f : mode <= 2 ? 0.5f : 0.25f;
}

bool uAmbientOcclusionFilter::hasSeparateGlobalMaps() const {
    const u32 mode = resolutionMode();
    return mode == 1 || mode == 3;
}

namespace {
uAmbientOcclusionFilter::Size aoScaled(uAmbientOcclusionFilter::Size screen, f32 scale) {
    const u32 divisor = scale == 1.0f ? 1 : scale == 0.5f ? 2 : 4;
    return {screen.mWidth / divisor, screen.mHeight / divisor};
}
}  // namespace

uAmbientOcclusionFilter::Size uAmbientOcclusionFilter::localSize(Size screen) const {
    return aoScaled(screen, localScale());
}

uAmbientOcclusionFilter::Size uAmbientOcclusionFilter::globalSize(Size screen) const {
    return aoScaled(screen, globalScale());
}

uAmbientOcclusionFilter::Size uAmbientOcclusionFilter::screenSize() const {
    const sRender* render = sRender::getInstance();
    if (render == nullptr) return {};
    return {u32(std::max(render->mScreenSize[0], 0)), u32(std::max(render->mScreenSize[1], 0))};
}

void uAmbientOcclusionFilter::releaseTargets() {
    for (nDraw::Texture** texture :
         {&mpLocalSpaceMap, &mpGlobalSpaceMap, &mpLocalLinearDepthMap, &mpGlobalLinearDepthMap, &mpLocalNormalMap,
          &mpGlobalNormalMap, &mpLocalBounceMap, &mpGlobalBounceMap, &mpTempDepthMap, &mpLocalTempMap,
          &mpGlobalTempMap, &mpIntensityTable, &mpLocalBackFaceDepthMap, &mpGlobalBackFaceDepthMap}) {
        aoRelease(*texture);
    }
}

void uAmbientOcclusionFilter::setupTargets() {
    releaseTargets();
    const Size screen = screenSize();
    if (screen.mWidth == 0 || screen.mHeight == 0) return;
    const u32 mode = resolutionMode();
    const Size local = localSize(screen);
    const Size global = globalSize(screen);
    const bool separate = hasSeparateGlobalMaps();
    const bool ownLocal = mode <= 1 || mIndirectBounce;
    constexpr const char* kLocal = "SSAO Local";
    constexpr const char* kGlobal = "SSAO Global";

    mpLocalSpaceMap = aoTexture(local.mWidth, local.mHeight, kAOFormatRGBA8);
    mpLocalLinearDepthMap = aoMap(ownLocal, kLocal, "LocalLinearDepthMap", local, kAOFormatR32F);
    mpLocalNormalMap = aoMap(ownLocal, kLocal, "LocalNormalMap", local, kAOFormatRGBA8, kAONormalFlags);
    mpLocalTempMap = aoMap(ownLocal, kLocal, "LocalTempMap", local, kAOFormatRGBA8);
    if (mIndirectBounce) {
        mpLocalBounceMap = aoTexture(local.mWidth / 2, local.mHeight / 2, kAOFormatRGBA8, kAONormalFlags);
        if (separate) mpGlobalBounceMap = aoTexture(global.mWidth / 2, global.mHeight / 2, kAOFormatRGBA8, kAONormalFlags);
    }
    if (mode == 4) mpTempDepthMap = aoMap(false, kLocal, "TempDepthMap", aoScaled(screen, 0.5f), kAOFormatR32F);
    mpGlobalSpaceMap = aoTexture(global.mWidth, global.mHeight, kAOFormatRGBA8);
    if (separate) {
        mpGlobalLinearDepthMap = aoMap(false, kGlobal, "GlobalLinearDepthMap", global, kAOFormatR32F);
        mpGlobalNormalMap = aoMap(false, kGlobal, "GlobalNormalMap", global, kAOFormatRGBA8, kAONormalFlags);
    }
    if (separate || mIndirectBounce) mpGlobalTempMap = aoMap(false, kGlobal, "GlobalTempMap", global, kAOFormatRGBA8);
    mpIntensityTable = nDraw::Texture::construct1D(INTENSITY_TABLE_WIDTH, 1, 1, kAOFormatRGBA8, kAORenderTarget, 0,
                                                   nullptr, nullptr);
    if (mUseBackFace) {
        mpLocalBackFaceDepthMap = aoTexture(local.mWidth, local.mHeight, kAOFormatR32F);
        if (separate) mpGlobalBackFaceDepthMap = aoTexture(global.mWidth, global.mHeight, kAOFormatR32F);
    }
}

bool uAmbientOcclusionFilter::hasTargets() const {
    const u32 mode = resolutionMode();
    const bool separate = hasSeparateGlobalMaps();
    if (mpLocalSpaceMap == nullptr || mpGlobalSpaceMap == nullptr || mpLocalLinearDepthMap == nullptr ||
        mpLocalNormalMap == nullptr || mpLocalTempMap == nullptr || mpIntensityTable == nullptr) {
        return false;
    }
    if (mode == 4 && mpTempDepthMap == nullptr) return false;
    if (separate && (mpGlobalLinearDepthMap == nullptr || mpGlobalNormalMap == nullptr || mpGlobalTempMap == nullptr)) {
        return false;
    }
    if (mUseBackFace && (mpLocalBackFaceDepthMap == nullptr || (separate && mpGlobalBackFaceDepthMap == nullptr))) {
        return false;
    }
    if (mIndirectBounce &&
        (mpLocalBounceMap == nullptr || mpGlobalTempMap == nullptr || (separate && mpGlobalBounceMap == nullptr))) {
        return false;
    }
    return true;
}

cDraw::Rect uAmbientOcclusionFilter::scaleRect(const cDraw::Rect& rect, f32 scale) {
    return {s32(f32(rect.mLeft) * scale), s32(f32(rect.mTop) * scale), s32(f32(rect.mRight) * scale),
            s32(f32(rect.mBottom) * scale)};
}

uAmbientOcclusionFilter::Chain uAmbientOcclusionFilter::chainOf(bool global) const {
    if (global && hasSeparateGlobalMaps()) {
        return {mpGlobalLinearDepthMap, mpGlobalBackFaceDepthMap, mpGlobalNormalMap, mpGlobalBounceMap,
                mpGlobalTempMap,        mpGlobalSpaceMap};
    }
    return {mpLocalLinearDepthMap, mpLocalBackFaceDepthMap, mpLocalNormalMap, mpLocalBounceMap,
            mpLocalTempMap,        global ? mpGlobalSpaceMap : mpLocalSpaceMap};
}

// ---- The draw ----

void uAmbientOcclusionFilter::draw(cDraw& draw) {
    using namespace nFilterSlots;
    if (!canDrawScreenPass(draw, true)) return;
    const nDraw::Scene* scene = draw.getScene();
    nDraw::Texture* depth = scene->getReadableDepth();
    nDraw::Texture* mask = scene->mColorTargets[MASK_INDEX][0];
    // No kernel: the occlusion would divide by a count of 0.
    if (depth == nullptr || mask == nullptr || mOccluderNum == 0 || !hasTargets()) return;
    if (!draw.pushState(false)) return;
    draw.setSceneTarget(MASK_INDEX, false);
    draw.setBasePriority(1);
    draw.setStatePreset(mOccluderNum);
    drawIntensityTable(draw);
    drawLocal(draw);
    drawGlobal(draw);

    if (mAmbientMaskGroup < MASK_GROUP_NUM && draw.pushState(false)) {
        draw.setRenderTarget(mask->getRenderTargetView(0), nullptr, 0);
        setScreenPassStates(draw, BLEND_MASK_GROUP_FIRST + mAmbientMaskGroup, kxDefaultBlendFactor.toWord());
        draw.setTechnique(draw.identityOf(FILTER_SHADER), 0);
        draw.setShaderObject(VERTEX_WORK, VERTEX_WORK);
        draw.setTexture(TEXTURE_LOCAL, mpLocalSpaceMap);
        draw.setTexture(TEXTURE_GLOBAL, mpGlobalSpaceMap);
        draw.setTexture(DEPTH_TEXTURE, depth);
        if (f32* block = draw.setConstantBuffer(SLOT_COMPOSITE_BLOCK, true, 2)) {
            block[0] = mIntensity;
            block[1] = mBounceIntensity;
        }
        draw.setShaderObject(PIXEL_WORK, WORK_COMPOSITE);
        drawComposite(draw);
        draw.popState(false);
    }
    if (mIndirectBounce) drawBounce(draw);
    resetOptions(draw);
    draw.popState(false);
}

void uAmbientOcclusionFilter::resetOptions(cDraw& draw) {
    using namespace nFilterSlots;
    for (u32 slot : {u32(VERTEX_WORK), u32(PIXEL_WORK), cDraw::SLOT_STATE_PRESET, SLOT_OCCLUSION_SOURCE,
                     SLOT_BLUR_WEIGHTING, u32(SOURCE_SAMPLER)}) {
        draw.setShaderObject(slot, slot);
    }
}

void uAmbientOcclusionFilter::drawComposite(cDraw& draw) const {
    nDraw::Texture* linear = mpGlobalLinearDepthMap != nullptr ? mpGlobalLinearDepthMap : mpLocalLinearDepthMap;
    const nDraw::Texture* sizeCopy = draw.getScene()->getSceneCopy(nFilterSlots::QUAD_SIZE_INDEX);
    const f32 k = linear != nullptr && sizeCopy != nullptr && sizeCopy->getWidth() != 0
                      ? f32(linear->getWidth()) / f32(sizeCopy->getWidth())
                      : 1.0f;
    const cDraw::Rect viewport = draw.getViewport();
    draw.setViewport(viewport);
    draw.drawScreenQuad(scaleRect(viewport, k), sizeOf(linear));
}

void uAmbientOcclusionFilter::drawIntensityTable(cDraw& draw) {
    using namespace nFilterSlots;
    if (!draw.pushState(false)) return;
    if (f32* block = draw.setConstantBuffer(SLOT_TABLE_BLOCK, true, 1)) block[0] = mIntensityDispersion;
    draw.setShaderObject(SLOT_COPY_WORK, WORK_TABLE);
    draw.setTechnique(cDraw::SCREEN_QUAD_TECHNIQUE, PASS_TABLE);
    draw.setRenderTarget(mpIntensityTable->getRenderTargetView(0), nullptr, 0);
    setScreenPassStates(draw, BLEND_DEFAULT, kxDefaultBlendFactor.toWord());
    const cDraw::Rect table{0, 0, s32(INTENSITY_TABLE_WIDTH), 1};
    draw.setViewport(table);
    draw.drawScreenQuad(table, {INTENSITY_TABLE_WIDTH, 1});
    // A pop keeps the parameter slots: the copy work goes back to its own.
    draw.setShaderObject(SLOT_COPY_WORK, SLOT_COPY_WORK);
    draw.popState(false);
}

void uAmbientOcclusionFilter::drawLocal(cDraw& draw) {
    if (!draw.pushState(false)) return;
    const nDraw::Scene* scene = draw.getScene();
    nDraw::Texture* depth = scene->getReadableDepth();
    nDraw::Texture* backFace = mUseBackFace ? scene->getBackFaceDepth() : nullptr;
    const cDraw::Rect viewport = draw.getViewport();
    const cDraw::Rect q = scaleRect(viewport, localScale());
    setupOcclusionConstants(draw, q, {mpLocalSpaceMap->getWidth(), mpLocalSpaceMap->getHeight()}, mLocalSpaceOccRadius,
                            mLocalSpaceFallOff);
    draw.setViewport(q);
    const u32 mode = resolutionMode();
    if (mode <= 1) {
        if (backFace != nullptr) linearizeDepth(draw, mpLocalBackFaceDepthMap, backFace);
        draw.setViewport(q);
        linearizeDepth(draw, mpLocalLinearDepthMap, depth);
        draw.setViewport(q);
    } else if (mode == 4) {
        const cDraw::Rect h = scaleRect(viewport, 0.5f);
        // Quarter size in two halvings.
        for (auto [target, source] : {std::pair{mpLocalBackFaceDepthMap, backFace}, std::pair{mpLocalLinearDepthMap, depth}}) {
            if (source == nullptr) continue;
            draw.setViewport(h);
            downsampleDepth(draw, mpTempDepthMap, source);
            draw.setViewport(q);
            downsampleDepth(draw, target, mpTempDepthMap);
        }
    } else {
        if (backFace != nullptr) downsampleDepth(draw, mpLocalBackFaceDepthMap, backFace);
        downsampleDepth(draw, mpLocalLinearDepthMap, depth);
    }
    buildNormalMap(draw, mpLocalNormalMap, mpLocalLinearDepthMap);
    if (mIndirectBounce) {
        buildBounceNormalMap(draw, mpLocalBounceMap, mpLocalNormalMap);
        draw.setViewport(q);
    }
    drawOcclusion(draw, mpLocalSpaceMap, mpLocalLinearDepthMap, mpLocalBackFaceDepthMap, mpLocalNormalMap);
    blurOcclusion(draw, mpLocalSpaceMap, mpLocalTempMap);
    draw.popState(false);
}

void uAmbientOcclusionFilter::drawGlobal(cDraw& draw) {
    if (!draw.pushState(false)) return;
    const nDraw::Scene* scene = draw.getScene();
    nDraw::Texture* depth = scene->getReadableDepth();
    nDraw::Texture* backFace = mUseBackFace ? scene->getBackFaceDepth() : nullptr;
    const cDraw::Rect q = scaleRect(draw.getViewport(), globalScale());
    setupOcclusionConstants(draw, q, {mpGlobalSpaceMap->getWidth(), mpGlobalSpaceMap->getHeight()},
                            mGlobalSpaceOccRadius, mGlobalSpaceFallOff);
    draw.setViewport(q);
    const Chain chain = chainOf(true);
    if (hasSeparateGlobalMaps()) {
        const bool fromScreen = resolutionMode() == 1;
        if (backFace != nullptr) downsampleDepth(draw, chain.mpBackFace, fromScreen ? backFace : mpLocalBackFaceDepthMap);
        downsampleDepth(draw, chain.mpDepth, fromScreen ? depth : mpLocalLinearDepthMap);
        buildNormalMap(draw, chain.mpNormals, chain.mpDepth);
        if (mIndirectBounce) {
            buildBounceNormalMap(draw, chain.mpBounce, chain.mpNormals);
            draw.setViewport(q);
        }
    }
    drawOcclusion(draw, mpGlobalSpaceMap, chain.mpDepth, chain.mpBackFace, chain.mpNormals);
    blurOcclusion(draw, mpGlobalSpaceMap, chain.mpTemp);
    draw.popState(false);
}

// ---- Single passes ----

void uAmbientOcclusionFilter::linearizeDepth(cDraw& draw, nDraw::Texture* target, nDraw::Texture* source) {
    using namespace nFilterSlots;
    if (target == nullptr || source == nullptr) return;
    aoBeginMap(draw, target, &kAODepthBorder);
    draw.setTechnique(draw.identityOf(FILTER_SHADER), 0);
    draw.setShaderObject(VERTEX_WORK, VERTEX_WORK);
    draw.setShaderObject(PIXEL_WORK, WORK_LINEARIZE);
    draw.setTexture(DEPTH_TEXTURE, source);
    aoDrawOverViewport(draw, sizeOf(source));
}

void uAmbientOcclusionFilter::downsampleDepth(cDraw& draw, nDraw::Texture* target, nDraw::Texture* source) {
    using namespace nFilterSlots;
    if (target == nullptr || source == nullptr) return;
    aoBeginMap(draw, target, nullptr);
    draw.setTechnique(draw.identityOf(FILTER_SHADER), 0);
    draw.setShaderObject(VERTEX_WORK, VERTEX_WORK);
    draw.setShaderObject(PIXEL_WORK,
                         source->getFormat() == kAOFormatDepthStencil ? WORK_DEPTH_FROM_DEVICE : WORK_DEPTH_FROM_LINEAR);
    draw.setTexture(DEPTH_TEXTURE, source);
    const f32 w = f32(source->getWidth()), h = f32(source->getHeight());
    const cDraw::Rect v = draw.getViewport();
    draw.drawOffsetScreenQuad(-1.0f / w, -1.0f / h, kxDefaultBlendFactor.toWord(), 2.0f * f32(v.mLeft) / w,
                              2.0f * f32(v.mTop) / h, 2.0f * f32(v.mRight) / w, 2.0f * f32(v.mBottom) / h);
    draw.clearOutsideViewport(kAOClearAll, kAODepthBorder, 1.0f, 0);
}

void uAmbientOcclusionFilter::buildNormalMap(cDraw& draw, nDraw::Texture* target, nDraw::Texture* linearDepth) {
    using namespace nFilterSlots;
    if (target == nullptr || linearDepth == nullptr) return;
    aoBeginMap(draw, target, &kAONormalBorder);
    draw.setTechnique(draw.identityOf(OCCLUSION_SHADER), PASS_NORMALS);
    draw.setTexture(DEPTH_TEXTURE, linearDepth);
    aoDrawOverViewport(draw, sizeOf(target));
}

void uAmbientOcclusionFilter::buildBounceNormalMap(cDraw& draw, nDraw::Texture* target, nDraw::Texture* normals) {
    using namespace nFilterSlots;
    if (target == nullptr || normals == nullptr) return;
    const cDraw::Rect viewport = draw.getViewport();
    draw.setRenderTarget(target->getRenderTargetView(0), nullptr, 0);
    setScreenPassStates(draw, BLEND_DEFAULT, kxDefaultBlendFactor.toWord());
    const cDraw::Rect half = scaleRect(viewport, 0.5f);
    draw.setViewport(half);
    draw.clearOutsideViewport(kAOClearAll, kAONormalBorder, 1.0f, 0);
    draw.setTechnique(cDraw::SCREEN_QUAD_TECHNIQUE, PASS_BOUNCE_NORMALS);
    draw.setTexture(SOURCE_TEXTURE, normals);
    draw.setTexture(854, nullptr);
    draw.setTexture(855, nullptr);
    draw.drawScreenQuad(viewport, sizeOf(normals));
}

void uAmbientOcclusionFilter::setupOcclusionConstants(cDraw& draw, const cDraw::Rect& rect, Size map, f32 radius,
                                                      f32 fallOff) {
    const f32 w = f32(map.mWidth), h = f32(map.mHeight);
    if (f32* clamp = draw.setConstantBuffer(SLOT_BLUR_BLOCK, false, uBlurFilter::BLOCK_WORDS)) {
        clamp[0] = aoRatio(f32(rect.mLeft + 1), w);
        clamp[1] = aoRatio(f32(rect.mTop + 1), h);
        clamp[2] = aoRatio(f32(rect.mRight - 1), w);
        clamp[3] = aoRatio(f32(rect.mBottom - 1), h);
    }
    f32* block = draw.setConstantBuffer(SLOT_OCCLUSION_BLOCK, true, OCCLUSION_BLOCK_WORDS);
    if (block != nullptr) {
        const u32 n = std::min(mOccluderNum, KERNEL_NUM);
        std::memcpy(block, mKernel, sizeof(f32) * 4 * n);
        const f32* inverse = draw.getInverseProjectionMatrix();
        const f32* projection = draw.getProjectionMatrix();
        // (1, 1, 0, 1) through the inverse projection: the view extent at unit depth.
        f32 v[3];
        for (u32 c = 0; c < 3; ++c) v[c] = inverse[c] + inverse[4 + c] + inverse[12 + c];
        block[WORD_VIEW_EXTENT] = aoRatio(v[0], v[2]);
        block[WORD_VIEW_EXTENT + 1] = aoRatio(v[1], v[2]);
        block[WORD_PIXEL_EXTENT] = aoRatio(2.0f * block[WORD_VIEW_EXTENT], f32(rect.mRight - rect.mLeft));
        block[WORD_PIXEL_EXTENT + 1] = aoRatio(2.0f * block[WORD_VIEW_EXTENT + 1], f32(rect.mBottom - rect.mTop));
        const f32* screen = static_cast<const f32*>(draw.getSlot(cDraw::SLOT_SCREEN).mpValue);
        const f32 a = screen != nullptr ? screen[0] : 0.0f, b = screen != nullptr ? screen[1] : 0.0f;
        const f32 c = screen != nullptr ? screen[2] : 0.0f, d = screen != nullptr ? screen[3] : 0.0f;
        block[WORD_SCREEN_MAP] = -(c * projection[0]);
        block[WORD_SCREEN_MAP + 1] = -(projection[5] * d);
        block[WORD_SCREEN_MAP + 2] = c * a;
        block[WORD_SCREEN_MAP + 3] = d * b;
        f32 nudge[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, kAODepthNudge, 1};
        f32 nudged[16];
        aoMultiply(projection, nudge, nudged);
        aoMultiply(nudged, inverse, block + WORD_DEPTH_NUDGE);
        block[WORD_RADIUS] = radius;
        block[WORD_RADIUS + 1] = mOccDecayRatio;
        block[WORD_RADIUS + 2] = aoRatio(1.0f, fallOff);
        block[WORD_RADIUS + 3] = aoRatio(1.0f, f32(n));
        block[WORD_MAX_RADIUS] = block[WORD_VIEW_EXTENT] * mMaxRadius;
        block[WORD_MAX_RADIUS + 1] = aoRatio(mMaxRadius, block[WORD_PIXEL_EXTENT]);
    }
    if (f32* flags = draw.setConstantBuffer(SLOT_OCCLUSION_FLAGS, true, 1)) flags[0] = 0.0f;
}

void uAmbientOcclusionFilter::drawOcclusion(cDraw& draw, nDraw::Texture* occlusion, nDraw::Texture* linearDepth,
                                            nDraw::Texture* backFace, nDraw::Texture* normals) {
    using namespace nFilterSlots;
    if (occlusion == nullptr || linearDepth == nullptr) return;
    aoBeginMap(draw, occlusion, &kAOZero);
    const bool useBackFace = mUseBackFace && draw.getScene()->getBackFaceDepth() != nullptr;
    draw.setTechnique(draw.identityOf(OCCLUSION_SHADER), useBackFace ? PASS_OCCLUSION_BACK_FACE : PASS_OCCLUSION);
    draw.setTexture(DEPTH_TEXTURE, linearDepth);
    draw.setTexture(TEXTURE_BACK_FACE, backFace);
    draw.setTexture(TEXTURE_NORMALS, normals);
    draw.setShaderObject(SLOT_OCCLUSION_SOURCE, OCCLUSION_SOURCE_DEPTH);
    aoDrawOverViewport(draw, sizeOf(linearDepth));
}

void uAmbientOcclusionFilter::blurOcclusion(cDraw& draw, nDraw::Texture* occlusion, nDraw::Texture* temp) {
    using namespace nFilterSlots;
    if (occlusion == nullptr || temp == nullptr) return;
    const u32 taps = blurTapNum();
    const cDraw::Rect v = draw.getViewport();
    const u32 w = occlusion->getWidth(), h = occlusion->getHeight();
    const f32 clamp[4] = {(f32(v.mLeft) + 0.5f) / f32(w), (f32(v.mTop) + 0.5f) / f32(h),
                          (f32(v.mRight) - 0.5f) / f32(w), (f32(v.mBottom) - 0.5f) / f32(h)};
    draw.setStatePreset(taps);
    draw.setTechnique(draw.identityOf(FILTER_SHADER), 0);
    setScreenPassStates(draw, BLEND_DEFAULT, kxDefaultBlendFactor.toWord());
    draw.setShaderObject(VERTEX_WORK, VERTEX_WORK);
    draw.setShaderObject(SOURCE_SAMPLER, SAMPLER_POINT);
    const bool range = mIntensityDispersion > 0.0f;
    draw.setShaderObject(SLOT_BLUR_WEIGHTING, range ? BLUR_WEIGHTING_RANGE : BLUR_WEIGHTING_PLAIN);
    for (u32 direction = 0; direction < 2; ++direction) {
        const bool horizontal = direction == 0;
        draw.setRenderTarget((horizontal ? temp : occlusion)->getRenderTargetView(0), nullptr, 0);
        draw.setTexture(SOURCE_TEXTURE, horizontal ? occlusion : temp);
        draw.setTexture(TEXTURE_INTENSITY, mpIntensityTable);
        if (f32* block = draw.setConstantBuffer(SLOT_BLUR_BLOCK, false, uBlurFilter::BLOCK_WORDS)) {
            f32 offsets[BLUR_TAP_MAX], weights[BLUR_TAP_MAX];
            calcGaussianWeights(taps, offsets, weights, horizontal ? w : h, 1.0f, mDistanceDispersion);
            std::memcpy(block, clamp, sizeof(clamp));
            for (u32 i = 0; i < BLUR_TAP_MAX; ++i) {
                block[uBlurFilter::BLOCK_OFFSET_WORD + 4 * i] = i < taps ? offsets[i] : 0.0f;
                block[uBlurFilter::BLOCK_WEIGHT_WORD + 4 * i] = i < taps ? weights[i] : 0.0f;
            }
        }
        const u32 work = horizontal ? (range ? WORK_RANGE_HORIZONTAL : WORK_BLUR_HORIZONTAL)
                                    : (range ? WORK_RANGE_VERTICAL : WORK_BLUR_VERTICAL);
        draw.setShaderObject(PIXEL_WORK, work);
        draw.setViewport(v);
        draw.drawScreenQuad(v, {w, h});
    }
}

// ---- Indirect bounce ----

void uAmbientOcclusionFilter::drawBounce(cDraw& draw) {
    using namespace nFilterSlots;
    draw.setSceneTarget(BOUNCE_INDEX, false);
    draw.setBasePriority(1);
    drawLocalBounce(draw);
    drawGlobalBounce(draw);
    draw.setSceneTarget(BOUNCE_COMPOSITE_INDEX, false);
    draw.setBasePriority(mPriority);
    if (!draw.pushState(false)) return;
    draw.setTechnique(draw.identityOf(FILTER_SHADER), 0);
    draw.setShaderObject(VERTEX_WORK, VERTEX_WORK);
    draw.setShaderObject(PIXEL_WORK, WORK_BOUNCE_COMPOSITE);
    draw.setTexture(TEXTURE_LOCAL, mpLocalSpaceMap);
    draw.setTexture(TEXTURE_GLOBAL, mpGlobalSpaceMap);
    // The strengths again: the mask composite, which wrote them, is skipped
    // for a mask group past 3.
    if (f32* block = draw.setConstantBuffer(SLOT_COMPOSITE_BLOCK, true, 2)) {
        block[0] = mIntensity;
        block[1] = mBounceIntensity;
    }
    draw.setBlendState(currentState<nDraw::BlendState>(draw, BLEND_BOUNCE));
    draw.setBlendFactor(kxDefaultBlendFactor.toWord());
    drawComposite(draw);
    draw.popState(false);
}

void uAmbientOcclusionFilter::drawLocalBounce(cDraw& draw) { drawChainBounce(draw, false); }

void uAmbientOcclusionFilter::drawGlobalBounce(cDraw& draw) { drawChainBounce(draw, true); }

void uAmbientOcclusionFilter::drawChainBounce(cDraw& draw, bool global) {
    using namespace nFilterSlots;
    if (!draw.pushState(false)) return;
    const nDraw::Scene* scene = draw.getScene();
    const cDraw::Rect q = scaleRect(draw.getViewport(), global ? globalScale() : localScale());
    nDraw::Texture* target = global ? mpGlobalSpaceMap : mpLocalSpaceMap;
    setupOcclusionConstants(draw, q, {target->getWidth(), target->getHeight()},
                            global ? mGlobalSpaceOccRadius : mLocalSpaceOccRadius,
                            global ? mGlobalSpaceFallOff : mLocalSpaceFallOff);
    draw.setViewport(q);
    const Chain chain = chainOf(global);
    // The lit frame at the chain's size.
    const f32 scale = global ? globalScale() : localScale();
    nDraw::Texture* colour = scale == 1.0f   ? scene->getSceneCopy(BOUNCE_SOURCE_INDEX)
                             : scale == 0.5f ? scene->getHalfReduction()
                                             : scene->getQuarterReduction();
    if (colour == nullptr) colour = scene->getSceneCopy(BOUNCE_FALLBACK_INDEX);
    draw.setRenderTarget(target->getRenderTargetView(0), nullptr, 0);
    setScreenPassStates(draw, BLEND_DEFAULT, kxDefaultBlendFactor.toWord());
    const bool useBackFace = mUseBackFace && scene->getBackFaceDepth() != nullptr;
    draw.setTechnique(draw.identityOf(OCCLUSION_SHADER), useBackFace ? PASS_OCCLUSION_BACK_FACE : PASS_OCCLUSION);
    draw.setTexture(SOURCE_TEXTURE, colour);
    draw.setTexture(DEPTH_TEXTURE, chain.mpDepth);
    draw.setTexture(TEXTURE_BACK_FACE, chain.mpBackFace);
    draw.setTexture(TEXTURE_NORMALS, chain.mpNormals);
    draw.setTexture(TEXTURE_BOUNCE_NORMALS, chain.mpBounce);
    draw.setShaderObject(SLOT_OCCLUSION_SOURCE, SLOT_OCCLUSION_SOURCE);
    draw.drawScreenQuad(q, sizeOf(target));
    // Without separate global maps the global bounce blurs through its own temporary map.
    blurOcclusion(draw, target, global && !hasSeparateGlobalMaps() ? mpGlobalTempMap : chain.mpTemp);
    draw.popState(false);
}
