// Auto clear on the screens that are pointed at or turned: the 3D evidence
// (model angles, the spot, its inspections), the pair-reasoning camera and
// the dial lock. The angles of the update rows are degrees; the model's are
// radians.
#include "game/app/sAutoPlay.h"

#include "app/unit/uCoord.h"
#include "game/app/cAppMainLink.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/app/sOption.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/story/uTopViewGUI.h"
#include "game/scenario/sScenario.h"
#include "game/table/StoryRows.h"
#include "game/table/sAppTable.h"
#include "render/camera/sCamera.h"

namespace {

constexpr u8 kNoRow = 255;
constexpr f32 kDetailLeaveWait = 2.0f;
constexpr u32 kPairModeCut = 1, kPairModeFree = 2;

const sAppTable* setsOf(const sAutoPlay& autoPlay) {
    if (autoPlay.mpTables != nullptr) return autoPlay.mpTables;
    const cAppMainLink* main = cAppMainLink::getInstance();
    return main != nullptr ? main->getAppTable() : nullptr;
}

bool flagOn(u32 type, u32 number) { return kxFlagReadsAs(sAppFlag::getInstance(), type, number, 1); }

s32 subPanelState() {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekSubPanelCtrlGUI() : nullptr;
    return unit != nullptr && unit->isKindOf(&uSubPanelCtrlGUI::DTI) ? static_cast<uSubPanelCtrlGUI*>(unit)->mState : -1;
}

// The 3D update rows of either set share one layout.
template <class Visit>
void withUpdateTable(const sAppTable* tables, Visit&& visit) {
    if (const auto* vx = kxCast<nVX::sAppTable>(tables)) visit(vx->mEVIDENCE_UPDATE_THRUST_3D, true);
    else if (const auto* qk = kxCast<nQK::sAppTable>(tables)) visit(qk->mEVIDENCE_UPDATE_THRUST_3D, false);
}

template <class Table>
s32 firstRowOf(const Table* table, u32 evidenceId) {
    for (u32 i = 0; table != nullptr && i < Table::ROW_COUNT; ++i) {
        if (table->list[i].evidenceId == evidenceId) return s32(i);
    }
    return -1;
}

// The evidence's row, with the rows that stand for it in some scenes.
template <class Table>
s32 evidenceRow(const Table* table, u32 evidenceId, bool vx) {
    s32 row = firstRowOf(table, evidenceId);
    if (row < 0) return row;
    const sScenario* manager = sScenario::getCurrent();
    const u32 chapter = manager != nullptr ? manager->mChapterNo : 0;
    const u32 scene = manager != nullptr ? manager->mSceneNo : 0;
    if (vx && evidenceId == 13 && scene != 1 && row == 10) return 11;
    if (!vx && evidenceId == 3 && ((chapter == 3 && scene == 10) || (chapter == 6 && (scene == 30 || scene == 50)))) {
        return row + 1;
    }
    return row;
}

// One angle toward its target in degrees: raised below, lowered above.
f32 turnToward(const sAutoPlay& ap, f32 radians, f32 target, bool reversed) {
    const f32 degrees = radians * (180.0f / ap.mPi);
    const bool below = degrees < target - ap.mAngleTolerance;
    const bool above = degrees > target + ap.mAngleTolerance;
    if (!below && !above) return radians;
    return (below != reversed) ? radians + ap.mAngleStepUp : radians - ap.mAngleStepDown;
}

}  // namespace

// ---- 3D evidence ----

void sAutoPlay::setEvidenceUpdates(u32 evidenceId) {
    withUpdateTable(setsOf(*this), [&](const auto* table, bool vx) {
        const s32 row = evidenceRow(table, evidenceId, vx);
        if (const auto* r = row >= 0 ? kxTableRow(table, u32(row)) : nullptr) mUpdatesLeft = r->updateNum;
    });
}

