#include "fx/screen/uScreenSpace.h"

#include <cstring>

#include "app/unit/sUnit.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/screen/ScreenTarget.h"
#include "render/camera/uCamera.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawResource.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawState.h"
#include "render/objects/DrawTexture.h"
#include "render/primitive/KxPrimitiveContexts.h"
#include "render/primitive/PrimRecords.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/sPrimitive.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(uScreenSpace, cUnit, 0);

namespace {

constexpr u32 kScreenSpaceColourFormat = 7;
constexpr u32 kScreenSpaceDepthFormat = 15;
constexpr u32 kScreenSpaceDepthFlags = 0x80;
constexpr u32 kScreenSpaceUnitFlags = 0x800;
constexpr u32 kScreenSpaceShownFlag = 0x4000;
constexpr u32 kScreenSpaceViewMask = 0x3FF;
constexpr u32 kScreenSpaceOwnClear = 0x3F;
constexpr u32 kScreenSpaceDepthClear = 0x30;
constexpr u32 kScreenSpaceDistortionIndex = 21;
constexpr u32 kScreenSpaceAfterIndex = 24;
constexpr u32 kScreenSpaceQuadWord = 0x01008000;
constexpr u32 kScreenSpaceQuadIndices = 6;
constexpr f32 kScreenSpaceDegrees = 0.01745329f;
constexpr f32 kScreenSpaceTargetDistance = 100.0f;
// The FXAA and depth-to-alpha passes' objects of the shader package.
constexpr u32 kScreenSpaceBlend = 399;
constexpr u32 kScreenSpaceDepthState = 450;
constexpr u32 kScreenSpaceRaster = 511;
constexpr u32 kScreenSpaceFxaaTechnique = 2927;
constexpr u32 kScreenSpaceSourceSlot = 849;
constexpr u32 kScreenSpaceDepthSlot = 851;
constexpr u32 kScreenSpaceClearCopyTechnique = 2925;
constexpr u32 kScreenSpaceDepthAlphaPass = 0x12;
constexpr u32 kScreenSpaceDepthAlphaFxaaPass = 0x13;
constexpr u32 kScreenSpaceBlitLayout = 1;
// Corner defaults: position, texture coordinate.
constexpr f32 kScreenSpaceCorners[4][5] = {
    {50, 50, 0, 0, 0}, {50, 250, 0, 0, 1}, {250, 50, 0, 1, 0}, {250, 250, 0, 1, 1}};

// The FXAA pass's blend, depth-stencil and raster objects made the current
// states: whatever the units drew with last must not blend or depth-test it.
void screenSpaceSelectStates(cDraw& draw) {
    if (const void* blend = draw.getDefault(kScreenSpaceBlend))
        draw.setBlendState(static_cast<nDraw::BlendState*>(const_cast<void*>(blend)));
    if (const void* depth = draw.getDefault(kScreenSpaceDepthState))
        draw.setDepthStencilState(static_cast<nDraw::DepthStencilState*>(const_cast<void*>(depth)));
    if (const void* raster = draw.getDefault(kScreenSpaceRaster))
        draw.setRasterizerState(static_cast<nDraw::RasterizerState*>(const_cast<void*>(raster)));
}

nDraw::Texture* screenSpaceTexture(u32 w, u32 h, u32 format, u32 usage, u32 flags) {
    if (w == 0 || h == 0) return nullptr;
    return nDraw::allocate<nDraw::Texture>(w, h, 1u, 1u, format, usage, flags, static_cast<nDraw::Texture*>(nullptr),
                                           static_cast<const void*>(nullptr));
}

void screenSpaceRelease(nDraw::Texture*& texture) {
    if (texture != nullptr) texture->release();
    texture = nullptr;
}

void screenSpaceWords(const KxMatrix44& matrix, f32 (&words)[16]) { std::memcpy(words, matrix.m, sizeof(words)); }

// 4.12 fixed point; NaN gives 0 and what lies outside the range its nearest end.
u16 screenSpaceFixed(f32 value) {
    const f32 scaled = value * 4096.0f;
    if (!(scaled == scaled)) return 0;
    if (scaled <= -32768.0f) return u16(s16(-32768));
    if (scaled >= 32767.0f) return u16(32767);
    return u16(s32(scaled));
}

} // namespace

