#include "game/unit/sAppUnit.h"

#include <iterator>
#include <type_traits>

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"
#include "game/app/cAppMainLink.h"
#include "game/app/sAppSystems.h"
#include "game/app/sLauncher.h"
#include "game/scenario/sScenario.h"
#include "app/unit/rScheduler.h"
#include "game/resource/sAppResource.h"
#include "game/table/sAppTable.h"
#include "game/unit/AppCharacters.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/AppUserProcesses.h"
#include "game/unit/uAppUnit.h"
#include "world/ai/sAI.h"

KX_DEFINE_CLASS(sAppUnit, sUnit, 0);
KX_DEFINE_CLASS_NO_CREATE(uAppUnit, cUnit, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(nQK::uLayoutScheduler, uScheduler, 0);
KX_DEFINE_CLASS(nVX::uLayoutScheduler, uScheduler, 0);
KX_DEFINE_CLASS(nQK::uScene, uAppUnit, 0);
KX_DEFINE_CLASS(nVX::uScene, uAppUnit, 0);

namespace {

const char* const kLineNames[sAppUnit::NAMED_LINE_NUM] = {
    "SYSTEM",         "SCHEDULER", "SCRIPT", "FADE",         "NOPAUSE_FADE",   "LAYOUT", "CAMERA", "BG",
    "CHARACTER",      "CHARACTER_00", "TEXTURE", "EFFECT",   "FILTER",         "NOPAUSE_FILTER", "NOPAUSE_GUI",
    "GUI",            "GUI_00",    "GUI_01", "SOUND",        "MOVIE",          "ETC",    "15_",    "16_",
    "17_",            "18_",       "19_",    "1A_",          "1B_",            "1C_",    "1D_",    "1E_",
    "1F_"};

const u32 kStageLines[] = {sAppUnit::LINE_LAYOUT, sAppUnit::LINE_BG, sAppUnit::LINE_CHARACTER,
                           sAppUnit::LINE_CHARACTER_00, sAppUnit::LINE_EFFECT};
// The GUIs reach one another while they move (the save-data operations open
// and close the system dialog, screens open their questions): moved as
// parallel jobs, a message opened from one could be overwritten by the
// dialog's own routine on another thread, so their lines move in order.
const u32 kGuiLines[] = {sAppUnit::LINE_NOPAUSE_GUI, sAppUnit::LINE_GUI, sAppUnit::LINE_GUI_00, sAppUnit::LINE_GUI_01};

bool flag(const sAppFlag* flags, u32 index) { return flags != nullptr && flags->getFlag(0, index); }

}  // namespace

sAppUnit::sAppUnit() : sUnit(32, 64) {
    mDrawCommandCacheEnable = false;
    for (u32 line = 0; line < NAMED_LINE_NUM; ++line) getMoveLine(line).mName = kLineNames[line];
    for (u32 line : kGuiLines) getMoveLine(line).setParallel(false);
}

void sAppUnit::buildPropertyList(KxPropertyList& list) { sUnit::buildPropertyList(list); }

void sAppUnit::update() {
    kxTraceCall("sAppUnit", "update");
    sUnit::update();
}

void sAppUnit::postMoveAll() {
    kxTraceCall("sAppUnit", "postMoveAll");
    sUnit::postMoveAll();
}

void sAppUnit::updateAll() {
    kxTraceCall("sAppUnit", "updateAll");
    sUnit::updateAll();
}

const char* sAppUnit::getMoveLineName(u32 line) { return line < NAMED_LINE_NUM ? kLineNames[line] : nullptr; }

bool sAppUnit::addUnit(u32 line, cUnit* unit, const u64* mask) {
    return sUnit::addUnit(line, unit, mask != nullptr ? *mask : 0);
}

cUnit* sAppUnit::findUnitOfClass(u32 line, const KxDTI* record, u32 k) {
    if (line >= getMoveLineNum() || record == nullptr) return nullptr;
    for (cUnit* unit = getMoveLine(line).mpHead; unit != nullptr; unit = unit->getNext()) {
        if (!unit->isKindOf(record)) continue;
        if (k == 0) return unit;
        --k;
    }
    return nullptr;
}

void sAppUnit::deleteAreaUnits() {
    for (u32 line = 0; line < getMoveLineNum(); ++line)
        for (cUnit* unit = getMoveLine(line).mpHead; unit != nullptr; unit = unit->getNext())
            if ((unit->mUnitGroup & GROUP_KEEP) == 0) unit->requestDelete();
}

void sAppUnit::showStageLines(bool shown) {
    for (u32 line : kStageLines) getMoveLine(line).setDraw(shown);
}

void sAppUnit::updateStageDraw() {
    kxTraceCall("sAppUnit", "updateStageDraw");
    const sLauncher* launcher = sLauncher::getInstance();
    const s32 set = launcher != nullptr ? launcher->getEpisodeSet() : sLauncher::EPISODE_NONE;
    if (set == sLauncher::EPISODE_COLLECTION) {
        showStageLines(true);
        return;
    }
    if (set != sLauncher::EPISODE_VX && set != sLauncher::EPISODE_QK) return;
    const cAppMainLink* main = cAppMainLink::getInstance();
    const sScenario* scenario = main != nullptr ? main->getScenario() : nullptr;
    if (scenario != nullptr && scenario->isCourtRecordOpen()) {
        showStageLines(false);
        return;
    }
    const sAppFlag* flags = sAppFlag::getInstance();
    if (flag(flags, 23)) {
        showStageLines(true);
        getMoveLine(LINE_BG).setDraw(false);
        return;
    }
    bool hiding = false;
    for (u32 index : {2u, 3u, 7u, 9u, 16u}) hiding = hiding || flag(flags, index);
    if (hiding && !flag(flags, 19) && !flag(flags, 28)) {
        showStageLines(false);
        return;
    }
    showStageLines(!flag(flags, 24));
}

void sAppUnit::onSetChanged() {
    kxTraceCall("sAppUnit", "onSetChanged");
    sAI* ai = sAI::getInstance();
    cAIService* found = ai != nullptr ? ai->findService(&cAISvUserProcess::DTI) : nullptr;
    if (found == nullptr) return;
    auto* service = static_cast<cAISvUserProcess*>(found);
    service->clearContainers();
    const sLauncher* launcher = sLauncher::getInstance();
    const s32 set = launcher != nullptr ? launcher->getEpisodeSet() : sLauncher::EPISODE_NONE;
    if (set == sLauncher::EPISODE_VX) nVX::registerUserProcesses(*service);
    if (set == sLauncher::EPISODE_QK || set == sLauncher::EPISODE_COLLECTION) nQK::registerUserProcesses(*service);
}

// ---- Stage factories ----

template <class Character, class Resource>
Character* sAppUnit::createCharacter(s32 number, const char* path) {
    sResource* resources = sResource::getInstance();
    cResource* resource = nullptr;
    if (path != nullptr) {
        if (resources == nullptr || path[0] == '\0') return nullptr;
        resource = resources->getResource(&Resource::DTI, path, sResource::OPTION_SYNC);
        if (resource == nullptr) return nullptr;
    }
    auto* unit = kxNew<Character>();
    if (unit != nullptr) {
        unit->mCharacterNo = number;
        if (resource != nullptr && resource->isKindOf(&Resource::DTI)) unit->setResource(static_cast<Resource*>(resource));
    }
    const u64 mask = GROUP_CHARACTER;
    if (unit != nullptr && !addUnit(LINE_CHARACTER, unit, &mask)) {
        kxDelete(unit);
        unit = nullptr;
    }
    if (resource != nullptr) resources->release(resource);
    return unit;
}

nQK::uFSMCharacter* sAppUnit::createQKCharacter(s32 number, const char* path) {
    nQK::uFSMCharacter* character = createCharacter<nQK::uFSMCharacter, nQK::rCharacter>(number, path);
    const sAppFilter* filters = sAppFilter::getInstance();
    if (character != nullptr && filters != nullptr && filters->isTVNoiseOn() && (number == 2 || number == 4)) {
        character->mState |= AppCharacterParts::STATE_TV_NOISE;
        character->mAlphaFade.setAlpha(0.75f);
        character->mAlphaFadeCtrl.setAlpha(0.75f);
    }
    return character;
}

nVX::uFSMCharacter* sAppUnit::createVXCharacter(s32 number, const char* path) {
    return createCharacter<nVX::uFSMCharacter, nVX::rCharacter>(number, path);
}

template <class Scheduler>
uScheduler* sAppUnit::createLayoutScheduler(const char* path) {
    sResource* resources = sResource::getInstance();
    if (resources == nullptr || path == nullptr || path[0] == '\0') return nullptr;
    auto* schedule = static_cast<rScheduler*>(resources->getResource(&rScheduler::DTI, path, sResource::OPTION_SYNC));
    if (schedule == nullptr) return nullptr;
    Scheduler* unit = kxNew<Scheduler>();
    const u64 mask = 0;
    if (unit != nullptr && addUnit(LINE_SCHEDULER, unit, &mask)) {
        // The layout scheduler's own attach builds the place.
        unit->setScheduler(schedule);
    } else {
        kxDelete(unit);
        unit = nullptr;
    }
    resources->release(schedule);
    return unit;
}

uScheduler* sAppUnit::createQKLayoutScheduler(const char* path) {
    return createLayoutScheduler<nQK::uLayoutScheduler>(path);
}
uScheduler* sAppUnit::createVXLayoutScheduler(const char* path) {
    return createLayoutScheduler<nVX::uLayoutScheduler>(path);
}

const char* sAppUnit::requestPlace(u32 row) {
    const auto* set = ::sAppTable::currentOf<nVask::sAppTable>();
    if (set == nullptr) return nullptr;
    const auto* places = set->mID_PLACE;
    if (places == nullptr || row >= std::size(places->list)) return nullptr;
    sAppResource* resources = sAppResource::getInstance();
    if (resources != nullptr && resources->isArchiveEnabled())
        resources->requestArchive(sAppResource::LIST_PLACE, places->list[row].archive.text(), false);
    return places->list[row].path.text();
}

uScheduler* sAppUnit::createQKPlaceScheduler(u32 place) { return createQKLayoutScheduler(requestPlace(place + 40)); }
uScheduler* sAppUnit::createVXPlaceScheduler(u32 place) { return createVXLayoutScheduler(requestPlace(place)); }

cUnit* sAppUnit::createScene(const KxDTI& record) {
    auto* unit = static_cast<cUnit*>(record.newInstance());
    const u64 mask = 0;
    if (unit == nullptr || addUnit(LINE_LAYOUT, unit, &mask)) return unit;
    kxDelete(unit);
    return nullptr;
}

cUnit* sAppUnit::createQKScene() { return createScene(nQK::uScene::DTI); }
cUnit* sAppUnit::createVXScene() { return createScene(nVX::uScene::DTI); }
