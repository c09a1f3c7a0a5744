#pragma once
// nDraw::Scene: the render targets one rendered view needs for a frame
// (depth prepass, main and post targets, G-buffer and light accumulation,
// masks, transparency, reduction, HDR and SMAA targets), all made at
// construction, and the 25-entry table that binds them by scene-target index.
#include "render/objects/DrawResource.h"

namespace nDraw {

class Texture;

class Scene : public Resource {
    KX_DECLARE_CLASS(nDraw::Scene)

public:
    static constexpr u32 TARGET_NUM = 25;
    struct Param {
        u32 mWidth;
        u32 mHeight;
        s32 mHDRMode;
        s32 mAntiAliasMode;
        s32 mAltAntiAliasMode;
        u32 mSceneFlags;
        f32 mHDREmphasis;
        u32 mClearColor;
        s32 mLightAccumulationCount;
        s32 mLightAccumulationFormatMode;
        s32 mTransparentSizeMode;
    };
    struct Format {
        u32 mFormat;
        u32 mFlags;
    };

    // Holds no targets.
    Scene() = default;
    explicit Scene(const Param& param);
    ~Scene() override;

    Format getLightAccumulationFormat();
    void buildPropertyList(KxPropertyList& list) override;

    u32 mSceneFlags = 0;
    f32 mHDREmphasis = 0.0f;
    Texture* mColorTargets[TARGET_NUM][4] = {};
    Texture* mDepthTargets[TARGET_NUM] = {};
    Texture* mResultTextures[TARGET_NUM] = {};
    u32 mClearColor = 0;
    s32 mHDRMode = 0;
    s32 mAntiAliasMode = 0;
    s32 mAltAntiAliasMode = 0;
    s32 mLightAccumulationCount = 0;
    s32 mLightAccumulationFormatMode = 0;
    s32 mTransparentSizeMode = 0;
    u8 mUseReduction = 0;

    Texture* mpZPrepassDummy = nullptr;
    Texture* mpRTMainTarget = nullptr;
    Texture* mpRTDepthTarget = nullptr;
    Texture* mpMainTarget = nullptr;
    Texture* mpRTPostTarget = nullptr;
    Texture* mpPostTarget = nullptr;
    Texture* mpDepthTarget = nullptr;
    Texture* mpDepthStencilRO = nullptr;
    Texture* mpStencilRO = nullptr;
    Texture* mpLightMask = nullptr;
    Texture* mpAmbientMask = nullptr;
    Texture* mpGBuffer = nullptr;
    Texture* mpLightAccumulation0 = nullptr;
    Texture* mpLightAccumulation1 = nullptr;
    Texture* mpTanBuffer = nullptr;
    Texture* mpDepthTrans = nullptr;
    Texture* mpReductionDepth = nullptr;
    Texture* mpGBufferTrans = nullptr;
    Texture* mpDSFBufferTrans = nullptr;
    Texture* mpLightAccumulationTrans0 = nullptr;
    Texture* mpLightAccumulationTrans1 = nullptr;
    Texture* mpMainTargetReduction = nullptr;
    Texture* mpTempDistortionTex = nullptr;
    Texture* mpHDRTarget = nullptr;
    Texture* mpHDRTargetQuarter = nullptr;
    Texture* mpSmaaEdge = nullptr;
    Texture* mpSmaaWeight = nullptr;
    Texture* mpBlendTarget = nullptr;
    Texture* mpLightAccumulationAlt = nullptr;
    Texture* mpLightAccumulationTransAlt = nullptr;
    Texture* mpReadDepth = nullptr;
    Texture* mpBackFaceDepthStencil = nullptr;

    // What the screen filters read, by their own names (null when absent).
    // The copy of scene-target index `index` (22 the one filters sample).
    Texture* getSceneCopy(u32 index) const { return index < TARGET_NUM ? mResultTextures[index] : nullptr; }
    Texture* getReadableDepth() const { return mpReadDepth; }
    Texture* getReadableStencil() const { return mpStencilRO; }
    Texture* getBackFaceDepth() const { return mpBackFaceDepthStencil; }
    Texture* getHalfReduction() const { return mpHDRTarget; }
    Texture* getQuarterReduction() const { return mpHDRTargetQuarter; }
    bool getReductionFlag() const { return mUseReduction != 0; }
    Texture* getMainColour() const { return mpMainTarget; }
    Texture* getFirstColourCopy() const { return mpTempDistortionTex; }
    Texture* getSecondColourCopy() const { return mpBlendTarget; }
    Texture* getTangentBuffer() const { return mpTanBuffer; }
    // 0, 1 or 2 (2: floating-point colour).
    s32 getColourMode() const { return mHDRMode; }

private:
    struct Formats {
        u32 mLdr, mMain, mMainFlags, mPost, mPostFlags, mScreen;
    };
    Formats deriveFormats(const Param& param) const;
    s32 supportedMsaa(s32 mode, u32 mainFormat) const;
    void createMainTargets(const Param& param, const Formats& formats, s32 msaa);
    void createLightingTargets(const Param& param, const Formats& formats);
    void createTransparencyTargets(const Param& param, const Formats& formats);
    void createPostTargets(const Param& param, const Formats& formats);
    void buildTargetTable();
    void setEntry(u32 index, Texture* colour0, Texture* colour1, Texture* depth, Texture* result);
};

}  // namespace nDraw
