#pragma once
// nVX::uAppLayout: one place of the VX stage. The place's schedule creates
// it (its unit "Layout") and sets its layout parameter and collisions; the
// layout owns the place's two scene cameras, its background, 32 ornaments,
// bloom filter, colour fog, two lights and a camera-following model. It
// plays camera motions (cuts of the camera list), moves camera 0 between
// the numbered camera positions through transition cuts, and each frame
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


namespace nVX {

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
    static constexpr const char* CAMERA_POSITION_PATH = "VX\\scene\\court";
    // The position move: idle, moving to a position, finishing.
    enum MoveState : u8 { MOVE_IDLE = 0, MOVE_TO_POSITION = 1, MOVE_FINISHING = 2 };

    uAppLayout();
    ~uAppLayout() override;

    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    void move() override;
    void requestDelete() override;

    // ---- Cameras ----
    void setStageCamera();
    void playCameraMotion(s32 cut, s32 type);
    bool isCameraMotionPlaying() const;
    void changeCameraPosition(s32 position, bool direct, bool linear);
    void setCameraCut(s32 cut);
    void moveCamera(const KxVector3& eye, const KxVector3& target, f32 frame);
    void stopCameraMove();
    s32 getCameraPosition() const { return mCameraPosition; }
    s32 getPreviousCameraPosition() const { return mPreviousCameraPosition; }
    s32 getPlayType() const { return mPlayType; }
    u8 getMoveState() const { return mMoveState; }
    void setMoveState(u8 state) { mMoveState = state; }

    // Camera 0's values, each with its default without camera 0.
    s32 getCameraMotion() const;
    f32 getCameraFrame() const;
    f32 getCameraSpeed() const;
    f32 getCameraNearPlane() const;
    bool isCameraRepeat() const;
    void setCameraFrame(f32 frame);
    void setCameraSpeed(f32 speed);
    void setCameraNearPlane(f32 nearPlane);

    uAppMotionCamera* getCamera(u32 index) const;
    uAppMotionCamera* getMotionCamera() const { return getCamera(0); }
    uBg* getBg() const;
    uOrnament* getOrnament(u32 index) const;
    uCameraFollowModel* getCameraFollowModel() const;
    cUnit* getBloomFilter() const { return mpBloomFilter.get(); }
    cUnit* getHemiSphereLight() const { return mpHemiSphereLight.get(); }
    cUnit* getInfiniteLight() const { return mpInfiniteLight.get(); }
    // Slot n's unit, whatever its class (null past the slots); the setter
    // lets callers put a model of their own in a slot.
    cUnit* getOrnamentModel(u32 n) const { return n < ORNAMENT_NUM ? mpOrnament[n].get() : nullptr; }
    void setOrnamentModel(u32 n, cUnit* model) {
        if (n < ORNAMENT_NUM) mpOrnament[n].set(model);
    }

    // ---- Place data ----
    bool isTalkable(s32 id) const;
    // The viewports a character standing at `position` is drawn in.
    u32 getDrawViewMask(s32 position) const;
    void setCollisionEnable(bool enable) const;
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

    uColorFog* getColorFog() const;
    void setColorFog(uColorFog* fog);
    const cUnitRef& colorFogRef() const { return mpColorFog; }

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
    void updateOrnamentLimits();
    void settlePositionMove();
    void hideFollowModel();
    uAppMotionCamera* chooseCamera() const;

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

    u8 mMoveState = MOVE_IDLE;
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

}  // namespace nVX
