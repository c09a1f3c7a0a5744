#include "game/setvx/character/uShadowCharacter.h"

#include "core/object/KxDefineClass.h"
#include "game/setvx/character/uCharacter.h"

KX_DEFINE_CLASS(nVX::uShadowCharacter, nVX::uAppModel, 0);

namespace nVX {

void uShadowCharacter::setCharacter(uCharacter* character) {
    mCharacter.set(character);
    if (character == nullptr) return;
    takeModel(*this, *character);
    for (u32 i = 0; i < ROT_CONSTRAINT_NUM; ++i) getRotConstraint(i).copySettings(character->getRotConstraint(i));
}

uCharacter* uShadowCharacter::getCharacter() const {
    cUnit* unit = mCharacter.get();
    return unit != nullptr && unit->isKindOf(&uCharacter::DTI) ? static_cast<uCharacter*>(unit) : nullptr;
}

uCharacter* uShadowCharacter::livingCharacter() {
    uCharacter* character = getCharacter();
    if (character == nullptr || isLiving(*character)) return character;
    mCharacter.set(nullptr);
    mForceEnable = false;
    requestDelete();
    return nullptr;
}

void uShadowCharacter::move() {
    const bool had = mCharacter.get() != nullptr;
    uCharacter* character = livingCharacter();
    if (character != nullptr) follow(*this, *character, getCancelCamera());
    if (had && character == nullptr) return;
    uAppModel::move();
}

void uShadowCharacter::update() { updateMaterials(*this, livingCharacter()); }

void uShadowCharacter::updateWorldMatrixWithFlags(u32 flags) {
    uModel::updateWorldMatrixWithFlags(flags | UPDATE_UNIT_ONLY);
    if (getCharacter() != nullptr) flatten(*this);
    if ((flags & UPDATE_UNIT_ONLY) != 0) return;
    updateJoints(getCalcOrder(), getJointNum(), flags);
    if (getModel() != nullptr) mModelStatus |= STATUS_JOINTS_EVALUATED;
    if ((flags & UPDATE_CONSTRAINT_PATHS) == 0) updateBounds();
}

}  // namespace nVX