s32 sAutoPlay::rotateEvidenceModel(u32 evidenceId, uCoord& model) {
    const sAppTable* tables = setsOf(*this);
    const bool vx = kxCast<nVX::sAppTable>(tables) != nullptr;
    if (vx && evidenceId == 56 && flagOn(5, 124)) mUpdatesLeft = 1;
    s32 result = 1;
    withUpdateTable(tables, [&](const auto* table, bool isVX) {
        const bool freeState = subPanelState() == 39;
        if (!freeState) {
            if (mUpdatesLeft == 0) {
                result = 0;
                return;
            }
            const auto* named = mEvidenceRow != kNoRow ? kxTableRow(table, mEvidenceRow) : nullptr;
            if (named == nullptr || named->evidenceId != evidenceId) return;
        }
        s32 index = mEvidenceRow;
        if (mEvidenceRow == kNoRow) {
            index = evidenceRow(table, evidenceId, isVX);
            if (!isVX && index >= 0 && ((evidenceId == 36 && flagOn(4, 221)) || (evidenceId == 43 && flagOn(5, 186)))) ++index;
        }
        const auto* row = index >= 0 ? kxTableRow(table, u32(index)) : nullptr;
        const f32 a = row != nullptr ? row->angleX : 0.0f;
        const f32 b = row != nullptr ? row->angleY : 0.0f;
        const f32 c = row != nullptr ? row->angleZ : 0.0f;
        const bool reversed = !isVX && index == 35;
        const KxVector3 now = model.getAngle();
        const KxVector3 next{turnToward(*this, now.x, a, false), turnToward(*this, now.y, b, reversed),
                             turnToward(*this, now.z, c, reversed)};
        model.setAngle(next);
        result = next.x != now.x || next.y != now.y || next.z != now.z ? 2 : 0;
    });
    return result;
}

void sAutoPlay::getEvidenceCursorTarget(u32 evidenceId, f32& x, f32& y) {
    withUpdateTable(setsOf(*this), [&](const auto* table, bool vx) {
        s32 index = firstRowOf(table, evidenceId);
        const sScenario* manager = sScenario::getCurrent();
        if (!vx && index >= 0) {
            if (evidenceId == 36 && flagOn(4, 221)) ++index;
            if (evidenceId == 56 && mUpdatesLeft == 0 && manager != nullptr && manager->mChapterNo == 102) ++index;
        }
        if (const auto* row = index >= 0 ? kxTableRow(table, u32(index)) : nullptr) {
            setPointerTarget(row->cursorPosX, row->cursorPosY);
        }
    });
    x = mTargetX;
    y = mTargetY;
}

bool sAutoPlay::getEvidencePointTarget(u32 evidenceId, f32 x, f32 y, f32 out[2]) {
    const sAppTable* tables = setsOf(*this);
    const bool vx = kxCast<nVX::sAppTable>(tables) != nullptr;
    if (vx && evidenceId == 56 && flagOn(5, 124)) mUpdatesLeft = 1;
    if (!(vx && evidenceId == 13) && mUpdatesLeft == 0) return false;
    // The tolerance scales with the viewport, except across in the QK set.
    const f32 tolerance = viewportScaleX() * mPointTolerance;
    const f32 toleranceX = vx ? tolerance : mPointTolerance;
    bool found = false;
    withUpdateTable(tables, [&](const auto* table, bool isVX) {
        s32 index = firstRowOf(table, evidenceId);
        const sScenario* manager = sScenario::getCurrent();
        if (isVX && index == 22 && (manager == nullptr || manager->mChapterNo != 2)) index = 23;
        if (!isVX && index >= 0) {
            if (evidenceId == 36 && mUpdatesLeft != 0) {
                if (!flagOn(4, 229)) {
                    mUpdatesLeft = 0;
                    return;
                }
                if (flagOn(4, 85)) ++index;
            }
            if (evidenceId == 43 && flagOn(5, 186)) ++index;
            if (evidenceId == 56 && flagOn(5, 124)) index += 2;
        }
        if (isVX && evidenceId == 13) {
            mTargetX = 0.0f;
            mTargetY = -5.0f;
            found = true;
        } else if (const auto* row = index >= 0 ? kxTableRow(table, u32(index)) : nullptr) {
            setPointerTarget(row->cursorPosX, row->cursorPosY);
            found = true;
        }
    });
    if (!found) return false;
    out[0] = x < mTargetX - toleranceX ? 0.5f : x > mTargetX + tolerance ? -0.5f : 0.0f;
    out[1] = y < mTargetY - tolerance ? 0.5f : y > mTargetY + tolerance ? -0.5f : 0.0f;
    if (out[0] == 0.0f && out[1] == 0.0f) return false;
    mWait = mStepWait;
    return true;
}

