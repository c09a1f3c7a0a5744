#include "game/gui/investigation/u3DEvidenceThrustCtrl.h"

#include "core/object/KxDefineClass.h"
#include "game/gui/framework/GuiMoves.h"
#include "game/unit/sAppUnit.h"

KX_DEFINE_CLASS(u3DEvidenceThrustCtrl, uAppUnit, 0);

u3DEvidenceThrustCtrl* u3DEvidenceThrustCtrl::mpInstance = nullptr;

u3DEvidenceThrustCtrl::u3DEvidenceThrustCtrl() {
    if (mpInstance == nullptr) mpInstance = this;
}

u3DEvidenceThrustCtrl::~u3DEvidenceThrustCtrl() {
    if (mpInstance == this) mpInstance = nullptr;
}

void u3DEvidenceThrustCtrl::setupItem(u32 evidenceId, uCoord* model) {
    mScreen.mEvidenceId = evidenceId;
    mScreen.mpModel = model;
    if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) {
        autoPlay->setEvidenceUpdates(evidenceId);
        autoPlay->mPresentReady = 0;
    }
}

void u3DEvidenceThrustCtrl::move() {
    countDown();
    if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) autoPlay->stepEvidenceController(mScreen);
}

// ---- The examination as the script commands drive it ----

u3DEvidenceThrustCtrl::cPartRow u3DEvidenceThrustCtrl::sPartRowsQK[PART_ROWS_QK];
u3DEvidenceThrustCtrl::cPartRow u3DEvidenceThrustCtrl::sPartRowsVX[PART_ROWS_VX];
f32 u3DEvidenceThrustCtrl::sViewFrames[VIEW_ROWS] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                                     1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

const u3DEvidenceThrustCtrl::cPartRow* u3DEvidenceThrustCtrl::getPartRow(u32 row, bool qk) {
    if (qk) return row < PART_ROWS_QK ? &sPartRowsQK[row] : nullptr;
    return row < PART_ROWS_VX ? &sPartRowsVX[row] : nullptr;
}

u3DEvidenceThrustCtrl* u3DEvidenceThrustCtrl::createInstance() {
    if (mpInstance != nullptr) return mpInstance;
    auto* ctrl = kxNew<u3DEvidenceThrustCtrl>();
    sAppUnit* units = sAppUnit::getInstance();
    if (ctrl != nullptr && units != nullptr && !units->addUnit(sAppUnit::LINE_GUI, ctrl, nullptr)) {
        kxDelete(ctrl);
        return nullptr;
    }
    return ctrl;
}

void u3DEvidenceThrustCtrl::setupEvidence(s32 row) {
    mEvidenceRow = row;
    mScreen.mEvidenceId = row < 0 ? 0u : static_cast<u32>(row);
    mPartBits = 0;
}

void u3DEvidenceThrustCtrl::begin() {
    mOpen = true;
    mTransitionLeft = mWorkFrames;
}

void u3DEvidenceThrustCtrl::end() {
    mOpen = false;
    mTransitionLeft = mWorkFrames;
}

void u3DEvidenceThrustCtrl::moveCamera(s32 view, s32 options, s32 easing) {
    (void)options;
    (void)easing;
    if (view < 0 || view >= static_cast<s32>(VIEW_ROWS)) return;
    const f32 frames = view == mView ? 1.0f : sViewFrames[view];
    mView = view;
    mCameraLeft = nGuiMoves::movesOf(frames);
}

void u3DEvidenceThrustCtrl::playMotion(s32 motion, bool reverse) {
    mMotion = motion;
    mReverse = reverse;
    mMotionLeft = mWorkFrames;
}

void u3DEvidenceThrustCtrl::setPart(s32 part, bool on) {
    if (part < 0 || part >= static_cast<s32>(PART_NUM)) return;
    mPartBits = on ? mPartBits | 1u << part : mPartBits & ~(1u << part);
}

void u3DEvidenceThrustCtrl::applyPartRow(u32 row, bool qk) {
    const cPartRow* parts = getPartRow(row, qk);
    if (parts == nullptr || parts->mEvidence != mEvidenceRow) return;
    mPartBits = 0;
    for (s32 part : parts->mParts) setPart(part, true);
}

void u3DEvidenceThrustCtrl::countDown() {
    if (mTransitionLeft > 0) --mTransitionLeft;
    if (mCameraLeft > 0) --mCameraLeft;
    if (mMotionLeft > 0) --mMotionLeft;
}
