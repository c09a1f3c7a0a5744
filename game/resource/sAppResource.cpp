#include "game/resource/sAppResource.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "app/area/cArea.h"
#include "app/area/sArea.h"
#include "app/main/KxCallTrace.h"
#include "app/resource/rArchive.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/cAppMainLink.h"
#include "game/app/sAppSystems.h"
#include "game/app/sLauncher.h"
#include "game/table/sAppTable.h"
#include "gui/system/sGUI.h"

KX_DEFINE_CLASS(sAppResource, sResource, 0);
KX_DEFINE_CLASS(sAppResource::cResourceInfo, KxObject, 0);

namespace {

// Whether `record` is `name`'s class or derives from it. Classes of later
// libraries are known here only by their records' names.
bool isUnder(const KxDTI* record, const char* name) {
    for (const KxDTI* at = record; at != nullptr; at = at->getParent())
        if (at->getName() != nullptr && std::strcmp(at->getName(), name) == 0) return true;
    return false;
}

bool fitsPath(const char* path) { return path != nullptr && path[0] != '\0' && std::strlen(path) < sAppResource::PATH_SIZE; }

const char* mapForSet(KxString& out, const char* path) {
    const sLauncher* launcher = sLauncher::getInstance();
    return launcher != nullptr ? launcher->mapAssetPath(out, path) : path;
}

// The language entry of a class that gets one, or -1.
s32 languageFor(const KxDTI* record, const char* path) {
    if (isUnder(record, "rSoundRequest") || isUnder(record, "rSoundBank"))
        return sAppSound::isVoiceLanguageSeBank(path) ? sAppResource::LANGUAGE_VOICE : sAppResource::LANGUAGE_TEXT;
    if (isUnder(record, "rSoundStreamRequest"))
        return sAppSound::isVoiceLanguageStream(path) ? sAppResource::LANGUAGE_VOICE : sAppResource::LANGUAGE_TEXT;
    for (const char* name : {"rTexture", "rGUI", "rGUIMessage", "nVX::rCharacter", "nQK::rCharacter"})
        if (isUnder(record, name)) return sAppResource::LANGUAGE_TEXT;
    return -1;
}

bool isSpecialContentsArea() {
    const sArea* areas = sArea::getInstance();
    if (areas == nullptr) return false;
    for (u32 slot = sArea::STACK_NUM; slot-- > 0;)
        if (const cArea* area = areas->getArea(slot)) return isUnder(area->getDTI(), "aScrnSpecialContents");
    return false;
}

const char* const kSystemArchives[] = {"archive\\font_jpn", "archive\\msg_sys_jpn"};
const char* const kSystemGUIArchives[] = {"archive\\UI_sys_jpn"};
const char* const kCommonArchives[] = {"archive\\UI_cmn_jpn", "archive\\msg_cmn_jpn", "archive\\snd_cmn"};
const char* const kTitleEpisodeArchives[] = {"archive\\table", "archive\\UI_title_jpn", "archive\\msg_title_jpn",
                                             "archive\\snd_court", "archive\\snd_script_jpn"};
const char* const kTitleVXArchives[] = {"archive\\movie_subtitle_jpn"};
const char* const kTitleCollectionArchives[] = {"archive\\common\\title_select_jpn", "archive\\title_launcher_jpn"};

// Scenario archives by episode; unused entries are null.
using ScenarioRow = const char* [5];
const ScenarioRow kQKScenario[] = {
    {"archive\\sce00_jpn", "archive\\snd_script_1", "archive\\UI_thum_1", "archive\\hit_1"},
    {"archive\\sce00_jpn", "archive\\sce01_jpn", "archive\\UI_thum_2", "archive\\hit_2"},
    {"archive\\sce01_jpn", "archive\\sce02_jpn", "archive\\UI_thum_3", "archive\\hit_3"},
    {"archive\\sce02_jpn", "archive\\sce03_jpn", "archive\\UI_thum_4", "archive\\hit_4"},
    {"archive\\sce03_jpn", "archive\\sce04_jpn", "archive\\UI_thum_5", "archive\\hit_5"},
};
const ScenarioRow kVXScenario[] = {
    {"archive\\sce00_jpn", "archive\\snd_script_1", "archive\\UI_thum_1", "archive\\hit_1"},
    {"archive\\sce00_jpn", "archive\\sce01_jpn", "archive\\snd_script_2", "archive\\UI_thum_2", "archive\\hit_2"},
    {"archive\\sce01_jpn", "archive\\sce02_jpn", "archive\\snd_script_3", "archive\\UI_thum_3", "archive\\hit_3"},
    {"archive\\sce02_jpn", "archive\\sce03_jpn", "archive\\snd_script_4", "archive\\UI_thum_4", "archive\\hit_4"},
    {"archive\\sce03_jpn", "archive\\sce04_jpn", "archive\\snd_script_5", "archive\\UI_thum_5", "archive\\hit_5"},
};
const char* const kQKExtraThumbnails[] = {"archive\\UI_thum_5_jpn"};

u32 rowLength(const ScenarioRow& row) {
    u32 count = 0;
    while (count < std::size(row) && row[count] != nullptr) ++count;
    return count;
}

template <class Set>
const Set* currentSet() {
    const cAppMainLink* main = cAppMainLink::getInstance();
    const ::sAppTable* set = main != nullptr ? main->getAppTable() : nullptr;
    return kxCast<Set>(set);
}

template <class Set>
const KxString* placeArchive(u32 place) {
    const Set* set = currentSet<Set>();
    const auto* row = set != nullptr ? kxTableRow(set->mID_PLACE, place) : nullptr;
    return row != nullptr ? &row->archive : nullptr;
}

}  // namespace

