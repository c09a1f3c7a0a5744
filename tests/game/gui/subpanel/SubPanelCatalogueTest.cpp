// The catalogue of the controller's 47 states: the six routine slots of each
// row, and a walk from the message state into every state and back that
// checks the phases, the return states, the buttons each state shows and
// the page-clear modes of its elements.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/message/uNameTagGUI.h"
#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "game/gui/subpanel/uSubPanelBacklogBarGUI.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/gui/subpanel/uSubPanelChoiceGUI.h"
#include "game/gui/subpanel/uSubPanelPageClearGUI.h"

namespace {

using namespace nSubPanelTest;
using C = uSubPanelCtrlGUI;
using B = cSubPanelButton;

// Slots in the order run, enter, leave and their first-frame routines:
// '-' none, 'n' the shared do-nothing routine, 'd' the default enter or
// leave, 'm' the message states' routine, 'o' a state's own, 'L' its own
// left for later work.
struct CatalogueRow {
    s32 state;
    const char* slots;
    // Button kinds shown once the state is entered from the message state.
    std::initializer_list<s32> kinds;
};

const CatalogueRow kCatalogue[C::STATE_NUM] = {
    {0, "------", {}},           {1, "mmm-nn", {26, 6, 7}},  {2, "mmm-nn", {}},
    {3, "mmm-nn", {}},           {4, "odd-nn", {0, 7, 6, 27}}, {5, "odo---", {1, 5}},
    {6, "------", {}},           {7, "mmm-nn", {26, 7, 6}},  {8, "mmm-nn", {26, 7, 6}},
    {9, "odd---", {0, 26, 7, 6}}, {10, "odo---", {28}},      {11, "ooo---", {5}},
    {12, "odo---", {26, 7, 6}},  {13, "odd---", {}},         {14, "ooo-nn", {5}},
    {15, "ooo-nn", {}},         {16, "ooo---", {26, 7, 6}}, {17, "odo---", {1, 6, 7}},
    {18, "ood---", {1, 6, 7}},   {19, "oooo--", {26, 7}},    {20, "oddo--", {7, 5, 26}},
    {21, "odo---", {1, 5}},      {22, "ooo--o", {26, 7, 5}}, {23, "ooo--o", {26, 7}},
    {24, "ooo---", {5}},         {25, "ooo---", {26, 1, 7, 6}}, {26, "ooo-no", {}},
    {27, "-oo-o-", {}},          {28, "-oo-o-", {}},         {29, "-oo-o-", {}},
    {30, "-oo-o-", {}},          {31, "-dd---", {}},         {32, "-dd---", {}},
    {33, "odd---", {1}},         {34, "odd---", {}},         {35, "ood---", {}},
    {36, "ood---", {}},          {37, "ood---", {}},         {38, "odd---", {}},
    {39, "ooo---", {1}},         {40, "ooo---", {}},         {41, "ooo---", {5}},
    {42, "ooo---", {26, 1, 30}}, {43, "ooo---", {1}},        {44, "odd---", {}},
    {45, "odo---", {}},          {46, "ndd---", {}},
};

// The page-clear panel's state right after a state's enter has shown its
// elements, coming from the message state (whose row lists code 1) or, for
// the message state, coming back: codes 2, 6 and 8 new, code 1 kept, and
// code 1 new after the back log. kPageClearKept: as it was in the state before.
constexpr s32 kPageClearKept = -1;
struct PageClearOnEntry {
    s32 from;
    s32 state;
    s32 pageClear;
};
constexpr PageClearOnEntry kPageClearOnEntry[] = {
    {1, 2, 16},      {1, 3, 16},      {1, 18, 48},     {1, 26, 42},     {1, 12, kPageClearKept},
    {1, 27, kPageClearKept},  {1, 28, kPageClearKept},  {1, 31, kPageClearKept},  {1, 32, kPageClearKept},  {26, 1, 13},
};

// What slot `slot` of a row holds, in the letters of the catalogue.
char slotLetter(const C::cStateRoutines& row, u32 slot) {
    const C::cStateRoutines& none = *C::routinesOf(C::STATE_HOLD);
    const C::cStateRoutines& message = *C::routinesOf(C::STATE_MESSAGE);
    const C::Routine routines[6] = {row.mRun, row.mEnter, row.mLeave, row.mRunInit, row.mEnterInit, row.mLeaveInit};
    const C::Routine defaults[6] = {nullptr, none.mEnter, none.mLeave, nullptr, nullptr, nullptr};
    const C::Routine messages[6] = {message.mRun, message.mEnter, message.mLeave, nullptr, nullptr, nullptr};
    const C::Routine routine = routines[slot];
    if (routine == nullptr) return '-';
    if (routine == none.mRun) return 'n';
    if (routine == defaults[slot]) return 'd';
    if (routine == messages[slot]) return 'm';
    return 'o';
}

// A left slot holds what the row holds until its own routine comes: the
// default enter or leave, nothing else.
char leftLetter(u32 slot) { return slot == 1 || slot == 2 ? 'd' : '-'; }

TEST(SubPanelCatalogue, EveryRowHoldsTheRoutinesOfTheCatalogueOrIsNamedAsLeft) {
    ASSERT_EQ(C::routinesOf(-1), nullptr);
    ASSERT_EQ(C::routinesOf(C::STATE_NUM), nullptr);
    // The rows the letters are read against.
    ASSERT_NE(C::routinesOf(C::STATE_HOLD)->mRun, nullptr);
    EXPECT_EQ(C::routinesOf(C::STATE_HOLD)->mRun, C::routinesOf(C::STATE_MESSAGE)->mEnterInit)
        << "one shared do-nothing routine";
    for (const CatalogueRow& row : kCatalogue) {
        const C::cStateRoutines* routines = C::routinesOf(row.state);
        ASSERT_NE(routines, nullptr) << row.state;
        std::string held;
        std::string wanted;
        for (u32 slot = 0; slot < 6; ++slot) {
            held += slotLetter(*routines, slot);
            wanted += row.slots[slot] == 'L' ? leftLetter(slot) : row.slots[slot];
        }
        EXPECT_EQ(held, wanted) << "state " << row.state << " (catalogue " << row.slots << ")";
    }
}

class SubPanelCatalogueWalkTest : public SubPanelFixture {
protected:
    // The sample layouts' instances switched on, so that their sequences play.
    void SetUp() override {
        SubPanelFixture::SetUp();
        if (HasFatalFailure()) return;
        activateAll(mpCtrl->getChoiceGUI());
        activateAll(mpCtrl->getBacklogBarGUI());
        activateAll(mpCtrl->getButtonGUI());
    }
    void frame() {
        input(noPointer());
        mpUnits->update();
        mpUnits->postMoveAll();
        mpUnits->updateAll();
    }
    // Frames until the controller runs state `state`; false when it never
    // does. The page-clear panel's state as the enter showed the elements
    // (before the change, for a state without an enter) is kept.
    bool untilRunning(s32 state) {
        const uSubPanelPageClearGUI* pageClear = mpCtrl->getPageClearGUI();
        mPageClearBefore = mPageClearEntered = pageClear->mState;
        bool entered = false;
        for (int f = 0; f < 60; ++f) {
            if (!entered && mpCtrl->mState == state && mpCtrl->mStateProc == C::PROC_ENTER && mpCtrl->mLocalRno >= 1) {
                mPageClearEntered = pageClear->mState;
                entered = true;
            }
            if (mpCtrl->mState == state && !mpCtrl->isChangingState()) return true;
            settleLeftPanels();
            frame();
        }
        return false;
    }
    void expectPageClear(s32 from, s32 state) {
        for (const PageClearOnEntry& entry : kPageClearOnEntry) {
            if (entry.from != from || entry.state != state) continue;
            const s32 wanted = entry.pageClear == kPageClearKept ? mPageClearBefore : entry.pageClear;
            EXPECT_EQ(mPageClearEntered, wanted) << "page-clear panel entering " << state << " from " << from;
        }
    }
    s32 mPageClearBefore = 0;
    s32 mPageClearEntered = 0;
    // The talk's own enter and leave (left) end the topic list's showing
    // and hiding (into selecting, 1, and hidden, 0); until they come the walk
    // does that in their place.
    void settleLeftPanels() {
        uSubPanelTopicGUI* topic = mpCtrl->getTopicGUI();
        if (mpCtrl->mState != C::STATE_TALK || topic == nullptr || !topic->isBusy()) return;
        if (mpCtrl->mStateProc == C::PROC_ENTER) topic->setMode(1);
        if (mpCtrl->mStateProc == C::PROC_LEAVE) topic->setMode(0);
    }
    // The button entries that show a kind, against those `kinds` name.
    void expectButtons(s32 state, std::initializer_list<s32> kinds) {
        uSubPanelButtonGUI* buttons = mpCtrl->getButtonGUI();
        ASSERT_NE(buttons, nullptr);
        for (u32 entry = 0; entry < uSubPanelButtonGUI::BUTTON_NUM; ++entry) {
            const B& button = *buttons->getButton(entry);
            s32 wanted = -1;
            for (s32 kind : kinds)
                if (uSubPanelButtonGUI::entryOfKind(kind) == s32(entry)) wanted = kind;
            if (wanted < 0) {
                EXPECT_EQ(button.mProc, B::PROC_HIDDEN) << "state " << state << " entry " << entry;
            } else {
                EXPECT_EQ(button.mProc, B::PROC_IDLE) << "state " << state << " kind " << wanted;
                EXPECT_EQ(button.getKind(), wanted) << "state " << state << " entry " << entry;
            }
        }
    }
};

// From the message state into each state and back: the leave, enter and run
// phases end, the way back records the state left, and each state shows the
// buttons the catalogue gives it, those of the message state again on return,
// with the page-clear modes of its elements.
TEST_F(SubPanelCatalogueWalkTest, EachStateIsEnteredFromTheMessageStateAndLeftBackToIt) {
    // The choice state's column has choices to show, as the scripts give it.
    for (s32 i = 0; i < 3; ++i) mpScenario->addChoice(10 + i, u32(200 + i));
    for (const CatalogueRow& row : kCatalogue) {
        if (row.state == C::STATE_MESSAGE) continue;
        ASSERT_EQ(mpCtrl->mState, C::STATE_MESSAGE);
        mpCtrl->setState(row.state);
        ASSERT_TRUE(untilRunning(row.state)) << "state " << row.state << " never ran, in " << mpCtrl->mState << " phase "
                                             << mpCtrl->mStateProc;
        EXPECT_EQ(mpCtrl->mStatePrev, C::STATE_MESSAGE) << row.state;
        // The dial lock's enter ends on the screen fade alone, while its
        // buttons are still coming in.
        if (row.state == C::STATE_DIAL_UNLOCK)
            for (int f = 0; f < 30 && mpCtrl->getButtonGUI()->isBusy(); ++f) frame();
        expectButtons(row.state, row.kinds);
        expectPageClear(C::STATE_MESSAGE, row.state);
        mpCtrl->setState(C::STATE_MESSAGE);
        ASSERT_TRUE(untilRunning(C::STATE_MESSAGE)) << "no way back from " << row.state << ", in " << mpCtrl->mState
            << " phase " << mpCtrl->mStateProc;
        EXPECT_EQ(mpCtrl->mStatePrev, row.state);
        expectButtons(C::STATE_MESSAGE, kCatalogue[C::STATE_MESSAGE].kinds);
        expectPageClear(row.state, C::STATE_MESSAGE);
    }
}

}  // namespace
