// Restores fuzzer bytes as the 14-byte scales record on court place 7 (a QK
// scene showing the place, with its layout), with the witness states and a
// tilt selector from the bytes after it; runs the controller's frames and
// its commands, and stores the record again, which must keep the tilt in
// -6..6 and every vote in 0-2. With bit 4 of byte 20 the same bytes go to
// the VX controller on a VX scene of place 7 as well.
#include <cstdlib>
#include <cstring>

#include "StageFuzzSupport.h"
#include "app/unit/cUnitRef.h"
#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/camera/sAppCamera.h"
#include "game/scenario/QKScenario.h"
#include "game/screen/sAppEffect.h"
#include "game/setqk/stage/uAppLayout.h"
#include "game/setqk/stage/uBalanceDemoCtrl.h"
#include "game/setqk/stage/uScene.h"
#include "game/setvx/stage/uAppLayout.h"
#include "game/setvx/stage/uBalanceDemoCtrl.h"
#include "game/unit/AppStageUnits.h"
#include "game/table/sAppTable.h"
#include "game/unit/sAppUnit.h"

namespace {

using nQK::uBalanceDemoCtrl;

constexpr u32 kFrames = 12;
constexpr size_t kWitnessBytes = 6;

void step() {
    cUnitRefList::getInstance().update();
    sAppUnit::getInstance()->update();
}

u8 at(const uint8_t* data, size_t size, size_t i) { return i < size ? data[i] : 0; }

cUnitRef gQKScene;
cUnitRef gVXScene;

void checkStored(const u8* stored) {
    const s8 tilt = s8(stored[1]);
    if (tilt < -6 || tilt > 6) std::abort();
    for (u32 i = 0; i < uBalanceDemoCtrl::JUROR_NUM; ++i) {
        if (stored[2 + i] > 2) std::abort();
    }
}

// The VX controller on the VX scene, which the scenario shows meanwhile.
void runVX(const u8* record, const uint8_t* data, size_t size) {
    auto* scenario = static_cast<nQK::sScenario*>(sScenario::getCurrent());
    scenario->setScene(gVXScene.get());
    if (!nVX::uBalanceDemoCtrl::createInstance()) std::abort();
    nVX::uBalanceDemoCtrl* ctrl = nVX::uBalanceDemoCtrl::getInstance();
    step();
    ctrl->loadFromSave(record);
    const s32 command = s8(at(data, size, 21));
    ctrl->initWitnesses(command);
    ctrl->updateWitnesses(command);
    ctrl->resetWeights(command, true);
    ctrl->startThrow(command, (at(data, size, 20) & 4) != 0);
    ctrl->releaseWeight(command);
    ctrl->startTilt(s8(at(data, size, 22)));
    for (u32 frame = 0; frame < kFrames; ++frame) {
        step();
        ctrl->updateLayoutMode();
        ctrl->updateTilt();
        ctrl->updateStep();
        for (u32 j = 0; j < nVX::uBalanceDemoCtrl::SLOT_NUM; ++j) ctrl->updateSlot(j);
        ctrl->placePanEffect(frame % 2, frame == 0);
        (void)ctrl->isWeightFlying(command);
        (void)ctrl->isSeatMoving();
    }
    u8 stored[nVX::uBalanceDemoCtrl::RECORD_BYTES] = {};
    ctrl->storeToSave(stored);
    checkStored(stored);
    ctrl->requestDelete();
    step();
    step();
    scenario->setScene(gQKScene.get());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    nStageFuzz::startResourceManager();
    static sLauncher* const launcher = kxNew<sLauncher>();
    launcher->changeEpisodeSet(sLauncher::EPISODE_QK);
    static sAppFlag* const flags = kxNew<sAppFlag>();
    static sAppUnit* const units = kxNew<sAppUnit>();
    static nQK::sScenario* const scenario = kxNew<nQK::sScenario>();
    static nQK::sAppTable* const tables = kxNew<nQK::sAppTable>();
    static sAppEffect* const effects = kxNew<sAppEffect>();
    static sAppCamera* const cameras = kxNew<sAppCamera>();
    if (flags == nullptr || units == nullptr || scenario == nullptr || tables == nullptr || effects == nullptr ||
        cameras == nullptr)
        std::abort();
    nQK::sScenario::useTables(tables);
    effects->createScreenEffects();
    cameras->setupCameras();
    const u64 mask = 0;
    auto* scene = kxNew<nQK::uScene>();
    auto* layout = kxNew<nQK::uAppLayout>();
    if (!units->addUnit(sAppUnit::LINE_LAYOUT, scene, &mask) || !units->addUnit(sAppUnit::LINE_LAYOUT, layout, &mask))
        std::abort();
    scenario->setScene(scene);
    scene->setLayout(layout);
    scene->enterPlace(7);
    auto* vxScene = kxNew<nVX::uScene>();
    auto* vxLayout = kxNew<nVX::uAppLayout>();
    if (!units->addUnit(sAppUnit::LINE_LAYOUT, vxScene, &mask) || !units->addUnit(sAppUnit::LINE_LAYOUT, vxLayout, &mask))
        std::abort();
    vxScene->setLayout(vxLayout);
    vxScene->enterPlace(7);
    gQKScene.set(scene);
    gVXScene.set(vxScene);
    step();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto* scenario = static_cast<nQK::sScenario*>(sScenario::getCurrent());
    for (u32 n = 0; n < kWitnessBytes; ++n) {
        const u8 state = at(data, size, uBalanceDemoCtrl::RECORD_BYTES + n);
        scenario->setWitness(n, 62 + s32(n), s32(s8(state)));
    }
    sAppFlag::getInstance()->setFlag(0, 75, (at(data, size, 20) & 1) != 0);
    sAppFlag::getInstance()->setFlag(0, 84, (at(data, size, 20) & 2) != 0);
    u8 record[uBalanceDemoCtrl::RECORD_BYTES] = {};
    std::memcpy(record, data, size < sizeof record ? size : sizeof record);
    if ((at(data, size, 20) & 16) != 0) runVX(record, data, size);
    if ((record[0] & 1) != 0 && !uBalanceDemoCtrl::createInstance()) std::abort();
    uBalanceDemoCtrl* ctrl = uBalanceDemoCtrl::getInstance();
    if (ctrl == nullptr) return 0;
    step();
    ctrl->restoreState(record);
    const s32 command = s8(at(data, size, 21));
    ctrl->refreshVotes(command);
    ctrl->updateVotes(command);
    ctrl->resetJurors(command, true);
    ctrl->startVoteSequence(command, (at(data, size, 20) & 4) != 0);
    ctrl->throwVote(command);
    ctrl->startTilt(s8(at(data, size, 22)));
    for (u32 frame = 0; frame < kFrames; ++frame) {
        step();
        // Without the scales model the frame step stops early; its parts
        // run here on their own.
        ctrl->updateViewMode();
        ctrl->updateTilt();
        ctrl->updateSequence();
        for (u32 j = 0; j < uBalanceDemoCtrl::JUROR_NUM; ++j) ctrl->updateJurorEffect(j);
        ctrl->updatePlateEffect(frame % 2, frame == 0);
        (void)ctrl->isVoteFlying(command);
        (void)ctrl->isPanelMotionPending();
    }
    u8 stored[uBalanceDemoCtrl::RECORD_BYTES] = {};
    ctrl->storeState(stored);
    checkStored(stored);
    if ((at(data, size, 20) & 8) != 0) {
        ctrl->requestDelete();
        step();
        step();
    }
    return 0;
}
