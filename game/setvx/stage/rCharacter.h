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

// A placement of a character for a look-down camera cut.
class cLookDownCutPosition : public KxObject {
    KX_DECLARE_CLASS(cLookDownCutPosition)

public:
    void buildPropertyList(KxPropertyList& list) override;

    u16 mPosition = 16;
    s16 mCut = -1;  // -1: any cut
    s16 mAction = -1;
    s16 mAlternativeAction = -1;
    KxVector3 mCoordinate{};
    f32 mAngle = 0.0f;
    f32 mScale = 1.0f;
};

class rCharacter : public cResource {
    KX_DECLARE_CLASS(rCharacter)

public:
    static constexpr u32 ATTR = 18;
    static constexpr u16 FILE_TYPE = 19;
    static constexpr u32 PARTS_NUM = 128;
    static constexpr u32 PARTS_WORD_NUM = PARTS_NUM / 32;
    static constexpr u32 ROT_CONSTRAINT_NUM = 8;
    static constexpr u32 MOTION_RESERVE = 64;
    // Joint numbers name a joint only within 0-254; parts lie within 0-127.
    static constexpr s32 JOINT_NO_MAX = 254;
    static constexpr u8 NO_JOINT = 255;
    // mPlaceId that fits every place.
    static constexpr s32 ANY_PLACE = 32;

    class Motion : public KxObject {
        KX_DECLARE_CLASS(Motion)

    public:
        Motion() = default;
        Motion(const Motion&) = delete;
        Motion& operator=(const Motion&) = delete;
        ~Motion() override;
        void buildPropertyList(KxPropertyList& list) override;
        rScheduler* getScheduler() const;

        bool mLoop = false;

    private:
        cResource* getSchedulerValue() const { return mpScheduler; }
        void setSchedulerValue(cResource* scheduler);
        cResource* mpScheduler = nullptr;
    };

    class ScriptPartsDisp : public KxObject {
        KX_DECLARE_CLASS(ScriptPartsDisp)

    public:
        void buildPropertyList(KxPropertyList& list) override;
        // The part numbers, -1 unless within 0-127.
        s32 getPartsNo() const;
        s32 getAnotherPartsNo() const;

        s16 mFlagType = -1;
        s16 mFlagNo = -1;
        s16 mPartsNo = -1;
        bool mDefaultVisibility = true;
        s8 mAnotherPartsNo = -1;

    private:
        s16 getFlagType() const { return mFlagType; }
        void setFlagType(s16 type) { mFlagType = type; }
    };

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

    class EyeDescription : public KxObject {
        KX_DECLARE_CLASS(EyeDescription)

    public:
        void buildPropertyList(KxPropertyList& list) override;

        u32 mControlId = 0xFFFFFFFF;
        f32 mLeftOffset = 0.0f;
        f32 mRightOffset = 0.0f;
        f32 mUpOffset = 0.0f;
        f32 mDownOffset = 0.0f;
    };

    class FacialDescription : public KxObject {
        KX_DECLARE_CLASS(FacialDescription)

    public:
        void buildPropertyList(KxPropertyList& list) override;

        s16 mUpperWaitMotionNo = -1;
        s16 mUpperTalkMotionNo = -1;
        s16 mLowerWaitMotionNo = -1;
        s16 mLowerTalkMotionNo = -1;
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

    class cCameraOffsetByPosition : public KxObject {
        KX_DECLARE_CLASS(cCameraOffsetByPosition)

    public:
        void buildPropertyList(KxPropertyList& list) override;

        s32 mPosition = 32;
        KxVector3 mCameraOffset{};
        KxVector3 mTargetOffset{};
        f32 mFrame = -1.0f;
    };

    class ConditionalPosition : public KxObject {
        KX_DECLARE_CLASS(ConditionalPosition)

    public:
        void buildPropertyList(KxPropertyList& list) override;
        // Place and position equal, no field -1, and the flag set; a flag
        // type outside the flag store's tables never matches.
        bool isMatched(s16 place, s16 position) const;

        s16 mPlace = -1;
        s16 mPosition = -1;
        s16 mFlagType = -1;
        s16 mFlagNo = -1;
        s16 mResultPlace = -1;
        s16 mResultPosition = -1;

    private:
        s16 getPlace() const { return mPlace; }
        void setPlace(s16 place) { mPlace = place; }
        s16 getFlagType() const { return mFlagType; }
        void setFlagType(s16 type) { mFlagType = type; }
        s16 getResultPlace() const { return mResultPlace; }
        void setResultPlace(s16 place) { mResultPlace = place; }
    };

    rCharacter();
    // Deletes every list entry and releases the four resources.
    ~rCharacter() override;
    rCharacter(const rCharacter&) = delete;
    rCharacter& operator=(const rCharacter&) = delete;
    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "chr"; }
    bool load(KxStream& stream) override;
    bool save(KxStream& stream) override;
    bool saveAlternate(KxStream& stream) override { return save(stream); }

