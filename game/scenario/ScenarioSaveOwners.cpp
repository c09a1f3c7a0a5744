#include "game/scenario/ScenarioSaveOwners.h"

#include <cstring>

#include "game/app/SaveBlocks.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sOption.h"
#include "game/gui/framework/uMentalGaugeGUI.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/subpanel/cSubPanelSaveData.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/investigation/uDialUnlockCtrl.h"
#include "game/gui/investigation/uThumbnailGUI.h"
#include "game/gui/investigation/uTalkCharGUI.h"
#include "game/gui/story/StoryRecordGUIs.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/gui/story/uEventcutGUI.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/gui/story/uTextcutGUI.h"
#include "game/gui/story/uTopViewGUI.h"
#include "game/scenario/sScenario.h"
#include "game/screen/sAppFade.h"
#include "game/screen/sAppFilter.h"
#include "game/sound/sAppSound.h"
#include "game/unit/AppBalanceDemoCtrls.h"
#include "game/unit/AppStageUnits.h"

namespace nScenarioSave {

const OwnerPlaces PLACES_QK = {16112, 16576, 17824, 23040, cSubPanelSaveData::AT_QK, 34680, 34692, 16592, 980, 16640, false};
const OwnerPlaces PLACES_VX = {3392, 3856, 4832, 9136, cSubPanelSaveData::AT_VX, 34576, 34584, 3872, 972, 3920, true};

namespace {

constexpr u32 TOP_VIEW_GUI = 18;
constexpr u32 TOP_VIEW_ICON_GUI = 77;

// The GUI of the id when it is open and of the class, else null.
template <class Gui>
Gui* openGUI(u32 id) {
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(id) : nullptr;
    return kxCast<Gui>(unit);
}

template <class Gui>
void storeOf(u32 id, u8* record) {
    if (const Gui* gui = openGUI<Gui>(id)) gui->storeState(record);
}

template <class Gui>
void restoreOf(u32 id, const u8* record) {
    if (Gui* gui = openGUI<Gui>(id)) gui->restoreState(record);
}

void openTopView() {
    if (sAppGUI* gui = sAppGUI::getInstance(); gui != nullptr && !gui->isOpen(TOP_VIEW_GUI)) gui->open(TOP_VIEW_GUI);
}

cUnit* scene() {
    const sScenario* scenario = sScenario::getCurrent();
    return scenario != nullptr ? scenario->getScene() : nullptr;
}

template <class Scene>
Scene* sceneOf() {
    cUnit* unit = scene();
    return kxCast<Scene>(unit);
}

// The pair-reasoning defaults: step -1 (the u16 255), two f32 zeros, an s32
// zero and the first u16 of each of its ten entries of both tables.
void writePairDefaults(u8* record) {
    record[0] = 255;
    record[1] = 0;
    nSaveBlock::writeU32(record, 8, 0);
    nSaveBlock::writeU32(record, 12, 0);
    nSaveBlock::writeU32(record, 76, 0);
    for (u32 i = 0; i < 10; ++i) {
        record[80 + 224 * i] = record[81 + 224 * i] = 0;
        record[2320 + 272 * i] = record[2321 + 272 * i] = 0;
    }
}

constexpr u8 BALANCE_DEFAULTS[nQK::uBalanceDemoCtrl::RECORD_BYTES] = {0, 0, 2, 2, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0};

}  // namespace

u8* liveBody() {
    sAppSaveData* save = sAppSaveData::getInstance();
    return save != nullptr ? save->getGame() + nSaveBlock::game::BODY : nullptr;
}

void storeStage(u8* body, const OwnerPlaces& places) {
    sAppSaveData* save = sAppSaveData::getInstance();
    if (save != nullptr) {
        if (const sAppFade* fade = sAppFade::getInstance()) fade->storeState(save->getFadeBlock());
        std::memcpy(body + places.mFade, save->getFadeBlock(), FADE_ROOM);
        if (const sAppFilter* filter = sAppFilter::getInstance()) filter->storeState(save->getFilterRecord());
        std::memcpy(body + places.mFilter, save->getFilterRecord(), sAppFilter::RECORD_BYTES);
    }
    if (places.mVX) {
        if (const auto* vx = sceneOf<nVX::uScene>()) vx->storeState(body + places.mScene);
    } else if (auto* qk = sceneOf<nQK::uScene>()) {
        qk->storeState(body + places.mScene);
    }
}

void restoreStage(const u8* body, const OwnerPlaces& places) {
    if (sAppSaveData* save = sAppSaveData::getInstance()) {
        std::memcpy(save->getFadeBlock(), body + places.mFade, FADE_ROOM);
        if (sAppFade* fade = sAppFade::getInstance()) fade->loadState(save->getFadeBlock());
        std::memcpy(save->getFilterRecord(), body + places.mFilter, sAppFilter::RECORD_BYTES);
        if (sAppFilter* filter = sAppFilter::getInstance()) filter->loadState(save->getFilterRecord());
    }
    if (places.mVX) {
        if (auto* vx = sceneOf<nVX::uScene>()) vx->restoreState(body + places.mScene);
    } else if (auto* qk = sceneOf<nQK::uScene>()) {
        qk->restoreState(body + places.mScene);
    }
}

void storeGUIs(u8* body, const OwnerPlaces& places) {
    storeOf<uMsgWndGUI>(0, body + MSG_WINDOW);
    storeOf<uMsgWndGUI>(37, body + MSG_WINDOW_2);
    if (auto* panel = openGUI<uSubPanelCtrlGUI>(33))
        places.mVX ? panel->storeVX(body + places.mSubPanel) : panel->storeQK(body + places.mSubPanel);
    if (const uBackLogGUI* log = openGUI<uBackLogGUI>(2)) log->storeToSave(body + BACK_LOG);
    storeOf<uTestimonyGUI>(3, body + TESTIMONY);
    if (const auto* thumbnails = openGUI<uThumbnailGUI>(7)) thumbnails->storeAll(body + THUMBNAIL);
    storeOf<uMentalGaugeGUI>(16, body + LIFE_GAUGE);
    if (const uEventcutGUI* cut = openGUI<uEventcutGUI>(4)) cut->storeToSave(body + EVENTCUT);
    if (const uTextcutGUI* pages = openGUI<uTextcutGUI>(5)) pages->storeToSave(body + TEXTCUT);
    openTopView();
    if (const auto* view = openGUI<uTopViewGUI>(TOP_VIEW_GUI)) view->storeToSave(body + TOP_VIEW);
    if (const auto* spot = openGUI<uSpotLightGUI>(40)) spot->store(body + SPOTLIGHT);
    storeOf<uTalkCharGUI>(46, body + TALK_CHAR);
    if (const auto* balloon = openGUI<uTogetherBalloonGUI>(47)) balloon->store(body + PAIR_BALLOON);
    if (const auto* caption = openGUI<uTogetherCaptionGUI>(42))
        places.mVX ? caption->storeVX(body + places.mPairCaption) : caption->storeQK(body + places.mPairCaption);
    storeOf<uExamBalloonGUI>(48, body + places.mExamBalloon);
    sAppSaveData* save = sAppSaveData::getInstance();
    if (save == nullptr) return;
    if (sAppSound* sound = sAppSound::getInstance()) sound->storeToSave(save->getSoundRecord());
    std::memcpy(body + SOUND, &save->getSoundRecord(), sizeof(sAppSound::cSoundSave));
}

void restoreGUIs(const u8* body, const OwnerPlaces& places) {
    restoreOf<uMsgWndGUI>(0, body + MSG_WINDOW);
    restoreOf<uMsgWndGUI>(37, body + MSG_WINDOW_2);
    if (auto* panel = openGUI<uSubPanelCtrlGUI>(33))
        places.mVX ? panel->restoreVX(body + places.mSubPanel) : panel->restoreQK(body + places.mSubPanel);
    if (uBackLogGUI* log = openGUI<uBackLogGUI>(2)) log->loadFromSave(body + BACK_LOG);
    restoreOf<uTestimonyGUI>(3, body + TESTIMONY);
    restoreOf<uMentalGaugeGUI>(16, body + LIFE_GAUGE);
    if (uTextcutGUI* pages = openGUI<uTextcutGUI>(5)) pages->loadFromSave(body + TEXTCUT);
    openTopView();
    if (auto* view = openGUI<uTopViewGUI>(TOP_VIEW_GUI)) view->loadFromSave(body + TOP_VIEW);
    if (auto* spot = openGUI<uSpotLightGUI>(40)) spot->restore(body + SPOTLIGHT);
    restoreOf<uTalkCharGUI>(46, body + TALK_CHAR);
    if (auto* balloon = openGUI<uTogetherBalloonGUI>(47)) balloon->restore(body + PAIR_BALLOON);
    if (auto* caption = openGUI<uTogetherCaptionGUI>(42))
        places.mVX ? caption->restoreVX(body + places.mPairCaption) : caption->restoreQK(body + places.mPairCaption);
    restoreOf<uExamBalloonGUI>(48, body + places.mExamBalloon);
    sAppSaveData* save = sAppSaveData::getInstance();
    if (save == nullptr) return;
    std::memcpy(&save->getSoundRecord(), body + SOUND, sizeof(sAppSound::cSoundSave));
    if (sAppSound* sound = sAppSound::getInstance()) sound->loadFromSave(save->getSoundRecord());
}

void restoreLate(const u8* body) {
    if (uEventcutGUI* cut = openGUI<uEventcutGUI>(4)) cut->loadFromSave(body + EVENTCUT);
    if (auto* thumbnails = openGUI<uThumbnailGUI>(7)) thumbnails->restoreAll(body + THUMBNAIL);
}

void storeControllers(u8* body, bool vx) {
    writePairDefaults(body + PAIR_REASONING);
    if (const uPairReasoningCtrl* pair = uPairReasoningCtrl::getInstance()) {
        pair->store(body + PAIR_REASONING);
        // The stage adds its snapshot to the controller's record.
        if (const auto* stage = vx ? sceneOf<nVX::uScene>() : nullptr) stage->getSnapshot(body + PAIR_SNAPSHOT_VX);
    }
    std::memcpy(body + BALANCE_DEMO, BALANCE_DEFAULTS, sizeof BALANCE_DEFAULTS);
    if (vx) {
        if (const auto* demo = nVX::uBalanceDemoCtrl::getInstance()) demo->storeState(body + BALANCE_DEMO);
    } else if (const auto* demo = nQK::uBalanceDemoCtrl::getInstance()) {
        demo->storeState(body + BALANCE_DEMO);
    }
}

void storeTopViewIcon(u8* body, const OwnerPlaces& places) {
    body[places.mTopViewIcon] = body[places.mTopViewIcon + 1] = 0xFF;
    if (const auto* icons = openGUI<uTopViewIconGUI>(TOP_VIEW_ICON_GUI)) icons->storeToSave(body + places.mTopViewIcon);
}

namespace {
bool topViewIconSaved(const u8* body, const OwnerPlaces& places) {
    return s16(nSaveBlock::readU16(body, places.mTopViewIcon)) >= 0;
}
}  // namespace

void reopenTopViewIcon(const u8* body, const OwnerPlaces& places) {
    if (!topViewIconSaved(body, places)) return;
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->open(TOP_VIEW_ICON_GUI);
}

void restoreTopViewIcon(const u8* body, const OwnerPlaces& places) {
    if (!topViewIconSaved(body, places)) return;
    if (auto* icons = openGUI<uTopViewIconGUI>(TOP_VIEW_ICON_GUI)) icons->loadFromSave(body + places.mTopViewIcon);
}

void storeFlagStack(u8* body, u32 offset) {
    const sAppFlag* flags = sAppFlag::getInstance();
    if (flags == nullptr) return;
    for (u32 i = 0; i < sAppFlag::FLAG_STACK_SIZE; ++i) {
        const sAppFlag::StackEntry& entry = flags->getStackEntry(i);
        u8* at = body + offset + 8 * i;
        at[0] = u8(entry.type);
        at[1] = u8(u16(entry.type) >> 8);
        at[2] = u8(entry.index);
        at[3] = u8(u16(entry.index) >> 8);
        nSaveBlock::writeU32(at, 4, u32(entry.saved));
    }
}

void restoreFlagStack(const u8* body, u32 offset) {
    sAppFlag* flags = sAppFlag::getInstance();
    if (flags == nullptr) return;
    for (u32 i = 0; i < sAppFlag::FLAG_STACK_SIZE; ++i) {
        const u8* at = body + offset + 8 * i;
        const s16 type = s16(nSaveBlock::readU16(at, 0));
        // An entry of a type the store does not have reads as free.
        flags->mFlagStack[i] = type >= 0 && type < s16(sAppFlag::TYPE_COUNT)
                                   ? sAppFlag::StackEntry{type, s16(nSaveBlock::readU16(at, 2)), s32(nSaveBlock::readU32(at, 4))}
                                   : sAppFlag::StackEntry{};
    }
}

s8 savedPairStep(const u8* body) { return s8(body[PAIR_REASONING]); }

void restorePairReasoning(const u8* body) {
    // A number beyond the set's table counts as none.
    const s8 step = savedPairStep(body);
    if (step < 0 || u32(step) >= uPairReasoningCtrl::getRowCount()) return;
    if (!uPairReasoningCtrl::createInstance()) return;
    uPairReasoningCtrl* pair = uPairReasoningCtrl::getInstance();
    if (pair->getNumber() != step) pair->restore(body + PAIR_REASONING);
}

void restoreBalanceDemo(const u8* body, bool vx) {
    if ((body[BALANCE_DEMO] & 1u) == 0) return;
    if (vx) {
        nVX::uBalanceDemoCtrl::createInstance();
        if (auto* demo = nVX::uBalanceDemoCtrl::getInstance()) demo->restoreState(body + BALANCE_DEMO);
    } else {
        nQK::uBalanceDemoCtrl::createInstance();
        if (auto* demo = nQK::uBalanceDemoCtrl::getInstance()) demo->restoreState(body + BALANCE_DEMO);
    }
}

bool applySavedOwners(const OwnerPlaces& places, cUnit* scene, bool (*applyScene)(cUnit* scene, const u8* record)) {
    if (const u8* body = liveBody()) {
        restorePairReasoning(body);
        if (!places.mVX && savedPairStep(body) == DIAL_LOCK_STEP) uDialUnlockCtrl::open();
        if (applyScene(scene, body + places.mScene)) return true;
        restoreLate(body);
        restoreBalanceDemo(body, places.mVX);
        restoreTopViewIcon(body, places);
        if (!places.mVX && savedPairStep(body) == DIAL_LOCK_STEP) {
            if (uDialUnlockCtrl* dial = uDialUnlockCtrl::getInstance()) {
                dial->reset(1.0f, 2.125f, 4.0f);
                dial->setDialsVisible(false);
            }
        }
    }
    if (sOption* options = sOption::getInstance()) options->mOptionOpen = false;
    return false;
}

bool isImageUnlocked() {
    const sAppSaveData* data = sAppSaveData::getInstance();
    return data != nullptr && !data->isGameImageLocked();
}

}  // namespace nScenarioSave
