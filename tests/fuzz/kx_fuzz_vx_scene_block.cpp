// Takes fuzzer bytes as the VX stage's block of a game save: the place
// change and the timeline are started from the block, the block is restored
// step by step while the stage and the units move for 60 frames, and the
// stage stores its block again. Counts, ids,
// places, timeline rows, camera positions, frames and points are outside data.
// Bytes past the block are the save image's pair-reasoning snapshot (records,
// camera, thumbnail state), restored with a running pair-reasoning sequence,
// and then its extra character ids.
#include <cstdint>
#include <cstring>

#include "app/unit/cUnitRef.h"
#include "game/app/SaveBlocks.h"
#include "game/app/sAppSaveData.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/scenario/ScenarioSaveOwners.h"
#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/setvx/character/uCharacter.h"
#include "game/table/sAppTable.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"
#include "app/resource/sResource.h"
#include "game/setvx/stage/rCharacter.h"

namespace {

constexpr const char* kPath = "VX\\chr\\none";

struct Harness {
    sLauncher* mpLauncher = kxNew<sLauncher>();
    sAppFlag* mpFlag = kxNew<sAppFlag>();
    sResource* mpResources = kxNew<sResource>();
    nVX::sAppTable* mpTables = kxNew<nVX::sAppTable>();
    sAppUnit* mpUnits = kxNew<sAppUnit>();
    sAppSaveData* mpSave = kxNew<sAppSaveData>();
    sAppCamera* mpCameras = kxNew<sAppCamera>();

    Harness() {
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_VX);
        mpCameras->setupCameras();
        mpTables->mID_CHARACTER = kxNew<nVX::APP_TABLE_ID_CHARACTER>();
        mpTables->mPOSITION = kxNew<nVX::APP_TABLE_POSITION>();
        mpTables->mID_DEMO = kxNew<nVX::APP_TABLE_ID_DEMO>();
        for (auto& row : mpTables->mID_CHARACTER->list) row.path = KxString(kPath);
        nVX::uScene::useTables(mpTables);
        nVX::uCharacter::useTables(mpTables);
        if (cResource* resource = mpResources->createEntry(&nVX::rCharacter::DTI, kPath, 0, 0))
            resource->addState(cResource::STATE_LOADED);
    }
    void step() {
        cUnitRefList::getInstance().update();
        mpUnits->update();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness harness;
    u8 block[nVX::uScene::STATE_BYTES] = {};
    std::memcpy(block, data, size < sizeof block ? size : sizeof block);
    size_t rest = size > sizeof block ? size - sizeof block : 0;
    const uint8_t* extra = data + sizeof block;
    u8* snapshot = harness.mpSave->getGame() + nSaveBlock::game::BODY + nScenarioSave::PAIR_SNAPSHOT_VX;
    const size_t snapshotBytes = nVX::uScene::SNAPSHOT_BYTES;
    std::memset(snapshot, 0, snapshotBytes);
    std::memcpy(snapshot, extra, rest < snapshotBytes ? rest : snapshotBytes);
    s32 extraIds[sAppSaveData::EXTRA_CHARACTER_ROOM] = {};
    const size_t idBytes = rest > snapshotBytes ? rest - snapshotBytes : 0;
    std::memcpy(extraIds, extra + snapshotBytes, idBytes < sizeof extraIds ? idBytes : sizeof extraIds);
    harness.mpSave->setExtraCharacters(extraIds, u32(idBytes / 4));
    uPairReasoningCtrl* pair = rest > 0 && uPairReasoningCtrl::createInstance() ? uPairReasoningCtrl::getInstance() : nullptr;
    if (pair != nullptr) pair->mNoQK = pair->mNoVX = 0;
    auto* scene = kxNew<nVX::uScene>();
    scene->restorePlaceFromSave(block);
    // The scene's own steps run each frame, as on its line: the place change
    // the block asked for loads meanwhile.
    for (u32 frame = 0; frame < 60; ++frame) {
        scene->move();
        if (!scene->restoreFromSave(block)) break;
        harness.step();
    }
    u8 again[nVX::uScene::STATE_BYTES] = {};
    scene->storeToSave(again);
    for (u32 id = 0; id < nVX::uScene::CHARACTER_SLOTS; ++id) {
        if (cUnit* character = scene->getCharacterSlot(id)) character->requestDelete();
        scene->setCharacter(id, nullptr);
    }
    kxDelete(scene);
    if (pair != nullptr) pair->requestDelete();
    for (u32 frame = 0; frame < 3; ++frame) harness.step();
    return 0;
}
