// The render system's properties and the option items it offers the
// application.
#include "app/main/sAppItem.h"
#include "core/property/KxPropertyList.h"
#include "render/device/sRender.h"

namespace {

const sApp::ValueName kHDRNames[] = {{"NONE", 0}, {"DEFAULT", 1}, {"FLOAT", 2}, {nullptr, 0}};
const sApp::ValueName kAltAntiAliasNames[] = {{"NONE", 0},    {"FXAA", 1},   {"FXAA3", 2},
                                              {"FXAA3HQ", 3}, {"SMAA1X", 4}, {nullptr, 0}};
const sApp::ValueName kAspectNames[] = {{"DEFAULT", 0}, {"4:3", 1}, {"16:9", 2}, {"16:10", 3}, {nullptr, 0}};
const sApp::ValueName kLightNames[] = {
    {"MONOCHROME_SPECULAR", 0}, {"APPROXIMATE_SPECULAR", 1}, {"SEPARATE_SPECULAR", 2}, {nullptr, 0}};
const sApp::ValueName kLightHDRNames[] = {
    {"INTEGER", 0}, {"FLOAT", 1}, {"FLOAT_PRECISION", 2}, {"INTEGER_LOG", 3}, {nullptr, 0}};
const sApp::ValueName kScreenModeNames[] = {{"WINDOW", 0}, {"BORDERLESS", 1}, {"FULLSCREEN", 2}, {nullptr, 0}};
const sApp::ValueName kBorderlessNames[] = {{"FIT", 0}, {"KEEPEASPECT", 1}, {nullptr, 0}};
// The resolution and refresh-rate lists come with the display modes.
const sApp::ValueName kNoModes[] = {{nullptr, 0}};

}  // namespace

void sRender::registerOptions(sApp& app) {
    using Item = sApp::Item;
    app.setGroupComment(Item::GROUP_GRAPHICS | Item::GROUP_DISPLAY, mpAdapterName);
    app.addBoolItem(Item::GROUP_CPU,
                    KxProperty::accessor<&sRender::getParallelRendering, &sRender::setParallelRendering>(
                        this, "RenderingThread", KX_PROP_TYPE_BOOL),
                    nullptr);
    app.addEnumItem(Item::GROUP_GRAPHICS,
                    KxProperty::accessor<&sRender::getHDRFormat, &sRender::setHDRFormat>(this, "HDR", KX_PROP_TYPE_S32),
                    kHDRNames, nullptr, nullptr);
    app.addEnumItem(Item::GROUP_GRAPHICS,
                    KxProperty::accessor<&sRender::getAntiAlias, &sRender::setAntiAlias>(this, "AntiAlias",
                                                                                         KX_PROP_TYPE_S32),
                    mAntiAliasNames, nullptr, nullptr);
    app.addEnumItem(Item::GROUP_GRAPHICS,
                    KxProperty::accessor<&sRender::getAltAntiAlias, &sRender::setAltAntiAlias>(this, "AltAntiAlias",
                                                                                               KX_PROP_TYPE_S32),
                    kAltAntiAliasNames, nullptr, nullptr);
    app.addEnumItem(Item::GROUP_DISPLAY,
                    KxProperty::accessor<&sRender::getResolution, &sRender::setResolution>(this, "Resolution",
                                                                                           KX_PROP_TYPE_S32),
                    kNoModes, nullptr, nullptr);
    app.addEnumItem(Item::GROUP_DISPLAY,
                    KxProperty::accessor<&sRender::getAspect, &sRender::setAspect>(this, "Aspect", KX_PROP_TYPE_S32),
                    kAspectNames, nullptr, nullptr);
    app.addEnumItem(Item::GROUP_GRAPHICS,
                    KxProperty::accessor<&sRender::getLightModel, &sRender::setLightModel>(
                        this, "DeferredLightingLight", KX_PROP_TYPE_S32),
                    kLightNames, nullptr, nullptr);
    app.addEnumItem(Item::GROUP_GRAPHICS,
                    KxProperty::accessor<&sRender::getLightHDR, &sRender::setLightHDR>(this, "DeferredLightingHDR",
                                                                                       KX_PROP_TYPE_S32),
                    kLightHDRNames, nullptr, nullptr);
    app.addEnumItem(Item::GROUP_DISPLAY,
                    KxProperty::accessor<&sRender::getRefreshRateItem, &sRender::setRefreshRateItem>(
                        this, "RefreshRate", KX_PROP_TYPE_S32),
                    kNoModes, nullptr, nullptr);
    app.addBoolItem(Item::GROUP_GRAPHICS,
                    KxProperty::accessor<&sRender::getSLI, &sRender::setSLI>(this, "SLI", KX_PROP_TYPE_BOOL), nullptr);
    app.addBoolItem(Item::GROUP_GRAPHICS,
                    KxProperty::accessor<&sRender::getStereo, &sRender::setStereo>(this, "Stereo", KX_PROP_TYPE_BOOL),
                    nullptr);
    app.addEnumItem(Item::GROUP_DISPLAY,
                    KxProperty::accessor<&sRender::getScreenModeItem, &sRender::setScreenModeItem>(
                        this, "ScreenMode", KX_PROP_TYPE_S32),
                    kScreenModeNames, nullptr, nullptr);
    app.addEnumItem(Item::GROUP_DISPLAY,
                    KxProperty::accessor<&sRender::getBorderlessWindowType, &sRender::setBorderlessWindowType>(
                        this, "BorderlessWindowType", KX_PROP_TYPE_S32),
                    kBorderlessNames, nullptr, nullptr);
    app.addBoolItem(Item::GROUP_DISPLAY,
                    KxProperty::accessor<&sRender::getVSync, &sRender::setVSync>(this, "VSYNC", KX_PROP_TYPE_BOOL),
                    nullptr);
}

