// Takes fuzzer bytes as the body of a loaded game block and continues it
// with the scenario manager of the set the first byte picks: the manager's
// load, the finishing frames of the load, the statement and topic walks
// over what it read, and a store of the state it took back. Every count,
// index and link of the block is outside data.
#include <cstdint>
#include <cstring>

#include "game/app/SaveBlocks.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sLauncher.h"
#include "game/scenario/VXScenario.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"

namespace {

struct Harness {
    sLauncher* mpLauncher = kxNew<sLauncher>();
    sAppFlag* mpFlag = kxNew<sAppFlag>();
    sAppSaveData* mpSave = kxNew<sAppSaveData>();
    nQK::sScenario* mpQK = kxNew<nQK::sScenario>();
    nVX::sScenario* mpVX = kxNew<nVX::sScenario>();
    nQK::uScene* mpQKScene = kxNew<nQK::uScene>();
    nVX::uScene* mpVXScene = kxNew<nVX::uScene>();

    Harness() {
        mpSave->setup();
        mpQK->setScene(mpQKScene);
        mpVX->setScene(mpVXScene);
    }
};

void walk(nQK::sScenario& manager) {
    manager.gotoFirstStatement();
    for (u32 i = 0; i < 16; ++i) manager.gotoNextStatement();
    manager.getStatementPosition();
    manager.getLastStatement();
    manager.getPrevStatement();
    manager.loadPlaceTopics();
    manager.storePlaceTopics();
    manager.hasMarkedTopic();
    for (u32 n = 0; n < 14; ++n) manager.isMovePlaceVisited(n);
    manager.restoreSnapshot();
    manager.getPressLabel(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static Harness harness;
    const bool vx = (data[0] & 1) != 0;
    harness.mpLauncher->changeEpisodeSet(vx ? sLauncher::EPISODE_VX : sLauncher::EPISODE_QK);
    u8* block = harness.mpSave->getGame();
    std::memset(block, 0, nSaveBlock::GAME_BYTES);
    std::memcpy(block, data + 1, size - 1 < nSaveBlock::GAME_BYTES ? size - 1 : nSaveBlock::GAME_BYTES);
    u8* body = block + nSaveBlock::game::BODY;
    nQK::sScenario& manager = vx ? static_cast<nQK::sScenario&>(*harness.mpVX) : *harness.mpQK;
    if (vx) harness.mpVXScene->mPlaceNo = u8(data[0] >> 1);
    else harness.mpQKScene->mPlaceNo = s32(data[0] >> 1);
    manager.reset();
    manager.loadFromSave(body);
    for (u32 frame = 0; frame < 4 && manager.applyLoadedState(); ++frame) {
    }
    walk(manager);
    manager.storeToSave(body);
    return 0;
}
