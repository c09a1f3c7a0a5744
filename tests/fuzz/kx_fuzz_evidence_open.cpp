// The 3D evidence examination's open request from the fuzzer's bytes (as a
// saved game hands it over: evidence id, spot row, three carried floats),
// opened in either set with the examination flag set or not, then 30 frames
// in which the remaining bytes turn, move the cursor, apply spot rows, move
// to views, play motions and switch parts. The evidence id stays inside the
// set's table (or -1), the spot row inside the set's spot table (or -1) and
// the carried values finite.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "GameFuzzSystems.h"
#include "app/input/sPad.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sInputAction.h"
#include "game/app/sLauncher.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/investigation/u3DEvidenceThrustCtrl.h"
#include "game/resource/sAppResource.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/table/sAppTable.h"
#include "game/unit/sAppUnit.h"
#include "physics/collision/sCollision.h"
#include "platform/win/WindowSystem.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

template <class Table>
Table& tableOf(Table*& member) {
    if (member == nullptr) member = kxNew<Table>();
    return *member;
}

// Rows whose values come from the bytes: the evidence rows' camera and
// angles, the target views' positions, frames and fields of view.
template <class Set, class Next>
void fillRows(Set& set, Next&& next) {
    auto& evidence = tableOf(set.mINV_EVI);
    auto& views = tableOf(set.mINV_EVI_TGT);
    for (auto& row : evidence.list) {
        row.startCamZ = -f32(next() + 1);
        row.angleX = f32(next());
        row.level = f32(next() % 90);
    }
    for (auto& row : views.list) {
        row.frame = next() % 8;
        row.camX = f32(next()) - 128.0f;
        row.camZ = -f32(next());
        row.Qw = f32(next() % 2);
        row.Fov = f32(next()) - 64.0f;
    }
}

struct Systems : GameFuzzSystems {
    Systems() {
        mpCameras = kxNew<sAppCamera>();
        mpCameras->getViewport(0).mRegion = KxRect{0, 0, 1280, 720};
        mpCollision = sCollision::create();
        nQK::sScenario::useTables(mpQK);
        nVX::sScenario::useVXTables(mpVX);
        mpCtrl = u3DEvidenceThrustCtrl::createInstance();
        check(mpCtrl != nullptr);
    }
    sAppCamera* mpCameras;
    sCollision* mpCollision;
    nQK::sAppTable* mpQK = kxNew<nQK::sAppTable>();
    nVX::sAppTable* mpVX = kxNew<nVX::sAppTable>();
    u3DEvidenceThrustCtrl* mpCtrl;
};

void checkState(const u3DEvidenceThrustCtrl& ctrl, bool qk) {
    const s32 rows = qk ? 74 : 64, spots = qk ? 81 : 48;
    check(ctrl.getEvidenceId() >= -1 && ctrl.getEvidenceId() < rows);
    check(ctrl.getSpotRowNo() >= -1 && ctrl.getSpotRowNo() < spots);
    for (f32 value : ctrl.mCarried) check(std::isfinite(value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Systems s;
    size_t next = 0;
    const auto byteAt = [&] { return next < size ? data[next++] : uint8_t(0); };
    const auto wordAt = [&] {
        u32 word = 0;
        for (int i = 0; i < 4; ++i) word |= u32(byteAt()) << (8 * i);
        return word;
    };
    const u8 mode = byteAt();
    const bool qk = (mode & 1) != 0;
    s.mpLauncher->changeEpisodeSet(qk ? sLauncher::EPISODE_QK : sLauncher::EPISODE_VX);
    s.mpFlag->setFlag(0, u3DEvidenceThrustCtrl::FLAG_OPEN, (mode & 2) != 0);
    if ((mode & 4) != 0) {
        if (qk)
            fillRows(*s.mpQK, byteAt);
        else
            fillRows(*s.mpVX, byteAt);
    }
    u8 record[u3DEvidenceThrustCtrl::RECORD_BYTES] = {};
    for (u32 i = 0; i < u3DEvidenceThrustCtrl::OPEN_REQUEST_BYTES; ++i) record[i] = byteAt();
    // Small ids and rows now and then, so that requests also open.
    if ((mode & 8) != 0) record[0] %= 80, record[1] = record[2] = record[3] = 0;
    if ((mode & 16) != 0) record[4] %= 90, record[5] = record[6] = record[7] = 0;
    u3DEvidenceThrustCtrl& ctrl = *s.mpCtrl;
    ctrl.restoreState(record);
    checkState(ctrl, qk);
    if ((mode & 32) != 0) ctrl.start(true);
    for (u32 frame = 0; frame < 30; ++frame) {
        const u8 op = byteAt();
        switch (op % 8) {
        case 0: {
            u3DEvidenceThrustCtrl::Input input;
            const u32 bits = wordAt();
            std::memcpy(&input.mRotationX, &bits, 4);
            input.mRotationY = f32(s8(byteAt())) * 0.1f;
            input.mCursorX = f32(s8(byteAt()));
            input.mCursorY = f32(s8(byteAt()));
            ctrl.applyInput(input);
            break;
        }
        case 1: ctrl.applySpotRow(s32(wordAt())); break;
        case 2: ctrl.moveToView(s8(byteAt()), (op & 8) != 0, (op & 16) != 0, s8(byteAt()), f32(s8(byteAt()))); break;
        case 3: ctrl.playModelMotion(s8(byteAt()), (op & 8) != 0); break;
        case 4: ctrl.setModelPartVisible(s32(wordAt()), (op & 8) != 0); break;
        case 5: ctrl.decide((op & 8) != 0); break;
        case 6: (op & 8) != 0 ? ctrl.suspend() : ctrl.resume(); break;
        default: break;
        }
        ctrl.move();
        checkState(ctrl, qk);
    }
    u8 stored[u3DEvidenceThrustCtrl::RECORD_BYTES];
    ctrl.storeState(stored);
    const u3DEvidenceThrustCtrl::OpenRequest request = u3DEvidenceThrustCtrl::readOpenRequest(stored);
    check(request.mEvidenceId == u32(ctrl.getEvidenceId()));
    ctrl.close();
    check(ctrl.getEvidenceId() == -1);
    s.mpUnits->updateAll();
    return 0;
}
