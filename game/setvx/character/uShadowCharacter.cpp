#include "game/setvx/character/uShadowCharacter.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(nVX::uShadowCharacter, nVX::uAppModel, 0);

namespace nVX {

void uShadowCharacter::setCharacter(uCharacter* character) {
    mCharacter.set(character);
    if (character == nullptr) return;
    takeModel(*this, *character);
    for (u32 i = 0; i < ROT_CONSTRAINT_NUM; ++i) getRotConstraint(i).copySettings(character->getRotConstraint(i));
}

}  // namespace nVX
