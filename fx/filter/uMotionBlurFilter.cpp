#include "fx/filter/uMotionBlurFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/unit/sUnit.h"
#include "core/math/KxColor.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/filter/FilterSlots.h"
#include "render/device/sRender.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawState.h"
#include "render/objects/DrawTexture.h"

KX_DEFINE_CLASS(uMotionBlurFilter, uFilter, 0);

namespace {

constexpr u32 kMotionFormat10Bit = 6;
constexpr u32 kMotionFormatRGBA8 = 7;
constexpr u32 kMotionFormatSRGB = 9;
constexpr u32 kMotionFormatRG16F = 11;
constexpr u32 kMotionFormatDepth = 15;
constexpr u32 kMotionRenderTarget = 2;
constexpr u32 kMotionDepthStencil = 5;
constexpr u32 kMotionFormatSupport10Bit = 4;
constexpr u32 kMotionFloatColourMode = 2;
constexpr u32 kMotionClearAll = 0xF;
constexpr u32 kMotionTextureProperty = 0x30000;
constexpr f32 kMotionPlaneEpsilon = 1.1920929e-7f;

nDraw::Texture* motionTexture(u32 width, u32 height, u32 format, u32 flags, nDraw::Texture* alias) {
    return nDraw::allocate<nDraw::Texture>(width, height, 1u, 1u, format, kMotionRenderTarget, flags, alias,
                                           static_cast<const void*>(nullptr));
}

void motionRelease(nDraw::Texture*& texture) {
    if (texture != nullptr) texture->release();
    texture = nullptr;
}

cDraw::QuadSize motionSize(const nDraw::Texture* texture) {
    return texture != nullptr ? cDraw::QuadSize{texture->getWidth(), texture->getHeight()} : cDraw::QuadSize{0, 0};
}

cDraw::Rect motionScaled(const cDraw::Rect& rect, f32 sx, f32 sy) {
    return {s32(f32(rect.mLeft) * sx), s32(f32(rect.mTop) * sy), s32(f32(rect.mRight) * sx),
            s32(f32(rect.mBottom) * sy)};
}

// Row vector p through the row-major matrix m.
void motionTransform(const f32 (&p)[4], const f32* m, f32 (&out)[4]) {
    for (u32 c = 0; c < 4; ++c) out[c] = p[0] * m[c] + p[1] * m[4 + c] + p[2] * m[8 + c] + p[3] * m[12 + c];
}

struct MotionPoint {
    f32 x, y, z;
};

MotionPoint motionSub(const MotionPoint& a, const MotionPoint& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
MotionPoint motionCross(const MotionPoint& a, const MotionPoint& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
f32 motionDot(const MotionPoint& a, const MotionPoint& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

uMotionBlurFilter::uMotionBlurFilter() { mPriority = DEFAULT_PRIORITY; }

uMotionBlurFilter::~uMotionBlurFilter() { releaseTextures(); }

void uMotionBlurFilter::buildPropertyList(KxPropertyList& list) {
    using T = uMotionBlurFilter;
    uFilter::buildPropertyList(list);
    list.add(KxProperty::field(this, "mStretchBlur", KX_PROP_TYPE_BOOL, &mStretchBlur));
    list.add(KxProperty::field(this, "mCameraBlur", KX_PROP_TYPE_BOOL, &mCameraBlur));
    list.add(KxProperty::field(this, "mMedianBlur", KX_PROP_TYPE_BOOL, &mMedianBlur));
    list.add(KxProperty::accessor<&T::getReconstructBlur, &T::setReconstructBlur>(this, "mReconstructBlur",
                                                                                   KX_PROP_TYPE_BOOL));
    list.add(KxProperty::field(this, "mDepthLimit", KX_PROP_TYPE_F32, &mDepthLimit));
    list.add(KxProperty::field(this, "mFeedbackNum", KX_PROP_TYPE_U32, &mFeedbackNum));
    list.add(KxProperty::field(this, "mSampleLevel", KX_PROP_TYPE_S32, &mSampleLevel));
    list.add(KxProperty::field(this, "mResolution", KX_PROP_TYPE_S32, &mResolution));
    list.add(KxProperty::field(this, "mVelocityResolution", KX_PROP_TYPE_S32, &mVelocityResolution));
    list.add(KxProperty::field(this, "mFBLimit", KX_PROP_TYPE_F32, &mFBLimit));
    list.add(KxProperty::field(this, "mFBScale", KX_PROP_TYPE_F32, &mFBScale));
    list.add(KxProperty::field(this, "mFBDepthBias", KX_PROP_TYPE_F32, &mFBDepthBias));
    list.add(KxProperty::field(this, "mOBLimit", KX_PROP_TYPE_F32, &mOBLimit));
    list.add(KxProperty::field(this, "mSBScale", KX_PROP_TYPE_F32, &mSBScale));
    list.add(KxProperty::field(this, "mSBDepthBias", KX_PROP_TYPE_F32, &mSBDepthBias));
    list.add(KxProperty::field(this, "mRBScale", KX_PROP_TYPE_F32, &mRBScale));
    list.add(KxProperty::field(this, "mpVelocityMap", KX_PROP_TYPE_CLASSREF, &mpVelocityMap, kMotionTextureProperty));
    list.add(KxProperty::field(this, "mpTempTexture", KX_PROP_TYPE_CLASSREF, &mpTempTexture, kMotionTextureProperty));
    list.add(KxProperty::field(this, "mpBlurTempTexture", KX_PROP_TYPE_CLASSREF, &mpBlurTempTexture,
                               kMotionTextureProperty));
    list.add(KxProperty::field(this, "mpTileMax", KX_PROP_TYPE_CLASSREF, &mpTileMax, kMotionTextureProperty));
    list.add(KxProperty::field(this, "mpNeighborMax", KX_PROP_TYPE_CLASSREF, &mpNeighborMax, kMotionTextureProperty));
}

void uMotionBlurFilter::setReconstructBlur(bool value) {
    if (value == mReconstructBlur) return;
    mReconstructBlur = value;
    mBuiltVelocityResolution = -1;
}

f32 uMotionBlurFilter::feedbackWeight(u32 pass, u32 count) {
    f32 harmonic = 0.0f;
    for (u32 i = 1; i <= count; ++i) harmonic += 1.0f / f32(i);
    return harmonic > 0.0f ? 0.25f / (f32(pass + 1) * harmonic) : 0.0f;
}

f32 uMotionBlurFilter::workingScale() const {
    if (mReconstructBlur) return 1.0f;
    switch (mResolution) {
    case 1: return 0.75f;
    case 2: return 2.0f / 3.0f;
    case 3: return 0.5f;
    default: return 1.0f;
    }
}

u32 uMotionBlurFilter::velocityDivisor() const {
    if (mReconstructBlur) return 1;
    return mVelocityResolution >= 0 && mVelocityResolution <= 3 ? u32(mVelocityResolution) + 1 : 1;
}

// ---- Textures ----

void uMotionBlurFilter::releaseTextures() {
    for (nDraw::Texture** texture :
         {&mpTempDepth, &mpVelocityMap, &mpTempTexture, &mpBlurTempTexture, &mpTileMax, &mpNeighborMax}) {
        motionRelease(*texture);
    }
}

void uMotionBlurFilter::updateTargets() {
    if (mResolution == mBuiltResolution && mVelocityResolution == mBuiltVelocityResolution) return;
    mBuiltResolution = mResolution;
    mBuiltVelocityResolution = mVelocityResolution;
    releaseTextures();
    const sRender* render = sRender::getInstance();
    if (render == nullptr) return;
    const u32 w = u32(std::max(render->mScreenSize[0], 0)), h = u32(std::max(render->mScreenSize[1], 0));
    if (w == 0 || h == 0) return;
    const f32 s = workingScale();
    const u32 d = velocityDivisor();
    const bool tenBit = (render->getAdapterCaps().mFormatSupport & kMotionFormatSupport10Bit) != 0;
    // The feedback method has read the main set's colour copy before the
    // velocity map is written, so the map may live in its memory.
    nDraw::Texture* alias = nullptr;
    if (tenBit && !mReconstructBlur && render->mpPrimaryScene != nullptr) {
        alias = render->mpPrimaryScene->getSceneCopy(nFilterSlots::SCENE_COPY_INDEX);
    }
    mpVelocityMap = motionTexture(w / d, h / d, tenBit ? kMotionFormat10Bit : kMotionFormatRGBA8, 0, alias);
    if (mReconstructBlur) {
        mpTileMax = motionTexture(tileGroups(w), tileGroups(h), kMotionFormatRG16F, nDraw::Texture::kFlagUnorderedAccess,
                                  nullptr);
        mpNeighborMax = motionTexture(tileGroups(w), tileGroups(h), kMotionFormatRG16F, 0, nullptr);
        return;
    }
    const char* group = DTI.getName();
    if (mVelocityResolution != 0) {
        mpTempDepth = nDraw::Texture::constructShared(group, "TempD", w / d, h / d, 1, 1, kMotionFormatDepth,
                                                      kMotionDepthStencil, 0);
    }
    const nDraw::Scene* main = render->mpPrimaryScene;
    const bool srgb = render->mSRGBEnable && (main == nullptr || main->getColourMode() != s32(kMotionFloatColourMode));
    const u32 format = srgb ? kMotionFormatSRGB : kMotionFormatRGBA8;
    const u32 tw = u32(f32(w) * s), th = u32(f32(h) * s);
    mpTempTexture = nDraw::Texture::constructShared(group, "Temp", tw, th, 1, 1, format, kMotionRenderTarget, 0);
    if (mResolution != 0) {
        mpBlurTempTexture = nDraw::Texture::constructShared(group, "Tmp2", tw, th, 1, 1, format, kMotionRenderTarget, 0);
    }
}

// ---- Matrices ----

void uMotionBlurFilter::reprojection(const f32* inverseViewProjection, const f32* previousViewProjection, f32* out) {
    for (u32 r = 0; r < 4; ++r) {
        for (u32 c = 0; c < 4; ++c) {
            f32 sum = 0.0f;
            for (u32 k = 0; k < 4; ++k) sum += inverseViewProjection[r * 4 + k] * previousViewProjection[k * 4 + c];
            out[r * 4 + c] = sum;
        }
    }
}

void uMotionBlurFilter::cutFrustum(const f32* inverseViewProjection, const f32* projection, f32 limit, f32* planes) {
    const f32 divisor = -limit * projection[11] + projection[15];
    const f32 farDepth = divisor != 0.0f ? (-limit * projection[10] + projection[14]) / divisor : 0.0f;
    // Corners by (x, y, near or far): index x + 2 y + 4 far, x and y 0 for +1.
    MotionPoint corners[8];
    MotionPoint centre{0.0f, 0.0f, 0.0f};
    for (u32 i = 0; i < 8; ++i) {
        const f32 clip[4] = {(i & 1) != 0 ? -1.0f : 1.0f, (i & 2) != 0 ? -1.0f : 1.0f, (i & 4) != 0 ? farDepth : 0.0f,
                             1.0f};
        f32 world[4];
        motionTransform(clip, inverseViewProjection, world);
        const f32 w = world[3] > 0.0f ? world[3] : 1.0f;
        corners[i] = {world[0] / w, world[1] / w, world[2] / w};
        centre = {centre.x + corners[i].x / 8, centre.y + corners[i].y / 8, centre.z + corners[i].z / 8};
    }
    // The faces in the context's plane order: x = +1, x = -1, y = +1, y = -1, far, near.
    static constexpr u32 kFaces[6][3] = {{0, 2, 4}, {1, 3, 5}, {0, 1, 4}, {2, 3, 6}, {4, 5, 6}, {0, 1, 2}};
    for (u32 p = 0; p < 6; ++p) {
        const MotionPoint& a = corners[kFaces[p][0]];
        MotionPoint n = motionCross(motionSub(corners[kFaces[p][1]], a), motionSub(corners[kFaces[p][2]], a));
        const f32 length = std::sqrt(motionDot(n, n));
        if (length >= kMotionPlaneEpsilon) n = {n.x / length, n.y / length, n.z / length};
        f32 d = -motionDot(n, a);
        // Inward: the frustum's centre lies on the positive side.
        if (motionDot(n, centre) + d < 0.0f) {
            n = {-n.x, -n.y, -n.z};
            d = -d;
        }
        planes[4 * p] = n.x;
        planes[4 * p + 1] = n.y;
        planes[4 * p + 2] = n.z;
        planes[4 * p + 3] = d;
    }
}

// ---- Shared steps ----

cDraw::Slot uMotionBlurFilter::overrideCamera(cDraw& draw) const {
    const cDraw::Slot saved = draw.getSlot(SLOT_PREVIOUS_CAMERA);
    if (!mCameraBlur) return saved;
    if (f32* block = draw.setConstantBuffer(SLOT_PREVIOUS_CAMERA, false, PREVIOUS_CAMERA_WORDS)) {
        std::memcpy(block, draw.getViewProjectionMatrix(), 16 * sizeof(f32));
        std::memcpy(block + 16, draw.getViewMatrix(), 16 * sizeof(f32));
        std::memcpy(block + 32, draw.getProjectionMatrix(), 16 * sizeof(f32));
    }
    return saved;
}

void uMotionBlurFilter::restoreCamera(cDraw& draw, const cDraw::Slot& saved) {
    // A pop keeps the parameter slots: the options go back to their defaults.
    using namespace nFilterSlots;
    for (u32 slot : {u32(VERTEX_WORK), u32(PIXEL_WORK), SLOT_BLUR_SAMPLER}) draw.setShaderObject(slot, slot);
    if (saved.mpValue == nullptr) {
        draw.setShaderObject(SLOT_PREVIOUS_CAMERA, SLOT_PREVIOUS_CAMERA);
    } else if (draw.getSlot(SLOT_PREVIOUS_CAMERA).mpValue != saved.mpValue) {
        draw.setSlot(SLOT_PREVIOUS_CAMERA, saved.mpValue, saved.mWord);
    }
}

bool uMotionBlurFilter::takeInputs(cDraw& draw, Inputs& inputs) const {
    if (!canDrawScreenPass(draw, true)) return false;
    const nDraw::Scene* scene = draw.getScene();
    const nDraw::Texture* sizeCopy = scene->getSceneCopy(nFilterSlots::QUAD_SIZE_INDEX);
    inputs.mpDepth = scene->getReadableDepth();
    inputs.mpDepthTarget = scene->mDepthTargets[nFilterSlots::SCENE_COPY_INDEX];
    inputs.mpCopy = scene->getSceneCopy(nFilterSlots::SCENE_COPY_INDEX);
    inputs.mSource = motionSize(sizeCopy);
    if (inputs.mpDepth == nullptr || scene->getSceneCopy(6) == nullptr || inputs.mpCopy == nullptr ||
        sizeCopy == nullptr || mpVelocityMap == nullptr) {
        return false;
    }
    if (mReconstructBlur) return mpTileMax != nullptr && mpNeighborMax != nullptr;
    return mpTempTexture != nullptr && (mBuiltResolution == 0 || mpBlurTempTexture != nullptr);
}

f32* uMotionBlurFilter::writeBlock(cDraw& draw, f32 bias, f32 limit, f32 scale, bool withReprojection) const {
    f32* block = draw.setConstantBuffer(SLOT_BLUR_BLOCK, true, BLOCK_WORDS);
    if (block == nullptr) return nullptr;
    block[0] = mDepthLimit != 0.0f ? 1.0f / mDepthLimit : 0.0f;
    block[1] = mDepthLimit != 0.0f ? bias / mDepthLimit : 0.0f;
    block[2] = limit;
    block[3] = scale;
    if (withReprojection) {
        const f32* previous = static_cast<const f32*>(draw.getSlot(SLOT_PREVIOUS_CAMERA).mpValue);
        if (previous != nullptr) reprojection(draw.getInverseViewProjectionMatrix(), previous, block + 4);
    }
    return block;
}

cDraw::Rect uMotionBlurFilter::velocityViewport(const cDraw& draw, const Inputs& inputs) const {
    const f32 sx = inputs.mSource.mWidth != 0 ? f32(mpVelocityMap->getWidth()) / f32(inputs.mSource.mWidth) : 0.0f;
    const f32 sy = inputs.mSource.mHeight != 0 ? f32(mpVelocityMap->getHeight()) / f32(inputs.mSource.mHeight) : 0.0f;
    return motionScaled(draw.getViewport(), sx, sy);
}

void uMotionBlurFilter::drawVelocity(cDraw& draw, const Inputs& inputs, bool reconstruct) {
    using namespace nFilterSlots;
    const cDraw::Rect viewport = draw.getViewport();
    const cDraw::Rect scaled = velocityViewport(draw, inputs);
    draw.beginBranch(VELOCITY_PASS_MASK, "Velocity");
    writeBlock(draw, mFBDepthBias, mFBLimit, reconstruct ? 2.0f * mRBScale : 4.0f * mFBScale, true);
    draw.setSceneTarget(VELOCITY_TARGET_INDEX, false);
    nDraw::Texture* depthTarget = !reconstruct && mpTempDepth != nullptr ? mpTempDepth : inputs.mpDepthTarget;
    draw.setRenderTarget(mpVelocityMap->getRenderTargetView(0),
                         depthTarget != nullptr ? depthTarget->getDepthStencilView(0) : nullptr, 0);
    draw.setTexture(DEPTH_TEXTURE, inputs.mpDepth);
    draw.setTechnique(draw.identityOf(FILTER_SHADER), 1);
    draw.setShaderObject(VERTEX_WORK, VERTEX_WORK);
    draw.setShaderObject(PIXEL_WORK, WORK_CAMERA_VELOCITY);
    setScreenPassStates(draw, BLEND_DEFAULT, kxDefaultBlendFactor.toWord());
    draw.setDepthStencilState(currentState<nDraw::DepthStencilState>(draw, VELOCITY_DEPTH_STATE));
    draw.setViewport(scaled);
    draw.drawScreenQuad(viewport, inputs.mSource);

    if (reconstruct || mStretchBlur) {
        const f32 copyWidth = f32(inputs.mpCopy->getWidth());
        writeBlock(draw, mSBDepthBias, reconstruct ? (copyWidth != 0.0f ? 20.0f / copyWidth : 0.0f) : mOBLimit,
                   reconstruct ? 0.5f * mRBScale : mSBScale, true);
        f32 planes[24];
        cutFrustum(draw.getInverseViewProjectionMatrix(), draw.getProjectionMatrix(), mDepthLimit, planes);
        if (f32* block = draw.setConstantBuffer(cDraw::SLOT_FRUSTUM, true, 24)) std::memcpy(block, planes, sizeof(planes));
        const u32 flags = draw.getPassFlags();
        draw.setPassFlags(reconstruct ? flags | cDraw::PASS_VELOCITY_RECONSTRUCT : flags & ~cDraw::PASS_VELOCITY_RECONSTRUCT);
        if (sUnit* units = sUnit::getInstance()) units->draw(draw);
        draw.setPassFlags(flags);
    }
    // The branch's end binds every block it replaced (648, 380) again.
    draw.endBranch();
}

u32 uMotionBlurFilter::blurWork() const {
    return (mSampleLevel == 1 ? WORK_BLUR_FIRST : WORK_BLUR_SECOND) + (mMedianBlur ? 1 : 0);
}

void uMotionBlurFilter::draw(cDraw& draw) {
    if (mReconstructBlur) {
        drawReconstruction(draw);
    } else {
        drawFeedback(draw);
    }
}

// ---- Feedback blur ----

void uMotionBlurFilter::drawFeedback(cDraw& draw) {
    using namespace nFilterSlots;
    Inputs inputs{};
    if (!takeInputs(draw, inputs)) return;
    const cDraw::Slot savedCamera = overrideCamera(draw);
    applyPass(draw);
    const nDraw::Scene* scene = draw.getScene();
    nDraw::Texture* colour = scene->mColorTargets[draw.getSceneTargetIndex()][0];
    const cDraw::Rect viewport = draw.getViewport();
    const f32 tx = f32(mpTempTexture->getWidth()) / f32(inputs.mSource.mWidth);
    const f32 ty = f32(mpTempTexture->getHeight()) / f32(inputs.mSource.mHeight);
    cDraw::Rect r = motionScaled(viewport, tx, ty);
    if (r.mBottom >= viewport.mBottom - 1 && r.mBottom <= viewport.mBottom + 1) r.mBottom = viewport.mBottom;
    draw.copyTarget(inputs.mpCopy, 0, 0);

    draw.beginBranch(1, "MotionBlurSource");
    draw.setSceneTarget(SOURCE_TARGET_INDEX, false);
    writeBlock(draw, mFBDepthBias, mFBLimit, mFBScale, false);
    draw.setRenderTarget(mpTempTexture->getRenderTargetView(0), nullptr, 0);
    draw.setTexture(SOURCE_TEXTURE, inputs.mpCopy);
    draw.setTexture(DEPTH_TEXTURE, inputs.mpDepth);
    draw.setTechnique(draw.identityOf(FILTER_SHADER), 0);
    draw.setShaderObject(VERTEX_WORK, VERTEX_WORK);
    draw.setShaderObject(PIXEL_WORK, WORK_SOURCE);
    setScreenPassStates(draw, BLEND_DEFAULT, kxDefaultBlendFactor.toWord());
    const f32 zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    draw.clearOutsideViewport(kMotionClearAll, zero, 1.0f, 0);
    draw.setViewport(r);
    draw.drawScreenQuad(viewport, inputs.mSource);
    draw.endBranch();

    drawVelocity(draw, inputs, false);

    if (draw.pushState(false)) {
        const u32 passes = passNum();
        draw.setTechnique(draw.identityOf(FILTER_SHADER), 0);
        draw.setShaderObject(VERTEX_WORK, VERTEX_WORK);
        setScreenPassStates(draw, BLEND_DEFAULT, kxDefaultBlendFactor.toWord());
        draw.setTexture(SECOND_TEXTURE, mpVelocityMap);
        if (mBuiltResolution != 0) {
            draw.setShaderObject(SLOT_BLUR_SAMPLER, BLUR_SAMPLER_REDUCED);
            const cDraw::QuadSize size = motionSize(mpTempTexture);
            nDraw::Texture* written = mpTempTexture;
            for (u32 i = 0; i < passes; ++i) {
                nDraw::Texture* target = i % 2 == 0 ? mpBlurTempTexture : mpTempTexture;
                nDraw::Texture* source = i % 2 == 0 ? mpTempTexture : mpBlurTempTexture;
                draw.setRenderTarget(target->getRenderTargetView(0), nullptr, 0);
                draw.setTexture(SOURCE_TEXTURE, source);
                if (f32* block = draw.setConstantBuffer(SLOT_BLUR_BLOCK, true, BLOCK_WORDS)) {
                    block[3] = feedbackWeight(i, passes);
                }
                draw.setShaderObject(PIXEL_WORK, blurWork());
                draw.setViewport(r);
                draw.drawScreenQuad(r, size);
                written = target;
            }
            draw.popState(false);
            if (!draw.pushState(false)) {
                restoreCamera(draw, savedCamera);
                return;
            }
            draw.setTechnique(draw.identityOf(FILTER_SHADER), 0);
            draw.setShaderObject(VERTEX_WORK, VERTEX_WORK);
            setScreenPassStates(draw, BLEND_COMPOSITE, kxDefaultBlendFactor.toWord());
            nDraw::Texture* depthTarget = inputs.mpDepthTarget;
            draw.setRenderTarget(colour != nullptr ? colour->getRenderTargetView(0) : nullptr,
                                 depthTarget != nullptr ? depthTarget->getDepthStencilView(0) : nullptr, 0);
            draw.setTexture(SOURCE_TEXTURE, written);
            draw.setShaderObject(PIXEL_WORK, WORK_COMPOSITE);
            draw.setViewport(viewport);
            draw.drawScreenQuad(viewport, inputs.mSource);
        } else {
            draw.setShaderObject(SLOT_BLUR_SAMPLER, SLOT_BLUR_SAMPLER);
            for (u32 i = 0; i < passes; ++i) {
                if (i > 0) draw.copyTarget(mpTempTexture, 0, 0);
                if (f32* block = draw.setConstantBuffer(SLOT_BLUR_BLOCK, true, BLOCK_WORDS)) {
                    block[3] = feedbackWeight(i, passes);
                }
                draw.setTexture(SOURCE_TEXTURE, mpTempTexture);
                draw.setShaderObject(PIXEL_WORK, blurWork());
                draw.setViewport(viewport);
                draw.drawScreenQuad(viewport, inputs.mSource);
            }
        }
        draw.popState(false);
    }
    restoreCamera(draw, savedCamera);
}

// ---- Reconstruction blur ----

void uMotionBlurFilter::drawReconstruction(cDraw& draw) {
    using namespace nFilterSlots;
    Inputs inputs{};
    if (!takeInputs(draw, inputs)) return;
    const cDraw::Slot savedCamera = overrideCamera(draw);
    applyPass(draw);
    // The velocity branch does not touch the frame, so the copy may follow
    // it with the same result; so ordered, the software device runs the
    // filter in about half the time (BM_FilterMotionBlur).
    drawVelocity(draw, inputs, true);
    draw.copyTarget(inputs.mpCopy, 0, 0);

    if (draw.pushState(false)) {
        // Tile maximum: one group per 20 x 20 tile.
        draw.setRenderTarget(nullptr, nullptr, 0);
        // A compute program reads no vertex stream.
        draw.setStreamLayout(0, 0);
        draw.setTechnique(draw.identityOf(TILE_SHADER), 0);
        draw.setTexture(SECOND_TEXTURE, mpVelocityMap);
        draw.setUnorderedAccess(SLOT_TILE_MAX_VIEW, mpTileMax);
        draw.beginDraw();
        draw.dispatch(tileGroups(mpVelocityMap->getWidth()), tileGroups(mpVelocityMap->getHeight()), 1);
        draw.endDraw();
        draw.popState(false);
    }
    if (draw.pushState(false)) {
        draw.setRenderTarget(mpNeighborMax->getRenderTargetView(0), nullptr, 0);
        draw.setTechnique(draw.identityOf(FILTER_SHADER), 0);
        draw.setShaderObject(VERTEX_WORK, VERTEX_WORK);
        setScreenPassStates(draw, BLEND_DEFAULT, kxDefaultBlendFactor.toWord());
        draw.setTexture(SECOND_TEXTURE, mpTileMax);
        draw.setShaderObject(PIXEL_WORK, WORK_NEIGHBOR_MAX);
        const cDraw::QuadSize tiles = motionSize(mpTileMax);
        const cDraw::Rect whole{0, 0, s32(tiles.mWidth), s32(tiles.mHeight)};
        draw.setViewport(whole);
        draw.drawScreenQuad(whole, tiles);
        draw.popState(false);
    }
    if (draw.pushState(false)) {
        draw.setTechnique(draw.identityOf(FILTER_SHADER), 0);
        draw.setShaderObject(VERTEX_WORK, VERTEX_WORK);
        setScreenPassStates(draw, BLEND_DEFAULT, kxDefaultBlendFactor.toWord());
        const cDraw::QuadSize copy = motionSize(inputs.mpCopy);
        const cDraw::Rect whole{0, 0, s32(copy.mWidth), s32(copy.mHeight)};
        for (u32 i = 0, passes = passNum(); i < passes; ++i) {
            if (i > 0) draw.copyTarget(inputs.mpCopy, 0, 0);
            draw.setTexture(SOURCE_TEXTURE, inputs.mpCopy);
            draw.setTexture(DEPTH_TEXTURE, inputs.mpDepth);
            draw.setTexture(SECOND_TEXTURE, mpVelocityMap);
            draw.setTexture(SLOT_NEIGHBOR_TEXTURE, mpNeighborMax);
            draw.setShaderObject(PIXEL_WORK, WORK_RECONSTRUCT);
            draw.setViewport(whole);
            draw.drawScreenQuad(whole, copy);
        }
        draw.popState(false);
    }
    restoreCamera(draw, savedCamera);
}