void sAutoPlay::checkEvidencePoint(u32 evidenceId, bool fromController) {
    if (mWait >= 0.0f) return;
    u32 updates = 0;
    bool hasRow = false;
    withUpdateTable(setsOf(*this), [&](const auto* table, bool) {
        const s32 index = firstRowOf(table, evidenceId);
        if (index >= 0) {
            hasRow = true;
            updates = table->list[index].updateNum;
        }
    });
    if (!hasRow) return;
    if (updates != 0 && mUpdatesLeft != 0) {
        pressButton(BUTTON_DECIDE, true);
        --mUpdatesLeft;
    } else if (mUpdatesLeft == 0 && !fromController) {
        pressButton(BUTTON_CANCEL, false);
        mWait = kDetailLeaveWait;
        mEvidenceCheckPending = 0;
        mEvidenceRow = kNoRow;
    } else if (fromController) {
        pressButton(BUTTON_PRESENT, true);
        mEvidenceRow = kNoRow;
    }
}

// ---- The screens that examine evidence ----

namespace {

u8 autoMode() {
    const sOption* option = sOption::getInstance();
    return option != nullptr ? option->mAutoMode : 0;
}

// One frame of the screen's pointer toward (x, y); true while it moved.
bool movePointer(sAutoPlay::cEvidenceScreen& screen, f32 x, f32 y) {
    const f32 speed = screen.mPointerSpeed, tolerance = screen.mPointerTolerance;
    const bool movedX = sAutoPlay::stepPointerToward(screen.mPointerX, x, speed, tolerance);
    const bool movedY = sAutoPlay::stepPointerToward(screen.mPointerY, y, speed, tolerance);
    return movedX || movedY;
}

bool opensToPresent(u32 mode) { return mode == 5 || mode == 17 || mode == 21 || mode == 45 || mode == 46; }

}  // namespace

bool sAutoPlay::stepPointerToward(f32& at, f32 target, f32 speed, f32 tolerance) {
    const f32 gap = target - at;
    if (gap <= tolerance && gap >= -tolerance) return false;
    at += gap > speed ? speed : gap < -speed ? -speed : gap;
    return true;
}

void sAutoPlay::stepEvidenceController(cEvidenceScreen& screen) {
    const sScenario* manager = sScenario::getCurrent();
    if (!mActive || autoMode() < 2 || manager == nullptr) return;
    const u32 id = screen.mEvidenceId;
    const bool vx = kxCast<nVX::sAppTable>(setsOf(*this)) != nullptr;
    const u32 scene = manager->mSceneNo;
    if (vx && id == 13 && (scene == 1 || scene == 5)) {
        // Its spot is fixed per scene and the model is not turned.
        if (mTargetReady == 0) setCursorTargetFromTable(scene == 1 ? 10 : 11, TABLE_UPDATE_3D, SET_VX);
    } else {
        const s32 turned = screen.mpModel != nullptr ? rotateEvidenceModel(id, *screen.mpModel) : 0;
        if (turned == 0 && mTargetReady == 0 && screen.mPointerShown) {
            f32 x = 0.0f, y = 0.0f;
            getEvidenceCursorTarget(id, x, y);
        }
    }
    if (mTargetReady == 0) return;
    if (movePointer(screen, mTargetX, mTargetY)) {
        mWait = mStepWait;
        return;
    }
    if (mEvidenceCheckPending != 0) {
        pressButton(BUTTON_PRESENT, false);
        mEvidenceCheckPending = 0;
    } else {
        checkEvidencePoint(id, true);
    }
}

