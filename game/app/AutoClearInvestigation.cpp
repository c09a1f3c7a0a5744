// Auto clear in investigations: the detective menu steered to the action the
// place still needs most, the spots examined with the investigation pointer
// and the destination picked on the move screen, from both sets' detective
// walkthrough tables. The VX rows take their conditions from the action
// table row they name; the QK rows carry their own.
#include "game/app/sAutoPlay.h"

#include "app/unit/cUnitRef.h"
#include "game/app/cAppMainLink.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/app/sOption.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/investigation/uInvestigationGUIs.h"
#include "game/gui/investigation/uSubPanelDetectiveTopGUI.h"
#include "game/scenario/sScenario.h"
#include "game/table/StoryRows.h"
#include "game/table/VXCaseTables.h"
#include "game/table/sAppTable.h"

namespace {

constexpr f32 kMenuItemWait = 2.0f;
enum : u32 { ITEM_INVESTIGATE = 0, ITEM_TALK = 1, ITEM_MOVE = 2, ITEM_PRESENT = 3 };

const sAppTable* tablesOf(const sAutoPlay& autoPlay) {
    if (autoPlay.mpTables != nullptr) return autoPlay.mpTables;
    const cAppMainLink* main = cAppMainLink::getInstance();
    return main != nullptr ? main->getAppTable() : nullptr;
}

u8 mode() {
    const sOption* option = sOption::getInstance();
    return option != nullptr ? option->mAutoMode : 0;
}

bool flagSet(u32 type, u32 number) { return kxFlagReadsAs(sAppFlag::getInstance(), type, number, 1); }

cStoryScene sceneOf(const sScenario& manager) { return {manager.mScenarioNo, manager.mChapterNo, manager.mSceneNo}; }

uSubPanelDetectiveTopGUI* detectiveMenu() {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* panel = gui != nullptr ? gui->peekSubPanelCtrlGUI() : nullptr;
    if (panel == nullptr || !panel->isKindOf(&uSubPanelCtrlGUI::DTI)) return nullptr;
    cUnit* menu = static_cast<uSubPanelCtrlGUI*>(panel)->mUnitRef[uSubPanelCtrlGUI::UNIT_DETECTIVE_TOP].get();
    return kxCast<uSubPanelDetectiveTopGUI>(menu);
}

uSubPanelTopicGUI* topicPanel() {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* panel = gui != nullptr ? gui->peekSubPanelCtrlGUI() : nullptr;
    if (panel == nullptr || !panel->isKindOf(&uSubPanelCtrlGUI::DTI)) return nullptr;
    cUnit* topic = static_cast<uSubPanelCtrlGUI*>(panel)->mUnitRef[uSubPanelCtrlGUI::UNIT_TOPIC].get();
    return kxCast<uSubPanelTopicGUI>(topic);
}

// QK scenario 3, chapter 202, scene 10 talks without auto clear's help.
bool talkLeftToPlayer(const sScenario& manager, bool qk) {
    return qk && manager.mScenarioNo == 3 && manager.mChapterNo == 202 && manager.mSceneNo == 10;
}

bool menuItemEnabled(u32 item) {
    const uSubPanelDetectiveTopGUI* menu = detectiveMenu();
    return menu != nullptr && menu->isItemEnabled(item);
}

template <class Table>
bool atPlace(const Table* table, u32 index, const cStoryScene& scene, u32 place) {
    return kxIsRowOfScene(table->list[index], scene) && table->list[index].bgId == place;
}

// The first examination spot of the scene and place still to be examined,
// or -1. QK rows 34 and 37 count as done once their flags are set.
s32 pendingInvestRow(const sAppTable* tables, const cStoryScene& scene, u32 place) {
    const sAppFlag* flags = sAppFlag::getInstance();
    if (const auto* vx = kxCast<nVX::sAppTable>(tables)) {
        const auto* table = vx->mDETECTIVE_INVEST;
        for (u32 i = 0; table != nullptr && i < table->ROW_COUNT; ++i) {
            if (atPlace(table, i, scene, place) && nVX::isActionPending(*vx, flags, table->list[i].tableIndex)) return s32(i);
        }
    } else if (const auto* qk = kxCast<nQK::sAppTable>(tables)) {
        const auto* table = qk->mDETECTIVE_INVEST;
        for (u32 i = 0; table != nullptr && i < table->ROW_COUNT; ++i) {
            if (!atPlace(table, i, scene, place) || table->list[i].isNeeded == 0) continue;
            if ((i == 34 && flagSet(2, 142)) || (i == 37 && flagSet(2, 158))) continue;
            if (kxRowConditionHolds(flags, table->list[i])) return s32(i);
        }
    }
    return -1;
}

// What a talk row that gives the topic list its target asks: the step
// gives up with button 1 (dividing the talk need for two QK rows), another
// row's topic stands for it, or its topic is one earlier.
struct cTopicRowRule {
    bool mBlocked = false;
    bool mTalkTurn = false;
    s32 mRow = -1;
    s32 mTopicShift = 0;
};

cTopicRowRule topicRowRule(const sScenario& manager, bool vx, u32 row, u32 topicCount) {
    cTopicRowRule rule;
    rule.mRow = s32(row);
    auto need = [&](bool holds, bool talkTurn = false) {
        rule.mBlocked = !holds;
        rule.mTalkTurn = !holds && talkTurn;
    };
    const u32 scenario = manager.mScenarioNo;
    if (vx) {
        if (row == 90 || row == 91) need(flagSet(5, 56) && flagSet(5, 57));
        return rule;
    }
    if (row == 49 && scenario == 2 && !flagSet(3, 50)) rule.mRow = 50;
    if (row == 32 || row == 33) need(flagSet(2, 134) && flagSet(2, 137));
    if (row == 83) need(flagSet(3, 139), true);
    if (row >= 161 && row <= 163 && scenario == 3) need(flagSet(4, 208));
    if (row == 181 && scenario == 4) need(flagSet(5, 106), true);
    if ((row == 164 || row == 165) && topicCount == 2) rule.mTopicShift = -1;
    return rule;
}

}  // namespace

