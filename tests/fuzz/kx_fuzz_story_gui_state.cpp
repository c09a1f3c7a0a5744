// Restores fuzzer bytes as the save records of the story GUIs into set-up
// GUIs: the first byte chooses the episode set, the next 1,412 bytes are the
// back log's block. The restored ring must keep its invariants; the log is
// then built, opened, run and closed over the sample layout. The 8 bytes
// after it are the text pages' record: a restored page is shown only when
// its row exists, and stores back as it was shown.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "BackLogFuzzSupport.h"
#include "game/gui/story/uTextcutGUI.h"

namespace {

void checkRing(const uBackLogGUI& log) {
    if (!nBackLogSaveBlock::isConsistent(log.mLogNext, log.mLogTop, log.mLogNum)) std::abort();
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
    if (size >= 1 + nBackLogSaveBlock::SIZE + uTextcutGUI::RECORD_BYTES)
        checkTextPages(data + 1 + nBackLogSaveBlock::SIZE);
    return 0;
}
