#include "game/setqk/stage/rCharacter.h"

#include <algorithm>

#include "app/unit/rScheduler.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/setqk/stage/CharacterRecordRules.h"
#include "game/setqk/stage/StageLists.h"
#include "game/setqk/stage/StageObjectFile.h"
#include "game/setqk/stage/StageResourceRef.h"
#include "model/resource/rModel.h"
#include "model/resource/rMotionList.h"

KX_DEFINE_CLASS(nQK::cLookDownCutPosition, KxObject, 0);
KX_DEFINE_CLASS(nQK::rCharacter, cResource, 0);
KX_DEFINE_CLASS(nQK::rCharacter::Motion, KxObject, 0);
KX_DEFINE_CLASS(nQK::rCharacter::RotConstraint, KxObject, 0);
KX_DEFINE_CLASS(nQK::rCharacter::ScriptPartsDisp, KxObject, 0);
KX_DEFINE_CLASS(nQK::rCharacter::cCoordinateByPosition, KxObject, 0);
KX_DEFINE_CLASS(nQK::rCharacter::cCameraOffsetByPosition, KxObject, 0);
KX_DEFINE_CLASS(nQK::rCharacter::EyeDescription, KxObject, 0);
KX_DEFINE_CLASS(nQK::rCharacter::FacialDescription, KxObject, 0);
KX_DEFINE_CLASS(nQK::rCharacter::ConditionalPosition, KxObject, 0);

namespace nQK {

using namespace nCharacterRecords;

namespace {

// The classes a file may create: the records of the lists.
const KxDTI* const kKinds[] = {&rCharacter::Motion::DTI,
                               &rCharacter::ScriptPartsDisp::DTI,
                               &rCharacter::cCoordinateByPosition::DTI,
                               &rCharacter::cCameraOffsetByPosition::DTI,
                               &rCharacter::FacialDescription::DTI,
                               &rCharacter::ConditionalPosition::DTI,
                               &cLookDownCutPosition::DTI};

// The place the coordinates of the court places are kept under.
s32 coordinatePlace(s32 place) { return place == 7 || place == 23 ? 1 : place; }

}  // namespace

// ---- Records ----

void cLookDownCutPosition::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mPosition", KX_PROP_TYPE_U16, &mPosition));
    list.add(KxProperty::field(this, "mCut", KX_PROP_TYPE_S16, &mCut));
    list.add(KxProperty::field(this, "mAction", KX_PROP_TYPE_S16, &mAction));
    list.add(KxProperty::field(this, "mAlternativeAction", KX_PROP_TYPE_S16, &mAlternativeAction));
    list.add(KxProperty::field(this, "mCoordinate", KX_PROP_TYPE_VECTOR3, &mCoordinate));
    list.add(KxProperty::field(this, "mAngle", KX_PROP_TYPE_F32, &mAngle));
    list.add(KxProperty::field(this, "mScale", KX_PROP_TYPE_F32, &mScale));
}

rCharacter::Motion::~Motion() { holdStageResource(mpScheduler, nullptr); }

rScheduler* rCharacter::Motion::getScheduler() const { return stageResourceAs<rScheduler>(mpScheduler); }

void rCharacter::Motion::setSchedulerValue(cResource* scheduler) { holdStageResource(mpScheduler, scheduler); }

void rCharacter::Motion::buildPropertyList(KxPropertyList& list) {
    using T = Motion;
    list.add(KxProperty::field(this, "loop", KX_PROP_TYPE_BOOL, &mLoop));
    KxProperty scheduler;
    list.add(KxProperty::initCustom<&T::getSchedulerValue, &T::setSchedulerValue>(scheduler, this, "scheduler",
                                                                                  "resource", 0));
}

