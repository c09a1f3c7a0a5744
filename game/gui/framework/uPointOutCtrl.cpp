#include "game/gui/framework/uPointOutCtrl.h"

#include "app/main/sSkeletonMain.h"
#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "game/app/sAppPad.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sOption.h"
#include "game/scenario/QKScenario.h"
#include "game/setqk/stage/rHit2D.h"
#include "game/setvx/stage/rHit2D.h"
#include "game/table/VXCaseTables.h"
#include "game/unit/sAppUnit.h"

KX_DEFINE_CLASS(uPointOutCtrl, uAppUnit, 0);

uPointOutCtrl* uPointOutCtrl::mpInstance = nullptr;

uPointOutCtrl::uPointOutCtrl() {
    if (mpInstance == nullptr) mpInstance = this;
}

uPointOutCtrl::~uPointOutCtrl() {
    releaseHitAreas();
    releaseRegionQK();
    if (mpInstance == this) mpInstance = nullptr;
}

uPointOutCtrl* uPointOutCtrl::createInstance() {
    if (mpInstance != nullptr) return mpInstance;
    auto* ctrl = kxNew<uPointOutCtrl>();
    sAppUnit* units = sAppUnit::getInstance();
    if (ctrl != nullptr && units != nullptr && !units->addUnit(sAppUnit::LINE_GUI, ctrl, nullptr)) {
        kxDelete(ctrl);
        return nullptr;
    }
    return ctrl;
}

void uPointOutCtrl::setPointOutId(u32 number) {
    releaseHitAreas();
    mPointOutId = number <= POINT_OUT_MAX ? number : POINT_OUT_MAX + 1;
    if (number > POINT_OUT_MAX) return;
    const sAppTable* tables = mpTables;
    if (tables == nullptr) {
        const sSkeletonMain* main = sSkeletonMain::getInstance();
        tables = main != nullptr ? main->getAppTable() : nullptr;
    }
    sResource* resources = sResource::getInstance();
    if (tables == nullptr || !tables->isKindOf(&nVX::sAppTable::DTI) || resources == nullptr) return;
    const KxString* path = nVX::pointOutPath(*static_cast<const nVX::sAppTable*>(tables), number);
    if (path == nullptr || path->isEmpty()) return;
    cResource* hits = resources->getResource(&nVX::rHit2D::DTI, path->text(), sResource::OPTION_SYNC);
    if (hits != nullptr && hits->isKindOf(&nVX::rHit2D::DTI)) {
        mpHitAreas = static_cast<nVX::rHit2D*>(hits);
    } else if (hits != nullptr) {
        resources->release(hits);
    }
}

void uPointOutCtrl::releaseHitAreas() {
    if (mpHitAreas == nullptr) return;
    if (sResource* resources = sResource::getInstance()) resources->release(mpHitAreas);
    mpHitAreas = nullptr;
}

void uPointOutCtrl::start(f32 x, f32 y) {
    mRunning = true;
    mPointerX = x;
    mPointerY = y;
    mTimeThere = 0.0f;
    mConfirmed = false;
}

void uPointOutCtrl::finish() {
    mRunning = false;
    if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) {
        autoPlay->mTargetReady = 0;
        autoPlay->mPresentReady = 0;
    }
}

void uPointOutCtrl::move() {
    if (!mRunning) return;
    const sAutoPlay* autoPlay = sAutoPlay::getInstance();
    const sOption* option = sOption::getInstance();
    if (autoPlay != nullptr && autoPlay->mActive && option != nullptr && option->mAutoMode >= 2) stepAutoClear();
}

// The pointer heads for auto-play's target, asked again whenever it is
// not set, and confirms once it has stayed there a while.
void uPointOutCtrl::stepAutoClear() {
    sAutoPlay* autoPlay = sAutoPlay::getInstance();
    f32 x = autoPlay->mTargetX, y = autoPlay->mTargetY;
    if (autoPlay->mTargetReady == 0) autoPlay->getPointOutTarget(x, y);
    const bool movedX = sAutoPlay::stepPointerToward(mPointerX, x, mPointerSpeed, ARRIVAL);
    const bool movedY = sAutoPlay::stepPointerToward(mPointerY, y, mPointerSpeed, ARRIVAL);
    if (movedX || movedY) {
        mTimeThere = 0.0f;
        return;
    }
    mTimeThere += sAutoPlay::frameTime();
    if (mTimeThere <= CONFIRM_AFTER || mConfirmed) return;
    if (sAppPad::cPad* pad = sAppPad::getReader()) pad->pressButton(BUTTON_CONFIRM, CONFIRM_HOLD);
    mConfirmed = true;
}

// ---- The point-out as the script commands set it up ----

void uPointOutCtrl::setRegion(s32 row, bool qk) {
    releaseRegionQK();
    mRegionRow = -1;
    if (!qk) {
        setPointOutId(static_cast<u32>(row));
        if (getHitAreas() != nullptr) mRegionRow = row;
        return;
    }
    releaseHitAreas();
    const nQK::sAppTable* tables = nQK::sScenario::getQKTables();
    const auto* entry = row >= 0 && row < REGION_ROWS_QK && tables != nullptr ? kxTableRow(tables->mPOINTOUT, u32(row)) : nullptr;
    sResource* resources = sResource::getInstance();
    if (entry == nullptr || entry->path.isEmpty() || resources == nullptr) return;
    cResource* hits = resources->getResource(&nQK::rHit2D::DTI, entry->path.text(), sResource::OPTION_SYNC);
    if (hits != nullptr && hits->isKindOf(&nQK::rHit2D::DTI)) {
        mpRegionQK = static_cast<nQK::rHit2D*>(hits);
        mRegionRow = row;
    } else if (hits != nullptr) {
        resources->release(hits);
    }
}

void uPointOutCtrl::releaseRegionQK() {
    if (mpRegionQK == nullptr) return;
    if (sResource* resources = sResource::getInstance()) resources->release(mpRegionQK);
    mpRegionQK = nullptr;
}

void uPointOutCtrl::release() {
    releaseRegionQK();
    releaseHitAreas();
    mRegionRow = -1;
    mpMessage = nullptr;
    mMessagePage = 0;
}
