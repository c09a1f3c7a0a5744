// Auto clear's answers on the trial screens and choice panels: the correct
// choice, the statements of a cross-examination and of a jury testimony, and
// the evidence to present from the court record. Both sets' walkthrough
// tables are read alike; their field names differ, which the Rows traits
// below hide.
#include "game/app/sAutoPlay.h"

#include "game/app/cAppMainLink.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sLauncher.h"
#include "game/app/sOption.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/scenario/sScenario.h"
#include "game/table/StoryRows.h"
#include "game/table/sAppTable.h"

namespace {

constexpr f32 kTestimonyHold = 0.2f;
constexpr u8 kNoUpdateRow = 255;

// What the QK and VX rows call the same things.
struct QKRows {
    using Set = nQK::sAppTable;
    static bool pressNeeded(const nQK::APP_TABLE_EXAM_AND_JUROR::LIST& r) { return r.isYusaNeeded != 0; }
    static bool presentNeeded(const nQK::APP_TABLE_EXAM_AND_JUROR_PRESENT::LIST& r) { return r.isTukiNeeded != 0; }
    static bool pitNeeded(const nQK::APP_TABLE_JUROR_PIT::LIST& r) { return r.isButsuNeeded != 0; }
    // Both flags must read as flagCheck, unless the type is 0.
    static bool pitHolds(const sAppFlag* f, const nQK::APP_TABLE_JUROR_PIT::LIST& r, bool) {
        return r.flagType == 0 ||
               (kxFlagReadsAs(f, r.flagType, r.flagNo1, r.flagCheck) && kxFlagReadsAs(f, r.flagType, r.flagNo2, r.flagCheck));
    }
};
struct VXRows {
    using Set = nVX::sAppTable;
    static bool pressNeeded(const nVX::APP_TABLE_EXAM_AND_JUROR::LIST& r) { return r.isPressNeeded != 0; }
    static bool presentNeeded(const nVX::APP_TABLE_EXAM_AND_JUROR_PRESENT::LIST& r) { return r.isPresentNeeded != 0; }
    static bool pitNeeded(const nVX::APP_TABLE_JUROR_PIT::LIST& r) { return r.isPitNeeded != 0; }
    // The second flag, unless absent (flagNo2 and flagCheck2 both 0), must
    // read as flagCheck2; `firstOnly` skips it.
    static bool pitHolds(const sAppFlag* f, const nVX::APP_TABLE_JUROR_PIT::LIST& r, bool firstOnly) {
        if (r.flagType == 0) return true;
        if (!kxFlagReadsAs(f, r.flagType, r.flagNo, r.flagCheck)) return false;
        const bool absent = r.flagNo2 == 0 && r.flagCheck2 == 0;
        return firstOnly || absent || kxFlagReadsAs(f, r.flagType, r.flagNo2, r.flagCheck2);
    }
};

const sAppTable* liveTables(const sAutoPlay& autoPlay) {
    if (autoPlay.mpTables != nullptr) return autoPlay.mpTables;
    const cAppMainLink* main = cAppMainLink::getInstance();
    return main != nullptr ? main->getAppTable() : nullptr;
}

u8 autoMode() {
    const sOption* option = sOption::getInstance();
    return option != nullptr ? option->mAutoMode : 0;
}

bool isVX() {
    const sLauncher* launcher = sLauncher::getInstance();
    return launcher != nullptr && launcher->getEpisodeSet() == sLauncher::EPISODE_VX;
}

cStoryScene currentScene(const sScenario& manager) {
    return {manager.mScenarioNo, manager.mChapterNo, manager.mSceneNo};
}

bool isScene(const sScenario& manager, u32 scenario, u32 chapter, u32 scene) {
    return manager.mScenarioNo == scenario && manager.mChapterNo == chapter && manager.mSceneNo == scene;
}

bool flagIs(u32 type, u32 number) { return kxFlagReadsAs(sAppFlag::getInstance(), type, number, 1); }

void setGameFlag(u32 type, s32 number) {
    if (sAppFlag* flags = sAppFlag::getInstance()) flags->setFlag(type, number);
}

uCourtRecordGUI* courtRecord() {
    sAppGUI* gui = sAppGUI::getInstance();
    return gui != nullptr ? kxCast<uCourtRecordGUI>(gui->peekCourtRecordGUI()) : nullptr;
}

uSubPanelCtrlGUI* subPanel() {
    sAppGUI* gui = sAppGUI::getInstance();
    return gui != nullptr ? kxCast<uSubPanelCtrlGUI>(gui->peekSubPanelCtrlGUI()) : nullptr;
}

// The current set's sub-panel event-flag word 0.
u32* selectedWord(uSubPanelCtrlGUI& panel) { return isVX() ? &panel.mEventFlagVX[0] : &panel.mEventFlagQK[0]; }

void pressHeld(u32 button, f32 hold) {
    if (sAppPad::cPad* pad = sAppPad::getReader()) pad->pressButton(button, hold);
}

// The index of the first row of the table of `scene` and testimony `label`.
template <class Table>
s32 statementRow(const Table* table, const cStoryScene& scene, u32 label, s32 from = 0) {
    if (table == nullptr || from < 0) return -1;
    for (u32 i = u32(from); i < Table::ROW_COUNT; ++i) {
        if (kxIsRowOfScene(table->list[i], scene) && table->list[i].labelNo == label) return s32(i);
    }
    return -1;
}

// Steps from `from` to `to` going forward around a list of `count`.
u32 forwardSteps(u32 from, u32 to, u32 count) { return (to + count - from % count) % count; }

}  // namespace

