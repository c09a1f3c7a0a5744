#include "game/unit/AppBalanceDemoCtrls.h"

#include "core/object/KxDefineClass.h"
#include "game/unit/sAppUnit.h"

KX_DEFINE_CLASS(nVX::uBalanceDemoCtrl, uAppUnit, 0);

namespace nVX {

uBalanceDemoCtrl* uBalanceDemoCtrl::mpInstance = nullptr;

uBalanceDemoCtrl::uBalanceDemoCtrl() {
    if (mpInstance == nullptr) mpInstance = this;
}

uBalanceDemoCtrl::~uBalanceDemoCtrl() {
    if (mpInstance == this) mpInstance = nullptr;
}

bool uBalanceDemoCtrl::createInstance() {
    if (mpInstance != nullptr) return true;
    auto* ctrl = kxNew<uBalanceDemoCtrl>();
    sAppUnit* units = sAppUnit::getInstance();
    if (ctrl == nullptr) return false;
    if (units == nullptr || !units->addUnit(sAppUnit::LINE_CHARACTER_00, ctrl, nullptr)) {
        kxDelete(ctrl);
        return false;
    }
    return true;
}

void uBalanceDemoCtrl::move() {
    for (u32* frames : {&mTiltFrames, &mFlightFrames, &mBusyFrames, &mPanelFrames}) {
        if (*frames > 0) --*frames;
    }
}

void uBalanceDemoCtrl::requestDelete() {
    uAppUnit::requestDelete();
    if (mpInstance == this) mpInstance = nullptr;
}

void uBalanceDemoCtrl::record(s32 call, s32 a, s32 b) {
    mLastCall = call;
    mLastArgs[0] = a;
    mLastArgs[1] = b;
    ++mCallCount;
}

void uBalanceDemoCtrl::initScales(bool show) { record(CALL_INIT_SCALES, show, 0); }
void uBalanceDemoCtrl::initFromWitnesses() { record(CALL_INIT_FROM_WITNESSES, 0, 0); }
void uBalanceDemoCtrl::setCharacterGroupLod(bool on) { record(CALL_SET_LOD, on, 0); }

void uBalanceDemoCtrl::startTilt(s32 selector) {
    record(CALL_START_TILT, selector, 0);
    mTiltFrames = mWorkFrames;
}

void uBalanceDemoCtrl::resetJurors(s32 n, bool show) {
    if (n < 0 || n > s32(JUROR_NUM)) return;
    record(CALL_RESET_JURORS, n, show);
}

void uBalanceDemoCtrl::startVoteSequence(s32 n, bool quick) {
    if (n < 0 || n > s32(JUROR_NUM)) return;
    record(CALL_START_SEQUENCE, n, quick);
    mBusyFrames = mFlightFrames = mWorkFrames;
}

void uBalanceDemoCtrl::updateVotes(s32 n) {
    if (n < 0 || n > s32(JUROR_NUM)) return;
    record(CALL_UPDATE_VOTES, n, 0);
    mPanelFrames = mWorkFrames;
}

void uBalanceDemoCtrl::refreshVotes(s32 n) {
    if (n < 0 || n > s32(JUROR_NUM)) return;
    record(CALL_REFRESH_VOTES, n, 0);
}

void uBalanceDemoCtrl::storeState(u8* record) const { mRecord.store(record); }
void uBalanceDemoCtrl::restoreState(const u8* record) { mRecord.restore(record); }

}  // namespace nVX
