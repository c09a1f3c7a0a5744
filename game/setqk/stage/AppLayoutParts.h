#pragma once
// uAppLayoutParts<Types>: what the place layouts of both sets share. The
// part owns the place's two scene cameras, its background, 32 ornaments,
// bloom filter, colour fog, two lights and camera-following model, holds
// the layout parameter, collisions and court camera table, and plays the
// camera motions and position changes camera 0 makes; each set's
// uAppLayout adds its frame step and the names its users call. `Types`
// names the set's classes (Bg, Ornament, FollowModel, Parameter,
// PositionTable), its court table's path and hideCutIn(), what a camera
// change hides first. The definitions (AppLayoutParts.inc) are compiled in
// each set's uAppLayout.cpp.
#include <span>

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

template <class Types>
class uAppLayoutParts : public uAppUnit {
public:
    using Bg = typename Types::Bg;
    using Ornament = typename Types::Ornament;
    using FollowModel = typename Types::FollowModel;
    using Parameter = typename Types::Parameter;
    using PositionTable = typename Types::PositionTable;

    static constexpr u32 CAMERA_NUM = 2;
    static constexpr u32 ORNAMENT_NUM = 32;
    static constexpr const char* CAMERA_POSITION_PATH = Types::CAMERA_POSITION_PATH;

    uAppLayoutParts();
    ~uAppLayoutParts() override;
    uAppLayoutParts(const uAppLayoutParts&) = delete;
    uAppLayoutParts& operator=(const uAppLayoutParts&) = delete;

    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    void requestDelete() override;

    // ---- Cameras ----
    s32 getCameraPosition() const { return mCameraPosition; }
    s32 getPreviousCameraPosition() const { return mPreviousCameraPosition; }
    s32 getPlayType() const { return mPlayType; }

    // Camera 0's values, each with its default without camera 0.
    f32 getCameraFrame() const;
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
    Bg* getBg() const;
    Ornament* getOrnament(u32 index) const;
    FollowModel* getCameraFollowModel() const;
    cUnit* getBloomFilter() const { return mpBloomFilter.get(); }
    cUnit* getHemiSphereLight() const { return mpHemiSphereLight.get(); }
    cUnit* getInfiniteLight() const { return mpInfiniteLight.get(); }

    // ---- Place data ----
    bool isTalkable(s32 id) const;
    void setCollisionEnable(bool enable) const;
    // The address of the place's static collision member.
    cResource** getCollision() { return &mpCollision; }
    f32 getFogDensity() const;
    void setFogDensity(f32 density);
    // Every camera model on the background line loses its camera.
    static void clearModelCameras();

    Parameter* getLayoutParameter() const;
    void setLayoutParameter(cResource* parameter);
    cResource* getCollisionResource() const { return mpCollision; }
    void setCollisionResource(cResource* collision);
    cResource* getMysteryCollision() const { return mpMysteryCollision; }
    void setMysteryCollision(cResource* collision);
    PositionTable* getCameraPositionTable() const;

    // The colour fog of the place; a scene's tests may give it another.
    uColorFog* getColorFog() const;
    void setColorFog(uColorFog* fog);
    const cUnitRef& colorFogRef() const { return mpColorFog; }

    // The stage bit: viewport 0 while the stage is shown on top, else 2.
    static u32 getStageBit();

    s32 mType = 0;
    f32 mDepthRange = 9.0f;
    f32 mDepthBias = 1.0f;

protected:
    static constexpr u32 VIEW_0 = 0x1;
    static constexpr u32 VIEW_1 = 0x2;
    static constexpr u32 VIEW_2 = 0x4;
    static constexpr u32 ALL_VIEWS = 0xFFFFFFFF;
    static constexpr f32 INSTANT_FRAMES = 0.01f;
    // The cut number of a position entry that rules viewport 1.
    static constexpr u32 GENERAL_CUT = 0xFFFFFFFF;

    // Camera 0's cut; -1 without camera 0.
    s32 getStageCameraCut() const;
    // Camera 1 when alive, drawn and shown, else camera 0; null without both.
    uAppMotionCamera* chooseCamera() const;
    // Starts cut `cut` on `camera` as a motion of play `type`.
    void startCameraMotion(uAppMotionCamera& camera, s32 cut, s32 type);
    // Whether camera 0 still plays; `positionChanging` while a camera-position
    // change runs (its transition cut decides).
    bool isCameraPlaying(bool positionChanging) const;
    // Starts camera 0 on the cut of a change to `position`; false when no
    // change starts (the same position, no table or camera, no cut).
    bool startPositionChange(s32 position, bool direct, bool freeMove);
    // Puts camera 0 on the reached position's cut once the change's cut has
    // run; false while it still runs.
    bool settlePositionCut(uAppMotionCamera& camera) const;
    // The camera loses its eye and target offsets and their moves.
    static void clearCameraOffsets(uAppMotionCamera& camera);
    // Moves camera 0 to `frame` of its cut (frame >= 0) or its offsets to
    // `eye` and `target`, over `length` frames eased by `easing`.
    void moveCameraOffsets(const KxVector3& eye, const KxVector3& target, f32 frame, f32 length, s32 easing);
    // The viewports a character standing at `position` is drawn in; the
    // characters at `backPositions` show on viewport 2 only while the camera
    // comes from or stands at one of `frontCameraPositions`.
    u32 characterViewMask(s32 position, std::span<const s32> backPositions,
                          std::span<const s32> frontCameraPositions) const;
    void hideFollowModel() const;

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

private:
    template <class Layout>
    friend void nLayoutRules::addLayoutProperties(Layout* self, KxPropertyList& list);

    void createCameras();
    void createModels();
    void createScreenUnits();
    void createFollowModel();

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
};
