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
    static constexpr u32 PARTS_NUM = 128;
    static constexpr u32 PARTS_WORD_NUM = PARTS_NUM / 32;
    static constexpr u32 ROT_CONSTRAINT_NUM = 8;
    static constexpr u32 MOTION_RESERVE = 64;
    // Joint numbers name a joint only within 0-254; parts lie within 0-127.
    static constexpr s32 JOINT_NO_MAX = 254;
    // mPlaceId that fits every place.
    static constexpr s32 ANY_PLACE = 61;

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

    class ScriptPartsDisp : public KxObject {
        KX_DECLARE_CLASS(ScriptPartsDisp)

    public:
        void buildPropertyList(KxPropertyList& list) override;
        // A negative flag type, flag number or part makes the rule inert.
        bool isInert() const { return mFlagType < 0 || mFlagNo < 0 || mPartsNo < 0; }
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

    class cCameraOffsetByPosition : public KxObject {
        KX_DECLARE_CLASS(cCameraOffsetByPosition)

    public:
        void buildPropertyList(KxPropertyList& list) override;

        s32 mPosition = 32;
        KxVector3 mCameraOffset{};
        KxVector3 mTargetOffset{};
        f32 mFrame = -1.0f;
    };

    class EyeDescription : public KxObject {
        KX_DECLARE_CLASS(EyeDescription)

    public:
        void buildPropertyList(KxPropertyList& list) override;
        // Adds the offsets of the gaze steps to `offset`, each scaled by
        // `weight`: a horizontal step of two or more adds its offset twice.
        void apply(f32 offset[2], s8 horizontal, s8 vertical, f32 weight) const;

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

    class ConditionalPosition : public KxObject {
        KX_DECLARE_CLASS(ConditionalPosition)

    public:
        void buildPropertyList(KxPropertyList& list) override;
        // Place and position equal, no field -1, and the flag set; a flag
        // type outside the flag store's 0-9 never matches.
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
    u32 getLeftEyeControlId() const { return mLeftEye.mControlId; }
    u32 getRightEyeControlId() const { return mRightEye.mControlId; }

    // The part-display set: part i is bit i mod 32 of word i / 32.
    bool getPartsDisp(u32 index) const;
    void setPartsDisp(bool on, u32 index);
    void showAllParts(u32 = 0);
    void hideAllParts(u32 = 0);
    const u32* getPartsDispWords() const { return mPartsDisp; }

    // Joint and part numbers as the stage uses them: -1 unless they name a
    // joint (0-254) or a part (0-127).
    s32 getNeckJointNo() const { return jointOrNone(mNeckJointNo); }
    s32 getShadowParentJointNo() const { return jointOrNone(mShadowParent); }
    s32 getLeftPartsNo() const { return partOrNone(mLeftPartsNo); }
    s32 getRightPartsNo() const { return partOrNone(mRightPartsNo); }
    static s32 jointOrNone(s32 joint) { return joint >= 0 && joint <= JOINT_NO_MAX ? joint : -1; }
    static s32 partOrNone(s32 part) { return part >= 0 && part < s32(PARTS_NUM) ? part : -1; }

    // ---- Lookups (in list order, first match unless said otherwise) ----
    // Places 7 and 23 read as place 1; mPlaceId 61 fits every place. Of the
    // entries for the place and position, the first with the camera
    // position's bit, else the first.
    const cCoordinateByPosition* findCoordinate(s32 place, s32 position, u32 cameraPosition) const;
    const ConditionalPosition* findConditionalPosition(s16 place, s16 position) const;
    const cCameraOffsetByPosition* findCameraOffset(s32 position) const;
    // Of the position's entries the last that matches the action or the cut;
    // the first of the position when none does.
    const cLookDownCutPosition* findLookDownCutPosition(s16 position, s16 action, s16 cut) const;
    // A field of facial entry `index`, or -1 past the list.
    s32 getUpperWaitMotionNo(u32 index) const;
    s32 getUpperTalkMotionNo(u32 index) const;
    s32 getLowerWaitMotionNo(u32 index) const;
    s32 getLowerTalkMotionNo(u32 index) const;
    // 1 when the left eye answers `controlId` (applied), 2 for the right
    // eye, 0 when neither does.
    s32 applyEyeOffset(u32 controlId, f32 offset[2], s8 horizontal, s8 vertical, f32 weight) const;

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
    KxVector3 mShadowOffset{0.0f, 2.0f, 0.0f, 0.0f};
    s32 mShadowParent = -1;
    bool mUseShadow = true;

private:
    // Property access.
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

}  // namespace nQK
