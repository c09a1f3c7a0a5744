#include "game/setqk/model/StageModelRules.h"

#include <cmath>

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
#include "render/material/DrawMaterial.h"
#include "model/resource/rModel.h"

namespace nQK::StageModelRules {

namespace {

constexpr const char* kNoMaterialName = "Invalid";

}  // namespace

namespace {

// Read straight from a set's type-0 table: bit n is flag n.
template <class Table>
bool tableFlag(const Table& table, s32 index) {
    if (index < 0 || index >= Table::FLAG_COUNT) return false;
    return (table.mRaw[u32(index) / 32] >> (u32(index) % 32) & 1u) != 0;
}

}  // namespace

bool qkFlag(s32 index) {
    const sAppFlag* flags = sAppFlag::getInstance();
    return flags != nullptr && tableFlag(flags->mSysFlagQK, index);
}

bool vxFlag(s32 index) {
    const sAppFlag* flags = sAppFlag::getInstance();
    return flags != nullptr && tableFlag(flags->mSysFlagVX, index);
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
    return kxCast<uEventcutGUI>(unit);
}

}  // namespace

bool isEventcutSpecialPictureShown() {
    const uEventcutGUI* eventcut = eventcutGUI();
    return eventcut != nullptr && eventcut->isSpecialPictureShown();
}

u8 getEventcutLayer() {
    const uEventcutGUI* eventcut = eventcutGUI();
    return eventcut != nullptr ? eventcut->isFrontMode() : 0;
}

s32 getEventcutPictureMode() {
    const uEventcutGUI* eventcut = eventcutGUI();
    return eventcut != nullptr && eventcut->isFrontMode() ? 1 : 0;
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

void tintWithBgFader(uBaseModel& model) {
    KxVector4 fader;
    if (!getBgFaderColor(fader) || !hasMaterialSet(model)) return;
    for (u32 i = 0; i < model.getMaterialNum(); ++i) {
        nDraw::Material* instance = model.getMaterial(i);
        const nDraw::Material* source = findResourceMaterial(model, i);
        if (instance == nullptr || source == nullptr || !source->isKindOf(instance->getDTI())) continue;
        const KxVector4 base = source->getBaseColor();
        instance->setBaseColor({base.x * fader.x, base.y * fader.y, base.z * fader.z, base.w * fader.w});
    }
}

f32 depthLevelOf(f32 viewZ, f32 radius, bool fromRadius, f32 maxDepth) {
    if (fromRadius) return std::fabs(viewZ + radius);
    if (viewZ >= 0.0f) return 0.0f;
    return viewZ + radius > 0.0f ? std::fabs(viewZ * 0.5f) : std::fmin(std::fabs(viewZ + radius), maxDepth);
}

}  // namespace nQK::StageModelRules
