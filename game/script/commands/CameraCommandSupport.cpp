#include "game/script/commands/CameraCommandSupport.h"

#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/table/sAppTable.h"

namespace nCameraCommands {

namespace {

constexpr u32 VIEWPORT_MOTION = 1;

// Calls visit(table) with the QK table of a selector; false without one.
template <class Visit>
bool visitQKTable(const nQK::sAppTable& s, u32 selector, Visit&& visit) {
    switch (selector) {
        case 0: visit(s.mCAMERA_POSITION_0100); return true;
        case 1: visit(s.mCAMERA_POSITION_2100); return true;
        case 2: visit(s.mCAMERA_POSITION_0102); return true;
        case 3: visit(s.mCAMERA_POSITION_1101); return true;
        case 4: visit(s.mCAMERA_POSITION_0101); return true;
        case 5: visit(s.mCAMERA_POSITION_0200); return true;
        case 6: visit(s.mCAMERA_POSITION_0208); return true;
        case 7: visit(s.mCAMERA_POSITION_2200); return true;
        case 8: visit(s.mCAMERA_POSITION_0201); return true;
        case 9: visit(s.mCAMERA_POSITION_0202); return true;
        case 10: visit(s.mCAMERA_POSITION_0203); return true;
        case 11: visit(s.mCAMERA_POSITION_0204); return true;
        case 12: visit(s.mCAMERA_POSITION_0205); return true;
        case 13: visit(s.mCAMERA_POSITION_1200); return true;
        case 14: visit(s.mCAMERA_POSITION_1201); return true;
        case 15: visit(s.mCAMERA_POSITION_1202); return true;
        case 16: visit(s.mCAMERA_POSITION_0206); return true;
        case 17: visit(s.mCAMERA_POSITION_0207); return true;
        case 18: visit(s.mCAMERA_POSITION_0209); return true;
        case 19: visit(s.mCAMERA_POSITION_0210); return true;
        case 20: visit(s.mCAMERA_POSITION_0503); return true;
        case 21: visit(s.mCAMERA_POSITION_0212); return true;
        case 22: visit(s.mCAMERA_POSITION_0213); return true;
        case 24: visit(s.mCAMERA_POSITION_1102); return true;
        case 25: visit(s.mCAMERA_POSITION_0214); return true;
        case 28: visit(s.mCAMERA_POSITION_0502); return true;
        case 29: visit(s.mCAMERA_POSITION_1300); return true;
        case 30: visit(s.mCAMERA_POSITION_0304); return true;
        case 32: visit(s.mCAMERA_POSITION_0400); return true;
        case 33: visit(s.mCAMERA_POSITION_0401); return true;
        case 34: visit(s.mCAMERA_POSITION_1302); return true;
        case 35: visit(s.mCAMERA_POSITION_0303); return true;
        case 36: visit(s.mCAMERA_POSITION_0307); return true;
        case 37: visit(s.mCAMERA_POSITION_0404); return true;
        case 38: visit(s.mCAMERA_POSITION_0500); return true;
        case 39: visit(s.mCAMERA_POSITION_0306); return true;
        case 40: visit(s.mCAMERA_POSITION_0305); return true;
        case 41: visit(s.mCAMERA_POSITION_1301); return true;
        case 42: visit(s.mCAMERA_POSITION_0501); return true;
        case 44: visit(s.mCAMERA_POSITION_0402); return true;
        default: return false;
    }
}

}  // namespace

uAppMotionCamera* getCommandCamera() {
    sAppCamera* cameras = sAppCamera::getInstance();
    if (cameras == nullptr) return nullptr;
    const uPairReasoningCtrl* pair = uPairReasoningCtrl::getInstance();
    if (pair != nullptr && pair->isSubGUIShown()) return kxCast<uAppMotionCamera>(cameras->getViewportCamera(VIEWPORT_MOTION));
    return kxCast<uAppMotionCamera>(cameras->getStageCamera());
}

uAppMotionCamera* getStageCamera() {
    const sAppCamera* cameras = sAppCamera::getInstance();
    return cameras != nullptr ? kxCast<uAppMotionCamera>(cameras->getStageCamera()) : nullptr;
}

uAppMotionCamera* getAltStageCamera() {
    const sAppCamera* cameras = sAppCamera::getInstance();
    return cameras != nullptr ? kxCast<uAppMotionCamera>(cameras->getAltStageCamera()) : nullptr;
}

bool readQKCameraRow(const nQK::sAppTable& set, u32 selector, u32 row, cCameraRow& out) {
    bool found = false;
    visitQKTable(set, selector, [&](const auto* table) {
        if (const auto* entry = kxTableRow(table, row)) {
            out = {{entry->cx, entry->cy, entry->cz}, {entry->tx, entry->ty, entry->tz}, entry->fov, entry->depth};
            found = true;
        }
    });
    return found;
}

s32 rewindPlayType(s32 type, f32 speed) {
    switch (type) {
        case 0: return 1;
        case 1: return 0;
        case 5: return speed < 0.0f ? 0 : 2;
        case 6: return speed > 0.0f ? 1 : 3;
        case 7: return 8;
        case 8: return 7;
        default: return -1;
    }
}

}  // namespace nCameraCommands