// ---- Need counters ----

void sAutoPlay::consumeNeedTurn(u8& need, u8& done) {
    if (need > 10 && need % 10 != 0) {
        need = u8(need / 10);
        done = 0;
    } else {
        need = 0;
        done = 1;
    }
}

void sAutoPlay::consumeNeedDigit(u8& need, u8& done) {
    need = u8(need / 10);
    if (need == 0) done = 1;
}

void sAutoPlay::loadDetectiveNeeds() {
    const sScenario* manager = sScenario::getCurrent();
    if (!mActive || manager == nullptr) return;
    const cStoryScene scene = sceneOf(*manager);
    const u32 place = manager->mPlaceId;
    auto load = [&](const auto* table) {
        const auto* row = kxStoryRow(table, scene, [&](const auto& r) { return r.bgId == place; });
        if (row != nullptr) {
            mInvestNeed = row->isInvestNeeded;
            mTalkNeed = row->isTalkNeeded;
            mMoveNeed = row->isMoveNeeded;
            mPresentNeed = row->isThrustNeeded;
            mInvestDone = mTalkDone = mMoveDone = mPresentDone = 0;
        } else {
            mInvestNeed = mTalkNeed = mMoveNeed = mPresentNeed = 0;
            mInvestDone = mTalkDone = mPresentDone = 1;
            mMoveDone = 0;
        }
    };
    const sAppTable* tables = tablesOf(*this);
    if (const auto* vx = kxCast<nVX::sAppTable>(tables)) load(vx->mDETECTIVE_NECESSARY_ACTION);
    else if (const auto* qk = kxCast<nQK::sAppTable>(tables)) load(qk->mDETECTIVE_NECESSARY_ACTION);
    else load(static_cast<const nQK::APP_TABLE_DETECTIVE_NECESSARY_ACTION*>(nullptr));
    mLastPlace = place;
}

void sAutoPlay::chooseDetectiveAction() {
    const u8 needs[4] = {mInvestNeed, mTalkNeed, mMoveNeed, mPresentNeed};
    mAction = 0;
    for (u32 i = 1; i < 4; ++i) {
        if (needs[i] > needs[mAction]) mAction = i;
    }
}

// ---- The detective menu ----

void sAutoPlay::steerMenu(u32 item, f32 decideWait) {
    uSubPanelDetectiveTopGUI* menu = detectiveMenu();
    if (menu == nullptr) return;
    const u32 cursor = menu->getCursor();
    if (cursor == item) {
        pressButton(BUTTON_DECIDE, false);
        mMenuItem = item;
        mWait = decideWait;
        if (item == ITEM_PRESENT) mPresentReady = 0;
        if (item == ITEM_INVESTIGATE) mTargetReady = 0;
        return;
    }
    // The ring's short way, from 0 to 3 and from 3 to 0 across the join.
    bool forward = cursor < item;
    if ((cursor == 0 && item == 3) || (cursor == 3 && item == 0)) forward = !forward;
    forward ? menu->selectNext() : menu->selectPrevious();
    mWait = mStepWait;
}

// An action not done whose item is enabled is steered to; any other is done.
void sAutoPlay::steerOrFinish(u32 item, u8& done, u8& need) {
    if (done == 0 && menuItemEnabled(item)) {
        steerMenu(item, kMenuItemWait);
    } else {
        done = 1;
        need = 0;
    }
}

