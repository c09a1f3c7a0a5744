// Restores fuzzer bytes as the save records of the story GUIs into set-up
// GUIs: the first byte chooses the episode set, the next 1,412 bytes are the
// back log's block. The restored ring must keep its invariants; the log is
// then built, opened, run and closed over the sample layout.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "BackLogFuzzSupport.h"

namespace {

void checkRing(const uBackLogGUI& log) {
    if (!nBackLogSaveBlock::isConsistent(log.mLogNext, log.mLogTop, log.mLogNum)) std::abort();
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
    return 0;
}
