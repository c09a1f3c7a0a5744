// Takes fuzzer bytes as the QK stage's block of a game save: the place is
// changed to the block's, a bare layout (32 ornaments) stands in for the
// place's once the change is done, the block is restored step by step while
// the units move for 60 frames, and the stage stores its block again. Counts,
// ids, timeline ids, frames, speeds and camera positions are outside data.
// Bytes past the block are the save image's pair-reasoning record (its
// snapshot: camera, character records, thumbnail state), restored with a
// running pair-reasoning sequence, and then its extra character ids.
// With KX_FUZZ_WRITE_SEEDS set it writes the block of a stage on place 12
// with characters 1 and 2 on stage, character 3 loaded, the cast remembered
// and a layout object hidden, as "qk_scene.block" there, and exits.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/unit/cUnitRef.h"
#include "game/app/SaveBlocks.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppSaveData.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/scenario/ScenarioSaveOwners.h"
#include "game/app/sLauncher.h"
#include "game/camera/sAppCamera.h"
#include "game/scenario/QKScenario.h"
#include "game/setqk/model/uOrnament.h"
#include "game/setqk/stage/uAppLayout.h"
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
    sAppCamera* mpCameras = kxNew<sAppCamera>();
    sAppSaveData* mpSave = kxNew<sAppSaveData>();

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
    // Every unit an input filed goes, the scene's clash glass among them
    // (the scene's deletion leaves it), so that the next input starts on
    // empty lines and the lines do not grow from input to input.
    void clearUnits() {
        mpUnits->requestDeleteAll();
        for (u32 frame = 0; frame < 3; ++frame) step();
        mpUnits->clear();
    }
};

Harness& harnessOnce() {
    static Harness harness;
    return harness;
}

// A unit on the layout line, or null when it cannot be filed (and is deleted).
template <class T>
T* fileOnLayoutLine(Harness& harness) {
    auto* unit = kxNew<T>();
    const u64 mask = 0;
    if (unit != nullptr && harness.mpUnits->addUnit(sAppUnit::LINE_LAYOUT, unit, &mask)) return unit;
    kxDelete(unit);
    return nullptr;
}

void writeSeedWhenAsked() {
    const char* folder = std::getenv("KX_FUZZ_WRITE_SEEDS");
    if (folder == nullptr) return;
    Harness& harness = harnessOnce();
    auto* scene = fileOnLayoutLine<nQK::uScene>(harness);
    auto* layout = fileOnLayoutLine<nQK::uAppLayout>(harness);
    if (scene == nullptr || layout == nullptr) std::exit(1);
    harness.step();
    scene->enterPlace(12);
    scene->setLayout(layout);
    layout->getOrnament(3)->setHideScript(true);
    for (s32 id : {1, 2}) {
        scene->requestCharacterLoad(id, 0);
        scene->putCharacter(id, id + 2, 0, false, 0.0f, false);
    }
    scene->requestCharacterLoad(3, 0);
    scene->rememberCharacters();
    u8 block[nQK::uScene::STATE_BYTES] = {};
    scene->storeToSave(block);
    FILE* file = std::fopen((std::string(folder) + "/qk_scene.block").c_str(), "wb");
    const bool written = file != nullptr && std::fwrite(block, sizeof block, 1, file) == 1;
    if (file != nullptr) std::fclose(file);
    std::exit(written ? 0 : 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    writeSeedWhenAsked();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Harness& harness = harnessOnce();
    u8 block[nQK::uScene::STATE_BYTES] = {};
    std::memcpy(block, data, size < sizeof block ? size : sizeof block);
    const size_t rest = size > sizeof block ? size - sizeof block : 0;
    const uint8_t* extra = data + sizeof block;
    u8* record = harness.mpSave->getGame() + nSaveBlock::game::BODY + nScenarioSave::PAIR_REASONING;
    const size_t recordBytes = nQK::uScene::PAIR_RECORD_BYTES;
    std::memset(record, 0, recordBytes);
    std::memcpy(record, extra, rest < recordBytes ? rest : recordBytes);
    s32 extraIds[sAppSaveData::EXTRA_CHARACTER_ROOM] = {};
    const size_t idBytes = rest > recordBytes ? rest - recordBytes : 0;
    std::memcpy(extraIds, extra + recordBytes, idBytes < sizeof extraIds ? idBytes : sizeof extraIds);
    harness.mpSave->setExtraCharacters(extraIds, u32(idBytes / 4));
    auto* scene = fileOnLayoutLine<nQK::uScene>(harness);
    if (scene == nullptr) return 0;
    uPairReasoningCtrl* pair = rest > 0 && uPairReasoningCtrl::createInstance() ? uPairReasoningCtrl::getInstance() : nullptr;
    if (pair != nullptr) pair->mNoQK = pair->mNoVX = 0;
    auto* layout = fileOnLayoutLine<nQK::uAppLayout>(harness);
    harness.step();
    scene->requestCharacterLoad(1, 0);
    scene->putCharacter(1, 2, 0, false, 0.0f, false);
    scene->restoreState(block);
    for (u32 frame = 0; frame < 60; ++frame) {
        if (layout != nullptr && !scene->isChangingPlace() && scene->getLayout() == nullptr) scene->setLayout(layout);
        scene->applyState(block);
        harness.step();
    }
    u8 again[nQK::uScene::STATE_BYTES] = {};
    scene->storeToSave(again);
    harness.clearUnits();
    return 0;
}
