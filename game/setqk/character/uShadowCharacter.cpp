#include "game/setqk/character/uShadowCharacter.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/setqk/character/uCharacter.h"

KX_DEFINE_CLASS(nQK::uShadowCharacter, nQK::uAppModel, 0);

namespace nQK {

void uShadowCharacter::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mMode", KX_PROP_TYPE_S32, &mMode));
    list.add(KxProperty::field(this, "mOffset", KX_PROP_TYPE_VECTOR4, &mOffset));
    list.add(KxProperty::field(this, "mScale", KX_PROP_TYPE_F32, &mScale));
    uAppModel::buildPropertyList(list);
}

void uShadowCharacter::bind(uCharacter* character) {
    mCharacter.set(character);
    if (character == nullptr) return;
    setModel(character->getModel());
    setMotionList(character->getMotionList(0), 0);
    for (u32 i = 0; i < ROT_CONSTRAINT_NUM; ++i) {
        cRotConstraint& own = getRotConstraint(i);
        own.copyFrom(character->getRotConstraint(i));
        own.setJntNo(character->getRotConstraint(i).getJntNo());
    }
    setCancelCamera(character->getCancelCamera());
}

uCharacter* uShadowCharacter::getCharacter() const {
    cUnit* unit = mCharacter.get();
    return unit != nullptr && unit->isKindOf(&uCharacter::DTI) ? static_cast<uCharacter*>(unit) : nullptr;
}

}  // namespace nQK
