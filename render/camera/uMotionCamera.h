#pragma once
// uMotionCamera: plays the cuts of a camera list. The unit advances through
// the current cut at its own speed, may repeat it or go on with the next one,
// and builds its view from the cut's tracks plus an offset, camera-space
// tracking offsets, an optional parent unit and a roll angle.
#include "app/unit/cUnitRef.h"
#include "core/math/KxTrackCursor.h"
#include "render/camera/uCamera.h"

class rCameraList;

class uMotionCamera : public uCamera {
    KX_DECLARE_CLASS(uMotionCamera)

public:
    static constexpr f32 FOV_MIN = 0.01f;
    static constexpr f32 FOV_MAX = 179.99f;

    ~uMotionCamera() override;

    void buildPropertyList(KxPropertyList& list) override;
    // Plays the current cut one step.
    void move() override;
    void translate(const KxVector3& offset) override;
    KxMatrix44 getViewMatrix() override;
    KxMatrix44 getProjectionMatrix() override;

    // Holds one reference to the list; the cut is set up again on the next move.
    void setCameraList(rCameraList* list);
    rCameraList* getCameraList() const { return mpCameraList; }
    // The frame count of cut mCut, or 0 when there is no such cut.
    f32 getCutLength() const;
    cUnit* getParent() const { return mpParent.get(); }
    void setParent(cUnit* parent, s32 joint) {
        mpParent.set(parent);
        mParentNo = joint;
    }

    KxVector3 mOffsetPos{};
    KxVector3 mTrackPos{};
    KxVector3 mTrackTarget{};
    f32 mZoom = 0.0f;
    f32 mRoll = 0.0f;
    u32 mCut = 0;
    f32 mFrame = 0.0f;
    f32 mSpeed = 1.0f;
    u32 mFovType = 0;
    bool mTrackLink = false;
    bool mRepeat = false;
    bool mCutRepeat = false;
    bool mShowPath = false;
    bool mShowLineOfSight = false;
    s32 mParentNo = -1;
    s32 mCurveCut = -1;

protected:
    // The view turned by `degrees` about its back axis, its eye kept.
    static KxMatrix44 rollView(const KxMatrix44& view, f32 degrees, const KxVector3& eye);

private:
    // Plays cut mCut; false when there is nothing to play.
    bool playCut();
    void setupCursors(const u8* cut);
    bool hasCut(u32 cut) const;

    rCameraList* mpCameraList = nullptr;
    cUnitRef mpParent;
    KxTrackCursor mEyeCursor;
    KxTrackCursor mTargetCursor;
    KxTrackCursor mRotationCursor;
    KxFloatTrackCursor mFovCursor;
};
