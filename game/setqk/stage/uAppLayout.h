#pragma once
// nQK::uAppLayout: one place of the QK stage. The place's schedule creates
// it (its unit "Layout") and sets its layout parameter and collisions; the
// layout owns the place's two scene cameras, its background, 32 ornaments,
// bloom filter, colour fog, two lights and a camera-following model. It
// plays camera motions (cuts of the camera list), moves the stage camera
// between numbered camera positions through transition cuts, and each frame
// chooses the viewports each ornament is drawn in.
#include "app/unit/cUnitRef.h"
#include "core/math/KxVector.h"
#include "game/unit/uAppUnit.h"

class cResource;
class uAppMotionCamera;
class uColorFog;

namespace nLayoutRules {
template <class Layout>
void addLayoutProperties(Layout* self, KxPropertyList& list);
}  // namespace nLayoutRules


namespace nQK {

class rCameraPosition;
class rLayoutParameter;
class uBg;
class uCameraFollowModel;
class uOrnament;

class uAppLayout : public uAppUnit {
    KX_DECLARE_CLASS(uAppLayout)

public:
    static constexpr u32 CAMERA_NUM = 2;
    static constexpr u32 ORNAMENT_NUM = 32;
    static constexpr const char* CAMERA_POSITION_PATH = "QK\\scene\\court";
    // mRno while a camera-position change runs.
    static constexpr u32 RNO_CHANGING = 1;

    uAppLayout();
    ~uAppLayout() override;

    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    void move() override;
    void requestDelete() override;

    // ---- Cameras ----
    void playCameraMotion(s32 cut, s32 type);
    bool isCameraMotionPlaying() const;
    // True when the change completed at once (nothing to wait for).
    bool changeCameraPosition(s32 position, bool immediate, bool freeMove);
    s32 getCameraPosition() const { return mCameraPosition; }
    s32 getPreviousCameraPosition() const { return mPreviousCameraPosition; }
    s32 getPlayType() const { return mPlayType; }
    void moveCameraOffsets(const KxVector3& eye, const KxVector3& target, f32 frame, f32 length, s32 easing);
    void resetCamera();
    void setCameraCut(s32 cut);
    void activateStageCamera();

    // Camera 0's values, each with its default without camera 0.
    s32 getCameraCut() const;
    f32 getCameraFrame() const;
    f32 getCameraCutLength() const;
    f32 getCameraSpeed() const;
    f32 getCameraNearPlane() const;
    bool isCameraRepeat() const;
    void setCameraFrame(f32 frame);
    void setCameraNearPlane(f32 nearPlane);
    void setCameraSpeed(f32 speed);

    // Camera 0 (the stage camera) and camera 1; null when missing.
    uAppMotionCamera* getCamera(u32 index) const;
    // Camera 0, as the places' users call it.
    uAppMotionCamera* getMotionCamera() const { return getCamera(0); }
    uBg* getBg() const;
    uOrnament* getOrnament(u32 index) const;
    uCameraFollowModel* getCameraFollowModel() const;
    cUnit* getBloomFilter() const { return mpBloomFilter.get(); }
    cUnit* getHemiSphereLight() const { return mpHemiSphereLight.get(); }
    cUnit* getInfiniteLight() const { return mpInfiniteLight.get(); }

    // ---- Place data ----
    bool isTalkable(s32 id) const;
    u32 getCharacterViewMask(s32 position) const;
    // Enables the collision groups of the unit's static-body slot for a cut.
    void applyHitList(const cUnit* collisionUnit, s32 cut) const;
    void setCollisionEnable(bool enable) const;
    // The address of the place's static collision member.
    cResource** getCollision() { return &mpCollision; }
    f32 getFogDensity() const;
    void setFogDensity(f32 density);
    // Every camera model on the background line loses its camera.
    static void clearModelCameras();

    rLayoutParameter* getLayoutParameter() const;
    void setLayoutParameter(cResource* parameter);
    cResource* getCollisionResource() const { return mpCollision; }
    void setCollisionResource(cResource* collision);
    cResource* getMysteryCollision() const { return mpMysteryCollision; }
    void setMysteryCollision(cResource* collision);
    rCameraPosition* getCameraPositionTable() const;

    // The colour fog of the place; a scene's tests may give it another.
    uColorFog* getColorFog() const;
    void setColorFog(uColorFog* fog);
    const cUnitRef& colorFogRef() const { return mpColorFog; }

    // The stage bit: viewport 0 while the stage is shown on top, else 2.
    static u32 getStageBit();

    s32 mType = 0;
    f32 mDepthRange = 9.0f;
    f32 mDepthBias = 1.0f;

private:
    template <class Layout>
    friend void nLayoutRules::addLayoutProperties(Layout* self, KxPropertyList& list);

    void createCameras();
    void createModels();
    void createScreenUnits();
    void createFollowModel();
    void updateOrnamentMasks();
    void settleCameraPosition();
    // Camera 1 when alive, drawn and shown, else camera 0; null without both.
    uAppMotionCamera* chooseCamera() const;
    static bool isTransitionRunning(const uAppMotionCamera& camera);
    static bool isForwardRunning(const uAppMotionCamera& camera);
    static bool isBackwardRunning(const uAppMotionCamera& camera);
    static void hideCutIn();

    KxObject* getCameraValue(u32 index) const { return index < CAMERA_NUM ? mpCamera[index].get() : nullptr; }
    u32 getCameraCount() const { return CAMERA_NUM; }
    KxObject* getOrnamentValue(u32 index) const { return index < ORNAMENT_NUM ? mpOrnament[index].get() : nullptr; }
    u32 getOrnamentCount() const { return ORNAMENT_NUM; }
    KxObject* getBgValue() const { return mpBg.get(); }
    KxObject* getBloomFilterValue() const { return mpBloomFilter.get(); }
    KxObject* getColorFogValue() const { return mpColorFog.get(); }
    KxObject* getHemiSphereLightValue() const { return mpHemiSphereLight.get(); }
    KxObject* getInfiniteLightValue() const { return mpInfiniteLight.get(); }
    KxObject* getFollowModelValue() const { return mpCameraFollowModel.get(); }
    cResource* getLayoutParameterValue() const { return mpLayoutParameter; }

    cUnitRef mpCamera[CAMERA_NUM];
    cUnitRef mpBg;
    cUnitRef mpOrnament[ORNAMENT_NUM];
    cUnitRef mpBloomFilter;
    cUnitRef mpColorFog;
    cUnitRef mpHemiSphereLight;
    cUnitRef mpInfiniteLight;
    s32 mPlayType = 0;
    s32 mCameraPosition = 0;
    s32 mPreviousCameraPosition = 0;
    cResource* mpLayoutParameter = nullptr;
    cResource* mpCollision = nullptr;
    cResource* mpMysteryCollision = nullptr;
    cResource* mpCameraPositionTable = nullptr;
    cUnitRef mpCameraFollowModel;
};

}  // namespace nQK
