// Takes fuzzer bytes as the QK stage's block of a game save: the place is
// changed to the block's, the block is restored step by step while the
// units move for 60 frames, and the stage stores its block again. Counts,
// ids, timeline ids, frames, speeds and camera positions are outside data.
#include <cstdint>
#include <cstring>

#include "app/unit/cUnitRef.h"
#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/scenario/QKScenario.h"
#include "game/table/sAppTable.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"

namespace {

struct Harness {
    sLauncher* mpLauncher = kxNew<sLauncher>();
    sAppFlag* mpFlag = kxNew<sAppFlag>();
    nQK::sScenario* mpScenario = kxNew<nQK::sScenario>();
    nQK::sAppTable* mpTables = kxNew<nQK::sAppTable>();
    sAppUnit* mpUnits = kxNew<sAppUnit>();

    Harness() {
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
        mpTables->mID_DEMO = kxNew<nQK::APP_TABLE_ID_DEMO>();
        mpTables->mID_DEMO->list[1].path = "QK\\scene\\demo\\missing";
        nQK::sScenario::useTables(mpTables);
    }
    void step() {
        cUnitRefList::getInstance().update();
        mpUnits->update();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness harness;
    u8 block[nQK::uScene::STATE_BYTES] = {};
    std::memcpy(block, data, size < sizeof block ? size : sizeof block);
    auto* scene = kxNew<nQK::uScene>();
    const u64 mask = 0;
    if (!harness.mpUnits->addUnit(sAppUnit::LINE_LAYOUT, scene, &mask)) {
        kxDelete(scene);
        return 0;
    }
    harness.step();
    scene->requestCharacterLoad(1, 0);
    scene->putCharacter(1, 2, 0, false, 0.0f, false);
    scene->restoreState(block);
    for (u32 frame = 0; frame < 60; ++frame) {
        scene->applyState(block);
        harness.step();
    }
    u8 again[nQK::uScene::STATE_BYTES] = {};
    scene->storeToSave(again);
    scene->requestDelete();
    for (u32 frame = 0; frame < 3; ++frame) harness.step();
    return 0;
}