void sAutoPlay::stepEvidenceDetail(cEvidenceScreen& screen) {
    if (!mActive || autoMode() < 2) return;
    if (!opensToPresent(screen.mPresentMode)) {
        pressButton(BUTTON_CANCEL, true);
        return;
    }
    const bool qk = kxCast<nQK::sAppTable>(setsOf(*this)) != nullptr;
    if (qk && screen.mPresentMode == 45) mEvidenceRow = 2;
    if (screen.mpModel == nullptr) return;
    const u32 id = screen.mEvidenceId;
    const s32 turned = rotateEvidenceModel(id, *screen.mpModel);
    if (turned == 1) {
        setEvidenceUpdates(0);
        checkEvidencePoint(id, false);
    } else if (turned == 0) {
        f32 out[2] = {};
        const bool moving = getEvidencePointTarget(id, screen.mPointerX, screen.mPointerY, out);
        screen.mPointerX += out[0];
        screen.mPointerY += out[1];
        if (moving ? mUpdatesLeft == 0 : mUpdatesLeft == 0 || screen.mSpotUnderPointer) checkEvidencePoint(id, false);
    }
}

// ---- Point-out ----

void sAutoPlay::getPointOutTarget(f32& x, f32& y) {
    const sScenario* manager = sScenario::getCurrent();
    const sAppTable* tables = setsOf(*this);
    if (manager != nullptr) {
        const cStoryScene scene{manager->mScenarioNo, manager->mChapterNo, manager->mSceneNo};
        if (const auto* vx = kxCast<nVX::sAppTable>(tables)) {
            s32 index = kxFindStoryRow(vx->mEVENTCUT_POINT_OUT, scene);
            if (index >= 0 && manager->isHelpStepSet() && manager->getHelpStep() == 1) ++index;
            if (index >= 0) setCursorTargetFromTable(u32(index), TABLE_POINT_OUT, SET_VX);
        } else if (const auto* qk = kxCast<nQK::sAppTable>(tables); qk != nullptr && mTargetReady == 0) {
            if (const auto* row = kxStoryRow(qk->mEVENTCUT_POINT_OUT, scene, [](const auto&) { return true; })) {
                setPointerTarget(row->correctPointX, row->correctPointY);
            }
        }
    }
    x = mTargetX;
    y = mTargetY;
}

// ---- Pointer targets ----

namespace {

// The camera system's main viewport, or null without cameras.
const KxRect* mainViewport() {
    const sCamera* cameras = sCamera::getInstance();
    return cameras != nullptr ? &cameras->getViewport(0).mRegion : nullptr;
}

// The overhead view shows its first entry: the VX point-out of row 10
// then answers from row 11.
bool topViewShowsFirstEntry() {
    const sAppGUI* gui = sAppGUI::getInstance();
    const cUnit* unit = gui != nullptr ? gui->peekTopViewGUI() : nullptr;
    return unit != nullptr && unit->isKindOf(&uTopViewGUI::DTI) &&
           static_cast<const uTopViewGUI*>(unit)->getFirstEntryState() == 1;
}

}  // namespace

f32 sAutoPlay::viewportScaleX() const {
    const KxRect* viewport = mainViewport();
    return viewport != nullptr && mRefWidth != 0.0f ? f32(viewport->right - viewport->left) / mRefWidth : 1.0f;
}

f32 sAutoPlay::viewportScaleY() const {
    const KxRect* viewport = mainViewport();
    return viewport != nullptr && mRefHeight != 0.0f ? f32(viewport->bottom - viewport->top) / mRefHeight : 1.0f;
}

void sAutoPlay::setPointerTarget(f32 x, f32 y) {
    mTargetX = toViewportX(x);
    mTargetY = toViewportY(y);
    mTargetReady = 1;
}

