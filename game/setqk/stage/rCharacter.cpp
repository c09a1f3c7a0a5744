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

using namespace nQK::nCharacterRecords;

namespace {

constexpr u16 kCharacterFileType = StageObjectFile::TYPE_CHARACTER;

// The place the coordinates of the court places are kept under.
s32 coordinatePlace(s32 place) { return place == 7 || place == 23 ? 1 : place; }

}  // namespace

#include "game/setqk/stage/CharacterShared.inc"

void rCharacter::RotConstraint::buildPropertyList(KxPropertyList& list) {
    addRotConstraintFields(*this, list);
    list.add(KxProperty::field(this, kRotOrder, KX_PROP_TYPE_S32, &mOrder));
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

const rCharacter::cCameraOffsetByPosition* rCharacter::findCameraOffset(s32 position) const {
    for (u32 i = 0; i < mCameraOffsets.getLength(); ++i) {
        const auto* entry = entryOf<cCameraOffsetByPosition>(mCameraOffsets, i);
        if (entry != nullptr && entry->mPosition == position) return entry;
    }
    return nullptr;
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