// ---- Evidence in the court record ----

bool sAutoPlay::findEvidence(u32 id, u32 type, bool withAlternative) {
    if (!mActive || autoMode() != 2) return false;
    const sScenario* manager = sScenario::getCurrent();
    const uCourtRecordGUI* record = courtRecord();
    if (manager == nullptr || record == nullptr) return false;
    const u32 count = type == 0 ? manager->getEvidenceCount() : manager->getCastCount();
    u32 alternative = 0;
    if (withAlternative) {
        const sAppTable* tables = liveTables(*this);
        if (const auto* vx = kxCast<nVX::sAppTable>(tables)) {
            if (const auto* row = kxTableRow(vx->mCORRECT_EVIDENCE_FORCE_THRUST, mRowIndex)) alternative = row->altEvidenceID;
        } else if (const auto* qk = kxCast<nQK::sAppTable>(tables)) {
            if (const auto* row = kxTableRow(qk->mCORRECT_EVIDENCE_FORCE_THRUST, mRowIndex)) alternative = row->altEvidenceID;
        }
    }
    const u32 cursor = record->getCursor();
    s32 best = -1;
    u32 bestSteps = 0;
    for (u32 i = 0; i < count; ++i) {
        const u32 entry = u32(record->getItemAt(s32(i)).mId);
        if (entry != id && !(withAlternative && alternative != 0 && entry == alternative)) continue;
        const u32 forward = forwardSteps(cursor, i, count);
        const u32 steps = forward <= count - forward ? forward : count - forward;
        if (best < 0 || (withAlternative && steps < bestSteps)) {
            best = s32(i);
            bestSteps = steps;
        }
        if (!withAlternative) break;
    }
    if (best < 0) return false;
    const u32 forward = forwardSteps(cursor, u32(best), count);
    mListDirKnown = 1;
    mListForward = forward <= count - forward ? 1 : 0;
    return true;
}

namespace {

// The evidence choice of a row of the statement's present table or of a
// forced presentation: the final id when held, else the earlier form.
struct Choice {
    bool mChosen = false;
    u8 mId = 0;
    u8 mFinal = 0;
    u8 mRow = kNoUpdateRow;
};

template <class Row>
Choice chooseHeld(sAutoPlay& autoPlay, const Row& row, u32 finalId, u32 earlierId, bool alternative) {
    if (autoPlay.findEvidence(finalId, row.evidenceType, alternative)) return {true, u8(finalId), 1, kNoUpdateRow};
    if (autoPlay.findEvidence(earlierId, row.evidenceType, false)) return {true, u8(earlierId), 0, sAutoPlay::toByte(row.updateTableIndex)};
    return {};
}

}  // namespace