void sAutoPlay::setCursorTargetFromTable(u32 row, u32 table, u32 set) {
    mTargetReady = 1;
    auto aim = [&](const auto* rows, auto position) {
        if (const auto* r = kxTableRow(rows, row)) {
            const KxVector2 at = position(*r);
            setPointerTarget(at.x, at.y);
        }
    };
    auto pointOut = [](const auto& r) { return KxVector2{r.correctPointX, r.correctPointY}; };
    auto cursor = [](const auto& r) { return KxVector2{r.cursorPosX, r.cursorPosY}; };
    auto pick = [&](const auto* tables) {
        switch (table) {
            case TABLE_POINT_OUT: aim(tables->mEVENTCUT_POINT_OUT, pointOut); break;
            case TABLE_UPDATE_3D: aim(tables->mEVIDENCE_UPDATE_THRUST_3D, cursor); break;
            case TABLE_INVEST: aim(tables->mDETECTIVE_INVEST, cursor); break;
            case TABLE_PAIR: aim(tables->mPAIR_3D_POINT_OUT, cursor); break;
            default: break;
        }
    };
    const sAppTable* tables = setsOf(*this);
    if (const auto* vx = kxCast<nVX::sAppTable>(tables); vx != nullptr && set == SET_VX) {
        if (table == TABLE_POINT_OUT && row == 10 && topViewShowsFirstEntry()) row = 11;
        pick(vx);
    } else if (const auto* qk = kxCast<nQK::sAppTable>(tables); qk != nullptr && set == SET_QK) {
        pick(qk);
    }
}

// ---- Pair reasoning ----

namespace {

constexpr s32 kNoPairRow = -1;
// QK place 30 answers caption 0 from fixed rows, by two flags.
constexpr u32 kFixedPairPlace = 30;
constexpr s32 kFixedPairFirst = 26, kFixedPairSecond = 28;
// VX caption 15 seen from the front answers from row 35's positions.
constexpr u32 kFrontCaption = 15;
constexpr u32 kFrontRow = 35;
// QK scenario 2, chapter 202 also answers from row 39 whatever its caption.
constexpr u32 kAnyCaptionRow = 39;

// The row both pair steps answer from.
struct cPairRow {
    s32 mIndex = kNoPairRow;
    // The step gives up with button 1 (QK place 30 with both flags set).
    bool mGiveUp = false;
    // One of the fixed rows of QK place 30.
    bool mFixed = false;
};

template <class Table>
s32 firstCorrectRow(const Table* table, u32 caption, bool anyCaptionRow) {
    for (u32 i = 0; table != nullptr && i < Table::ROW_COUNT; ++i) {
        const auto& row = table->list[i];
        if (row.isCorrect != 0 && (row.captionId == caption || (anyCaptionRow && i == kAnyCaptionRow))) return s32(i);
    }
    return kNoPairRow;
}

// The caption's correct row, or the one after it (VX while flag (0, 87) is
// set; QK away from place 30 for a row with a next one when no alternate
// rows remain); rows past the table are none.
template <class Table>
cPairRow choosePairRow(const Table* table, u32 caption, bool vx, u8 altRow) {
    cPairRow chosen;
    const sScenario* manager = sScenario::getCurrent();
    const bool fixedPlace = !vx && manager != nullptr && manager->mPlaceId == kFixedPairPlace;
    if (fixedPlace && caption == 0) {
        chosen.mFixed = true;
        if (!flagOn(3, 203)) chosen.mIndex = kFixedPairFirst;
        else if (!flagOn(3, 205)) chosen.mIndex = kFixedPairSecond;
        else chosen.mGiveUp = true;
        return chosen;
    }
    const bool anyCaption = !vx && manager != nullptr && manager->mScenarioNo == 2 && manager->mChapterNo == 202;
    s32 index = firstCorrectRow(table, caption, anyCaption);
    if (index < 0) return chosen;
    if (vx && flagOn(0, 87)) ++index;
    if (!vx && !fixedPlace && altRow == 0 && table->list[index].hasNext == 1) ++index;
    if (u32(index) < Table::ROW_COUNT) chosen.mIndex = index;
    return chosen;
}

// The row whose positions stand for the chosen one.
template <class Table>
const auto* positionRow(const Table* table, const cPairRow& chosen, u32 caption, bool vx, f32 cameraZ) {
    if (vx && caption == kFrontCaption && cameraZ > 0.0f) {
        if (const auto* front = kxTableRow(table, kFrontRow)) return front;
    }
    return kxTableRow(table, u32(chosen.mIndex));
}

}  // namespace