    // The resources, null when absent or of another kind.
    rModel* getModel() const;
    rModel* getBoxModel() const;
    rMotionList* getMotionList() const;
    cResource* getFSM() const { return mpFSM; }

    // The part-display set: part i is bit i mod 32 of word i / 32.
    bool getPartsDisp(u32 index) const;
    void setPartsDisp(bool on, u32 index);
    void showAllParts(u32 = 0);
    void hideAllParts(u32 = 0);
    const u32* getPartsDispWords() const { return mPartsDisp; }

    // Joint and part numbers as the stage uses them: -1 unless they name a
    // joint (0-254) or a part (0-127).
    s32 getNeckJointNo() const { return jointOrNone(mNeckJointNo); }
    s32 getLeftPartsNo() const { return partOrNone(mLeftPartsNo); }
    s32 getRightPartsNo() const { return partOrNone(mRightPartsNo); }
    static s32 jointOrNone(s32 joint) { return joint >= 0 && joint <= JOINT_NO_MAX ? joint : -1; }
    static s32 partOrNone(s32 part) { return part >= 0 && part < s32(PARTS_NUM) ? part : -1; }

    // ---- Lookups (in list order) ----
    // Place 7 reads as place 1; mPlaceId 32 fits every place. Of the entries
    // for the place and position, the first with the camera position's bit,
    // else the first.
    const cCoordinateByPosition* findCoordinate(s32 place, s32 position, u32 cameraPosition) const;
    // Adds the gaze steps' offsets of the eye `controlId` names (the left
    // eye first) to `value`; nothing when neither eye answers it.
    void addEyeOffset(u32 controlId, f32 value[2], s8 horizontal, s8 vertical) const;
    const ConditionalPosition* findConditionalPosition(s16 place, s16 position) const;
    // Of the position's entries the last that matches the action or the cut;
    // the first of the position when none does.
    const cLookDownCutPosition* findLookDownCutPosition(s16 position, s16 action, s16 cut) const;
    // A field of facial entry `index`, or -1 past the list.
    s32 getUpperWaitMotionNo(u32 index) const;
    s32 getUpperTalkMotionNo(u32 index) const;
    s32 getLowerWaitMotionNo(u32 index) const;
    s32 getLowerTalkMotionNo(u32 index) const;

    u32 getMotionNum() const { return mMotion.getLength(); }
    const Motion* getMotion(u32 index) const { return static_cast<const Motion*>(mMotion.get(index)); }

    KxArray mMotion;
    KxArray mScriptPartsDisp;
    RotConstraint mRotConstraints[ROT_CONSTRAINT_NUM];
    f32 mPartsSideThreshold = 0.0f;
    s32 mLeftPartsNo = -1;
    s32 mRightPartsNo = -1;
    u32 mRotOrder = 1;
    s32 mNeckJointNo = -1;
    f32 mNeckLeftOffset = 0.0f;
    f32 mNeckRightOffset = 0.0f;
    f32 mBodyLeftOffset = 0.0f;
    f32 mBodyRightOffset = 0.0f;
    f32 mFrameNum = 0.0f;
    u32 mInterpolation = 3;
    EyeDescription mLeftEye;
    EyeDescription mRightEye;
    KxArray mCoordinates;
    KxArray mCameraOffsets;
    KxArray mFacialMotions;
    KxArray mConditionalPositions;
    KxArray mLookDownCutPositions;
    s32 mReverseFlagType = -1;
    s32 mReverseFlagNo = -1;
    KxVector3 mBoxOffset{};

private:
    cResource* getModelValue() const { return mpModel; }
    void setModelValue(cResource* model);
    cResource* getBoxModelValue() const { return mpBoxModel; }
    void setBoxModelValue(cResource* model);
    cResource* getMotionListValue() const { return mpMotionList; }
    void setMotionListValue(cResource* list);
    cResource* getFSMValue() const { return mpFSM; }
    void setFSMValue(cResource* fsm);
    bool getPartsDispValue(u32 index) const { return getPartsDisp(index); }
    u32 getPartsDispCount() const { return PARTS_NUM; }
    KxObject* getRotConstraintValue(u32 index) { return index < ROT_CONSTRAINT_NUM ? &mRotConstraints[index] : nullptr; }
    u32 getRotConstraintCount() const { return ROT_CONSTRAINT_NUM; }
    void resizeNothing(u32) {}
    s32 getReverseFlagType() const { return mReverseFlagType; }
    void setReverseFlagType(s32 type) { mReverseFlagType = type; }

    cResource* mpModel = nullptr;
    cResource* mpBoxModel = nullptr;
    cResource* mpMotionList = nullptr;
    cResource* mpFSM = nullptr;
    u32 mPartsDisp[PARTS_WORD_NUM] = {~0u, ~0u, ~0u, ~0u};
};

}  // namespace nVX
