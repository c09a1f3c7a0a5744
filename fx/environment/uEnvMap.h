#pragma once
// uEnvMap: keeps a cube map filled with the surroundings of one point by
// rendering the scene once for each face, and fills its lower levels with
// blurred copies whose glossiness halves level by level. A refresh may be
// spread over the draws of an update interval; with an interval above one
// the cube map shows the cross-fade of the two refreshes finished before
// the one being built, each in one of three source cubes.
#include "app/unit/cUnit.h"
#include "app/unit/cUnitRef.h"
#include "core/math/KxColor.h"
#include "core/math/KxVector.h"

class cResource;
namespace nDraw {
class Scene;
class Texture;
}  // namespace nDraw

class uEnvMap : public cUnit {
    KX_DECLARE_CLASS(uEnvMap)

public:
    static constexpr u32 SOURCE_NUM = 3;
    static constexpr u32 BLUR_SHADER = 2970;
    static constexpr u32 BLUR_BLOCK = 731;
    static constexpr u32 BLUR_CLEAR_BLOCK = 484;
    static constexpr u32 SOURCE_CUBE = 850;
    static constexpr u32 NEWER_CUBE = 981;
    static constexpr u32 BLEND_STATE = 399;
    static constexpr u32 DEPTH_STATE = 450;
    static constexpr u32 RASTER_STATE = 463;
    static constexpr u32 INDEX_FACE = 0;
    static constexpr u32 INDEX_RENDER = 1;
    static constexpr u32 INDEX_BLUR = 22;
    static constexpr u32 INDEX_COPY = 24;

    // The work of one draw: faces and blur levels.
    struct Work {
        u32 mFaces = 0;
        u32 mLevels = 0;
    };

    uEnvMap();
    ~uEnvMap() override;
    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    void move() override;
    void postMove() override { followSceneAttribute(); }
    void draw(cDraw& draw) override;
    void addPosition(const KxVector3& offset, const KxVector3& second) override;

    void followSceneAttribute();
    void setCubeMap(cResource* cube);
    cResource* getCubeMap() const { return mpCubeMap; }
    void setUpdateInterval(u32 interval);
    u32 getUpdateInterval() const { return mUpdateInterval; }
    void setTimeSharedRendering(bool on);
    bool getTimeSharedRendering() const { return mTimeSharedRendering; }
    void setSceneEnable(bool on);
    bool getSceneEnable() const { return mSceneEnable; }

    // This draw's share of the refresh for a cube of `levels` levels.
    Work planWork(u32 levels) const;
    // The kernel radius of a blur power (below 1 counts as 1).
    static f32 blurRadius(f32 power);
    // The cross-fade weight of this draw.
    f32 crossFadeWeight() const;
    // The source cube a refresh writes (the cube map's texture with a
    // cycle of one) and the cross-fade's older and newer sources.
    nDraw::Texture* refreshTarget() const;
    nDraw::Texture* crossFadeSource(bool newer) const;
    nDraw::Texture* getSource(u32 index) const { return index < SOURCE_NUM ? mpCubeMapSource[index] : nullptr; }
    nDraw::Texture* getFaceTarget() const { return mpCubeMapFace; }
    nDraw::Scene* getScene() const { return mpScene; }
    const KxVector4& getWorldCenter() const { return mWorldCenter; }
    u32 getCycleLength() const { return mCycleLength; }
    u32 getCyclePhase() const { return mCyclePhase; }
    u32 getCycleCount() const { return mCycleCount; }
    u32 getFacesDone() const { return mFacesDone; }
    u32 getBlurLevelsDone() const { return mBlurLevelsDone; }

    // The render system's SLI option does not exist on this platform and
    // reads as off; tests turn it on here to run the SLI branches.
    static void setSLIForTest(bool on) { sSLI = on; }

    KxVector3 mCenterPos{};
    f32 mNear = 1.0f;
    f32 mFar = 500000.0f;
    KxColor mBkColor{0, 0, 0, 255};
    u32 mMSAA = 2;
    bool mCameraTarget = true;
    f32 mCubicBlurPow = 4096.0f;
    cUnitRef mpParent;
    u32 mParentNo = 0;
    bool mFogEnable = false;

private:
    void releaseTargets();
    void createTargets(u32 side, u32 levels);
    void createScene();
    bool targetsReady() const;
    void placeCenter(cDraw& draw);
    void renderFace(cDraw& draw, nDraw::Texture* target, u32 face);
    void blurLevel(cDraw& draw, nDraw::Texture* target, f32 power, u32 level);
    void crossFade(cDraw& draw, nDraw::Texture* cube);
    void setCubePassStates(cDraw& draw);
    void advanceCycle();

    static bool sSLI;

    cResource* mpCubeMap = nullptr;
    nDraw::Texture* mpCubeMapSource[SOURCE_NUM] = {};
    nDraw::Texture* mpCubeMapFace = nullptr;
    nDraw::Texture* mpDepthStencil = nullptr;
    KxVector4 mWorldCenter{};
    bool mTimeSharedRendering = false;
    u32 mUpdateInterval = 1;
    u32 mCycleLength = 1;
    u32 mCyclePhase = 0;
    u32 mRestartGate = 0;
    u32 mCycleCount = 0;
    u32 mFacesDone = 0;
    u32 mBlurLevelsDone = 0;
    bool mCenterDirty = true;
    nDraw::Scene* mpScene = nullptr;
    bool mSceneEnable = false;
};