bool sAutoPlay::chooseEvidence(u32 kind, u32 label) {
    if (mEvidenceId != 0 && mPresentReady != 0) return true;
    const sScenario* manager = sScenario::getCurrent();
    if (manager == nullptr) return true;
    const cStoryScene scene = currentScene(*manager);
    const sAppTable* tables = liveTables(*this);
    Choice choice;
    auto apply = [&](const Choice& c) {
        mEvidenceId = c.mId;
        mEvidenceFinal = c.mFinal;
        mEvidenceRow = c.mRow;
    };
    // Called every frame: the cancel is paced like any press.
    auto giveUp = [&]() {
        if (mWait < 0.0f) pressButton(BUTTON_CANCEL, true);
        return false;
    };
    if (kind == 1) {
        auto fromPresentTable = [&](const auto* table, bool vx) -> bool {
            s32 index = statementRow(table, scene, label);
            if (index < 0) return giveUp();
            if (vx && index == 105) index = 106;
            const auto* row = kxTableRow(table, u32(index));
            if (row == nullptr) return giveUp();
            mRowIndex = u32(index);
            if (vx && index == 111 && findEvidence(74, row->evidenceType, false)) {
                choice = {true, 74, 1, kNoUpdateRow};
            } else if (!vx && index == 52) {
                for (u32 id : {42u, 41u, 40u}) {
                    if (findEvidence(id, row->evidenceType, false)) {
                        choice = {true, u8(id), 0, toByte(row->updateTableIndex)};
                        break;
                    }
                }
                if (!choice.mChosen) return true;
            } else if (!vx && index == 15) {
                if (findEvidence(18, row->evidenceType, false)) choice = {true, 18, 1, kNoUpdateRow};
                else if (findEvidence(15, row->evidenceType, false)) choice = {true, 15, 1, kNoUpdateRow};
                else if (findEvidence(17, row->evidenceType, false)) choice = {true, 17, 0, toByte(row->updateTableIndex)};
            } else if (!vx && index == 155 && flagIs(4, 229)) {
                if (findEvidence(117, row->evidenceType, false)) choice = {true, 117, 0, 28};
                else if (findEvidence(118, row->evidenceType, false)) choice = {true, 118, 0, 28};
            } else {
                choice = chooseHeld(*this, *row, row->evidenceId, row->preEvidenceId, false);
            }
            if (!choice.mChosen) return giveUp();
            apply(choice);
            return true;
        };
        if (const auto* vx = kxCast<nVX::sAppTable>(tables)) return fromPresentTable(vx->mEXAM_AND_JUROR_PRESENT, true);
        if (const auto* qk = kxCast<nQK::sAppTable>(tables)) return fromPresentTable(qk->mEXAM_AND_JUROR_PRESENT, false);
        // No table set: nothing to answer with.
        return false;
    }
    if (kind == 0) {
        mEvidenceFinal = 0;
        auto fromForcedTable = [&](const auto* table, bool vx) -> bool {
            for (s32 index = statementRow(table, scene, label); index >= 0;
                 index = statementRow(table, scene, label, index + 1)) {
                const auto& row = table->list[index];
                mRowIndex = u32(index);
                u32 wanted = row.evidenceID;
                if (vx && index == 45 && !flagIs(5, 222)) wanted = 120;
                if (vx && index == 40 && !flagIs(5, 209)) wanted = 123;
                const bool directly = vx ? row.evidenceType == 2 : index == 12 && !flagIs(2, 97);
                if (directly) {
                    mEvidenceId = toByte(vx ? wanted : 57);
                    mListDirKnown = 1;
                    mEvidenceFinal = 1;
                    mEvidenceRow = kNoUpdateRow;
                    return true;
                }
                if (!vx && index == 44 && flagIs(5, 186) && findEvidence(180, row.evidenceType, false)) {
                    apply({true, 180, 0, 36});
                    return true;
                }
                choice = chooseHeld(*this, row, wanted, row.preEvidenceID, row.altEvidenceID != 0);
                if (choice.mChosen) {
                    apply(choice);
                    return true;
                }
                if (!vx) return true;
            }
            return true;
        };
        if (const auto* vx = kxCast<nVX::sAppTable>(tables)) return fromForcedTable(vx->mCORRECT_EVIDENCE_FORCE_THRUST, true);
        if (const auto* qk = kxCast<nQK::sAppTable>(tables)) return fromForcedTable(qk->mCORRECT_EVIDENCE_FORCE_THRUST, false);
    }
    if (kind == 2) return chooseDetectiveEvidence();
    return true;
}