void sAutoPlay::stepDetectiveMenu() {
    const sScenario* manager = sScenario::getCurrent();
    if (!mActive || manager == nullptr || closeCourtRecord() || mode() < 2 || mWait >= 0.0f) return;
    const cStoryScene scene = sceneOf(*manager);
    const u32 place = manager->mPlaceId;
    const sAppTable* tables = tablesOf(*this);
    const bool vx = kxCast<nVX::sAppTable>(tables) != nullptr;
    auto scan = [&](const auto* table, auto lastMoveDestination) {
        for (u32 i = 0; table != nullptr && i < table->ROW_COUNT; ++i) {
            const auto& row = table->list[i];
            if (!kxIsRowOfScene(row, scene)) continue;
            if (row.bgId == place) {
                if (mLastPlace == 0 || mLastPlace != place || mSceneChanged != 0) {
                    mInvestNeed = row.isInvestNeeded;
                    mTalkNeed = row.isTalkNeeded;
                    mMoveNeed = row.isMoveNeeded;
                    mPresentNeed = row.isThrustNeeded;
                    mLastPlace = place;
                    mSceneChanged = 0;
                }
                chooseDetectiveAction();
                switch (mAction) {
                    case ITEM_INVESTIGATE: stepInvestigateItem(); break;
                    case ITEM_TALK: stepTalkItem(); break;
                    case ITEM_MOVE: stepMoveItem(); break;
                    default: stepPresentItem(); break;
                }
                return;
            }
            if (i + 1 >= table->ROW_COUNT) return;
            mDestination = 0;
            if (!kxIsRowOfScene(table->list[i + 1], scene)) mLeaveScene = 1;
            const bool moveOnly = row.isInvestNeeded == 0 && row.isTalkNeeded == 0 && row.isMoveNeeded == 1 &&
                                  row.isThrustNeeded == 0;
            if (moveOnly) mDestination = lastMoveDestination();
            steerMenu(ITEM_MOVE, mStepWait);
            return;
        }
    };
    const sAppFlag* flags = sAppFlag::getInstance();
    if (vx) {
        const auto* set = kxCast<nVX::sAppTable>(tables);
        scan(set->mDETECTIVE_NECESSARY_ACTION, [&]() -> u8 {
            u8 destination = 0;
            const auto* moves = set->mDETECTIVE_MOVE;
            for (u32 i = 0; moves != nullptr && i < moves->ROW_COUNT; ++i) {
                if (kxIsRowOfScene(moves->list[i], scene)) destination = moves->list[i].destinationId;
            }
            return destination;
        });
    } else if (const auto* set = kxCast<nQK::sAppTable>(tables)) {
        scan(set->mDETECTIVE_NECESSARY_ACTION, [&]() -> u8 {
            const auto* row = kxStoryRow(set->mDETECTIVE_MOVE, scene,
                                         [&](const auto& r) { return kxRowConditionHoldsOrUntyped(flags, r); });
            return row != nullptr ? row->destinationId : 0;
        });
    }
}

void sAutoPlay::stepInvestigateItem() {
    const sScenario* manager = sScenario::getCurrent();
    if (manager == nullptr) return;
    const cStoryScene scene = sceneOf(*manager);
    const u32 place = manager->mPlaceId;
    const sAppTable* tables = tablesOf(*this);
    if (mode() == 2) {
        if (kxCast<nVX::sAppTable>(tables) != nullptr) {
            if (pendingInvestRow(tables, scene, place) < 0) consumeNeedDigit(mInvestNeed, mInvestDone);
        } else if (kxCast<nQK::sAppTable>(tables) != nullptr) {
            if (place == 29 && flagSet(3, 47) && !flagSet(3, 137)) {
                mInvestNeed = u8(mInvestNeed / 10);
                mInvestDone = 0;
                return;
            }
            if (manager->mChapterNo == 201 && manager->mSceneNo == 0 && !flagSet(3, 193)) {
                mInvestNeed = 0;
                mInvestDone = 1;
                return;
            }
            if (pendingInvestRow(tables, scene, place) < 0) consumeNeedTurn(mInvestNeed, mInvestDone);
        }
    }
    steerOrFinish(ITEM_INVESTIGATE, mInvestDone, mInvestNeed);
}