struct uScreenSpace::ViewSetup {
    bool mOwn = false;
    nDraw::Texture* mpColour = nullptr;
    nDraw::Texture* mpDepth = nullptr;
    nDraw::Texture* mpDistortion = nullptr;
    f32 mView[16] = {};
    f32 mProjection[16] = {};
};

uScreenSpace::uScreenSpace() {
    setDraw(true);
    setDrawMode(1);
    for (u32 i = 0; i < 4; ++i) {
        nPrim::PrimVertex& point = mPoints[i];
        point.mSelection = nPrim::PrimVertex::SELECT_POS | nPrim::PrimVertex::SELECT_COLOR |
                           nPrim::PrimVertex::SELECT_TEXCOORD;
        point.mPos = KxVector3{kScreenSpaceCorners[i][0], kScreenSpaceCorners[i][1], kScreenSpaceCorners[i][2], 0.0f};
        point.mTexCoordU = kScreenSpaceCorners[i][3];
        point.mTexCoordV = kScreenSpaceCorners[i][4];
        point.mColor = 0xFFFFFFFF;
        mPointTable.push(&point);
    }
}

uScreenSpace::~uScreenSpace() {
    nScreenTarget::holdResource(mpRenderTarget, nullptr);
    releaseTargets();
}

void uScreenSpace::buildPropertyList(KxPropertyList& list) {
    using T = uScreenSpace;
    constexpr u32 inspected = KX_PROP_READONLY | KX_PROP_TRANSIENT;
    cUnit::buildPropertyList(list);
    list.add(KxProperty::accessor<&T::getTextureSize, &T::setTextureSize>(this, "mTextureSize", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mpCamera", KX_PROP_TYPE_CLASSREF, mpCamera.targetSlot(), KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mCameraPos", KX_PROP_TYPE_VECTOR3, &mCameraPos));
    list.add(KxProperty::field(this, "mCameraUp", KX_PROP_TYPE_VECTOR3, &mCameraUp));
    list.add(KxProperty::field(this, "mCameraTarget", KX_PROP_TYPE_VECTOR3, &mCameraTarget));
    list.add(KxProperty::field(this, "mNearPlane", KX_PROP_TYPE_F32, &mNearPlane));
    list.add(KxProperty::field(this, "mFarPlane", KX_PROP_TYPE_F32, &mFarPlane));
    list.add(KxProperty::field(this, "mFOV", KX_PROP_TYPE_F32, &mFOV));
    list.add(KxProperty::field(this, "mSceneDrawMode", KX_PROP_TYPE_U32, &mSceneDrawMode));
    list.add(KxProperty::field(this, "mSceneView", KX_PROP_TYPE_U32, &mSceneView));
    list.add(KxProperty::field(this, "mClearColor", KX_PROP_TYPE_COLOR, &mClearColor));
    list.add(KxProperty::field(this, "mDepthToAlpha", KX_PROP_TYPE_BOOL, &mDepthToAlpha));
    list.add(KxProperty::field(this, "mFXAA", KX_PROP_TYPE_BOOL, &mFXAA));
    list.add(KxProperty::accessor<&T::isDistortionEnabled, &T::setDistortionEnabled>(this, "mDistortionEnabled",
                                                                                       KX_PROP_TYPE_BOOL));
    list.add(KxProperty::field(this, "mpColorTarget", KX_PROP_TYPE_CLASSREF, &mpColorTarget, inspected));
    list.add(KxProperty::field(this, "mpDepthTarget", KX_PROP_TYPE_CLASSREF, &mpDepthTarget, inspected));
    list.add(KxProperty::field(this, "mpTempColorTarget", KX_PROP_TYPE_CLASSREF, &mpTempColorTarget, inspected));
    list.add(KxProperty::field(this, "mpDistortionTex", KX_PROP_TYPE_CLASSREF, &mpDistortionTex, inspected));
    KxProperty target;
    list.add(KxProperty::initCustom<&T::getRenderTarget, &T::setRenderTarget>(target, this, "mpRenderTarget",
                                                                               "resource", 0));
    list.add(KxProperty::field(this, "mPass", KX_PROP_TYPE_U32, &mPass));
    list.add(KxProperty::field(this, "mPriority", KX_PROP_TYPE_U32, &mPriority));
    list.add(KxProperty::field(this, "mLayer", KX_PROP_TYPE_U32, &mLayer));
    list.add(KxProperty::field(this, "mDraw2D", KX_PROP_TYPE_BOOL, &mDraw2D));
    list.add(KxProperty::field(this, "mAttribute", KX_PROP_TYPE_U32, &mAttribute));
    list.add(KxProperty::field(this, "mDepth", KX_PROP_TYPE_S32, &mDepth));
    list.add(KxProperty::field(this, "mPointTable", KX_PROP_TYPE_CLASS, &mPointTable));
}