void sAutoPlay::scrollCourtRecord(bool needPresentTest, f32 rearm) {
    const uCourtRecordGUI* record = courtRecord();
    if (record == nullptr || mWait >= 0.0f || mPresentReady != 0 || mListDirKnown == 0) return;
    if (needPresentTest && record->canPresent()) return;
    pressButton(mListForward != 0 ? BUTTON_LIST_FORWARD : BUTTON_LIST_BACK, false);
    mWait = rearm;
}

void sAutoPlay::selectAndPresent(bool detailShowsId, u32 altId) {
    uCourtRecordGUI* record = courtRecord();
    uSubPanelCtrlGUI* panel = subPanel();
    if (record == nullptr || panel == nullptr) return;
    if (record->getViewMode() != 1) {
        u32 selected = u32(record->getSelectedItem().mId);
        const bool vx = isVX();
        if (detailShowsId) selected = record->mDetail.getShownId();
        if (altId != 0 && selected == altId) {
            selected = mEvidenceId;
            mEvidenceFinal = 1;
        }
        // QK: entry 18 is evidence 15 in its final form; 17 its earlier one.
        if (!vx && mEvidenceId == 15 && selected == 18) {
            selected = 15;
            mEvidenceFinal = 1;
        }
        const bool earlierOf15 = !vx && mEvidenceId == 15 && selected == 17;
        if (mEvidenceId != 0 && selected == mEvidenceId && mEvidenceFinal != 0) {
            *selectedWord(*panel) |= uSubPanelCtrlGUI::EVENT_SELECTED;
            mPresentReady = 1;
        } else if (mEvidenceId != 0 && ((selected == mEvidenceId && mEvidenceFinal == 0) || earlierOf15)) {
            if (mWait < 0.0f) pressButton(BUTTON_DETAIL, true);
        }
    }
    if (mPresentReady != 0 && mEvidenceFinal != 0 && mWait < 0.0f) {
        pressButton(BUTTON_PRESENT, true);
        mEvidenceId = 0;
    }
}

// ---- Choices ----