void sAutoPlay::stepTalkItem() {
    const sScenario* manager = sScenario::getCurrent();
    if (manager == nullptr) return;
    const cStoryScene scene = sceneOf(*manager);
    const u32 place = manager->mPlaceId;
    const sAppTable* tables = tablesOf(*this);
    const sAppFlag* flags = sAppFlag::getInstance();
    const bool qkSet = kxCast<nQK::sAppTable>(tables) != nullptr;
    if (menuItemEnabled(ITEM_TALK) && mode() == 2 && !talkLeftToPlayer(*manager, qkSet)) {
        if (uSubPanelTopicGUI* topics = topicPanel()) {
            topics->buildList();
            if (topics->allTopicsHeard() && mWait < 0.0f) {
                pressButton(BUTTON_CANCEL, true);
                consumeTalkTurn();
                return;
            }
        }
        bool pending = false;
        if (const auto* vx = kxCast<nVX::sAppTable>(tables)) {
            const auto* talk = vx->mDETECTIVE_TALK;
            for (u32 i = 0; talk != nullptr && i < talk->ROW_COUNT && !pending; ++i) {
                if (!atPlace(talk, i, scene, place)) continue;
                if (i == 144 && !flagSet(5, 190)) consumeNeedDigit(mTalkNeed, mTalkDone);
                pending = nVX::isActionPending(*vx, flags, talk->list[i].tableIndex);
            }
            if (!pending) consumeNeedDigit(mTalkNeed, mTalkDone);
        } else if (const auto* qk = kxCast<nQK::sAppTable>(tables)) {
            const auto* talk = qk->mDETECTIVE_TALK;
            for (u32 i = 0; talk != nullptr && i < talk->ROW_COUNT && !pending; ++i) {
                pending = atPlace(talk, i, scene, place) && talk->list[i].isNeeded != 0 &&
                          kxRowConditionHolds(flags, talk->list[i]);
            }
            if (!pending) consumeNeedTurn(mTalkNeed, mTalkDone);
        }
    }
    steerOrFinish(ITEM_TALK, mTalkDone, mTalkNeed);
}

// A talk turn: a single digit ends the talk only once the presentation is
// done or needs no more than the talk.
void sAutoPlay::consumeTalkTurn() {
    if (mTalkNeed > 10 && mTalkNeed % 10 != 0) {
        mTalkNeed = u8(mTalkNeed / 10);
        mTalkDone = 0;
    } else if (mTalkNeed >= 10 || mPresentDone != 0 || mPresentNeed <= mTalkNeed) {
        mTalkNeed = 0;
        mTalkDone = 1;
    }
}

bool sAutoPlay::talkRowPending(u32 row) const {
    const sAppTable* tables = tablesOf(*this);
    const sAppFlag* flags = sAppFlag::getInstance();
    if (const auto* vx = kxCast<nVX::sAppTable>(tables)) {
        const auto* r = kxTableRow(vx->mDETECTIVE_TALK, row);
        return r != nullptr && nVX::isActionPending(*vx, flags, r->tableIndex);
    }
    if (const auto* qk = kxCast<nQK::sAppTable>(tables)) {
        const auto* r = kxTableRow(qk->mDETECTIVE_TALK, row);
        return r != nullptr && r->isNeeded != 0 && kxRowConditionHolds(flags, *r);
    }
    return false;
}

void sAutoPlay::stepTopicList() {
    const sScenario* manager = sScenario::getCurrent();
    uSubPanelTopicGUI* topics = topicPanel();
    if (!mActive || manager == nullptr || closeCourtRecord()) return;
    if (mMenuItem == ITEM_PRESENT) mMenuItem = ITEM_TALK;
    const sAppTable* tables = tablesOf(*this);
    const bool vx = kxCast<nVX::sAppTable>(tables) != nullptr;
    const bool qk = kxCast<nQK::sAppTable>(tables) != nullptr;
    if (mMenuItem == ITEM_TALK && mode() == 2 && !talkLeftToPlayer(*manager, qk)) {
        if ((topics == nullptr || topics->allTopicsHeard()) && mWait < 0.0f) {
            pressButton(BUTTON_CANCEL, true);
            consumeTalkTurn();
            return;
        }
    }
    if (topics == nullptr || mode() < 2 || mWait >= 0.0f || topics->isAnimating()) return;
    const cStoryScene scene = sceneOf(*manager);
    const u32 place = manager->mPlaceId;
    // isInvest 0 rows belong to a talk opened from item 1, the others to item 0.
    auto rowFits = [&](const auto* table, u32 i) {
        return atPlace(table, i, scene, place) && (table->list[i].isInvest == 0) == (mMenuItem == ITEM_TALK) &&
               talkRowPending(i);
    };
    s32 target = -1;
    s32 targetRow = -1;
    bool cursorRow = false;
    auto scan = [&](const auto* table) {
        const u32 cursor = topics->getCursor();
        for (u32 i = 0; table != nullptr && i < table->ROW_COUNT; ++i) {
            if (!rowFits(table, i)) continue;
            if (!topics->isTopicHeard(cursor) && table->list[i].topicNo == cursor) {
                cursorRow = true;
                return;
            }
            if (target < 0) {
                target = s32(table->list[i].topicNo);
                targetRow = s32(i);
            }
        }
    };
    if (vx) scan(kxCast<nVX::sAppTable>(tables)->mDETECTIVE_TALK);
    else if (qk) scan(kxCast<nQK::sAppTable>(tables)->mDETECTIVE_TALK);
    else return;
    if (!cursorRow && targetRow >= 0) {
        const cTopicRowRule rule = topicRowRule(*manager, vx, u32(targetRow), topics->getTopicCount());
        if (rule.mBlocked) {
            pressButton(BUTTON_CANCEL, true);
            if (rule.mTalkTurn) mTalkNeed = u8(mTalkNeed / 10);
            return;
        }
        if (rule.mRow != targetRow) {
            const auto* replaced = kxTableRow(kxCast<nQK::sAppTable>(tables)->mDETECTIVE_TALK, u32(rule.mRow));
            if (replaced != nullptr) target = s32(replaced->topicNo);
        }
        target += rule.mTopicShift;
    }
    auto giveUp = [&]() {
        pressButton(BUTTON_CANCEL, true);
        if (mMenuItem != ITEM_TALK) return;
        if (qk) {
            consumeNeedTurn(mTalkNeed, mTalkDone);
        } else if (target < 0) {
            mTalkNeed = 0;
            mTalkDone = 1;
        } else {
            mTalkDone = 0;
        }
    };
    if (cursorRow) {
        pressButton(BUTTON_DECIDE, true);
        return;
    }
    if (target < 0) {
        giveUp();
        return;
    }
    const u32 cursor = topics->getCursor();
    if (u32(target) == cursor) {
        pressButton(BUTTON_DECIDE, true);
        return;
    }
    // The panel's cursor wraps, so a topic past the list is never reached.
    if (u32(target) >= topics->getTopicCount()) {
        giveUp();
        return;
    }
    u32(target) < cursor ? topics->cursorPrev() : topics->cursorNext();
    mWait = mStepWait;
    if (topics->getCursor() == cursor) giveUp();
}