void rCharacter::RotConstraint::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mBaseNo", KX_PROP_TYPE_U8, &mBaseNo));
    list.add(KxProperty::field(this, "mNo", KX_PROP_TYPE_U8, &mNo));
    list.add(KxProperty::field(this, "mRotRatio", KX_PROP_TYPE_VECTOR3, &mRotRatio));
    for (u32 axis = 0; axis < 3; ++axis) {
        list.add(KxProperty::field(this, kUpperLimit[axis], KX_PROP_TYPE_F32, &mUpperLimit[axis]));
        list.add(KxProperty::field(this, kLowerLimit[axis], KX_PROP_TYPE_F32, &mLowerLimit[axis]));
    }
    list.add(KxProperty::field(this, kRotOrder, KX_PROP_TYPE_S32, &mOrder));
}

s32 rCharacter::ScriptPartsDisp::getPartsNo() const { return partOrNone(mPartsNo); }
s32 rCharacter::ScriptPartsDisp::getAnotherPartsNo() const { return partOrNone(mAnotherPartsNo); }

void rCharacter::ScriptPartsDisp::buildPropertyList(KxPropertyList& list) {
    using T = ScriptPartsDisp;
    list.add(KxProperty::accessor<&T::getFlagType, &T::setFlagType>(this, "flagType", KX_PROP_TYPE_S16));
    list.add(KxProperty::field(this, "flagNo", KX_PROP_TYPE_S16, &mFlagNo));
    list.add(KxProperty::field(this, "partsNo", KX_PROP_TYPE_S16, &mPartsNo));
    list.add(KxProperty::field(this, "defaultVisibility", KX_PROP_TYPE_BOOL, &mDefaultVisibility));
    list.add(KxProperty::field(this, "anotherPartsNo", KX_PROP_TYPE_S8, &mAnotherPartsNo));
}

void rCharacter::cCoordinateByPosition::buildPropertyList(KxPropertyList& list) {
    using T = cCoordinateByPosition;
    list.add(KxProperty::accessor<&T::getPlaceId, &T::setPlaceId>(this, "mPlaceId", KX_PROP_TYPE_S32));
    list.add(KxProperty::field(this, "mPosition", KX_PROP_TYPE_S32, &mPosition));
    list.add(KxProperty::field(this, "mCameraPosition", KX_PROP_TYPE_S32, &mCameraPosition));
    list.add(KxProperty::field(this, "mCoordinate", KX_PROP_TYPE_VECTOR3, &mCoordinate));
    list.add(KxProperty::field(this, "mScale", KX_PROP_TYPE_F32, &mScale));
    list.add(KxProperty::field(this, "mRotY", KX_PROP_TYPE_F32, &mRotY));
}

void rCharacter::cCameraOffsetByPosition::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mPosition", KX_PROP_TYPE_S32, &mPosition));
    list.add(KxProperty::field(this, "mCameraOffset", KX_PROP_TYPE_VECTOR3, &mCameraOffset));
    list.add(KxProperty::field(this, "mTargetOffset", KX_PROP_TYPE_VECTOR3, &mTargetOffset));
    list.add(KxProperty::field(this, "mFrame", KX_PROP_TYPE_F32, &mFrame));
}

void rCharacter::EyeDescription::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mControlId", KX_PROP_TYPE_U32, &mControlId));
    list.add(KxProperty::field(this, "mLeftOffset", KX_PROP_TYPE_F32, &mLeftOffset));
    list.add(KxProperty::field(this, "mRightOffset", KX_PROP_TYPE_F32, &mRightOffset));
    list.add(KxProperty::field(this, "mUpOffset", KX_PROP_TYPE_F32, &mUpOffset));
    list.add(KxProperty::field(this, "mDownOffset", KX_PROP_TYPE_F32, &mDownOffset));
}

void rCharacter::EyeDescription::apply(f32 offset[2], s8 horizontal, s8 vertical, f32 weight) const {
    addEyeSteps(*this, offset, horizontal, vertical, weight);
}