void sAppResource::cResourceInfo::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mPath", KX_PROP_TYPE_STRING, &mPath));
    list.add(KxProperty::field(this, "mPrio", KX_PROP_TYPE_U32, &mPrio));
    list.add(KxProperty::field(this, "mPluginNo", KX_PROP_TYPE_U32, &mPluginNo));
}

sAppResource::~sAppResource() {
    for (u32 list = 0; list < LIST_NUM; ++list) releaseList(list);
}

void sAppResource::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::accessor<&sAppResource::isEnableArchiveProperty, &sAppResource::setEnableArchiveProperty>(
        this, "EnableArchive", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&sAppResource::isEnableCleanProperty, &sAppResource::setEnableCleanProperty>(
        this, "EnableClean", KX_PROP_TYPE_BOOL));
    sResource::buildPropertyList(list);
}

void sAppResource::update() { kxTraceCall("sAppResource", "update"); }
void sAppResource::beginFrame() { kxTraceCall("sAppResource", "beginFrame"); }

void sAppResource::substituteLanguage(char* out, const char* path, u32 language) {
    if (const sGUI* gui = sGUI::getInstance()) {
        gui->replaceLanguageCode(out, path, language);
        return;
    }
    std::strncpy(out, path, PATH_SIZE - 1);
    out[PATH_SIZE - 1] = '\0';
}

const char* sAppResource::resolvePath(const KxDTI* record, const char* path, char* buffer, KxString& mapped) {
    if (!fitsPath(path)) return nullptr;
    if (sGUI::getInstance() == nullptr) return mapForSet(mapped, path);
    if (isSpecialContentsArea() && std::strstr(path, "QK\\") == nullptr && std::strstr(path, "obj\\chr\\") != nullptr) {
        // Character models of the special contents come from the QK set's folder.
        char prefixed[PATH_SIZE + 3];
        std::snprintf(prefixed, sizeof(prefixed), "QK\\%s", path);
        if (std::strlen(prefixed) >= PATH_SIZE) return nullptr;
        substituteLanguage(buffer, prefixed, LANGUAGE_TEXT);
        return mapForSet(mapped, buffer);
    }
    const s32 language = languageFor(record, path);
    if (language < 0) return mapForSet(mapped, path);
    substituteLanguage(buffer, path, static_cast<u32>(language));
    return mapForSet(mapped, buffer);
}

cResource* sAppResource::getResource(KxDTI* record, const char* path, u32 options) {
    char buffer[PATH_SIZE];
    KxString mapped;
    const char* resolved = resolvePath(record, path, buffer, mapped);
    return resolved != nullptr ? sResource::getResource(record, resolved, options) : nullptr;
}

u64 sAppResource::archiveKey(const char* path) const {
    char localised[PATH_SIZE];
    substituteLanguage(localised, path, LANGUAGE_TEXT);
    KxString mapped;
    return makeKey(&rArchive::DTI, mapForSet(mapped, localised));
}