void sAutoPlay::loadPairStep(u32 caption) {
    auto load = [&](const auto* table) {
        for (u32 i = 0; table != nullptr && i < table->ROW_COUNT; ++i) {
            if (table->list[i].captionId != caption) continue;
            mPairAltRow = table->list[i].updateNum;
            return;
        }
    };
    const sAppTable* tables = setsOf(*this);
    if (const auto* vx = kxCast<nVX::sAppTable>(tables)) load(vx->mPAIR_3D_POINT_OUT);
    else if (const auto* qk = kxCast<nQK::sAppTable>(tables)) load(qk->mPAIR_3D_POINT_OUT);
}

u32 sAutoPlay::getCurrentCaption() {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(MESSAGE_WINDOW_ID) : nullptr;
    return unit != nullptr && unit->isKindOf(&uMsgWndGUI::DTI) ? u32(static_cast<uMsgWndGUI*>(unit)->getCaptionId()) : 0;
}

bool sAutoPlay::stepPairCamera(const cPairCameraView& view) {
    bool pressedAny = false;
    u32 mode = 0;
    auto step = [&](const auto* table, bool vx) {
        const cPairRow chosen = choosePairRow(table, view.mCaption, vx, mPairAltRow);
        if (chosen.mGiveUp) {
            pressButton(BUTTON_CANCEL, true);
            return;
        }
        const auto* row = chosen.mIndex >= 0 ? kxTableRow(table, u32(chosen.mIndex)) : nullptr;
        if (row == nullptr) return;
        mode = row->mode;
        auto press = [&](u32 button) {
            pressButton(button, true);
            pressedAny = true;
        };
        if (view.mCameraMode == kPairModeCut) {
            if (view.mCutProgress > row->cutRate + mPairCutTolerance) press(BUTTON_LIST_BACK);
            else if (view.mCutProgress < row->cutRate - mPairCutTolerance) press(BUTTON_LIST_FORWARD);
            return;
        }
        if (view.mCameraMode != kPairModeFree) return;
        const auto* at = positionRow(table, chosen, view.mCaption, vx, view.mZ);
        const f32 f = view.mCaption == 13 || view.mCaption == 23 ? 1.0f : mPairCameraTolerance;
        const f32 x = at->cameraPosX, y = at->cameraPosY, z = at->cameraPosZ;
        const bool front = view.mZ > 0.0f, rowFront = z > 0.0f;
        if (front && rowFront) {
            if (view.mX < x - f) press(BUTTON_LIST_FORWARD);
            else if (view.mX > x + f) press(BUTTON_LIST_BACK);
        } else if (front != rowFront) {
            const bool forward = (view.mX >= 0.0f) == front;
            press(forward ? BUTTON_LIST_FORWARD : BUTTON_LIST_BACK);
        } else {
            if (view.mX < x - f) press(BUTTON_LIST_BACK);
            else if (view.mX > x + f) press(BUTTON_LIST_FORWARD);
        }
        if (view.mY > y + mPairZoomTolerance) press(BUTTON_DOWN);
        else if (view.mY < y - mPairZoomTolerance) press(BUTTON_UP);
    };
    const sAppTable* tables = setsOf(*this);
    if (const auto* vx = kxCast<nVX::sAppTable>(tables)) step(vx->mPAIR_3D_POINT_OUT, true);
    else if (const auto* qk = kxCast<nQK::sAppTable>(tables)) step(qk->mPAIR_3D_POINT_OUT, false);
    return pressedAny && mode != 3;
}