void rCharacter::FacialDescription::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mUpperWaitMotionNo", KX_PROP_TYPE_S16, &mUpperWaitMotionNo));
    list.add(KxProperty::field(this, "mUpperTalkMotionNo", KX_PROP_TYPE_S16, &mUpperTalkMotionNo));
    list.add(KxProperty::field(this, "mLowerWaitMotionNo", KX_PROP_TYPE_S16, &mLowerWaitMotionNo));
    list.add(KxProperty::field(this, "mLowerTalkMotionNo", KX_PROP_TYPE_S16, &mLowerTalkMotionNo));
}

void rCharacter::ConditionalPosition::buildPropertyList(KxPropertyList& list) {
    using T = ConditionalPosition;
    list.add(KxProperty::accessor<&T::getPlace, &T::setPlace>(this, "mPlace", KX_PROP_TYPE_S16));
    list.add(KxProperty::field(this, "mPosition", KX_PROP_TYPE_S16, &mPosition));
    list.add(KxProperty::accessor<&T::getFlagType, &T::setFlagType>(this, "mFlagType", KX_PROP_TYPE_S16));
    list.add(KxProperty::field(this, "mFlagNo", KX_PROP_TYPE_S16, &mFlagNo));
    list.add(KxProperty::accessor<&T::getResultPlace, &T::setResultPlace>(this, "mResultPlace", KX_PROP_TYPE_S16));
    list.add(KxProperty::field(this, "mResultPosition", KX_PROP_TYPE_S16, &mResultPosition));
}

bool rCharacter::ConditionalPosition::isMatched(s16 place, s16 position) const {
    return isConditionMet(*this, place, position);
}

// ---- The resource ----

rCharacter::rCharacter() {
    mAttr = ATTR;
    for (KxArray* list : {&mMotion, &mScriptPartsDisp, &mCoordinates, &mCameraOffsets, &mFacialMotions,
                          &mConditionalPositions, &mLookDownCutPositions}) {
        list->setAutoDelete(true);
    }
    mMotion.reserve(MOTION_RESERVE);
}

rCharacter::~rCharacter() {
    for (KxArray* list : {&mMotion, &mScriptPartsDisp, &mCoordinates, &mCameraOffsets, &mFacialMotions,
                          &mConditionalPositions, &mLookDownCutPositions}) {
        list->deleteAll(true);
    }
    for (cResource** held : {&mpMotionList, &mpModel, &mpFSM, &mpBoxModel}) holdStageResource(*held, nullptr);
}