void sAppResource::removeKeyLocked(u64 key) {
    for (std::vector<cResource*>& list : mLists) {
        for (auto at = list.begin(); at != list.end(); ++at) {
            if (*at == nullptr || (*at)->getId() != key) continue;
            release(*at);
            list.erase(at);
            break;
        }
    }
}

bool sAppResource::requestArchive(u32 list, const char* path, bool background, u32 language) {
    if (!isArchiveEnabled() || list >= LIST_NUM || !fitsPath(path)) return false;
    char localised[PATH_SIZE];
    substituteLanguage(localised, path, language);
    cResource* archive = getResource(&rArchive::DTI, localised, background ? FLAGS_BACKGROUND : OPTION_SYNC);
    const u64 key = archiveKey(path);
    lock();
    removeKeyLocked(key);
    if (archive != nullptr) addRef(archive);
    mLists[list].push_back(archive);
    unlock();
    if (archive == nullptr) return false;
    release(archive);
    return true;
}

void sAppResource::cancelArchive(const char* path) {
    if (!fitsPath(path)) return;
    const u64 key = archiveKey(path);
    lock();
    removeKeyLocked(key);
    unlock();
}

void sAppResource::releaseList(u32 list) {
    if (list >= LIST_NUM) return;
    lock();
    std::vector<cResource*> held;
    held.swap(mLists[list]);
    for (cResource* archive : held)
        if (archive != nullptr) release(archive);
    unlock();
}

void sAppResource::releaseAll() {
    kxTraceCall("sAppResource", "releaseAll");
    for (u32 list = 0; list < LIST_NUM; ++list) releaseList(list);
}

bool sAppResource::isAllLoaded() {
    lock();
    bool loaded = true;
    for (const std::vector<cResource*>& list : mLists)
        for (const cResource* archive : list)
            if (archive != nullptr && (archive->getState() & (cResource::STATE_LOADED | cResource::STATE_FAILED)) == 0)
                loaded = false;
    unlock();
    return loaded;
}

bool sAppResource::isArchiveLoaded(const char* path, bool& failed) {
    failed = true;
    if (!fitsPath(path)) return false;
    // The look-up takes a reference (and passes over failed archives).
    cResource* archive = findResource(archiveKey(path));
    if (archive == nullptr) return false;
    const u32 state = archive->getState();
    release(archive);
    failed = (state & cResource::STATE_FAILED) != 0;
    return (state & cResource::STATE_LOADED) != 0 && (state & (cResource::STATE_FAILED | cResource::STATE_CANCELLED)) == 0;
}

cResource* sAppResource::getListArchive(u32 list, u32 index) const {
    return list < LIST_NUM && index < mLists[list].size() ? mLists[list][index] : nullptr;
}

void sAppResource::enableArchives() {
    kxTraceCall("sAppResource", "enableArchives");
    setEnableArchive(true);
}

void sAppResource::setEnableArchive(bool enable) {
    if (!enable && isArchiveEnabled()) releaseAll();
    mSettings = enable ? mSettings | SETTING_ENABLE_ARCHIVE : mSettings & ~SETTING_ENABLE_ARCHIVE;
}

void sAppResource::setEnableCleanProperty(const bool& enable) {
    mSettings = enable ? mSettings | SETTING_ENABLE_CLEAN : mSettings & ~SETTING_ENABLE_CLEAN;
}

// ---- Loading phases ----

void sAppResource::requestArchives(u32 list, const char* const* paths, u32 count, bool background) {
    for (u32 i = 0; i < count; ++i) requestArchive(list, paths[i], background);
}

// A phase waits until each archive of its list is loaded or has failed: one
// missing file must not hold the start for ever.
bool sAppResource::runPhase(u32 phase, u32 list, void (sAppResource::*request)()) {
    switch (mPhaseState[phase]) {
    case PHASE_REQUEST:
        (this->*request)();
        mPhaseState[phase] = PHASE_WAIT;
        return false;
    case PHASE_WAIT: {
        lock();
        bool finished = true;
        for (const cResource* archive : mLists[list])
            if (archive != nullptr && !archive->isLoaded() && !archive->isDead()) finished = false;
        unlock();
        if (finished) mPhaseState[phase] = PHASE_DONE;
        return false;
    }
    default:
        return true;
    }
}

void sAppResource::requestSystemArchives0() {
    if (sGUI* gui = sGUI::getInstance())
        for (u32 entry = 0; entry < sGUI::LANGUAGE_SLOT_NUM; ++entry) gui->setLanguage(0, entry);
    requestArchives(LIST_SYSTEM, kSystemArchives, std::size(kSystemArchives), true);
}

