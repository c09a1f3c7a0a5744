// The class records of the VX set's character commands.
#include "game/setvx/character/VXFSMCharacterCommands.h"

#include "core/object/KxDefineClass.h"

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
