#include "game/setqk/character/FSMCharacterCommands.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/setqk/character/FSMCommandProperties.h"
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

void C::cAssert::buildPropertyList(KxPropertyList& list) { nFSMCommand::addAssert(list, *this); }

void C::cPlayCamera::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mCutNo", KX_PROP_TYPE_U32, &mCutNo));
    list.add(KxProperty::field(this, "mPlayType", KX_PROP_TYPE_U32, &mPlayType));
}

void C::cPlaySe::buildPropertyList(KxPropertyList& list) { nFSMCommand::addSe(list, *this); }
void C::cStopLoopSe::buildPropertyList(KxPropertyList& list) { nFSMCommand::addSe(list, *this); }
void C::cSetFlag::buildPropertyList(KxPropertyList& list) { nFSMCommand::addFlag(list, *this); }
void C::cSetVisibility::buildPropertyList(KxPropertyList& list) { nFSMCommand::addFlag(list, *this); }
void C::cSyncParent::buildPropertyList(KxPropertyList& list) { nFSMCommand::addFlag(list, *this); }
void C::cSetFace::buildPropertyList(KxPropertyList& list) { nFSMCommand::addSetFace(list, *this); }
void C::cSetInterpolation::buildPropertyList(KxPropertyList& list) { nFSMCommand::addSetInterpolation(list, *this); }
void C::cSetMatAnim::buildPropertyList(KxPropertyList& list) { nFSMCommand::addSetMatAnim(list, *this); }
void C::cSetMotion::buildPropertyList(KxPropertyList& list) { nFSMCommand::addSetMotion(list, *this); }
void C::cSetParentID::buildPropertyList(KxPropertyList& list) { nFSMCommand::addSetParentID(list, *this); }
void C::cSetParentNo::buildPropertyList(KxPropertyList& list) { nFSMCommand::addSetParentNo(list, *this); }
void C::cSetPos::buildPropertyList(KxPropertyList& list) { nFSMCommand::addSetPos(list, *this); }
void C::cSetUsingFlag::buildPropertyList(KxPropertyList& list) { nFSMCommand::addSetUsingFlag(list, *this); }
void C::cSpecifyChildAction::buildPropertyList(KxPropertyList& list) { nFSMCommand::addSpecifyChildAction(list, *this); }
void C::cStopBgm::buildPropertyList(KxPropertyList& list) { nFSMCommand::addStopBgm(list, *this); }

void C::cUseParentJoint::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mUseParentJoint", KX_PROP_TYPE_BOOL, &mUseParentJoint));
    list.add(KxProperty::field(this, "mUseParentJointScale", KX_PROP_TYPE_BOOL, &mUseParentJointScale));
}

}  // namespace nQK
