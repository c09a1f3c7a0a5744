// The class records of the QK set's character commands.
#include "game/setqk/character/FSMCharacterCommands.h"

#include "core/object/KxDefineClass.h"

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