bool sAutoPlay::stepPairPointer(const cPairCameraView& view, f32& x, f32& y) {
    cPairRow chosen;
    bool vxSet = false;
    auto pick = [&](const auto* table, bool vx) {
        chosen = choosePairRow(table, view.mCaption, vx, mPairAltRow);
        vxSet = vx;
        if (chosen.mIndex < 0 || chosen.mGiveUp) return;
        if (chosen.mFixed) {
            setCursorTargetFromTable(u32(chosen.mIndex), TABLE_PAIR, SET_QK);
        } else {
            const auto* at = positionRow(table, chosen, view.mCaption, vx, view.mZ);
            setPointerTarget(at->cursorPosX, at->cursorPosY);
        }
    };
    const sAppTable* tables = setsOf(*this);
    if (const auto* vx = kxCast<nVX::sAppTable>(tables)) pick(vx->mPAIR_3D_POINT_OUT, true);
    else if (const auto* qk = kxCast<nQK::sAppTable>(tables)) pick(qk->mPAIR_3D_POINT_OUT, false);
    if (chosen.mGiveUp) {
        pressButton(BUTTON_CANCEL, true);
        return false;
    }
    if (chosen.mIndex < 0) return false;
    // The lower side of each axis scales across, the upper side down.
    const f32 sx = viewportScaleX(), sy = viewportScaleY();
    auto step = [&](f32 at, f32 target) {
        if (at < target - sx * mPointTolerance) return at + sx * mPairPointerStep;
        if (at > target + sy * mPointTolerance) return at - sy * mPairPointerStep;
        return at;
    };
    const f32 nextX = step(x, mTargetX);
    const f32 nextY = step(y, mTargetY);
    if (nextX != x || nextY != y) {
        x = nextX;
        y = nextY;
        mWait = mStepWait;
        return true;
    }
    if (mWait >= 0.0f) return false;
    if (chosen.mFixed) {
        pressButton(BUTTON_DETAIL, true);
        mTargetReady = 0;
        return false;
    }
    struct AltFlag {
        bool mVX;
        s32 mRow;
        u32 mType, mNumber;
    };
    static constexpr AltFlag kAltFlags[] = {{true, 15, 0, 87}, {true, 40, 0, 87}, {true, 20, 2, 253}, {true, 50, 4, 183},
                                            {true, 58, 5, 97},  {false, 9, 2, 148}, {false, 14, 3, 67}, {false, 17, 3, 68}};
    for (const AltFlag& alt : kAltFlags) {
        if (alt.mVX == vxSet && alt.mRow == chosen.mIndex) mPairAltRow = flagOn(alt.mType, alt.mNumber) ? 0 : 1;
    }
    if (mPairAltRow != 0) {
        pressButton(BUTTON_DETAIL, true);
        --mPairAltRow;
    } else {
        pressButton(BUTTON_PRESENT, true);
    }
    return false;
}

// ---- The dial lock ----

u32 sAutoPlay::getDialCount() const {
    const sAppGUI* gui = sAppGUI::getInstance();
    // Text language 0 is Japanese.
    const bool japanese = gui != nullptr && gui->getLanguage(0) == 0;
    const u32 count = japanese ? mDialCountJpn : mDialCount;
    return count < DIAL_DIGIT_NUM ? count : DIAL_DIGIT_NUM;
}

void sAutoPlay::loadDialAnswer(u32 answer) {
    const u32 count = getDialCount();
    for (u32 i = count; i > 0; --i) {
        mDialDigits[i - 1] = u8(answer % 10);
        answer /= 10;
    }
}

bool sAutoPlay::stepDial(const cDialView& dials) {
    if (!dials.mInInput) {
        pressButton(BUTTON_PRESS, true);
        return false;
    }
    const u32 count = getDialCount();
    s32 differs = -1;
    for (u32 i = 0; dials.mpDigits != nullptr && i < count && differs < 0; ++i) {
        if (dials.mpDigits[i] != mDialDigits[i]) differs = s32(i);
    }
    if (dials.mpDigits == nullptr) return false;
    if (differs < 0) return true;
    const sOption* option = sOption::getInstance();
    if (mWait >= 0.0f || option == nullptr || option->mAutoMode != 2) return false;
    const u32 dial = u32(differs);
    if (dial == dials.mSelected) {
        pressButton(dials.mpDigits[dial] < mDialDigits[dial] ? BUTTON_DOWN : BUTTON_UP, true);
    } else {
        pressButton(dial > dials.mSelected ? BUTTON_LIST_FORWARD : BUTTON_LIST_BACK, true);
    }
    return false;
}