void sRender::setHDRFormat(const s32& value) {
    if (u32(value) == mHDRFormat) return;
    mHDRFormat = u32(value);
    mPendingFlags |= PENDING_SCENE;
    buildAntiAliasTable();
}

void sRender::setLightModel(const s32& value) {
    if (u32(value) != mLightModel) mPendingFlags |= PENDING_SCENE;
    mLightModel = u32(value);
}

void sRender::setLightHDR(const s32& value) {
    if (u32(value) != mLightHDR) mPendingFlags |= PENDING_SCENE;
    mLightHDR = u32(value);
}

void sRender::setSLI(const bool& value) {
    if (value != mSLI) mPendingFlags |= PENDING_DEVICE;
    mSLI = value;
}

void sRender::setStereo(const bool& value) {
    if (value != mStereo) mPendingFlags |= PENDING_DEVICE;
    mStereo = value;
}

f32 sRender::getRenderFps() const {
    if (mGpuTime == 0 || mGpuFrequency == 0) return 0.01f;
    return static_cast<f32>(static_cast<f64>(mGpuFrequency) / static_cast<f64>(mGpuTime));
}

void sRender::setPresentWidth(const u32& value) {
    if (value == 0) return;
    mPresentRect[0] = (mScreenSize[0] - s32(value)) / 2;
    mPresentRect[2] = mPresentRect[0] + s32(value);
}

void sRender::setPresentHeight(const u32& value) {
    if (value == 0) return;
    mPresentRect[1] = (mScreenSize[1] - s32(value)) / 2;
    mPresentRect[3] = mPresentRect[1] + s32(value);
}

void sRender::setGamma(const f32& value) {
    mGamma = value;
    mGammaChanged = true;
}

// The primary scene holds the emphasis; until it exists there is none.
f32 sRender::getHDREmphasis() const { return 0.0f; }

void sRender::setHDREmphasis(const f32&) {}

void sRender::setSceneAttribute(const u32& value) {
    if (value != mSceneAttribute) mPendingFlags |= PENDING_SCENE;
    mSceneAttribute = value;
}

void sRender::setTransparentType(const u32& value) {
    if (value != mTransparentType) mPendingFlags |= PENDING_SCENE;
    mTransparentType = value;
}

void sRender::setFadeOutDistance(const f32& value) {
    if (value > 0.0f) mFadeOutDistance = value;
}

