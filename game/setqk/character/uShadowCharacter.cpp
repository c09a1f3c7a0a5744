#include "game/setqk/character/uShadowCharacter.h"

#include "core/object/KxDefineClass.h"
#include "game/setqk/character/uCharacter.h"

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

uCharacter* uShadowCharacter::getCharacter() const {
    cUnit* unit = mCharacter.get();
    return unit != nullptr && unit->isKindOf(&uCharacter::DTI) ? static_cast<uCharacter*>(unit) : nullptr;
}

uCharacter* uShadowCharacter::livingCharacter() {
    return static_cast<uCharacter*>(keepLiving(*this, getCharacter()));
}

void uShadowCharacter::move() {
    const bool had = mCharacter.get() != nullptr;
    if (followLiving(*this, livingCharacter(), had, getCancelCamera())) uAppModel::move();
}

void uShadowCharacter::update() { updateMaterials(*this, livingCharacter()); }

void uShadowCharacter::updateWorldMatrixWithFlags(u32 flags) {
    updateShadowWorldMatrix(*this, flags, getCharacter() != nullptr);
}

}  // namespace nQK