void sAutoPlay::stepMoveItem() {
    const sScenario* manager = sScenario::getCurrent();
    if (manager == nullptr) return;
    const bool qk = kxCast<nQK::sAppTable>(tablesOf(*this)) != nullptr;
    if (qk && manager->mScenarioNo == 3 && manager->mChapterNo == 2 && manager->mSceneNo == 10 &&
        manager->mPlaceId == 33 && flagSet(4, 52)) {
        consumeNeedTurn(mMoveNeed, mMoveDone);
        if (mMoveDone == 0) return;
    }
    steerOrFinish(ITEM_MOVE, mMoveDone, mMoveNeed);
}

void sAutoPlay::stepPresentItem() {
    const sScenario* manager = sScenario::getCurrent();
    if (manager == nullptr) return;
    const cStoryScene scene = sceneOf(*manager);
    const u32 place = manager->mPlaceId;
    const sAppTable* tables = tablesOf(*this);
    const sAppFlag* flags = sAppFlag::getInstance();
    auto choose = [&](u32 type, u32 id, u32 earlier) {
        if (findEvidence(id, type, false)) {
            mEvidenceId = u8(id);
            mEvidenceFinal = 1;
        } else if (findEvidence(earlier, type, false)) {
            mEvidenceId = u8(earlier);
            mEvidenceFinal = 0;
        } else {
            return false;
        }
        return true;
    };
    if (mode() == 2) {
        if (const auto* vx = kxCast<nVX::sAppTable>(tables)) {
            const auto* thrust = vx->mDETECTIVE_THRUST;
            bool ended = false;
            for (u32 i = 0; thrust != nullptr && i < thrust->ROW_COUNT && !ended; ++i) {
                const auto& row = thrust->list[i];
                if (!kxIsRowOfScene(row, scene)) continue;
                if (nVX::doesThrustApply(*vx, flags, row.tableIndex)) {
                    if (!choose(row.evidenceType, row.evidenceId, row.preEvidenceId)) consumeNeedDigit(mPresentNeed, mPresentDone);
                    ended = true;
                } else if (!(i == 7 && flagSet(5, 89))) {
                    consumeNeedDigit(mPresentNeed, mPresentDone);
                }
            }
            if (!ended) consumeNeedDigit(mPresentNeed, mPresentDone);
        } else if (const auto* qk = kxCast<nQK::sAppTable>(tables)) {
            const auto* thrust = qk->mDETECTIVE_THRUST;
            bool ended = false;
            for (u32 i = 0; thrust != nullptr && i < thrust->ROW_COUNT && !ended; ++i) {
                const auto& row = thrust->list[i];
                if (!atPlace(thrust, i, scene, place)) continue;
                if (!kxRowConditionHolds(flags, row)) {
                    consumeNeedDigit(mPresentNeed, mPresentDone);
                    continue;
                }
                ended = true;
                if (i == 4) {
                    if (flagSet(3, row.flagNo)) {
                        consumeNeedDigit(mPresentNeed, mPresentDone);
                    } else {
                        mEvidenceId = row.evidenceId;
                        mEvidenceFinal = 0;
                    }
                } else if (findEvidence(row.evidenceId, row.evidenceType, false)) {
                    mEvidenceId = row.evidenceId;
                    mEvidenceFinal = 1;
                } else if (i == 11 && findEvidence(112, row.evidenceType, false)) {
                    mEvidenceId = 112;
                    mEvidenceFinal = 1;
                } else if (!choose(row.evidenceType, row.preEvidenceId, row.preEvidenceId)) {
                    consumeNeedDigit(mPresentNeed, mPresentDone);
                } else {
                    mEvidenceFinal = 0;
                }
            }
            if (!ended) consumeNeedTurn(mPresentNeed, mPresentDone);
        }
    }
    steerOrFinish(ITEM_PRESENT, mPresentDone, mPresentNeed);
}

