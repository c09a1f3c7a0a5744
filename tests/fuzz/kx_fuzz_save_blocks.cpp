// Takes fuzzer bytes as loaded save blocks: the first byte picks the live
// episode set and whether the bytes form a system block (then accepted,
// restored into the flag store and the options, whose keys must come out
// assignable and distinct, and asked for progress) or
// a game block (then its summary copied and its game flags made live). The
// header is made sound for half the inputs so the readers behind the
// validity tests are reached.
#include <cstdint>
#include <cstring>

#include "game/app/AppKeyTable.h"
#include "game/app/SaveBlocks.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sAppSystems.h"
#include "game/app/sLauncher.h"
#include "game/app/sOption.h"

namespace {

struct Harness {
    sLauncher* mpLauncher = kxNew<sLauncher>();
    sAppFlag* mpFlag = kxNew<sAppFlag>();
    sAchievement* mpAchievement = kxNew<sAchievement>();
    sAppSaveData* mpSave = kxNew<sAppSaveData>();
    sOption* mpOption = nullptr;

    Harness() {
        mpSave->setup();
        mpOption = kxNew<sOption>();
    }
};

void fill(u8* block, u32 bytes, const uint8_t* data, size_t size, bool sound, u32 signature) {
    std::memset(block, 0, bytes);
    std::memcpy(block, data, size < bytes ? size : bytes);
    if (!sound) return;
    nSaveBlock::writeHeader(block, signature);
    if (signature == nSaveBlock::SIGNATURE_SYSTEM) nSaveBlock::writeU32(block, nSaveBlock::sys::BODY_TAG, nSaveBlock::BODY_TAG_SYSTEM);
}

// Whatever the file holds, the restored keys are assignable and no key sits
// on two rows.
void expectDistinctAssignableKeys(const sOption& option) {
    for (u32 row = 0; row < sOption::KEY_ASSIGN_NUM; ++row) {
        if (nAppKeyTable::findKeyIndex(option.mKeyAssign[row]) < 0) __builtin_trap();
        for (u32 other = 0; other < row; ++other)
            if (option.mKeyAssign[other] == option.mKeyAssign[row]) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static Harness harness;
    sAppSaveData& save = *harness.mpSave;
    const u8 mode = data[0];
    harness.mpLauncher->changeEpisodeSet(mode & 3);
    const bool sound = (mode & 8) != 0;
    if ((mode & 4) == 0) {
        fill(save.getSystemSnapshot(), nSaveBlock::SYSTEM_BYTES, data + 1, size - 1, sound, nSaveBlock::SIGNATURE_SYSTEM);
        if (save.acceptLoadedSystem()) {
            harness.mpOption->applyFromSystem();
            harness.mpOption->applyLanguage();
            expectDistinctAssignableKeys(*harness.mpOption);
        }
        u32 count = 0, scene = 0;
        for (s32 set = 0; set < 4; ++set) save.getResumePoint(set, &count, &scene);
        save.countReachedEpisodes();
        save.setEpisodesReached(mode >> 4, mode & 16);
        save.setSceneReached(mode >> 5, mode >> 2, 1);
    } else {
        fill(save.getGameSnapshot(), nSaveBlock::GAME_BYTES, data + 1, size - 1, sound, nSaveBlock::SIGNATURE_GAME);
        for (u32 slot = 0; slot <= sAppSaveData::SLOT_NUM; ++slot) save.copySummary(slot);
        if (save.isLoadedGameValid()) save.applyLoadedGame();
        save.clearLoadedGameApplied();
        for (u32 slot = 0; slot <= sAppSaveData::SLOT_NUM; ++slot) save.isSlotUsed(slot);
    }
    return 0;
}
