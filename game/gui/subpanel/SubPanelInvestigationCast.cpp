#include "game/gui/subpanel/SubPanelInvestigationCast.h"

#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/scenario/sScenario.h"
#include "game/setqk/character/uCharacter.h"
#include "game/setqk/stage/uScene.h"
#include "game/setvx/character/uCharacter.h"
#include "game/setvx/stage/uScene.h"

namespace nSubPanelInvestigationCast {
namespace {

// The sets differ in the stage types, how many characters they remember and
// where a character stands.
struct cCastSetVX {
    using Scene = nVX::uScene;
    using Character = nVX::uCharacter;
    static constexpr s32 REMEMBERED = 1;
    static s32 pointOf(const Character&) { return 0; }
    static Character* put(Scene& scene, s32 id, s32 point, s32 action) {
        cUnit* unit = scene.putCharacter(id, point, action, false, 0.0f);
        return kxCast<Character>(unit);
    }
};
struct cCastSetQK {
    using Scene = nQK::uScene;
    using Character = nQK::uCharacter;
    static constexpr s32 REMEMBERED = 2;
    static s32 pointOf(const Character& character) { return character.getPositionNo(); }
    static Character* put(Scene& scene, s32 id, s32 point, s32 action) {
        return scene.putCharacter(id, point, action, false, 0.0f, true);
    }
};

template <class Set>
typename Set::Scene* castScene() {
    sScenario* scenario = sScenario::getCurrent();
    cUnit* unit = scenario != nullptr ? scenario->getScene() : nullptr;
    return unit != nullptr && unit->isKindOf(&Set::Scene::DTI) ? static_cast<typename Set::Scene*>(unit) : nullptr;
}

template <class Set>
void takeOffOf(uSubPanelCtrlGUI& ctrl, bool remember, f32 frames) {
    auto* scene = castScene<Set>();
    if (scene == nullptr) return;
    for (u32 id = 0; id < Set::Scene::CHARACTER_SLOTS; ++id) {
        cUnit* unit = scene->getCharacterSlot(id);
        if (unit == nullptr || !unit->isKindOf(&Set::Character::DTI)) continue;
        auto* character = static_cast<typename Set::Character*>(unit);
        if (!character->getCancelCamera()) continue;
        if (remember && ctrl.mSavedChrCount >= 0 && ctrl.mSavedChrCount < Set::REMEMBERED) {
            const u32 entry = u32(ctrl.mSavedChrCount);
            ctrl.mSavedChr[entry] = s32(id);
            ctrl.mSavedChrAction[entry] = character->getAction();
            ctrl.mSavedChrPoint[entry] = Set::pointOf(*character);
            ++ctrl.mSavedChrCount;
        }
        scene->killCharacter(s32(id), frames);
    }
}

template <class Set>
s32 putBackOf(uSubPanelCtrlGUI& ctrl) {
    auto* scene = castScene<Set>();
    s32 put = 0;
    const s32 count = ctrl.mSavedChrCount < 0 ? 0 : ctrl.mSavedChrCount > s32(uSubPanelCtrlGUI::SAVED_CHR_NUM)
                                                       ? s32(uSubPanelCtrlGUI::SAVED_CHR_NUM)
                                                       : ctrl.mSavedChrCount;
    for (s32 i = 0; i < count && scene != nullptr; ++i) {
        const s32 id = ctrl.mSavedChr[i];
        if (id < 0 || u32(id) >= Set::Scene::CHARACTER_SLOTS) continue;
        scene->killCharacter(id, 0.0f);
        if (auto* character = Set::put(*scene, id, ctrl.mSavedChrPoint[i], ctrl.mSavedChrAction[i])) {
            character->setAction(ctrl.mSavedChrAction[i]);
            character->setNoStart(true);
        }
        ++put;
    }
    ctrl.clearSavedChr();
    return put;
}

}  // namespace

void takeOff(uSubPanelCtrlGUI& ctrl, bool remember, f32 frames) {
    if (nSubPanel::episodeSet() == 2) takeOffOf<cCastSetQK>(ctrl, remember, frames);
    else if (nSubPanel::episodeSet() == 1) takeOffOf<cCastSetVX>(ctrl, remember, frames);
}

s32 putBack(uSubPanelCtrlGUI& ctrl) {
    if (nSubPanel::episodeSet() == 2) return putBackOf<cCastSetQK>(ctrl);
    if (nSubPanel::episodeSet() == 1) return putBackOf<cCastSetVX>(ctrl);
    const s32 count = ctrl.mSavedChrCount;
    ctrl.clearSavedChr();
    return count > 0 ? count : 0;
}

}  // namespace nSubPanelInvestigationCast