// ---- The investigation screen ----

bool sAutoPlay::moveInvestigationCursor() {
    uInvestigationPointGUI* pointer = uInvestigationGUI::activePointer();
    if (pointer == nullptr) return false;
    auto step = [&](f32 at, f32 target) {
        if (at < target - mPointTolerance) return at + mPointerStepUp;
        if (at > target + mPointTolerance) return at - mPointerStepDown;
        return at;
    };
    const f32 x = step(pointer->getPixelX(), mTargetX);
    const f32 y = step(pointer->getPixelY(), mTargetY);
    const bool moved = x != pointer->getPixelX() || y != pointer->getPixelY();
    pointer->setPosX(x);
    pointer->setPosY(y);
    return moved;
}

void sAutoPlay::stepInvestigation() {
    const sScenario* manager = sScenario::getCurrent();
    if (!mActive || manager == nullptr || closeCourtRecord() || mode() != 2) return;
    const cStoryScene scene = sceneOf(*manager);
    const u32 place = manager->mPlaceId;
    const sAppTable* tables = tablesOf(*this);
    const bool vx = kxCast<nVX::sAppTable>(tables) != nullptr;
    const bool qk = kxCast<nQK::sAppTable>(tables) != nullptr;
    if (!vx && !qk) return;
    if (mWait < 0.0f) {
        s32 row = pendingInvestRow(tables, scene, place);
        // Under QK flag (3, 240) the spot of rows 121-123 is row 124's, and
        // flag (3, 126) leaves the screen instead.
        const bool lateSpots = qk && row >= 0 && flagSet(3, 240);
        if (lateSpots && flagSet(3, 126)) {
            pressButton(BUTTON_CANCEL, true);
            return;
        }
        if (lateSpots && row >= 121 && row <= 123) row = 124;
        const bool vxBlocked = vx && row == 135 && !(flagSet(5, 56) && flagSet(5, 57));
        const bool qkBlocked = qk && !lateSpots && row == 107 && !flagSet(3, 193);
        if (row < 0 || vxBlocked || qkBlocked) {
            pressButton(BUTTON_CANCEL, true);
            mTargetReady = 0;
            if (row < 0) vx ? consumeNeedDigit(mInvestNeed, mInvestDone) : consumeNeedTurn(mInvestNeed, mInvestDone);
            if (qkBlocked) mInvestDone = 1;
            return;
        }
        const auto readRow = [&](const auto* table) {
            const auto* r = kxTableRow(table, u32(row));
            if (r != nullptr) setPointerTarget(r->cursorPosX, r->cursorPosY);
        };
        if (vx) readRow(kxCast<nVX::sAppTable>(tables)->mDETECTIVE_INVEST);
        else readRow(kxCast<nQK::sAppTable>(tables)->mDETECTIVE_INVEST);
        mRowIndex = u32(row);
    }
    u32 cut = 0;
    if (vx) {
        if (const auto* r = kxTableRow(kxCast<nVX::sAppTable>(tables)->mDETECTIVE_INVEST, mRowIndex)) cut = r->cutNo;
    } else if (const auto* r = kxTableRow(kxCast<nQK::sAppTable>(tables)->mDETECTIVE_INVEST, mRowIndex)) {
        cut = r->cutNo;
    }
    const uInvestigationGUI* screen = uInvestigationGUI::getInstance();
    if (screen == nullptr) return;
    const u32 shown = u32(screen->getCurrentCut());
    // With two views a turn either way shows the other one.
    const bool toView0 = shown != 0 && screen->canTurnBack();
    const bool toView1 = shown != 1 && screen->canTurnForward();
    bool inView = shown == cut;
    if (screen->mViewCount > 2) {
        if (cut != shown) {
            if (mWait < 0.0f) pressButton(cut < shown ? BUTTON_LIST_BACK : BUTTON_LIST_FORWARD, true);
            return;
        }
    } else {
        const bool narrowLeft = qk && (place == 34 || place == 35 || place == 40 || place == 43);
        const bool narrowRight = qk && (place == 34 || place == 35 || place == 43);
        if (cut == 0 && toView0) {
            if (mWait < 0.0f) pressButton(narrowLeft ? BUTTON_DOWN : BUTTON_LIST_BACK, true);
            return;
        }
        if (cut == 1 && toView1) {
            if (mWait < 0.0f) pressButton(narrowRight ? BUTTON_UP : BUTTON_LIST_FORWARD, true);
            return;
        }
        inView = (cut == 0 && !toView0) || (cut == 1 && !toView1) || inView;
    }
    if (mTargetReady == 0 || !inView) return;
    if (moveInvestigationCursor() || (mTargetX == 0.0f && mTargetY == 0.0f)) return;
    if (qk && (mRowIndex == 90 || mRowIndex == 91)) resetScene();
    pressButton(BUTTON_DECIDE, true);
    mTargetReady = 0;
}

