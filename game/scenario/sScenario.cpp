#include "game/scenario/sScenario.h"

#include "app/main/KxCallTrace.h"
#include "app/main/sSkeletonMain.h"
#include "core/object/KxDefineClass.h"
#include "game/app/sAppSaveData.h"
#include "game/app/area/cJumpRequest.h"
#include "game/app/area/sAppArea.h"
#include "game/app/sAppSystems.h"
#include "game/gui/story/uPairReasoningCtrl.h"
#include "gui/message/rGUIMessage.h"
#include "game/sound/sAppSound.h"
#include "game/table/sAppTable.h"

KX_DEFINE_CLASS_NO_CREATE(sScenario, cSystem, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(nVX::sScenario, ::sScenario, 0);
KX_DEFINE_CLASS(nQK::sScenario, ::sScenario, 0);

sScenario* sScenario::mpCurrent = nullptr;

sScenario::sScenario() { mpCurrent = this; }

sScenario::~sScenario() {
    releasePlaceMessages();
    if (mpCurrent == this) mpCurrent = nullptr;
}

void sScenario::update() { kxTraceCall("sScenario", "update"); }

bool sScenario::isInputFree() const {
    const u32 bit = isKindOf(&nVX::sScenario::DTI) ? 3 : 11;
    return (mStatus >> bit & 1u) != 0;
}
void sScenario::clear() { kxTraceCall("sScenario", "clear"); }
void sScenario::buildDebugMenu(KxPropertyList&) { kxTraceCall("sScenario", "buildDebugMenu"); }
void sScenario::initState() { kxTraceCall("sScenario", "initState"); }

void sScenario::storeToSave() {
    sAppSaveData* save = sAppSaveData::getInstance();
    if (save == nullptr) return;
    if (sAppSound* sound = sAppSound::getInstance()) sound->storeToSave(save->getSoundRecord());
    if (const sAppFade* fade = sAppFade::getInstance()) fade->storeState(save->getFadeBlock());
    if (const sAppFilter* filter = sAppFilter::getInstance()) filter->storeState(save->getFilterRecord());
}

void sScenario::loadFromSave() {
    sAppSaveData* save = sAppSaveData::getInstance();
    if (save == nullptr) return;
    if (sAppSound* sound = sAppSound::getInstance()) sound->loadFromSave(save->getSoundRecord());
    if (sAppFade* fade = sAppFade::getInstance()) fade->loadState(save->getFadeBlock());
    if (sAppFilter* filter = sAppFilter::getInstance()) filter->loadState(save->getFilterRecord());
}

void sScenario::setPause(bool pause) {
    mStatus = pause ? mStatus | STATUS_PAUSED : mStatus & ~STATUS_PAUSED;
}

void sScenario::exitToCheck(bool withFade, s32 returnArea) {
    if (sAppSound* sound = sAppSound::getInstance()) sound->fadeOutStreams(EXIT_FADE_MS, -1);
    if (cJumpRequest* request = sAppArea::getJumpRequest()) request->mReturnToLauncher = 1;
    mReturnArea = returnArea;
    sAppArea* areas = sAppArea::getInstance();
    if (areas == nullptr) return;
    KxDTI* check = sAppArea::findArea("aScrnCheck");
    if (withFade) {
        areas->jumpWithFade(check, sAppArea::JUMP_FRAMES, -1.0f);
    } else {
        areas->requestChange(check);
    }
}

void sScenario::resetState() {
    mStatus = 0;
    mScenarioNo = 0;
    mChapterNo = 0;
    mSceneNo = 0;
    mScriptNo = 0;
    mRestoringSave = false;
    mQuakeReduced = false;
    mReturnArea = 0;
}

void sScenario::releasePlaceMessages() {
    if (mpPlaceMessages == nullptr) return;
    if (sResource* manager = sResource::getInstance()) manager->release(mpPlaceMessages);
    mpPlaceMessages = nullptr;
}

void sScenario::loadPlaceMessages() {
    releasePlaceMessages();
    const sGUI* gui = sGUI::getInstance();
    const bool japanese = gui == nullptr || gui->getLanguage(0) == 0;
    if (sResource* manager = sResource::getInstance())
        mpPlaceMessages = manager->getResource(&rGUIMessage::DTI, japanese ? "msg\\place_jpn" : "msg\\place_eng",
                                               sResource::OPTION_ASYNC);
}

// ---- Script numbers of the VX set ----

void nVX::sScenario::splitScriptNumber(s32 number, s32& block, s32& row) {
    block = 0;
    row = number;
    while (block < SCRIPT_BLOCK_COUNT && row >= SCRIPT_BLOCK_SIZES[block]) row -= SCRIPT_BLOCK_SIZES[block++];
}

s32 nVX::sScenario::joinScriptNumber(s32 block, s32 row) {
    for (s32 before = 0; before < block && before < SCRIPT_BLOCK_COUNT; ++before) row += SCRIPT_BLOCK_SIZES[before];
    return row;
}

// ---- Script numbers of the QK set ----

namespace {

template <class GroupSize>
void mapThroughGroups(s32& group, s32& number, GroupSize&& groupSize) {
    group = 0;
    while (group < nQK::sScenario::SCRIPT_GROUP_COUNT && number >= groupSize(group)) {
        number -= groupSize(group);
        ++group;
    }
}

}  // namespace

s32 nQK::sScenario::builtInGroupSize(s32 group) {
    return group >= 0 && group < SCRIPT_GROUP_COUNT ? SCRIPT_GROUP_SIZES[group] : 0;
}

void nQK::sScenario::mapWithBuiltInSizes(s32& group, s32& number) {
    mapThroughGroups(group, number, builtInGroupSize);
}

void nQK::sScenario::mapScriptNumber(s32& group, s32& number) const {
    mapThroughGroups(group, number, [this](s32 index) { return getScriptGroupSize(index); });
}

s32 nQK::sScenario::getScriptGroupSize(s32 group) const { return builtInGroupSize(group); }

u32 nQK::sScenario::findScriptNumber(u32 table, u32 chapter, u32 scene) const {
    sSkeletonMain* main = sSkeletonMain::getInstance();
    ::sAppTable* tables = main != nullptr ? main->getAppTable() : nullptr;
    if (tables == nullptr || !tables->isKindOf(&nQK::sAppTable::DTI)) return nQK::sAppTable::countScenarioIds();
    return static_cast<nQK::sAppTable*>(tables)->findScriptNumber(table, chapter, scene);
}

bool nQK::sScenario::testPairReasoningRow(const ::sAppTable* set) {
    const uPairReasoningCtrl* controller = uPairReasoningCtrl::getInstance();
    if (controller == nullptr || set == nullptr || !set->isKindOf(&nQK::sAppTable::DTI)) return false;
    const s32 sequence = controller->getSequence();
    const auto* row = sequence >= 0 ? kxTableRow(static_cast<const nQK::sAppTable*>(set)->mPAIR_REASONING, u32(sequence))
                                    : nullptr;
    return row != nullptr && row->showCharacter != 0;
}

bool nQK::sScenario::testPairReasoningRow() {
    const sSkeletonMain* main = sSkeletonMain::getInstance();
    return testPairReasoningRow(main != nullptr ? main->getAppTable() : nullptr);
}
