#pragma once
// uScreenSpace: renders the scene's drawable units again, seen by a camera
// of its own, into off-screen targets: its own square targets, the texture
// of a bound texture resource (from which GUIs and materials sample), or,
// without either, the calling scene's post-process target (scene-target
// index 23). The result can be shown as a textured 2D quad; the pass can
// clear, keep a distortion copy, run FXAA and write depth into alpha.
#include "app/unit/cUnit.h"
#include "app/unit/cUnitRef.h"
#include "core/container/KxArray.h"
#include "core/math/KxMatrix44.h"
#include "render/primitive/PrimVertex.h"
#include "render/texture/rTexture.h"

class cResource;
namespace nDraw {
class Texture;
}

class uScreenSpace : public cUnit {
    KX_DECLARE_CLASS(uScreenSpace)

public:
    static constexpr u32 SIZE_NUM = 6;
    // mTextureSize index without own targets (and where larger ones land).
    static constexpr u32 SIZE_NONE = 5;
    static constexpr u32 SIZES[SIZE_NUM] = {128, 256, 512, 1024, 2048, 0};
    static constexpr u32 SCENE_TARGET_POST = 23;
    static constexpr s32 DEPTH_AUTO = 0x7FFF;
    static constexpr s32 DEPTH_MAX = 32766;
    // Attribute bits of the 2D quad that take the context's parameter block.
    static constexpr u32 PARAM_ATTRIBUTES = 0xF88900A0;

    uScreenSpace();
    ~uScreenSpace() override;
    uScreenSpace(const uScreenSpace&) = delete;
    uScreenSpace& operator=(const uScreenSpace&) = delete;

    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    void draw(cDraw& draw) override;

    virtual u32 createTargets(u32 index);
    virtual u32 releaseTargets();
    virtual u32 createTargetsForTexture(cResource* resource);
    virtual void drawUnits(cDraw& draw);
    virtual void createDistortionTexture(u32 width, u32 height);

    // True when it rendered into the given own targets.
    bool renderView(cDraw& draw, nDraw::Texture* colour, nDraw::Texture* depth);
    void setRenderTarget(cResource* resource);
    cResource* getRenderTarget() const { return mpRenderTarget; }
    void setTextureSize(u32 index);
    u32 getTextureSize() const { return mTextureSize; }
    void setDistortionEnabled(bool enabled);
    bool isDistortionEnabled() const { return mDistortionEnabled; }
    // The quad's sort depth: 0 for automatic, clamped to DEPTH_MAX; negative
    // means no quad.
    static s32 quadDepth(s32 depth);
    // The colour texture the pass renders into: the bound resource's or the own one.
    nDraw::Texture* getColourTexture() const;
    nPrim::PrimVertex& getPoint(u32 index) { return mPoints[index % 4]; }

    nDraw::Texture* mpColorTarget = nullptr;
    nDraw::Texture* mpDepthTarget = nullptr;
    nDraw::Texture* mpTempColorTarget = nullptr;
    nDraw::Texture* mpDistortionTex = nullptr;
    KxVector3 mCameraPos{0.0f, 0.0f, -100.0f, 0.0f};
    KxVector3 mCameraUp{0.0f, 1.0f, 0.0f, 0.0f};
    KxVector3 mCameraTarget{0.0f, 0.0f, 0.0f, 0.0f};
    f32 mNearPlane = 1.0f;
    f32 mFarPlane = 1000.0f;
    f32 mFOV = 45.0f;
    u32 mSceneDrawMode = 1;
    u32 mSceneView = 128;
    u32 mClearColor = 0;
    bool mDraw2D = true;
    bool mFXAA = false;
    u32 mAttribute = 12;
    s32 mDepth = DEPTH_AUTO;
    cUnitRef mpCamera;
    u32 mPass = 23;
    u32 mPriority = 0;
    u32 mLayer = 0;
    bool mDepthToAlpha = false;

private:
    struct ViewSetup;
    bool chooseView(cDraw& draw, nDraw::Texture* colour, nDraw::Texture* depth, ViewSetup& view);
    void computeCamera(const cDraw& draw, nDraw::Texture* colour, f32 (&view)[16], f32 (&projection)[16]);
    void beginView(cDraw& draw, const ViewSetup& view);
    void postProcess(cDraw& draw, nDraw::Texture* colour, nDraw::Texture* depth);
    void drawQuad(cDraw& draw, nDraw::Texture* colour);
    bool isDrawnHere(const cUnit* unit) const;

    cResource* mpRenderTarget = nullptr;
    u32 mTextureSize = 2;
    bool mDistortionEnabled = false;
    // The own colour target as a texture resource, for the quad's record.
    rTexture mOwnTexture;
    nPrim::PrimVertex mPoints[4];
    KxArray mPointTable;
};
