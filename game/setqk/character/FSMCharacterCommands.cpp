#include "game/setqk/character/FSMCharacterCommands.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/area/ScenarioAreas.h"
#include "game/app/area/sAppArea.h"
#include "game/app/sAppFlag.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/setqk/stage/uAppLayout.h"
#include "game/setqk/stage/uScene.h"
#include "game/sound/sAppSound.h"
#include "world/ai/cAISvUserProcess.h"
#include "world/ai/sAI.h"

KX_DEFINE_CLASS(nQK::uFSMCharacter::cAssert, cAICopiableParameter, 0);
KX_DEFINE_CLASS(nQK::uFSMCharacter::cPlayCamera, cAICopiableParameter, 0);
KX_DEFINE_CLASS(nQK::uFSMCharacter::cPlaySe, cAICopiableParameter, 0);
KX_DEFINE_CLASS(nQK::uFSMCharacter::cSetFace, cAICopiableParameter, 0);
KX_DEFINE_CLASS(nQK::uFSMCharacter::cSetFlag, cAICopiableParameter, 0);
KX_DEFINE_CLASS(nQK::uFSMCharacter::cSetInterpolation, cAICopiableParameter, 0);
KX_DEFINE_CLASS(nQK::uFSMCharacter::cSetMatAnim, cAICopiableParameter, 0);
KX_DEFINE_CLASS(nQK::uFSMCharacter::cSetMotion, cAICopiableParameter, 0);
KX_DEFINE_CLASS(nQK::uFSMCharacter::cSetParentID, cAICopiableParameter, 0);
KX_DEFINE_CLASS(nQK::uFSMCharacter::cSetParentNo, cAICopiableParameter, 0);
KX_DEFINE_CLASS(nQK::uFSMCharacter::cSetPos, cAICopiableParameter, 0);
KX_DEFINE_CLASS(nQK::uFSMCharacter::cSetUsingFlag, cAICopiableParameter, 0);
KX_DEFINE_CLASS(nQK::uFSMCharacter::cSetVisibility, cAICopiableParameter, 0);
KX_DEFINE_CLASS(nQK::uFSMCharacter::cSpecifyChildAction, cAICopiableParameter, 0);
KX_DEFINE_CLASS(nQK::uFSMCharacter::cStopBgm, cAICopiableParameter, 0);
KX_DEFINE_CLASS(nQK::uFSMCharacter::cStopLoopSe, cAICopiableParameter, 0);
KX_DEFINE_CLASS(nQK::uFSMCharacter::cSyncParent, cAICopiableParameter, 0);
KX_DEFINE_CLASS(nQK::uFSMCharacter::cUseParentJoint, cAICopiableParameter, 0);

namespace nQK {

using C = uFSMCharacter;

namespace {

// The lists two or three command classes share.
void addSeProperties(KxPropertyList& list, KxObject* owner, u32* type, u32* number) {
    list.add(KxProperty::field(owner, "mSeType", KX_PROP_TYPE_U32, type));
    list.add(KxProperty::field(owner, "mSeNo", KX_PROP_TYPE_U32, number));
}

void addFlagProperty(KxPropertyList& list, KxObject* owner, bool* flag) {
    list.add(KxProperty::field(owner, "mFlag", KX_PROP_TYPE_BOOL, flag));
}

}  // namespace

void C::cAssert::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::accessor<&cAssert::getMessage, &cAssert::setMessage>(this, "mMessage", KX_PROP_TYPE_STRING));
}

void C::cPlayCamera::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mCutNo", KX_PROP_TYPE_U32, &mCutNo));
    list.add(KxProperty::field(this, "mPlayType", KX_PROP_TYPE_U32, &mPlayType));
}