void uScreenSpace::init() {
    if (mpRenderTarget == nullptr && mpColorTarget == nullptr) createTargets(mTextureSize);
}

// ---- Targets ----

void uScreenSpace::setTextureSize(u32 index) {
    // Past the table there is no size: such indexes count as "none".
    const u32 clamped = index > SIZE_NONE ? SIZE_NONE : index;
    if (clamped == mTextureSize || mpRenderTarget != nullptr) return;
    createTargets(clamped);
}

void uScreenSpace::setDistortionEnabled(bool enabled) {
    if (enabled == mDistortionEnabled) return;
    mDistortionEnabled = enabled;
    // A bound target gives the size; the size table is for the own targets.
    if (mpRenderTarget == nullptr) {
        const u32 side = SIZES[mTextureSize];
        return createDistortionTexture(side, side);
    }
    const nDraw::Texture* bound = nScreenTarget::resourceTexture(mpRenderTarget);
    createDistortionTexture(bound != nullptr ? bound->getWidth() : 0, bound != nullptr ? bound->getHeight() : 0);
}

u32 uScreenSpace::createTargets(u32 index) {
    releaseTargets();
    mTextureSize = index > SIZE_NONE ? SIZE_NONE : index;
    const u32 s = SIZES[mTextureSize];
    mpColorTarget = screenSpaceTexture(s, s, kScreenSpaceColourFormat, nDraw::kUsageRenderTarget, 0);
    mpDepthTarget = screenSpaceTexture(s, s, kScreenSpaceDepthFormat, nDraw::kUsageDepthStencil, kScreenSpaceDepthFlags);
    if (s != 0) {
        mpTempColorTarget = nDraw::Texture::constructShared(getDTI()->getName(), "TempColor", s, s, 1, 1,
                                                            kScreenSpaceColourFormat, nDraw::kUsageRenderTarget, 0);
    }
    if (mpColorTarget != nullptr && mpColorTarget->addRef()) mOwnTexture.setTexture(mpColorTarget);
    createDistortionTexture(s, s);
    return 0;
}

u32 uScreenSpace::releaseTargets() {
    mOwnTexture.setTexture(nullptr);
    for (nDraw::Texture** texture : {&mpColorTarget, &mpDepthTarget, &mpTempColorTarget, &mpDistortionTex})
        screenSpaceRelease(*texture);
    return 0;
}

u32 uScreenSpace::createTargetsForTexture(cResource* resource) {
    nDraw::Texture* texture = nScreenTarget::resourceTexture(resource);
    screenSpaceRelease(mpDepthTarget);
    screenSpaceRelease(mpTempColorTarget);
    if (texture == nullptr) return 0;
    const u32 w = texture->getWidth(), h = texture->getHeight();
    const bool relative = (texture->getMiscFlags() & nDraw::Texture::kFlagScreenRelative) != 0;
    const u32 relativeFlag = relative ? nDraw::Texture::kFlagScreenRelative : 0;
    mpDepthTarget = screenSpaceTexture(w, h, kScreenSpaceDepthFormat, nDraw::kUsageDepthStencil,
                                       kScreenSpaceDepthFlags | relativeFlag);
    if (w != 0 && h != 0) {
        mpTempColorTarget = nDraw::Texture::constructShared(getDTI()->getName(), "TempColor", w, h, 1, 1,
                                                            texture->getFormat(), nDraw::kUsageRenderTarget,
                                                            relativeFlag);
    }
    createDistortionTexture(w, h);
    return 0;
}