// ---- The move screen ----

void sAutoPlay::stepMoveList(cMoveListView& list) {
    const sScenario* manager = sScenario::getCurrent();
    if (!mActive || manager == nullptr || mWait >= 0.0f || mode() != 2) return;
    const cStoryScene scene = sceneOf(*manager);
    const u32 place = manager->mPlaceId;
    const sAppTable* tables = tablesOf(*this);
    const sAppFlag* flags = sAppFlag::getInstance();
    if (mDestination == 0) {
        auto pick = [&](const auto* necessary, const auto* moves, bool qk) {
            if (mLeaveScene != 0) {
                if (const auto* row = kxStoryRow(necessary, scene, [](const auto&) { return true; })) mDestination = row->bgId;
                return;
            }
            auto applies = [&](const auto& r) {
                if (r.currentPlaceId != place) return false;
                if (qk && manager->mScenarioNo == 2 && manager->mChapterNo == 201 && manager->mSceneNo == 0 &&
                    r.destinationId == 35 && !flagSet(3, 122)) {
                    return true;
                }
                return kxRowConditionHoldsOrUntyped(flags, r);
            };
            if (const auto* row = kxStoryRow(moves, scene, applies)) mDestination = row->destinationId;
        };
        if (const auto* vx = kxCast<nVX::sAppTable>(tables)) {
            // A VX move row's condition is its action's.
            if (mLeaveScene != 0) {
                const auto* row = kxStoryRow(vx->mDETECTIVE_NECESSARY_ACTION, scene, [](const auto&) { return true; });
                if (row != nullptr) mDestination = row->bgId;
            } else if (const auto* row = kxStoryRow(vx->mDETECTIVE_MOVE, scene, [&](const auto& r) {
                           return r.currentPlaceId == place && nVX::doesMoveApply(*vx, flags, r.tableIndex);
                       })) {
                mDestination = row->destinationId;
            }
        } else if (const auto* qk = kxCast<nQK::sAppTable>(tables)) {
            pick(qk->mDETECTIVE_NECESSARY_ACTION, qk->mDETECTIVE_MOVE, true);
        }
    }
    // The direction is fixed from the list's starting position, the current
    // place; the way round counts only the entries in use.
    const u32 count = list.getEntryCount();
    const u32 selected = list.getSelected();
    u32 used = 0, selectedAt = 0, destinationAt = 0;
    bool found = false;
    for (u32 i = 0; i < count; ++i) {
        const s32 id = list.getPlaceId(i);
        if (id < 0) continue;
        if (i == selected) selectedAt = used;
        if (u32(id) == mDestination && !found) destinationAt = used, found = true;
        ++used;
    }
    if (used == 0) return;
    const s32 shown = list.getPlaceId(selected);
    if (found && shown == s32(place)) {
        const u32 forward = (destinationAt + used - selectedAt) % used;
        mListForward = forward <= used - forward ? 1 : 0;
    }
    if (mDestination != 0 && shown == s32(mDestination)) {
        pressButton(BUTTON_DECIDE, true);
        resetScene();
        return;
    }
    mListForward != 0 ? list.stepForward() : list.stepBackward();
    mWait = mStepWait;
}

// ---- Presenting in an investigation ----