void C::cPlaySe::buildPropertyList(KxPropertyList& list) { addSeProperties(list, this, &mSeType, &mSeNo); }
void C::cStopLoopSe::buildPropertyList(KxPropertyList& list) { addSeProperties(list, this, &mSeType, &mSeNo); }
void C::cSetFlag::buildPropertyList(KxPropertyList& list) { addFlagProperty(list, this, &mFlag); }
void C::cSetVisibility::buildPropertyList(KxPropertyList& list) { addFlagProperty(list, this, &mFlag); }
void C::cSyncParent::buildPropertyList(KxPropertyList& list) { addFlagProperty(list, this, &mFlag); }

void C::cSetFace::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mFace", KX_PROP_TYPE_U32, &mFace));
}

void C::cSetInterpolation::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mInterpolationFrame", KX_PROP_TYPE_S32, &mInterpolationFrame));
}

void C::cSetMatAnim::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mIndex", KX_PROP_TYPE_U8, &mIndex));
}

void C::cSetMotion::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mMotionNo", KX_PROP_TYPE_S32, &mMotionNo));
    list.add(KxProperty::field(this, "mBlendMotionNo", KX_PROP_TYPE_S32, &mBlendMotionNo));
    list.add(KxProperty::field(this, "mBlendMotionNo2", KX_PROP_TYPE_S32, &mBlendMotionNo2));
    list.add(KxProperty::field(this, "mBlendMotionNo3", KX_PROP_TYPE_S32, &mBlendMotionNo3));
    list.add(KxProperty::field(this, "mTalkingMotion", KX_PROP_TYPE_S32, &mTalkingMotion));
    list.add(KxProperty::field(this, "mAngle", KX_PROP_TYPE_F32, &mAngle));
    list.add(KxProperty::field(this, "mSubOffset", KX_PROP_TYPE_VECTOR3, &mSubOffset));
    list.add(KxProperty::field(this, "mFrame", KX_PROP_TYPE_F32, &mFrame));
    list.add(KxProperty::field(this, "mSpeed", KX_PROP_TYPE_F32, &mSpeed));
    list.add(KxProperty::field(this, "mBlend1InterpolationFrame", KX_PROP_TYPE_S32, &mBlend1InterpolationFrame));
    list.add(KxProperty::field(this, "mBlend1Sync", KX_PROP_TYPE_BOOL, &mBlend1Sync));
    list.add(KxProperty::field(this, "mBlend2Sync", KX_PROP_TYPE_BOOL, &mBlend2Sync));
    list.add(KxProperty::field(this, "mBlend3Sync", KX_PROP_TYPE_BOOL, &mBlend3Sync));
    list.add(KxProperty::field(this, "mAllowScriptFrame", KX_PROP_TYPE_BOOL, &mAllowScriptFrame));
    list.add(KxProperty::field(this, "mUseConstraint", KX_PROP_TYPE_BOOL, &mUseConstraint));
    list.add(KxProperty::field(this, "mAllowTalkingMotion", KX_PROP_TYPE_BOOL, &mAllowTalkingMotion));
}

void C::cSetParentID::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mParentID", KX_PROP_TYPE_U32, &mParentID));
}

void C::cSetParentNo::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mParentNo", KX_PROP_TYPE_S32, &mParentNo));
}

void C::cSetPos::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mPosNo", KX_PROP_TYPE_S32, &mPosNo));
}

void C::cSetUsingFlag::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::accessor<&cSetUsingFlag::getFlagType, &cSetUsingFlag::setFlagType>(this, "mFlagType",
                                                                                          KX_PROP_TYPE_S16));
    list.add(KxProperty::field(this, "mFlagNo", KX_PROP_TYPE_S16, &mFlagNo));
}

void C::cSpecifyChildAction::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mChild", KX_PROP_TYPE_U32, &mChild));
    list.add(KxProperty::field(this, "mAction", KX_PROP_TYPE_U32, &mAction));
}

void C::cStopBgm::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mBgmNo", KX_PROP_TYPE_S32, &mBgmNo));
}

void C::cUseParentJoint::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mUseParentJoint", KX_PROP_TYPE_BOOL, &mUseParentJoint));
    list.add(KxProperty::field(this, "mUseParentJointScale", KX_PROP_TYPE_BOOL, &mUseParentJointScale));
}

}  // namespace nQK