void uScreenSpace::createDistortionTexture(u32 width, u32 height) {
    screenSpaceRelease(mpDistortionTex);
    if (!mDistortionEnabled || width == 0 || height == 0) return;
    mpDistortionTex = screenSpaceTexture(width, height, kScreenSpaceColourFormat, nDraw::kUsageRenderTarget, 0);
}

void uScreenSpace::setRenderTarget(cResource* resource) {
    const cResource* old = mpRenderTarget;
    nScreenTarget::holdResource(mpRenderTarget, resource);
    if (resource != nullptr) {
        releaseTargets();
        createTargetsForTexture(resource);
    } else if (old != nullptr) {
        createTargets(mTextureSize);
    }
}

nDraw::Texture* uScreenSpace::getColourTexture() const {
    return mpRenderTarget != nullptr ? nScreenTarget::resourceTexture(mpRenderTarget) : mpColorTarget;
}

// ---- Draw ----

void uScreenSpace::draw(cDraw& draw) {
    // The pass picks the caller's scene target and base priority for its
    // view and its quad; the units the caller draws next keep their own
    // (a GUI drawn after a preview would otherwise sort under the faders).
    const u32 sceneTarget = draw.getSceneTargetIndex();
    const u32 priority = draw.getBasePriority();
    nDraw::Texture* colour = getColourTexture();
    if (renderView(draw, colour, mpDepthTarget) && mDraw2D) drawQuad(draw, colour);
    draw.setSceneTarget(sceneTarget, false);
    draw.setBasePriority(priority);
}

void uScreenSpace::computeCamera(const cDraw& draw, nDraw::Texture* colour, f32 (&view)[16], f32 (&projection)[16]) {
    cUnit* camera = mpCamera.get();
    if (camera != nullptr && camera->isKindOf(&uCamera::DTI)) {
        uCamera* own = static_cast<uCamera*>(camera);
        screenSpaceWords(own->getViewMatrix(), view);
        screenSpaceWords(own->getProjectionMatrix(), projection);
        return;
    }
    KxMatrix44 lookAt, perspective;
    lookAt.setLookAtRH(mCameraPos, mCameraTarget, mCameraUp);
    f32 aspect = 1.0f;
    if (colour != nullptr && colour->getHeight() != 0) {
        aspect = f32(colour->getWidth()) / f32(colour->getHeight());
    } else {
        const cDraw::Rect viewport = draw.getViewport();
        const s32 h = viewport.mBottom - viewport.mTop;
        if (h != 0) aspect = f32(viewport.mRight - viewport.mLeft) / f32(h);
    }
    perspective.setPerspectiveFovRH(mNearPlane, mFarPlane, mFOV * kScreenSpaceDegrees, aspect);
    screenSpaceWords(lookAt, view);
    screenSpaceWords(perspective, projection);
}

bool uScreenSpace::chooseView(cDraw& draw, nDraw::Texture* colour, nDraw::Texture* depth, ViewSetup& view) {
    nDraw::Scene* scene = draw.getScene();
    nDraw::Texture* sceneColour = scene != nullptr ? scene->mColorTargets[SCENE_TARGET_POST][0] : nullptr;
    nDraw::Texture* sceneDepth = scene != nullptr ? scene->mDepthTargets[SCENE_TARGET_POST] : nullptr;
    if (colour != nullptr && depth != nullptr) {
        view.mOwn = true;
        view.mpColour = colour;
        view.mpDepth = depth;
        draw.setSceneTarget(0, true);
        draw.setBasePriority(mPriority);
    } else if (sceneColour != nullptr && sceneDepth != nullptr) {
        view.mpColour = sceneColour;
        view.mpDepth = sceneDepth;
        draw.setSceneTarget(SCENE_TARGET_POST, true);
        draw.setBasePriority((mLayer << 20) + (mPriority & 0xFFFFF));
    } else {
        return false;
    }
    if (mDistortionEnabled) {
        view.mpDistortion = mpDistortionTex;
        if (view.mpDistortion == nullptr && scene != nullptr) view.mpDistortion = scene->mpTempDistortionTex;
    }
    computeCamera(draw, colour, view.mView, view.mProjection);
    return true;
}

