// Restores fuzzer bytes as the save records of the story GUIs into set-up
// GUIs: the first byte chooses the episode set, the next 1,412 bytes are the
// back log's block. The restored ring must keep its invariants; the log is
// then built, opened, run and closed over the sample layout. The 76 bytes
// after it, when present, are the event pictures' record: restored over a
// table whose rows 0-7 have a texture, run, stored and restored again; the
// picture stays inside the table and the pan/zoom finite and in order. The
// 8 bytes after those, when present, are the text pages' record: a restored
// page is shown only when its row exists, and stores back as it was shown.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <cmath>

#include "BackLogFuzzSupport.h"
#include "game/gui/story/uEventcutGUI.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/table/sAppTable.h"
#include "render/texture/rTexture.h"
#include "game/gui/story/uTextcutGUI.h"

namespace {

void checkRing(const uBackLogGUI& log) {
    if (!nBackLogSaveBlock::isConsistent(log.mLogNext, log.mLogTop, log.mLogNum)) std::abort();
}

// Rows 0-7 of both sets' event pictures name one loaded texture entry.
template <class Tables>
Tables* storyFuzzPictureTables() {
    auto* tables = static_cast<Tables*>(Tables::DTI.newInstance());
    tables->mEVENTCUT = kxNew<std::remove_pointer_t<decltype(tables->mEVENTCUT)>>();
    for (auto& row : tables->mEVENTCUT->list) row.topview = -1;
    for (u32 id = 0; id < 8; ++id) {
        tables->mEVENTCUT->list[id].path = KxString("fuzz\\evtcut");
        tables->mEVENTCUT->list[id].type = u8(id % 3);
    }
    return tables;
}

void checkEventcut(const uEventcutGUI& cut) {
    const s32 id = cut.getPictureId(0);
    const cInterpolator<KxRect>& pan = cut.mPanZoom;
    if (id < -1 || id >= 8) std::abort();
    if (!std::isfinite(pan.mTime) || !std::isfinite(pan.mDuration) || pan.mTime < 0.0f || pan.mTime > pan.mDuration) std::abort();
}

void runEventcutRecord(BackLogFuzzSystems& systems, const uint8_t* record) {
    static nQK::sAppTable* qk = storyFuzzPictureTables<nQK::sAppTable>();
    static nVX::sAppTable* vx = storyFuzzPictureTables<nVX::sAppTable>();
    static cResource* texture = [&systems] {
        cResource* entry = systems.mpResource->createEntry(&rTexture::DTI, "fuzz\\evtcut", 0, 0);
        entry->addState(cResource::STATE_LOADED);
        return entry;
    }();
    (void)texture;
    const bool isVX = systems.mpLauncher->getEpisodeSet() == sLauncher::EPISODE_VX;
    nScriptPlayerServices::useTables(isVX ? static_cast<::sAppTable*>(vx) : static_cast<::sAppTable*>(qk));
    cUnit* unit = systems.mpGUI->getGUI(4);
    if (unit == nullptr || !unit->isKindOf(&uEventcutGUI::DTI)) std::abort();
    auto& cut = *static_cast<uEventcutGUI*>(unit);
    cut.loadFromSave(record);
    checkEventcut(cut);
    for (int frame = 0; frame < 4; ++frame) systems.mpUnit->update();
    checkEventcut(cut);
    uint8_t stored[uEventcutGUI::RECORD_BYTES] = {};
    cut.storeToSave(stored);
    cut.loadFromSave(stored);
    checkEventcut(cut);
    cut.hidePicture(0);
    cut.resetPanZoom();
    nScriptPlayerServices::useTables(nullptr);
}

void checkTextPages(const uint8_t* record) {
    static uTextcutGUI* pages = kxNew<uTextcutGUI>();
    pages->loadFromSave(record);
    const s32 page = pages->getCurrentPage();
    if (page != uTextcutGUI::NO_PAGE && (page < 0 || !pages->mPages[0].mShown)) std::abort();
    uint8_t stored[uTextcutGUI::RECORD_BYTES] = {};
    pages->storeToSave(stored);
    pages->hideTextPage(0);
    pages->loadFromSave(stored);
    if (pages->getCurrentPage() != page) std::abort();
    pages->hideTextPage(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static BackLogFuzzSystems systems;
    if (size < 1 + nBackLogSaveBlock::SIZE) return 0;
    systems.useSet(data[0]);
    uBackLogGUI& log = *systems.mpLog;
    log.loadFromSave(data + 1);
    checkRing(log);
    log.buildLog();
    log.open();
    for (int frame = 0; frame < 8; ++frame) systems.mpUnit->update();
    log.close();
    for (int frame = 0; frame < 8; ++frame) systems.mpUnit->update();
    checkRing(log);
    uint8_t stored[nBackLogSaveBlock::SIZE];
    std::memcpy(stored, data + 1, sizeof(stored));
    log.storeToSave(stored);
    log.loadFromSave(stored);
    checkRing(log);
    log.resetLog();
    const size_t eventcutAt = 1 + nBackLogSaveBlock::SIZE;
    if (size >= eventcutAt + uEventcutGUI::RECORD_BYTES) runEventcutRecord(systems, data + eventcutAt);
    const size_t textcutAt = eventcutAt + uEventcutGUI::RECORD_BYTES;
    if (size >= textcutAt + uTextcutGUI::RECORD_BYTES) checkTextPages(data + textcutAt);
    return 0;
}
