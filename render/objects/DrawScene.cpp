#include "render/objects/DrawScene.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "render/device/sRender.h"
#include "render/objects/DrawTexture.h"

KX_DEFINE_CLASS(nDraw::Scene, nDraw::Resource, 0);

namespace nDraw {

namespace {

constexpr const char* kGroup = "nDraw::Scene";
constexpr u32 kDepthFormat = 15;
constexpr u32 kUsageTarget = 2;
constexpr u32 kUsageDepth = 5;
constexpr u32 kUsageShader = 0;
constexpr u32 kFlagDeferred = 0x4000;
constexpr u32 kFlagTransparency = 0x2000;

Texture* plain(u32 w, u32 h, u32 format, u32 usage, u32 flags, Texture* aliasSource = nullptr) {
    return allocate<Texture>(w, h, 1u, 1u, format, usage, flags, aliasSource, static_cast<const void*>(nullptr));
}

Texture* shared(const char* group, const char* name, u32 w, u32 h, u32 format, u32 usage, u32 flags) {
    return Texture::constructShared(group, name, w, h, 1, 1, format, usage, flags);
}

Texture* addRefTo(Texture* texture) {
    if (texture != nullptr) texture->addRef();
    return texture;
}

const sRender::AdapterCaps* capsOf() {
    const sRender* render = sRender::getInstance();
    return render != nullptr ? &render->getAdapterCaps() : nullptr;
}

}  // namespace

Scene::Scene(const Param& param)
    : mSceneFlags(param.mSceneFlags),
      mHDREmphasis(param.mHDREmphasis),
      mClearColor(param.mClearColor),
      mHDRMode(param.mHDRMode),
      mAntiAliasMode(param.mAntiAliasMode),
      mAltAntiAliasMode(param.mAltAntiAliasMode),
      mLightAccumulationCount(param.mLightAccumulationCount),
      mLightAccumulationFormatMode(param.mLightAccumulationFormatMode),
      mTransparentSizeMode(param.mTransparentSizeMode),
      mUseReduction((param.mSceneFlags & 0x20) != 0 ? 1 : 0) {
    // Deferred lighting draws without multisampling.
    if ((mSceneFlags & kFlagDeferred) != 0) mAntiAliasMode = 0;
    const Formats formats = deriveFormats(param);
    mAntiAliasMode = supportedMsaa(mAntiAliasMode, formats.mMain);
    createMainTargets(param, formats, mAntiAliasMode);
    createLightingTargets(param, formats);
    createTransparencyTargets(param, formats);
    createPostTargets(param, formats);
    buildTargetTable();
}

Scene::Formats Scene::deriveFormats(const Param& param) const {
    const sRender* render = sRender::getInstance();
    Formats f{};
    f.mLdr = render != nullptr && render->mSRGBEnable ? 9 : 7;
    f.mMain = f.mLdr;
    f.mPost = f.mLdr;
    if (param.mHDRMode == 1) f.mMainFlags = 0x10D000;
    if (param.mHDRMode == 2) {
        f.mMain = 38;
        f.mMainFlags = 0x10D000;
        f.mPost = 6;
    }
    if ((param.mSceneFlags & 0x800) != 0) {
        f.mPost = f.mLdr;
        f.mMain = param.mHDRMode != 0 ? 2 : f.mLdr;
        f.mMainFlags = f.mPostFlags = 0x80000000u;
    }
    f.mScreen = (param.mSceneFlags & 0x100) != 0 ? Texture::kFlagScreenRelative : 0;
    return f;
}

s32 Scene::supportedMsaa(s32 mode, u32 mainFormat) const {
    const sRender::AdapterCaps* caps = capsOf();
    if (mode < 1 || mode > 8 || caps == nullptr) return 0;
    u32 multisample = 0;
    u32 coverage = 0;
    switch (mainFormat) {
    case 2: multisample = caps->mMultisampleRGBA16F; coverage = caps->mCoverageRGBA16F; break;
    case 6: multisample = caps->mMultisampleRGB10A2; coverage = caps->mCoverageRGB10A2; break;
    case 7:
    case 9: multisample = caps->mMultisampleRGBA8; coverage = caps->mCoverageRGBA8; break;
    case 38: multisample = caps->mMultisampleRG11B10F; coverage = caps->mCoverageRG11B10F; break;
    default: return 0;
    }
    const bool supported = mode <= 3 ? (multisample & (1u << mode)) != 0 : (coverage & (1u << (mode - 4))) != 0;
    return supported ? mode : 0;
}

void Scene::createMainTargets(const Param& p, const Formats& f, s32 msaa) {
    const u32 w = p.mWidth;
    const u32 h = p.mHeight;
    const u32 s = f.mScreen;
    mpZPrepassDummy = shared("ZPrepass", "ZPrepass Dummy", w, h, f.mMain, kUsageTarget, 0xD00000);
    auto masks = [&] {
        if ((p.mSceneFlags & 0x4) != 0) mpLightMask = shared(kGroup, "LightMask", w, h, 7, kUsageTarget, s);
        if ((p.mSceneFlags & 0x20000) != 0) mpAmbientMask = shared(kGroup, "AmbientMask", w, h, 7, kUsageTarget, s);
    };
    auto readableDepth = [&] {
        mpDepthStencilRO = plain(w, h, kDepthFormat, kUsageShader, s);
        mpStencilRO = plain(w, h, kDepthFormat, kUsageShader, s | 0x10000, mpDepthStencilRO);
    };
    if (msaa != 0) {
        const u32 m = u32(msaa) << 8;
        mpRTMainTarget = plain(w, h, f.mMain, kUsageTarget, m | f.mMainFlags | s);
        mpRTDepthTarget = plain(w, h, kDepthFormat, kUsageDepth, m | s);
        masks();
        mpMainTarget = plain(w, h, f.mMain, kUsageTarget, f.mMainFlags | s);
        mpRTPostTarget = plain(w, h, f.mPost, kUsageTarget, f.mPostFlags | s, mpLightMask);
        mpPostTarget = plain(w, h, f.mPost, kUsageTarget, f.mPostFlags | s, mpMainTarget);
        if ((p.mSceneFlags & 0x10) != 0) {
            mpDepthTarget = plain(w, h, kDepthFormat, kUsageDepth, Texture::kFlagDepthShaderView | s);
            readableDepth();
        } else {
            mpDepthTarget = plain(w, h, kDepthFormat, kUsageDepth, s);
        }
        return;
    }
    mpRTMainTarget = plain(w, h, f.mMain, kUsageTarget, f.mMainFlags | s);
    mpRTPostTarget = plain(w, h, f.mPost, kUsageTarget, f.mPostFlags | s, mpRTMainTarget);
    mpMainTarget = plain(w, h, f.mMain, kUsageTarget, f.mMainFlags | s);
    mpPostTarget = plain(w, h, f.mPost, kUsageTarget, f.mPostFlags | s, mpMainTarget);
    if ((p.mSceneFlags & 0x10) != 0) readableDepth();
    mpDepthTarget = plain(w, h, kDepthFormat, kUsageDepth, s);
    mpRTDepthTarget = addRefTo(mpDepthTarget);
    masks();
}

void Scene::createLightingTargets(const Param& p, const Formats& f) {
    const u32 w = p.mWidth;
    const u32 h = p.mHeight;
    if ((p.mSceneFlags & kFlagDeferred) != 0) {
        mpGBuffer = shared(kGroup, "GBuffer", w, h, 7, kUsageTarget, f.mScreen);
        const Format light = getLightAccumulationFormat();
        if (mLightAccumulationCount >= 0 && mLightAccumulationCount <= 2) {
            mpLightAccumulation0 =
                shared(kGroup, "LightAccumulation0", w, h, light.mFormat, kUsageTarget, light.mFlags | f.mScreen);
        }
        if (mLightAccumulationCount == 2) {
            mpLightAccumulation1 =
                shared(kGroup, "LightAccumulation1", w, h, light.mFormat, kUsageTarget, light.mFlags | f.mScreen);
        }
    }
    if ((p.mSceneFlags & 0x100000) != 0) {
        mpTanBuffer = shared(kGroup, "TanBuffer", w, h, 7, kUsageTarget, Texture::kFlagScreenRelative);
    }
}

void Scene::createTransparencyTargets(const Param& p, const Formats& f) {
    if ((p.mSceneFlags & (kFlagDeferred | kFlagTransparency)) != (kFlagDeferred | kFlagTransparency)) return;
    const u32 s = f.mScreen;
    u32 w = p.mWidth;
    u32 h = p.mHeight;
    if (p.mTransparentSizeMode == 2) {
        mpDepthTrans = plain(w, h, kDepthFormat, kUsageDepth, s);
        mpGBufferTrans = plain(w, h, 7, kUsageTarget, s);
        mpDSFBufferTrans = plain(w, h, 7, kUsageTarget, s);
    } else {
        w /= 2;
        h /= 2;
        mpReductionDepth = shared("Reduction", "Depth", w, h, kDepthFormat, kUsageDepth, s);
        mpGBufferTrans = shared(kGroup, "GBuffer", w, h, 7, kUsageTarget, s);
        mpDSFBufferTrans = shared(kGroup, "DSFBuffer", w, h, 7, kUsageTarget, s);
    }
    const Format light = getLightAccumulationFormat();
    mpLightAccumulationTrans0 =
        shared(kGroup, "LightAccumulationTrans0", w, h, light.mFormat, kUsageTarget, light.mFlags | s);
    if (mLightAccumulationCount == 2) {
        mpLightAccumulationTrans1 =
            shared(kGroup, "LightAccumulationTrans1", w, h, light.mFormat, kUsageTarget, light.mFlags | s);
    }
}

void Scene::createPostTargets(const Param& p, const Formats& f) {
    const u32 w = p.mWidth;
    const u32 h = p.mHeight;
    const u32 s = f.mScreen;
    if ((p.mSceneFlags & 0x20) != 0) {
        mpMainTargetReduction = plain(w / 2, h / 2, f.mLdr, kUsageTarget, 0x8010D000u);
        if (mpReductionDepth == nullptr) {
            mpReductionDepth = shared("Reduction", "Depth", w / 2, h / 2, kDepthFormat, kUsageDepth, s);
        }
    }
    if ((p.mSceneFlags & 0x200) != 0) mpTempDistortionTex = plain(w, h, f.mPost, kUsageTarget, s);
    if ((p.mSceneFlags & 0x8) != 0) {
        const bool hdr = p.mHDRMode == 2;
        const u32 format = hdr ? 38 : f.mLdr;
        const u32 flags = (hdr ? 0 : 0x211000) | s;
        mpHDRTarget = plain(w / 2, h / 2, format, kUsageTarget, flags);
        mpHDRTargetQuarter = plain(w / 4, h / 4, format, kUsageTarget, flags);
    }
    mpSmaaEdge = plain(w, h, 11, kUsageTarget, s);
    mpSmaaWeight = plain(w, h, 7, kUsageTarget, s);
    if ((p.mSceneFlags & 0x10) != 0) mpReadDepth = addRefTo(mpDepthStencilRO);
    if ((p.mSceneFlags & 0x10000) != 0) {
        mpBackFaceDepthStencil = plain(w, h, kDepthFormat, kUsageDepth, Texture::kFlagDepthShaderView | s);
    }
}

void Scene::setEntry(u32 index, Texture* colour0, Texture* colour1, Texture* depth, Texture* result) {
    mColorTargets[index][0] = colour0;
    mColorTargets[index][1] = colour1;
    mDepthTargets[index] = depth;
    mResultTextures[index] = result;
}

void Scene::buildTargetTable() {
    const u32 flags = mSceneFlags;
    Texture* depth = mpDepthTarget;
    Texture* rtDepth = mpRTDepthTarget;
    Texture* transDepth = mpDepthTrans != nullptr ? mpDepthTrans : mpReductionDepth;
    setEntry(2, mpZPrepassDummy, nullptr, mpBackFaceDepthStencil, nullptr);
    Texture* prepassDepth = (flags & 0x10) != 0 ? depth : rtDepth;
    setEntry(3, mpZPrepassDummy, nullptr, prepassDepth, nullptr);
    setEntry(18, mpZPrepassDummy, nullptr, prepassDepth, nullptr);
    if ((flags & kFlagDeferred) != 0) {
        setEntry(4, mpGBuffer, nullptr, depth, mpGBuffer);
        setEntry(5, mpGBuffer, nullptr, depth, mpGBuffer);
        setEntry(7, mpLightAccumulation0, mpLightAccumulation1, depth,
                 mpLightAccumulationAlt != nullptr ? mpLightAccumulationAlt : mpLightAccumulation0);
    }
    if ((flags & 0x4) != 0) setEntry(6, mpLightMask, nullptr, depth, mpLightMask);
    if ((flags & 0x6000) == 0x6000) {
        setEntry(8, mpGBufferTrans, mpDSFBufferTrans, transDepth, mpGBufferTrans);
        setEntry(9, mpLightAccumulationTrans0, mpLightAccumulationTrans1, transDepth,
                 mpLightAccumulationTransAlt != nullptr ? mpLightAccumulationTransAlt : mpLightAccumulationTrans0);
    }
    if ((flags & 0x20000) != 0) setEntry(10, mpAmbientMask, nullptr, depth, mpAmbientMask);
    if ((flags & 0x100000) != 0) setEntry(11, mpTanBuffer, nullptr, rtDepth, mpMainTarget);
    for (u32 index = 12; index <= 17; ++index) setEntry(index, mpRTMainTarget, nullptr, rtDepth, mpMainTarget);
    if ((flags & 0x20) != 0) {
        setEntry(19, mpMainTargetReduction, nullptr, mpReductionDepth, mpMainTargetReduction);
    } else {
        setEntry(19, mpRTMainTarget, nullptr, rtDepth, mpMainTarget);
    }
    setEntry(20, mpRTMainTarget, nullptr, nullptr, mpMainTarget);
    for (u32 index = 21; index <= 24; ++index) setEntry(index, mpRTPostTarget, nullptr, depth, mpPostTarget);
}

Scene::Format Scene::getLightAccumulationFormat() {
    const sRender::AdapterCaps* caps = capsOf();
    const u32 support = caps != nullptr ? caps->mFormatSupport : 0;
    const bool rgba16 = (support & 0x2) != 0;
    const bool rgb10 = (support & 0x4) != 0;
    const bool rg11 = (support & 0x8) != 0;
    const s32 n = mLightAccumulationCount;
    const s32 h = mHDRMode;
    if (n < 0 || n > 2) return {7, 0};
    switch (mLightAccumulationFormatMode) {
    case 0:
    case 3: return {n == 2 && h == 2 && rgb10 ? 6u : 7u, 0};
    case 1:
    case 2: {
        u32 format = 0;
        if (n <= 1) {
            if (rgba16) format = 2;
        } else if (mLightAccumulationFormatMode == 1) {
            format = rg11 ? 38 : rgba16 ? 2 : (h == 2 && rgb10) ? 6 : 0;
        } else {
            format = rgba16 ? 2 : rg11 ? 38 : (h == 2 && rgb10) ? 6 : 0;
        }
        if (format != 0) return {format, 0};
        mLightAccumulationFormatMode = 3;
        return {7, 0};
    }
    default: return {7, 0};
    }
}

Scene::~Scene() {
    Texture** fields[] = {&mpZPrepassDummy, &mpRTMainTarget, &mpRTDepthTarget, &mpMainTarget, &mpRTPostTarget,
                          &mpPostTarget, &mpDepthTarget, &mpDepthStencilRO, &mpStencilRO, &mpLightMask,
                          &mpAmbientMask, &mpGBuffer, &mpLightAccumulation0, &mpLightAccumulation1, &mpTanBuffer,
                          &mpDepthTrans, &mpReductionDepth, &mpGBufferTrans, &mpDSFBufferTrans,
                          &mpLightAccumulationTrans0, &mpLightAccumulationTrans1, &mpMainTargetReduction,
                          &mpTempDistortionTex, &mpHDRTarget, &mpHDRTargetQuarter, &mpSmaaEdge, &mpSmaaWeight,
                          &mpBlendTarget, &mpLightAccumulationAlt, &mpLightAccumulationTransAlt, &mpReadDepth,
                          &mpBackFaceDepthStencil};
    for (Texture** field : fields) {
        if (*field != nullptr) (*field)->release();
        *field = nullptr;
    }
}

void Scene::buildPropertyList(KxPropertyList& list) {
    Resource::buildPropertyList(list);
    struct Named {
        const char* mpName;
        Texture** mpField;
    };
    const Named refs[] = {{"mpRTPostTarget", &mpRTPostTarget},
                          {"mpRTMainTarget", &mpRTMainTarget},
                          {"mpPostTarget", &mpPostTarget},
                          {"mpMainTarget", &mpMainTarget},
                          {"mpHDRTarget", &mpHDRTarget},
                          {"mpLightMask", &mpLightMask},
                          {"mpAmbientMask", &mpAmbientMask},
                          {"mpDepthStencilRO", &mpDepthStencilRO},
                          {"mpBlendTarget", &mpBlendTarget},
                          {"mpMainTargetReduction", &mpMainTargetReduction},
                          {"mpGBuffer", &mpGBuffer},
                          {"mpLightAccumulation0", &mpLightAccumulation0},
                          {"mpLightAccumulation1", &mpLightAccumulation1},
                          {"mpGBufferTrans", &mpGBufferTrans},
                          {"mpDSFBufferTrans", &mpDSFBufferTrans},
                          {"mpLightAccumulationTrans0", &mpLightAccumulationTrans0},
                          {"mpLightAccumulationTrans1", &mpLightAccumulationTrans1},
                          {"mpTempDistortionTex", &mpTempDistortionTex},
                          {"mpBackFaceDepthStencil", &mpBackFaceDepthStencil},
                          {"mpTanBuffer", &mpTanBuffer},
                          {"mpSmaaEdge", &mpSmaaEdge},
                          {"mpSmaaWeight", &mpSmaaWeight}};
    for (const Named& ref : refs) list.add(KxProperty::field(this, ref.mpName, KX_PROP_TYPE_CLASSREF, ref.mpField));
    list.add(KxProperty::field(this, "mClearColor", KX_PROP_TYPE_COLOR, &mClearColor));
    list.add(KxProperty::field(this, "mHDREmphasis", KX_PROP_TYPE_F32, &mHDREmphasis));
}

}  // namespace nDraw