bool sAutoPlay::chooseDetectiveEvidence() {
    const sScenario* manager = sScenario::getCurrent();
    if (manager == nullptr) return true;
    const cStoryScene scene = sceneOf(*manager);
    const u32 place = manager->mPlaceId;
    const sAppTable* tables = tablesOf(*this);
    const sAppFlag* flags = sAppFlag::getInstance();
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* recordUnit = gui != nullptr ? gui->peekCourtRecordGUI() : nullptr;
    const auto* record = recordUnit != nullptr && recordUnit->isKindOf(&uCourtRecordGUI::DTI)
                             ? static_cast<const uCourtRecordGUI*>(recordUnit)
                             : nullptr;
    auto cancel = [&](bool menuRule) {
        if (mWait < 0.0f) pressButton(BUTTON_CANCEL, true);
        if (menuRule && mMenuItem == ITEM_PRESENT && (record == nullptr || !record->canPresent())) {
            mPresentDone = 1;
            mPresentNeed = 0;
        }
        return false;
    };
    // A pending row: its evidence when held, else the earlier form.
    auto choose = [&](u32 type, u32 id, u32 earlier, u32 updateRow) {
        if (findEvidence(id, type, false)) {
            mEvidenceId = u8(id);
            mEvidenceFinal = 1;
            mEvidenceRow = 255;
        } else if (findEvidence(earlier, type, false)) {
            mEvidenceId = u8(earlier);
            mEvidenceFinal = 0;
            mEvidenceRow = toByte(updateRow);
        } else {
            return cancel(true);
        }
        return true;
    };
    if (const auto* vx = kxCast<nVX::sAppTable>(tables)) {
        s32 index = kxFindStoryRow(vx->mDETECTIVE_THRUST, scene);
        if (index < 0) return true;
        if (index == 7 && flagSet(5, 89)) {
            mPresentReady = 0;
            index = 8;
        }
        const auto* row = kxTableRow(vx->mDETECTIVE_THRUST, u32(index));
        if (row == nullptr) return true;
        mRowIndex = u32(index);
        if (!nVX::doesThrustApply(*vx, flags, row->tableIndex)) {
            mPresentDone = 1;
            return true;
        }
        if (index == 5 && !flagSet(5, 181)) return cancel(false);
        return choose(row->evidenceType, row->evidenceId, row->preEvidenceId, row->updateTableIndex);
    }
    if (const auto* qk = kxCast<nQK::sAppTable>(tables)) {
        const s32 index = kxFindStoryRow(qk->mDETECTIVE_THRUST, scene, [&](const auto& r) { return r.bgId == place; });
        if (index < 0) return true;
        const auto& row = qk->mDETECTIVE_THRUST->list[index];
        mRowIndex = u32(index);
        if (!kxRowConditionHolds(flags, row)) {
            mPresentDone = 1;
            return true;
        }
        if (index == 8 && !flagSet(3, 115)) return cancel(false);
        if (index == 4) {
            if (flagSet(3, row.flagNo) || !flagSet(3, 1)) return cancel(flagSet(3, row.flagNo));
            mEvidenceId = row.evidenceId;
            mEvidenceRow = sAutoPlay::toByte(row.updateTableIndex);
            mListDirKnown = 1;
            return true;
        }
        if (index == 11 && findEvidence(112, row.evidenceType, false)) {
            mEvidenceId = 112;
            mEvidenceFinal = 1;
            mEvidenceRow = 255;
            return true;
        }
        return choose(row.evidenceType, row.evidenceId, row.preEvidenceId, row.updateTableIndex);
    }
    return true;
}

void sAutoPlay::stepDetectivePresent() {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* recordUnit = gui != nullptr ? gui->peekCourtRecordGUI() : nullptr;
    cUnit* panelUnit = gui != nullptr ? gui->peekSubPanelCtrlGUI() : nullptr;
    const sScenario* manager = sScenario::getCurrent();
    if (!mActive || mode() < 2 || manager == nullptr || recordUnit == nullptr || panelUnit == nullptr ||
        !recordUnit->isKindOf(&uCourtRecordGUI::DTI) || !panelUnit->isKindOf(&uSubPanelCtrlGUI::DTI)) {
        return;
    }
    auto* record = static_cast<uCourtRecordGUI*>(recordUnit);
    auto* panel = static_cast<uSubPanelCtrlGUI*>(panelUnit);
    if (mPresentDone != 0 || mPresentNeed == 0) {
        if (mWait < 0.0f) pressButton(BUTTON_CANCEL, true);
        return;
    }
    if (mWait < 0.0f && mPresentReady == 0 && record->mPresentMode == 0 && mListDirKnown != 0) {
        pressButton(mListForward != 0 ? BUTTON_LIST_FORWARD : BUTTON_LIST_BACK, true);
    }
    chooseEvidence(2, 0);
    const bool vx = kxCast<nVX::sAppTable>(tablesOf(*this)) != nullptr;
    if (record->getViewMode() != 1 && mEvidenceId != 0 && record->getSelectedItem().mId == mEvidenceId) {
        if (mEvidenceFinal != 0 && mPresentDone == 0) {
            (vx ? panel->mEventFlagVX[0] : panel->mEventFlagQK[0]) |= uSubPanelCtrlGUI::EVENT_SELECTED;
            mPresentReady = 1;
        } else if (mEvidenceFinal == 0 && mWait < 0.0f) {
            pressButton(BUTTON_DETAIL, true);
        }
    }
    const u32 state = record->getState();
    const bool settled = state == 0 || state == 2 || state == 9 || state == 10;
    if (mPresentReady == 0 || mWait >= 0.0f || mPresentDone != 0 || !settled) return;
    pressButton(BUTTON_PRESENT, true);
    if (!vx) {
        consumeNeedTurn(mPresentNeed, mPresentDone);
    } else if (manager->mScenarioNo == 4 && manager->mChapterNo == 103 && manager->mSceneNo == 1) {
        mPresentNeed = 1;
        mPresentDone = 0;
    } else {
        mPresentDone = 1;
        mPresentNeed = 0;
    }
    mListDirKnown = 0;
    mEvidenceId = 0;
}