void sAutoPlay::stepChoice() {
    sScenario* manager = sScenario::getCurrent();
    if (manager == nullptr || mWait >= 0.0f || closeCourtRecord() || autoMode() != 2) return;
    const bool vx = isVX();
    if (vx && isScene(*manager, 4, 302, 3)) {
        const uSubPanelCtrlGUI* panel = subPanel();
        if (panel != nullptr && panel->getChoiceStatus() == 0) {
            pressButton(6, true);
            return;
        }
    }
    const cStoryScene scene = currentScene(*manager);
    const u32 first = manager->mFirstChoiceId;
    s32 correct = -1;
    auto matches = [&](const auto& row) { return row.firstChoiceId == first; };
    const sAppTable* tables = liveTables(*this);
    if (const auto* set = kxCast<nVX::sAppTable>(tables)) {
        const s32 index = kxFindStoryRow(set->mCORRECT_CHOICE, scene, matches);
        if (index < 0) return;
        correct = set->mCORRECT_CHOICE->list[index].correctChoiceNo;
        if (index == 45 && !flagIs(5, 222)) correct -= 1;
        if (index == 41 && !flagIs(5, 209)) correct += 1;
    } else if (const auto* qkSet = kxCast<nQK::sAppTable>(tables)) {
        s32 index = kxFindStoryRow(qkSet->mCORRECT_CHOICE, scene, matches);
        if (index < 0) return;
        if (first == 13 && flagIs(1, 0)) index += flagIs(1, 1) ? 2 : 1;
        const auto* row = kxTableRow(qkSet->mCORRECT_CHOICE, u32(index));
        if (row == nullptr) return;
        correct = row->correctChoiceNo;
        if (first == 49 && !flagIs(2, 97)) correct += 1;
        if (first == 73 && flagIs(3, 82)) correct += 1;
    } else {
        return;
    }
    const s32* current = manager->getChoiceTable();
    if (current == nullptr) return;
    const u32 button = *current == correct ? BUTTON_DECIDE : correct < *current ? BUTTON_UP : BUTTON_DOWN;
    pressButton(button, true);
}

// ---- The multi-witness and jury panels ----

namespace {

template <class T>
T* panelAs(u32 ref) {
    uSubPanelCtrlGUI* panel = subPanel();
    return panel != nullptr ? kxCast<T>(panel->mUnitRef[ref].get()) : nullptr;
}

}  // namespace

// The cursor goes to the row's witness one slot a step; at rest there, the
// pursue panel it brings in takes the press.
void sAutoPlay::pursueWitness(const uSubPanelExamMultiGUI& multi, u32 witness) {
    if (multi.isCursorMoving()) return;
    const u32 cursor = u32(multi.getCursorPos());
    if (cursor != witness) {
        pressButton(cursor < witness ? uSubPanelExamMultiGUI::BUTTON_RIGHT : uSubPanelExamMultiGUI::BUTTON_LEFT, false);
        mPageTimer = mStepWait;
        return;
    }
    const uSubPanelCtrlGUI* panel = subPanel();
    const uSubPanelPursueGUI* pursue = panel != nullptr ? panel->getPursueGUI() : nullptr;
    if (pursue != nullptr && pursue->mState == uSubPanelPursueGUI::STATE_OFFERED) {
        pressButton(uSubPanelPursueGUI::PRESS_BUTTON, false);
        mPageTimer = mStepWait;
    }
}

bool sAutoPlay::stepExamChoice() {
    if (!mActive) return true;
    if (mPageTimer >= 0.0f) return false;
    const uSubPanelExamMultiGUI* multi = panelAs<uSubPanelExamMultiGUI>(uSubPanelCtrlGUI::UNIT_EXAM_MULTI);
    const sScenario* manager = sScenario::getCurrent();
    if (multi == nullptr || manager == nullptr) return true;
    const u8 automode = autoMode();
    if (automode == 1) {
        if (u32(multi->getCursorPos()) == mChoiceTarget) pressButton(BUTTON_DECIDE, false);
        return true;
    }
    if (automode != 2) return true;
    bool own = multi->mMarkActive;
    bool marker = !multi->isCursorOff();
    u32 designated = u32(multi->mMarkIndex);
    if (isVX()) {
        const uCourtRecordGUI* record = courtRecord();
        const bool statusB1 = manager->isStatusB01();
        if (isScene(*manager, 0, 13, 1)) {
            if (statusB1 && record != nullptr && record->mPendingOpen != 0 && !record->canPresent()) return false;
            if (!statusB1) marker = false;
        }
        if (isScene(*manager, 4, 303, 2) && marker && !flagIs(5, 9)) {
            designated = 1;
            own = true;
        }
    }
    if (!marker) {
        pressButton(BUTTON_DECIDE, false);
        return true;
    }
    const u32 target = own ? designated : mChoiceTarget;
    const u32 cursor = u32(multi->getCursorPos());
    if (cursor == target) {
        pressButton(BUTTON_DECIDE, false);
        if (own) mPageTimer = mStepWait;
    } else {
        pressButton(cursor < target ? BUTTON_LIST_FORWARD : BUTTON_LIST_BACK, false);
        mPageTimer = mStepWait;
    }
    return true;
}

