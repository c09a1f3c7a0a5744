#include "game/setqk/model/StageModelRules.h"

#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/story/uEventcutGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/sScenario.h"
#include "game/screen/TintFaders.h"
#include "game/screen/sAppFade.h"
#include "model/draw/uBaseModel.h"
#include "model/resource/rModel.h"

namespace nQK::StageModelRules {

namespace {

constexpr const char* kNoMaterialName = "Invalid";

}  // namespace

bool qkFlag(s32 index) {
    const sAppFlag* flags = sAppFlag::getInstance();
    // Read straight from the set's type-0 table: bit n is flag n.
    if (flags == nullptr || index < 0 || index >= cSysFlagQK::FLAG_COUNT) return false;
    return (flags->mSysFlagQK.mRaw[u32(index) / 32] >> (u32(index) % 32) & 1u) != 0;
}

u32 stageBit() {
    const sAppCamera* camera = sAppCamera::getInstance();
    return camera != nullptr && camera->mStageOnTop ? VIEW_TOP : VIEW_STAGE;
}

namespace {

// The open event-cut GUI, or null.
const uEventcutGUI* eventcutGUI() {
    const sAppGUI* gui = sAppGUI::getInstance();
    const cUnit* unit = gui != nullptr ? gui->peekEventcutGUI() : nullptr;
    return unit != nullptr && unit->isKindOf(&uEventcutGUI::DTI) ? static_cast<const uEventcutGUI*>(unit) : nullptr;
}

}  // namespace

bool isEventcutSpecialPictureShown() {
    const uEventcutGUI* eventcut = eventcutGUI();
    return eventcut != nullptr && eventcut->isSpecialPictureShown();
}

u8 getEventcutLayer() {
    const uEventcutGUI* eventcut = eventcutGUI();
    return eventcut != nullptr ? eventcut->getLayer() : 0;
}

bool testPairReasoningRow() {
    const ::sScenario* scenario = ::sScenario::getCurrent();
    return scenario != nullptr && scenario->isKindOf(&nQK::sScenario::DTI) && scenario->isPairReasoningDone();
}

void markLowestViewportVisible(u32 views) {
    sAppCamera* camera = sAppCamera::getInstance();
    if (camera == nullptr || views == 0) return;
    u32 viewport = 0;
    while ((views >> viewport & 1u) == 0) ++viewport;
    if (viewport < sCamera::VIEWPORT_NUM) camera->getViewport(viewport).mVisible = true;
}

bool isEpisodeSetCurrent() {
    const sLauncher* launcher = sLauncher::getInstance();
    if (launcher == nullptr) return false;
    const s32 set = launcher->getEpisodeSet();
    return set == sLauncher::EPISODE_VX || set == sLauncher::EPISODE_QK;
}

bool getBgFaderColor(KxVector4& colour) {
    const sAppFade* fade = sAppFade::getInstance();
    const uBgFader* fader = fade != nullptr ? fade->getBgFader() : nullptr;
    if (fader == nullptr) return false;
    colour = fader->getCurrent();
    return true;
}

bool hasMaterialSet(const uBaseModel& model) {
    rModel* resource = model.getModel();
    return resource != nullptr && resource->getMaterialData() != nullptr;
}

nDraw::Material* findResourceMaterial(const uBaseModel& model, u32 index) {
    rModel* resource = model.getModel();
    cResource* set = resource != nullptr ? resource->getMaterialData() : nullptr;
    if (set == nullptr) return nullptr;
    const char* name = resource->getMaterialName(index);
    return rModel::findMaterial(set, name != nullptr ? name : kNoMaterialName);
}

}  // namespace nQK::StageModelRules
