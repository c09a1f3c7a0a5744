#pragma once
// Opcode 127 of both sets' script players: character 1 or 2 of the current
// stage gets a shadow double on the character-companion line, bound to it,
// with forced material animation 2, the view offset of float arguments 1-3,
// flatten scale and scale 1 and 80 % of its opacity. Other characters, or a
// stage without the character, get none.
#include "app/unit/sUnit.h"
#include "game/scenario/sScenario.h"
#include "game/script/cScriptParam.h"

namespace nShadowCommands {

inline constexpr s32 FORCED_ANIMATION = 2;
inline constexpr f32 OPACITY = 0.8f;
inline constexpr u32 SHADOW_LINE = 9;

template <class Scene, class Character, class Shadow>
Shadow* attachShadow(const cScriptParam& record) {
    const s32 id = record.arg[0];
    if (id != 1 && id != 2) return nullptr;
    const ::sScenario* scenario = ::sScenario::getCurrent();
    cUnit* scene = scenario != nullptr ? scenario->getScene() : nullptr;
    if (scene == nullptr || !scene->isKindOf(&Scene::DTI)) return nullptr;
    cUnit* unit = static_cast<Scene*>(scene)->getCharacter(id);
    if (unit == nullptr || !unit->isKindOf(&Character::DTI)) return nullptr;
    auto* character = static_cast<Character*>(unit);
    auto* shadow = kxNew<Shadow>();
    sUnit* units = sUnit::getInstance();
    if (shadow == nullptr || units == nullptr || !units->addUnit(SHADOW_LINE, shadow, shadow->getDefaultUnitGroup())) {
        kxDelete(shadow);
        return nullptr;
    }
    shadow->setCharacter(character);
    character->attachShadowCharacter(shadow);
    shadow->setMaterialAnimation(FORCED_ANIMATION);
    shadow->setViewOffset(KxVector3{record.farg[1], record.farg[2], record.farg[3], 0.0f});
    shadow->setFlattenScale(KxVector3{1.0f, 1.0f, 1.0f, 0.0f});
    shadow->mScale = KxVector3{1.0f, 1.0f, 1.0f, 0.0f};
    shadow->setOpacity(OPACITY);
    return shadow;
}

}  // namespace nShadowCommands