namespace {

template <class Rows>
void jurorRows(sAutoPlay& ap, const typename Rows::Set& set, const sScenario& manager, const uSubPanelBattleGUI& jury) {
    const cStoryScene scene = currentScene(manager);
    const sAppFlag* flags = sAppFlag::getInstance();
    const auto* pit = set.mJUROR_PIT;
    for (s32 index = statementRow(pit, scene, ap.mStatementLabel); index >= 0;
         index = statementRow(pit, scene, ap.mStatementLabel, index + 1)) {
        const auto& row = pit->list[index];
        if (!Rows::pitNeeded(row) || !Rows::pitHolds(flags, row, true)) continue;
        const u32 juror = u32(jury.getCursorPos());
        if (ap.mWait < 0.0f) {
            const u32 button = juror == row.jurorPos  ? sAutoPlay::BUTTON_PRESENT
                               : juror < row.jurorPos ? sAutoPlay::BUTTON_LIST_FORWARD
                                                      : sAutoPlay::BUTTON_LIST_BACK;
            ap.pressButton(button, true);
        }
        return;
    }
    if (ap.mWait < 0.0f) ap.pressButton(sAutoPlay::BUTTON_CANCEL, true);
}

}  // namespace

void sAutoPlay::stepJurorPick() {
    const sScenario* manager = sScenario::getCurrent();
    const uSubPanelBattleGUI* jury = panelAs<uSubPanelBattleGUI>(uSubPanelCtrlGUI::UNIT_BATTLE);
    if (autoMode() != 2 || manager == nullptr || jury == nullptr) return;
    const sAppTable* tables = liveTables(*this);
    if (const auto* vx = kxCast<nVX::sAppTable>(tables)) jurorRows<VXRows>(*this, *vx, *manager, *jury);
    else if (const auto* qk = kxCast<nQK::sAppTable>(tables)) jurorRows<QKRows>(*this, *qk, *manager, *jury);
}

// ---- Testimony ----