void uScreenSpace::beginView(cDraw& draw, const ViewSetup& view) {
    draw.beginBranch(u16(mSceneDrawMode), "Screen Space");
    for (u32 i = 0; i < 10; ++i) {
        if (mSceneView == 1u << i) draw.setViewportNumber(i);
    }
    draw.setSceneTarget(1, true);
    draw.setBasePriority(0);
    primitiveBeginContexts(draw, nullptr, 0);
    if (view.mOwn) {
        const cDraw::Rect viewport{0, 0, s32(view.mpColour->getWidth()), s32(view.mpColour->getHeight())};
        draw.setCamera(view.mView, view.mProjection, viewport, kScreenSpaceTargetDistance);
        draw.setSceneTarget(1, true);
        draw.setRenderTarget(view.mpColour->getRenderTargetView(0), view.mpDepth->getDepthStencilView(0), 0);
        const f32 clear[4] = {f32(mClearColor & 0xFF) / 255.0f, f32(mClearColor >> 8 & 0xFF) / 255.0f,
                              f32(mClearColor >> 16 & 0xFF) / 255.0f, f32(mClearColor >> 24) / 255.0f};
        draw.clear(kScreenSpaceOwnClear, clear, 1.0f, 0);
    } else {
        draw.setSceneTarget(1, true);
        draw.setRenderTarget(view.mpColour->getRenderTargetView(0), view.mpDepth->getDepthStencilView(0), 0);
        draw.setCamera(view.mView, view.mProjection, draw.getViewport(), kScreenSpaceTargetDistance);
        const f32 none[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        draw.clear(kScreenSpaceDepthClear, none, 1.0f, 0);
    }
}

bool uScreenSpace::renderView(cDraw& draw, nDraw::Texture* colour, nDraw::Texture* depth) {
    ViewSetup view;
    if (!chooseView(draw, colour, depth, view)) return false;
    beginView(draw, view);
    if (view.mpDistortion != nullptr) {
        draw.setSceneTarget(kScreenSpaceDistortionIndex, true);
        draw.copyTarget(view.mpDistortion, 0, 0);
    }
    drawUnits(draw);
    if (view.mOwn) draw.setSceneTarget(kScreenSpaceAfterIndex, true);
    // The distortion source belongs to this draw context only, so units on
    // other contexts drawing at the same time keep their own.
    sPrimitive* primitives = sPrimitive::getInstance();
    if (primitives != nullptr && view.mpDistortion != nullptr) primitives->setDistortionSource(draw, view.mpDistortion);
    primitiveEndContexts(draw, nullptr, 0);
    if (primitives != nullptr && view.mpDistortion != nullptr) primitives->setDistortionSource(draw, nullptr);
    if (view.mOwn && (mFXAA || mDepthToAlpha)) postProcess(draw, view.mpColour, view.mpDepth);
    draw.endBranch();
    return view.mOwn;
}

void uScreenSpace::postProcess(cDraw& draw, nDraw::Texture* colour, nDraw::Texture* depth) {
    draw.setSceneTarget(kScreenSpaceAfterIndex, true);
    const u32 w = colour->getWidth(), h = colour->getHeight();
    if (mFXAA && mpTempColorTarget != nullptr) {
        draw.copyTarget(mpTempColorTarget, 0, 0);
        screenSpaceSelectStates(draw);
        draw.setTechnique(draw.identityOf(kScreenSpaceFxaaTechnique), 0);
        draw.setTexture(kScreenSpaceSourceSlot, mpTempColorTarget);
        if (sRender* render = sRender::getInstance()) {
            const cDraw::Rect rect{0, 0, s32(w), s32(h)};
            const s32 size[2] = {s32(w), s32(h)};
            render->blit(draw, rect, rect, size, false);
        }
    }
    if (mDepthToAlpha) {
        draw.setRenderTarget(colour->getRenderTargetView(0), nullptr, 0);
        draw.setTechnique(draw.identityOf(kScreenSpaceClearCopyTechnique),
                          mFXAA ? kScreenSpaceDepthAlphaFxaaPass : kScreenSpaceDepthAlphaPass);
        draw.setTexture(kScreenSpaceDepthSlot, depth);
        nScreenTarget::drawBlitStrip(draw, draw.identityOf(kScreenSpaceBlitLayout));
    }
}

bool uScreenSpace::isDrawnHere(const cUnit* unit) const {
    if (unit == this || unit->getBeFlag() != cUnit::BE_ALIVE) return false;
    // Two screen-space passes would draw each other without end.
    if (unit->isKindOf(&uScreenSpace::DTI)) return false;
    const u32 flags = unit->getFlags();
    if ((flags & (kScreenSpaceUnitFlags | kScreenSpaceShownFlag)) != (kScreenSpaceUnitFlags | kScreenSpaceShownFlag))
        return false;
    if ((unit->getDrawView() & mSceneView & kScreenSpaceViewMask) == 0) return false;
    return (unit->getDrawMode() & mSceneDrawMode) != 0;
}

void uScreenSpace::drawUnits(cDraw& draw) {
    sUnit* units = sUnit::getInstance();
    if (units == nullptr) return;
    for (u32 line = 0; line < units->getMoveLineNum(); ++line) {
        const sUnit::MoveLine& moveLine = units->getMoveLine(line);
        if (!moveLine.isDrawn()) continue;
        for (cUnit* unit = moveLine.mpHead; unit != nullptr; unit = unit->getNext()) {
            if (isDrawnHere(unit)) unit->draw(draw);
        }
    }
}

s32 uScreenSpace::quadDepth(s32 depth) {
    if (depth == DEPTH_AUTO) return 0;
    if (depth < 0) return -1;
    return depth > DEPTH_MAX ? DEPTH_MAX : depth;
}

void uScreenSpace::drawQuad(cDraw& draw, nDraw::Texture* colour) {
    sPrimitive* primitives = sPrimitive::getInstance();
    if (primitives == nullptr) return;
    cPrim* prim = primitives->beginPrimitive(draw, mPass, this);
    if (prim == nullptr) return;
    // The texture the quad shows: the bound resource, else the own target
    // through a resource of the unit's own.
    const void* shown = mpRenderTarget != nullptr ? static_cast<const void*>(mpRenderTarget) : &mOwnTexture;
    const u32 record = colour != nullptr ? primitiveSelectRecord(*prim, shown) : 0;
    const u32 colourWord = mPoints[3].mColor;
    if ((colourWord >> 24) == 0) return;
    const s32 depth = quadDepth(mDepth);
    if (depth < 0) return;
    u8* vertices = primitiveBufferAlloc(*prim->mpBuffer, 4 * nPrim::VERTEX_BYTES);
    if (vertices == nullptr) return;
    for (u32 k = 0; k < 4; ++k) {
        const nPrim::PrimVertex& point = mPoints[k];
        u8* vertex = vertices + k * nPrim::VERTEX_BYTES;
        const f32 position[3] = {point.mPos.x, point.mPos.y, point.mPos.z};
        const u32 uv = u32(screenSpaceFixed(point.mTexCoordU)) | u32(screenSpaceFixed(point.mTexCoordV)) << 16;
        std::memcpy(vertex, position, 12);
        std::memcpy(vertex + 12, &colourWord, 4);
        std::memcpy(vertex + 16, &uv, 4);
        std::memcpy(vertex + 20, &kScreenSpaceQuadWord, 4);
    }
    prim->mpBuffer->commit();
    u32 low = u32(nPrim::defaultStateWord());
    low = (low & ~(u32(nPrim::STATE_RECORD_MASK) << nPrim::STATE_RECORD_SHIFT) & ~31u) | nPrim::VERTEX_TYPE_FIXED_UV |
          (record & u32(nPrim::STATE_RECORD_MASK)) << nPrim::STATE_RECORD_SHIFT;
    const u64 state = u64(low) | u64(mAttribute) << 32;
    if ((mAttribute & PARAM_ATTRIBUTES) != 0) prim->markParamsChanged();
    primitiveAddTag(*prim, state, primitiveSortKey(*prim, depth), vertices, 4, kScreenSpaceQuadIndices);
}
