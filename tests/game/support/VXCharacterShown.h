#pragma once
// A VX character made to count as drawn and placed for the view tests of
// other systems: the active routine, alive, shown and drawn, and its
// bounding sphere around its position. Drawn needs a live unit manager
// (its move lines 9 and 10 drawn, as they start).
#include "game/unit/AppCharacters.h"

inline nVX::uCharacter* showVXCharacter(nVX::uCharacter* character, f32 radius = 50.0f) {
    character->mRno = (character->mRno & ~0xFFu) | nVX::uCharacter::ROUTINE_ACTIVE;
    character->setBeFlag(cUnit::BE_ALIVE);
    character->setShown(true);
    character->setDraw(true);
    character->mWorldSphere = KxVector4{character->mPos.x, character->mPos.y, character->mPos.z, radius};
    return character;
}