namespace {

const uSubPanelExamMultiGUI* shownMultiWitnessPanel() {
    const auto* multi = panelAs<uSubPanelExamMultiGUI>(uSubPanelCtrlGUI::UNIT_EXAM_MULTI);
    return multi != nullptr && multi->isShown() ? multi : nullptr;
}

template <class Rows>
void testimonyRows(sAutoPlay& ap, const typename Rows::Set& set, const sScenario& manager, bool vx) {
    const cStoryScene scene = currentScene(manager);
    const sAppFlag* flags = sAppFlag::getInstance();
    const auto* exam = set.mEXAM_AND_JUROR;
    for (s32 index = statementRow(exam, scene, ap.mStatementLabel); index >= 0;
         index = statementRow(exam, scene, ap.mStatementLabel, index + 1)) {
        u32 use = u32(index);
        if (vx && isScene(manager, 3, 106, 1) && ap.mStatementLabel == 12 && flagIs(exam->list[index].flagType, 122)) {
            ++use;
        }
        const auto* row = kxTableRow(exam, use);
        if (row == nullptr) continue;
        const bool ready = ap.mPageTimer < 0.0f;
        if (vx && use == 158) {
            if ((kxRowConditionHoldsOrUntyped(flags, *row) || !flagIs(5, 9)) && ready) pressHeld(sAutoPlay::BUTTON_PRESS, kTestimonyHold);
            continue;
        }
        // A multi-witness statement's row names the witness to press.
        const uSubPanelExamMultiGUI* multi = shownMultiWitnessPanel();
        if (Rows::pressNeeded(*row) && kxRowConditionHoldsOrUntyped(flags, *row) && row->cursorPos != 0 && multi != nullptr) {
            if (ready) ap.pursueWitness(*multi, row->cursorPos);
            continue;
        }
        if (Rows::pressNeeded(*row) && kxRowConditionHoldsOrUntyped(flags, *row) && ready) {
            pressHeld(sAutoPlay::BUTTON_PRESS, kTestimonyHold);
            continue;
        }
        const auto* present = kxTableRow(set.mEXAM_AND_JUROR_PRESENT, use);
        if (present != nullptr && Rows::presentNeeded(*present) && kxRowConditionHoldsOrUntyped(flags, *present)) {
            if (ready) pressHeld(sAutoPlay::BUTTON_PRESENT_HERE, kTestimonyHold);
            ap.mListDirKnown = 0;
        } else if (ready) {
            pressHeld(sAutoPlay::BUTTON_DECIDE, kTestimonyHold);
            ap.mPageTimer = ap.mPageAdvanceDelay;
        }
    }
}

template <class Rows>
void juryRows(sAutoPlay& ap, const typename Rows::Set& set, const sScenario& manager, bool vx) {
    const cStoryScene scene = currentScene(manager);
    const sAppFlag* flags = sAppFlag::getInstance();
    const auto* exam = set.mEXAM_AND_JUROR;
    if (ap.mPageTimer >= 0.0f) return;
    for (s32 index = statementRow(exam, scene, ap.mStatementLabel); index >= 0;
         index = statementRow(exam, scene, ap.mStatementLabel, index + 1)) {
        const auto& row = exam->list[index];
        if (Rows::pressNeeded(row) && kxRowConditionHoldsOrUntyped(flags, row)) {
            pressHeld(sAutoPlay::BUTTON_PRESS, kTestimonyHold);
            return;
        }
        bool presentNeeded = false;
        if constexpr (requires { row.isPresentNeeded; }) {
            presentNeeded = vx && row.isPresentNeeded != 0 && kxRowConditionHoldsOrUntyped(flags, row);
        }
        if (!vx) {
            const auto* present = kxTableRow(set.mEXAM_AND_JUROR_PRESENT, u32(index));
            presentNeeded = present != nullptr && Rows::presentNeeded(*present) && kxRowConditionHoldsOrUntyped(flags, *present);
        }
        if (presentNeeded) {
            pressHeld(sAutoPlay::BUTTON_PRESENT_HERE, kTestimonyHold);
            return;
        }
        const auto* pit = kxTableRow(set.mJUROR_PIT, u32(index));
        if (pit != nullptr && Rows::pitNeeded(*pit) && Rows::pitHolds(flags, *pit, false)) {
            pressHeld(sAutoPlay::BUTTON_PRESENT, kTestimonyHold);
            return;
        }
        pressHeld(sAutoPlay::BUTTON_DECIDE, kTestimonyHold);
        ap.mPageTimer = ap.mPageAdvanceDelay;
        return;
    }
}

}  // namespace

void sAutoPlay::stepTestimony() {
    const sScenario* manager = sScenario::getCurrent();
    if (!mActive || autoMode() != 2 || manager == nullptr) return;
    const sAppTable* tables = liveTables(*this);
    if (const auto* vx = kxCast<nVX::sAppTable>(tables)) testimonyRows<VXRows>(*this, *vx, *manager, true);
    else if (const auto* qk = kxCast<nQK::sAppTable>(tables)) testimonyRows<QKRows>(*this, *qk, *manager, false);
}

void sAutoPlay::stepJuryTestimony() {
    const sScenario* manager = sScenario::getCurrent();
    if (!mActive || autoMode() != 2 || manager == nullptr) return;
    const sAppTable* tables = liveTables(*this);
    if (const auto* vx = kxCast<nVX::sAppTable>(tables)) juryRows<VXRows>(*this, *vx, *manager, true);
    else if (const auto* qk = kxCast<nQK::sAppTable>(tables)) juryRows<QKRows>(*this, *qk, *manager, false);
}

// ---- Presenting ----

