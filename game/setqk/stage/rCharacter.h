#pragma once
// nQK::rCharacter ("chr"): a character's data on the QK stage: its model,
// box model, motion list and state-machine resource, motion entries, joint
// rotation constraints, neck and body turn limits, part-display rules, eye
// offsets, facial motion numbers and the tables that place it: coordinates
// by place, position and camera position, camera offsets by position,
// flag-driven position remaps and placements for look-down cuts. The file
// is an object file whose root is the resource itself, so the property
// lists below are its format.
#include "app/resource/cResource.h"
#include "core/container/KxArray.h"
#include "core/math/KxVector.h"

class rModel;
class rMotionList;
class rScheduler;

namespace nQK {

#include "game/setqk/stage/CharacterLookDownCut.inc"

class rCharacter : public cResource {
    KX_DECLARE_CLASS(rCharacter)

public:
    // mPlaceId that fits every place.
    static constexpr s32 ANY_PLACE = 61;

    class RotConstraint : public KxObject {
        KX_DECLARE_CLASS(RotConstraint)

    public:
        void buildPropertyList(KxPropertyList& list) override;

        u8 mBaseNo = 255;
        u8 mNo = 255;
        KxVector3 mRotRatio{};
        f32 mUpperLimit[3] = {90.0f, 90.0f, 90.0f};
        f32 mLowerLimit[3] = {-90.0f, -90.0f, -90.0f};
        s32 mOrder = -1;
    };

    class cCoordinateByPosition : public KxObject {
        KX_DECLARE_CLASS(cCoordinateByPosition)

    public:
        void buildPropertyList(KxPropertyList& list) override;
        // Bit (camera position mod 32) of mCameraPosition.
        bool hasCameraPosition(u32 cameraPosition) const { return (u32(mCameraPosition) >> (cameraPosition % 32) & 1u) != 0; }

        s32 mPlaceId = 1;
        s32 mPosition = 64;
        s32 mCameraPosition = 0;
        KxVector3 mCoordinate{};
        f32 mScale = 1.0f;
        f32 mRotY = 0.0f;

    private:
        s32 getPlaceId() const { return mPlaceId; }
        void setPlaceId(s32 place) { mPlaceId = place; }
    };

    // Places 7 and 23 read as place 1; mPlaceId 61 fits every place. Of the
    // entries for the place and position, the first with the camera
    // position's bit, else the first.
    const cCoordinateByPosition* findCoordinate(s32 place, s32 position, u32 cameraPosition) const;

#include "game/setqk/stage/CharacterMembers.inc"

public:
    u32 getLeftEyeControlId() const { return mLeftEye.mControlId; }
    u32 getRightEyeControlId() const { return mRightEye.mControlId; }
    s32 getShadowParentJointNo() const { return jointOrNone(mShadowParent); }

    // The first entry for the position.
    const cCameraOffsetByPosition* findCameraOffset(s32 position) const;
    // 1 when the left eye answers `controlId` (applied), 2 for the right
    // eye, 0 when neither does.
    s32 applyEyeOffset(u32 controlId, f32 offset[2], s8 horizontal, s8 vertical, f32 weight) const;

    KxVector3 mShadowOffset{0.0f, 2.0f, 0.0f, 0.0f};
    s32 mShadowParent = -1;
    bool mUseShadow = true;
};

}  // namespace nQK
