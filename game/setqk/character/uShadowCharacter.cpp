#include "game/setqk/character/uShadowCharacter.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(nQK::uShadowCharacter, nQK::uAppModel, 0);

namespace nQK {

void uShadowCharacter::setCharacter(uCharacter* character) {
    mCharacter.set(character);
    if (character == nullptr) return;
    takeModel(*this, *character);
    for (u32 i = 0; i < ROT_CONSTRAINT_NUM; ++i) {
        cRotConstraint& own = getRotConstraint(i);
        own.copyFrom(character->getRotConstraint(i));
        own.setJntNo(character->getRotConstraint(i).getJntNo());
    }
}

}  // namespace nQK
