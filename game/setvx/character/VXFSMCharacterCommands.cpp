#include "game/setvx/character/VXFSMCharacterCommands.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/setqk/character/FSMCommandProperties.h"

KX_DEFINE_CLASS(nVX::uFSMCharacter::cAssert, cAICopiableParameter, 0);
KX_DEFINE_CLASS(nVX::uFSMCharacter::cPlaySe, cAICopiableParameter, 0);
KX_DEFINE_CLASS(nVX::uFSMCharacter::cSetFace, cAICopiableParameter, 0);
KX_DEFINE_CLASS(nVX::uFSMCharacter::cSetFlag, cAICopiableParameter, 0);
KX_DEFINE_CLASS(nVX::uFSMCharacter::cSetInterpolation, cAICopiableParameter, 0);
KX_DEFINE_CLASS(nVX::uFSMCharacter::cSetMatAnim, cAICopiableParameter, 0);
KX_DEFINE_CLASS(nVX::uFSMCharacter::cSetMotion, cAICopiableParameter, 0);
KX_DEFINE_CLASS(nVX::uFSMCharacter::cSetParentID, cAICopiableParameter, 0);
KX_DEFINE_CLASS(nVX::uFSMCharacter::cSetParentNo, cAICopiableParameter, 0);
KX_DEFINE_CLASS(nVX::uFSMCharacter::cSetPos, cAICopiableParameter, 0);
KX_DEFINE_CLASS(nVX::uFSMCharacter::cSetUsingFlag, cAICopiableParameter, 0);
KX_DEFINE_CLASS(nVX::uFSMCharacter::cSetVisibility, cAICopiableParameter, 0);
KX_DEFINE_CLASS(nVX::uFSMCharacter::cSpecifyChildAction, cAICopiableParameter, 0);
KX_DEFINE_CLASS(nVX::uFSMCharacter::cStopBgm, cAICopiableParameter, 0);
KX_DEFINE_CLASS(nVX::uFSMCharacter::cStopLoopSe, cAICopiableParameter, 0);
KX_DEFINE_CLASS(nVX::uFSMCharacter::cSyncParent, cAICopiableParameter, 0);
KX_DEFINE_CLASS(nVX::uFSMCharacter::cUseParentJoint, cAICopiableParameter, 0);

namespace nVX {

using C = uFSMCharacter;

void C::cAssert::buildPropertyList(KxPropertyList& list) { nFSMCommand::addAssert(list, *this); }
void C::cPlaySe::buildPropertyList(KxPropertyList& list) { nFSMCommand::addSe(list, *this); }
void C::cStopLoopSe::buildPropertyList(KxPropertyList& list) { nFSMCommand::addSe(list, *this); }
void C::cSetFlag::buildPropertyList(KxPropertyList& list) { nFSMCommand::addFlag(list, *this); }
void C::cSetVisibility::buildPropertyList(KxPropertyList& list) { nFSMCommand::addFlag(list, *this); }
void C::cSyncParent::buildPropertyList(KxPropertyList& list) { nFSMCommand::addFlag(list, *this); }
void C::cSetMotion::buildPropertyList(KxPropertyList& list) { nFSMCommand::addSetMotion(list, *this); }
void C::cSetUsingFlag::buildPropertyList(KxPropertyList& list) { nFSMCommand::addSetUsingFlag(list, *this); }
void C::cSpecifyChildAction::buildPropertyList(KxPropertyList& list) { nFSMCommand::addSpecifyChildAction(list, *this); }
void C::cSetFace::buildPropertyList(KxPropertyList& list) { nFSMCommand::addSetFace(list, *this); }
void C::cSetInterpolation::buildPropertyList(KxPropertyList& list) { nFSMCommand::addSetInterpolation(list, *this); }
void C::cSetMatAnim::buildPropertyList(KxPropertyList& list) { nFSMCommand::addSetMatAnim(list, *this); }
void C::cSetParentID::buildPropertyList(KxPropertyList& list) { nFSMCommand::addSetParentID(list, *this); }
void C::cSetParentNo::buildPropertyList(KxPropertyList& list) { nFSMCommand::addSetParentNo(list, *this); }
void C::cSetPos::buildPropertyList(KxPropertyList& list) { nFSMCommand::addSetPos(list, *this); }
void C::cStopBgm::buildPropertyList(KxPropertyList& list) { nFSMCommand::addStopBgm(list, *this); }
void C::cUseParentJoint::buildPropertyList(KxPropertyList& list) { nFSMCommand::addUseParentJoint(list, *this); }

}  // namespace nVX