void sRender::buildPropertyList(KxPropertyList& list) {
    cSystem::buildPropertyList(list);
    list.add(KxProperty::accessor<&sRender::getRenderFps>(this, "RenderFps", KX_PROP_TYPE_F32, KX_PROP_READONLY));
    list.add(KxProperty::accessor<&sRender::getPresentInterval, &sRender::setPresentInterval>(this, "PresentInterval",
                                                                                             KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&sRender::getPresentThreshold>(this, "PresentThreshold", KX_PROP_TYPE_U32,
                                                                 KX_PROP_READONLY));
    list.add(KxProperty::accessor<&sRender::getPresentWidth, &sRender::setPresentWidth>(this, "PresentWidth",
                                                                                       KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&sRender::getPresentHeight, &sRender::setPresentHeight>(this, "PresentHeight",
                                                                                         KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mPresentRect", KX_PROP_TYPE_RECT, mPresentRect));
    list.add(KxProperty::accessor<&sRender::getScaleMode, &sRender::setScaleMode>(this, "ScaleMode", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&sRender::getGamma, &sRender::setGamma>(this, "Gamma", KX_PROP_TYPE_F32));
    list.add(KxProperty::field(this, "mSRGBEnable", KX_PROP_TYPE_BOOL, &mSRGBEnable));
    list.add(KxProperty::field(this, "mDisplaySize", KX_PROP_TYPE_SIZE, mDisplaySize));
    list.add(KxProperty::field(this, "mBackBufferSize", KX_PROP_TYPE_SIZE, mBackBufferSize));
    list.add(KxProperty::field(this, "mFrameSkip", KX_PROP_TYPE_BOOL, &mFrameSkip));
    list.add(KxProperty::field(this, "mFullScreenShortcut", KX_PROP_TYPE_BOOL, &mFullScreenShortcut));
    list.add(KxProperty::field(this, "mScreenSize", KX_PROP_TYPE_SIZE, mScreenSize));
    list.add(KxProperty::accessor<&sRender::getHDREmphasis, &sRender::setHDREmphasis>(this, "HDREmphasis",
                                                                                     KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&sRender::getHalfLambertBlendCoeff, &sRender::setHalfLambertBlendCoeff>(
        this, "HalfLambertBlendCoeff", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&sRender::getSceneAttribute, &sRender::setSceneAttribute>(this, "SceneAttribute",
                                                                                           KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mDeferredLightingHybridLighting", KX_PROP_TYPE_BOOL,
                               &mDeferredLightingHybridLighting));
    list.add(KxProperty::field(this, "mDeferredLightingForcedForwardRendering", KX_PROP_TYPE_BOOL,
                               &mDeferredLightingForcedForwardRendering));
    list.add(KxProperty::accessor<&sRender::getNormalType, &sRender::setNormalType>(
        this, "DeferredLightingNormalType", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&sRender::getTransparentType, &sRender::setTransparentType>(
        this, "DeferredLightingTransparentType", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mDeferredLightingDiffuseLuminanceThreshold", KX_PROP_TYPE_F32,
                               &mDeferredLightingDiffuseLuminanceThreshold));
    list.add(KxProperty::field(this, "mDeferredLightingFadeOutLighting", KX_PROP_TYPE_BOOL,
                               &mDeferredLightingFadeOutLighting));
    list.add(KxProperty::accessor<&sRender::getFadeOutDistance, &sRender::setFadeOutDistance>(
        this, "DeferredLightingFadeOutLightinDistance", KX_PROP_TYPE_F32));
    list.add(KxProperty::field(this, "mDeferredLightingLodThreshold", KX_PROP_TYPE_F32, &mDeferredLightingLodThreshold));
    list.add(KxProperty::field(this, "mTangentRendering", KX_PROP_TYPE_BOOL, &mTangentRendering));
    list.add(KxProperty::field(this, "mDrawBufferPt", KX_PROP_TYPE_S32, &mDrawBufferPt));
    list.add(KxProperty::field(this, "mDrawBufferSize", KX_PROP_TYPE_U32, &mDrawBufferSize));
    list.add(KxProperty::field(this, "mTempVertexBufPt", KX_PROP_TYPE_S32, &mTempVertexBufPt));
    list.add(KxProperty::field(this, "mTempVertexBufSize", KX_PROP_TYPE_U32, &mTempVertexBufSize));
    list.add(KxProperty::field(this, "mTempIndexBufPt", KX_PROP_TYPE_S32, &mTempIndexBufPt));
    list.add(KxProperty::field(this, "mTempIndexBufSize", KX_PROP_TYPE_U32, &mTempIndexBufSize));
    list.add(KxProperty::field(this, "mDynamicTrans", KX_PROP_TYPE_BOOL, &mDynamicTrans));
    list.add(KxProperty::field(this, "mParallelTrans", KX_PROP_TYPE_BOOL, &mParallelTrans));
    list.add(KxProperty::field(this, "mParallelRendering", KX_PROP_TYPE_BOOL, &mParallelRendering));
    list.add(KxProperty::field(this, "mDisableRendering", KX_PROP_TYPE_BOOL, &mDisableRendering));
    list.add(KxProperty::field(this, "mConnectDrawCall", KX_PROP_TYPE_BOOL, &mConnectDrawCall));
    list.add(KxProperty::field(this, "mPersRate", KX_PROP_TYPE_F32, &mPersRate));
    list.add(KxProperty::field(this, "mSkinningBorder", KX_PROP_TYPE_U32, &mSkinningBorder));
    list.add(KxProperty::field(this, "mFeatureLevel", KX_PROP_TYPE_S32, &mFeatureLevel));
    list.add(KxProperty::field(this, "mMipLODBias", KX_PROP_TYPE_F32, &mMipLODBias));
    list.add(KxProperty::field(this, "mpPrimaryScene", KX_PROP_TYPE_CLASSREF, &mpPrimaryScene));
    list.add(KxProperty::field(this, "mpFrameCacheBuffer", KX_PROP_TYPE_CLASSREF, &mpFrameCacheBuffer));
    list.add(KxProperty::event<&sRender::beginCache>(this, "Begin Cache"));
    list.add(KxProperty::event<&sRender::endCache>(this, "End Cache"));
}
