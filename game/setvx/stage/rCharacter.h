#pragma once
// nVX::rCharacter ("chr"): a character's data on the VX stage: its model,
// box model, motion list and state-machine resource, motion entries, joint
// rotation constraints, neck and body turn limits, part-display rules, eye
// offsets, facial motion numbers and the tables that place it: coordinates
// by place, position and camera position, camera offsets by position,
// flag-driven position remaps and placements for look-down cuts. The file
// is an object file (header type 19) whose root is the resource itself, so
// the property lists below are its format.
#include "app/resource/cResource.h"
#include "core/container/KxArray.h"
#include "core/math/KxVector.h"

class rModel;
class rMotionList;
class rScheduler;

namespace nVX {

#include "game/setqk/stage/CharacterLookDownCut.inc"

class rCharacter : public cResource {
    KX_DECLARE_CLASS(rCharacter)

public:
    static constexpr u16 FILE_TYPE = 19;
    static constexpr u8 NO_JOINT = 255;
    // mPlaceId that fits every place.
    static constexpr s32 ANY_PLACE = 32;

    // Joint mNo follows joint mBaseNo's rotation, scaled per axis by the
    // ratio and held within the limits (degrees); 255 names no joint.
    class RotConstraint : public KxObject {
        KX_DECLARE_CLASS(RotConstraint)

    public:
        void buildPropertyList(KxPropertyList& list) override;
        // The joint numbers, -1 unless within 0-254.
        s32 getBaseNo() const { return jointOrNone(mBaseNo); }
        s32 getNo() const { return jointOrNone(mNo); }

        u8 mBaseNo = NO_JOINT;
        u8 mNo = NO_JOINT;
        KxVector3 mRotRatio{};
        f32 mUpperLimit[3] = {90.0f, 90.0f, 90.0f};
        f32 mLowerLimit[3] = {-90.0f, -90.0f, -90.0f};
    };

    class cCoordinateByPosition : public KxObject {
        KX_DECLARE_CLASS(cCoordinateByPosition)

    public:
        void buildPropertyList(KxPropertyList& list) override;
        s32 getPlaceId() const { return mPlaceId; }
        // Bit `cameraPosition` of mCameraPosition; false past 31.
        bool hasCameraPosition(u32 cameraPosition) const {
            return cameraPosition < 32 && (u32(mCameraPosition) >> cameraPosition & 1u) != 0;
        }

        s32 mPlaceId = 1;
        s32 mPosition = 64;
        s32 mCameraPosition = 0;
        KxVector3 mCoordinate{};
        f32 mScale = 1.0f;
        f32 mRotY = 0.0f;

    private:
        void setPlaceId(s32 place) { mPlaceId = place; }
    };

    rCharacter(const rCharacter&) = delete;
    rCharacter& operator=(const rCharacter&) = delete;

    // Place 7 reads as place 1; mPlaceId 32 fits every place. Of the entries
    // for the place and position, the first with the camera position's bit,
    // else the first.
    const cCoordinateByPosition* findCoordinate(s32 place, s32 position, u32 cameraPosition) const;

#include "game/setqk/stage/CharacterMembers.inc"

public:
    // Adds the gaze steps' offsets of the eye `controlId` names (the left
    // eye first) to `value`; nothing when neither eye answers it.
    void addEyeOffset(u32 controlId, f32 value[2], s8 horizontal, s8 vertical) const;
};

}  // namespace nVX