void rCharacter::buildPropertyList(KxPropertyList& list) {
    using T = rCharacter;
    KxProperty model, boxModel, motionList, fsm;
    list.add(KxProperty::initCustom<&T::getModelValue, &T::setModelValue>(model, this, "mpModel", "resource", 0));
    list.add(KxProperty::initCustom<&T::getBoxModelValue, &T::setBoxModelValue>(boxModel, this, "mpBoxModel",
                                                                               "resource", 0));
    list.add(KxProperty::field(this, "mBoxOffset", KX_PROP_TYPE_VECTOR3, &mBoxOffset));
    list.add(KxProperty::field(this, "mShadowOffset", KX_PROP_TYPE_VECTOR3, &mShadowOffset));
    list.add(KxProperty::field(this, "mShadowParent", KX_PROP_TYPE_S32, &mShadowParent));
    list.add(KxProperty::field(this, "mUseShadow", KX_PROP_TYPE_BOOL, &mUseShadow));
    list.add(KxProperty::initCustom<&T::getMotionListValue, &T::setMotionListValue>(motionList, this,
                                                                                   "mpMotionList", "resource", 0));
    list.add(KxProperty::arrayAccessor<&T::getPartsDispValue, &T::setPartsDisp, &T::getPartsDispCount,
                                       &T::resizeNothing>(this, "PartsDisp", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::event<&T::showAllParts>(this, "On All"));
    list.add(KxProperty::event<&T::hideAllParts>(this, "Off All"));
    list.add(KxProperty::field(this, "mMotion", KX_PROP_TYPE_CLASS, &mMotion));
    list.add(KxProperty::arrayAccessor<&T::getRotConstraintValue, nullptr, &T::getRotConstraintCount,
                                       &T::resizeNothing>(this, "mRotConstraints", KX_PROP_TYPE_CLASS));
    list.add(KxProperty::field(this, kNeckJoint, KX_PROP_TYPE_S32, &mNeckJointNo));
    list.add(KxProperty::field(this, kNeckLeft, KX_PROP_TYPE_F32, &mNeckLeftOffset));
    list.add(KxProperty::field(this, kNeckRight, KX_PROP_TYPE_F32, &mNeckRightOffset));
    list.add(KxProperty::field(this, kBodyLeft, KX_PROP_TYPE_F32, &mBodyLeftOffset));
    list.add(KxProperty::field(this, kBodyRight, KX_PROP_TYPE_F32, &mBodyRightOffset));
    list.add(KxProperty::field(this, kFrameNum, KX_PROP_TYPE_F32, &mFrameNum));
    list.add(KxProperty::field(this, kInterpolation, KX_PROP_TYPE_U32, &mInterpolation));
    list.add(KxProperty::initCustom<&T::getFSMValue, &T::setFSMValue>(fsm, this, "mpFSM", "resource", 0));
    list.add(KxProperty::field(this, "mScriptPartsDisp", KX_PROP_TYPE_CLASS, &mScriptPartsDisp));
    list.add(KxProperty::field(this, kPartsThreshold, KX_PROP_TYPE_F32, &mPartsSideThreshold));
    list.add(KxProperty::field(this, kLeftParts, KX_PROP_TYPE_S32, &mLeftPartsNo));
    list.add(KxProperty::field(this, kRightParts, KX_PROP_TYPE_S32, &mRightPartsNo));
    list.add(KxProperty::field(this, kRotOrder, KX_PROP_TYPE_U32, &mRotOrder));
    list.add(KxProperty::field(this, "mCoordinates", KX_PROP_TYPE_CLASS, &mCoordinates));
    list.add(KxProperty::field(this, "mCameraOffsets", KX_PROP_TYPE_CLASS, &mCameraOffsets));
    list.add(KxProperty::field(this, "mLeftEye", KX_PROP_TYPE_CLASS, &mLeftEye));
    list.add(KxProperty::field(this, "mRightEye", KX_PROP_TYPE_CLASS, &mRightEye));
    list.add(KxProperty::field(this, "mFacialMotions", KX_PROP_TYPE_CLASS, &mFacialMotions));
    list.add(KxProperty::field(this, "mConditionalPositions", KX_PROP_TYPE_CLASS, &mConditionalPositions));
    list.add(KxProperty::field(this, "mLookDownCutPositions", KX_PROP_TYPE_CLASS, &mLookDownCutPositions));
    list.add(KxProperty::accessor<&T::getReverseFlagType, &T::setReverseFlagType>(this, "mReverseFlagType",
                                                                                 KX_PROP_TYPE_S32));
    list.add(KxProperty::field(this, "mReverseFlagNo", KX_PROP_TYPE_S32, &mReverseFlagNo));
    cResource::buildPropertyList(list);
}

bool rCharacter::load(KxStream& stream) {
    const bool read = StageObjectFile::read(stream, StageObjectFile::TYPE_CHARACTER, this, kKinds,
                                            u32(std::size(kKinds)));
    StageList lists[] = {{&mMotion, kKinds[0]},        {&mScriptPartsDisp, kKinds[1]},
                         {&mCoordinates, kKinds[2]},   {&mCameraOffsets, kKinds[3]},
                         {&mFacialMotions, kKinds[4]}, {&mConditionalPositions, kKinds[5]},
                         {&mLookDownCutPositions, kKinds[6]}};
    claimStageLists(this, lists, u32(std::size(lists)));
    return read;
}

bool rCharacter::save(KxStream& stream) { return StageObjectFile::write(stream, StageObjectFile::TYPE_CHARACTER, this); }

rModel* rCharacter::getModel() const { return stageResourceAs<rModel>(mpModel); }
rModel* rCharacter::getBoxModel() const { return stageResourceAs<rModel>(mpBoxModel); }
rMotionList* rCharacter::getMotionList() const { return stageResourceAs<rMotionList>(mpMotionList); }

void rCharacter::setModelValue(cResource* model) { holdStageResource(mpModel, model); }
void rCharacter::setBoxModelValue(cResource* model) { holdStageResource(mpBoxModel, model); }
void rCharacter::setMotionListValue(cResource* list) { holdStageResource(mpMotionList, list); }
void rCharacter::setFSMValue(cResource* fsm) { holdStageResource(mpFSM, fsm); }

bool rCharacter::getPartsDisp(u32 index) const {
    return index < PARTS_NUM && (mPartsDisp[index / 32] >> (index % 32) & 1u) != 0;
}

void rCharacter::setPartsDisp(bool on, u32 index) {
    if (index >= PARTS_NUM) return;
    const u32 bit = 1u << (index % 32);
    mPartsDisp[index / 32] = on ? mPartsDisp[index / 32] | bit : mPartsDisp[index / 32] & ~bit;
}

void rCharacter::showAllParts(u32) { std::fill(std::begin(mPartsDisp), std::end(mPartsDisp), ~0u); }
void rCharacter::hideAllParts(u32) { std::fill(std::begin(mPartsDisp), std::end(mPartsDisp), 0u); }

const rCharacter::cCoordinateByPosition* rCharacter::findCoordinate(s32 place, s32 position,
                                                                    u32 cameraPosition) const {
    return nCharacterRecords::findCoordinate<cCoordinateByPosition>(mCoordinates, coordinatePlace(place), ANY_PLACE,
                                                                    position, cameraPosition);
}

const rCharacter::ConditionalPosition* rCharacter::findConditionalPosition(s16 place, s16 position) const {
    for (u32 i = 0; i < mConditionalPositions.getLength(); ++i) {
        const auto* entry = entryOf<ConditionalPosition>(mConditionalPositions, i);
        if (entry != nullptr && entry->isMatched(place, position)) return entry;
    }
    return nullptr;
}

const rCharacter::cCameraOffsetByPosition* rCharacter::findCameraOffset(s32 position) const {
    for (u32 i = 0; i < mCameraOffsets.getLength(); ++i) {
        const auto* entry = entryOf<cCameraOffsetByPosition>(mCameraOffsets, i);
        if (entry != nullptr && entry->mPosition == position) return entry;
    }
    return nullptr;
}

const cLookDownCutPosition* rCharacter::findLookDownCutPosition(s16 position, s16 action, s16 cut) const {
    return findLookDown<cLookDownCutPosition>(mLookDownCutPositions, position, action, cut);
}

s32 rCharacter::getUpperWaitMotionNo(u32 index) const {
    return facialField(mFacialMotions, index, &FacialDescription::mUpperWaitMotionNo);
}

s32 rCharacter::getUpperTalkMotionNo(u32 index) const {
    return facialField(mFacialMotions, index, &FacialDescription::mUpperTalkMotionNo);
}

s32 rCharacter::getLowerWaitMotionNo(u32 index) const {
    return facialField(mFacialMotions, index, &FacialDescription::mLowerWaitMotionNo);
}

s32 rCharacter::getLowerTalkMotionNo(u32 index) const {
    return facialField(mFacialMotions, index, &FacialDescription::mLowerTalkMotionNo);
}

s32 rCharacter::applyEyeOffset(u32 controlId, f32 offset[2], s8 horizontal, s8 vertical, f32 weight) const {
    if (controlId == mLeftEye.mControlId) {
        mLeftEye.apply(offset, horizontal, vertical, weight);
        return 1;
    }
    if (controlId == mRightEye.mControlId) {
        mRightEye.apply(offset, horizontal, vertical, weight);
        return 2;
    }
    return 0;
}

}  // namespace nQK