namespace {

// A present row of the statement whose flag reads otherwise than its check:
// the statement is not to be presented at now.
template <class Table>
bool statementRefused(const Table* table, const cStoryScene& scene, u32 label) {
    const sAppFlag* flags = sAppFlag::getInstance();
    for (s32 index = statementRow(table, scene, label); index >= 0; index = statementRow(table, scene, label, index + 1)) {
        if (!kxRowConditionHolds(flags, table->list[index])) return true;
    }
    return false;
}

}  // namespace

void sAutoPlay::stepExamPresent() {
    const sScenario* manager = sScenario::getCurrent();
    if (autoMode() != 2 || manager == nullptr) return;
    scrollCourtRecord(true, mStepWait);
    if (!chooseEvidence(1, mStatementLabel)) return;
    const cStoryScene scene = currentScene(*manager);
    const sAppTable* tables = liveTables(*this);
    const auto* vx = kxCast<nVX::sAppTable>(tables);
    const auto* qk = kxCast<nQK::sAppTable>(tables);
    const bool refused = vx != nullptr ? statementRefused(vx->mEXAM_AND_JUROR_PRESENT, scene, mStatementLabel)
                                       : qk != nullptr && statementRefused(qk->mEXAM_AND_JUROR_PRESENT, scene, mStatementLabel);
    if (refused || (vx != nullptr && mEvidenceId == 46 && !flagIs(3, 33))) {
        if (mWait < 0.0f) pressButton(BUTTON_CANCEL, true);
        return;
    }
    const bool presenting = mPresentReady != 0 && mEvidenceFinal != 0 && mWait < 0.0f;
    selectAndPresent(false, 0);
    if (!presenting) return;
    if (vx != nullptr && mRowIndex == 3) setGameFlag(1, 15);
    if (qk != nullptr && mRowIndex == 4) setGameFlag(1, 18);
    if (qk != nullptr) mListDirKnown = 0;
}

void sAutoPlay::stepForcedPresent(u32 label) {
    uCourtRecordGUI* record = courtRecord();
    if (autoMode() != 2 || record == nullptr) return;
    if (record->getState() == 0) {
        if (mWait < 0.0f) pressButton(BUTTON_PRESS, true);
        return;
    }
    const uSubPanelCtrlGUI* panel = subPanel();
    scrollCourtRecord(false, panel != nullptr && panel->mState == 18 ? 2.0f * mStepWait : mStepWait);
    chooseEvidence(0, label);
    const sAppTable* tables = liveTables(*this);
    bool detailShowsId = false;
    u32 alternative = 0;
    if (const auto* vx = kxCast<nVX::sAppTable>(tables)) {
        if (const auto* row = kxTableRow(vx->mCORRECT_EVIDENCE_FORCE_THRUST, mRowIndex)) {
            detailShowsId = row->evidenceType == 2;
            alternative = row->altEvidenceID;
        }
    } else if (const auto* qk = kxCast<nQK::sAppTable>(tables)) {
        if (const auto* row = kxTableRow(qk->mCORRECT_EVIDENCE_FORCE_THRUST, mRowIndex)) alternative = row->altEvidenceID;
    }
    const bool presenting = mPresentReady != 0 && mEvidenceFinal != 0 && mWait < 0.0f;
    selectAndPresent(detailShowsId, alternative);
    if (presenting) mListDirKnown = 0;
}

bool sAutoPlay::closeCourtRecord() {
    const uCourtRecordGUI* record = courtRecord();
    if (record == nullptr || (record->getState() == 0 && record->mPresentMode == 0)) return false;
    if (mPageTimer < 0.0f) pressButton(BUTTON_CANCEL, true);
    return true;
}

void sAutoPlay::closeCourtRecordForMenu() {
    const uSubPanelCtrlGUI* panel = subPanel();
    if (!mActive || panel == nullptr || panel->mState != 11) return;
    if (autoMode() >= 2 && mPageTimer < 0.0f) {
        pressButton(BUTTON_CANCEL, true);
        mTargetReady = 0;
    }
}