void sAppResource::requestSystemArchives1() {
    if (sGUI* gui = sGUI::getInstance())
        for (u32 entry = 0; entry < sGUI::LANGUAGE_SLOT_NUM; ++entry) gui->setLanguage(1, entry);
    requestArchives(LIST_SYSTEM, kSystemArchives, std::size(kSystemArchives), true);
}

void sAppResource::requestSystemGUIArchives() {
    requestArchives(LIST_SYSTEM, kSystemGUIArchives, std::size(kSystemGUIArchives), true);
}

void sAppResource::requestCommonArchives() {
    requestArchives(LIST_COMMON, kCommonArchives, std::size(kCommonArchives), true);
}

void sAppResource::requestTitleArchives() {
    const sLauncher* launcher = sLauncher::getInstance();
    const s32 set = launcher != nullptr ? launcher->getEpisodeSet() : sLauncher::EPISODE_NONE;
    if (set == sLauncher::EPISODE_VX || set == sLauncher::EPISODE_QK)
        requestArchives(LIST_TITLE, kTitleEpisodeArchives, std::size(kTitleEpisodeArchives), true);
    if (set == sLauncher::EPISODE_VX) requestArchives(LIST_TITLE, kTitleVXArchives, std::size(kTitleVXArchives), true);
    if (set == sLauncher::EPISODE_COLLECTION)
        requestArchives(LIST_TITLE, kTitleCollectionArchives, std::size(kTitleCollectionArchives), true);
}

bool sAppResource::loadSystemPhase(u32 slot) {
    if (slot > 1) return true;
    return runPhase(PHASE_SYSTEM_0 + slot, LIST_SYSTEM,
                    slot == 0 ? &sAppResource::requestSystemArchives0 : &sAppResource::requestSystemArchives1);
}

bool sAppResource::loadSystemGUIPhase() {
    return runPhase(PHASE_SYSTEM_GUI, LIST_SYSTEM, &sAppResource::requestSystemGUIArchives);
}
bool sAppResource::loadCommonPhase() { return runPhase(PHASE_COMMON, LIST_COMMON, &sAppResource::requestCommonArchives); }
bool sAppResource::loadTitlePhase() { return runPhase(PHASE_TITLE, LIST_TITLE, &sAppResource::requestTitleArchives); }

void sAppResource::resetSystemPhases() {
    mPhaseState[PHASE_SYSTEM_0] = mPhaseState[PHASE_SYSTEM_1] = mPhaseState[PHASE_SYSTEM_GUI] = PHASE_REQUEST;
}
void sAppResource::resetCommonPhase() { mPhaseState[PHASE_COMMON] = PHASE_REQUEST; }
void sAppResource::resetTitlePhase() { mPhaseState[PHASE_TITLE] = PHASE_REQUEST; }

// ---- Scenario and place archives ----

void sAppResource::requestQKScenarioArchives(s32 episode) {
    if (episode >= 0 && episode < static_cast<s32>(std::size(kQKScenario))) {
        const ScenarioRow& row = kQKScenario[episode];
        requestArchives(LIST_SCENARIO, row, rowLength(row), false);
    } else if (episode == 8 || episode == 9) {
        requestArchives(LIST_SCENARIO, kQKExtraThumbnails, std::size(kQKExtraThumbnails), false);
    }
}

void sAppResource::requestVXScenarioArchives(s32 episode) {
    if (episode < 0 || episode >= static_cast<s32>(std::size(kVXScenario))) return;
    const ScenarioRow& row = kVXScenario[episode];
    requestArchives(LIST_SCENARIO, row, rowLength(row), false);
}

bool sAppResource::requestPlaceArchive(const KxString* archive, bool background) {
    return archive != nullptr && requestArchive(LIST_PLACE, archive->text(), background);
}

bool sAppResource::requestQKPlaceArchive(u32 place, bool background) {
    return requestPlaceArchive(placeArchive<nQK::sAppTable>(place), background);
}
bool sAppResource::requestVXPlaceArchive(u32 place, bool background) {
    return requestPlaceArchive(placeArchive<nVX::sAppTable>(place), background);
}
bool sAppResource::requestCommonPlaceArchive(u32 place, bool background) {
    return requestPlaceArchive(placeArchive<nVask::sAppTable>(place), background);
}
