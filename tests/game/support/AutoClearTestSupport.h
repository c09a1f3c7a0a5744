#pragma once
// What the auto-clear tests share: the menu systems with the court record
// and sub-panel open, a QK scene and walkthrough tables made row by row,
// auto clear running, and the buttons pressed by program.
#include <gtest/gtest.h>

#include <initializer_list>

#include "core/object/KxDefineClass.h"
#include "game/app/sAutoPlay.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/support/MenuTestSupport.h"
#include "game/table/sAppTable.h"

// The set panels the tests stand in for.
class uTestExamMultiPanel : public uSubPanelExamMultiGUI {
    KX_DECLARE_CLASS(uTestExamMultiPanel)
};
class uTestJuryPanel : public uSubPanelBattleGUI {
    KX_DECLARE_CLASS(uTestJuryPanel)
};
class uTestTopicPanel : public uSubPanelTopicGUI {
    KX_DECLARE_CLASS(uTestTopicPanel)
};

namespace nAutoClearTest {

using nMenuTest::MenuSystems;
using nMenuTest::Owned;

constexpr u32 kSubPanel = 33, kCourtRecord = 34;
constexpr u32 kScenario = 1, kChapter = 3, kScene = 2, kLabel = 7;

template <class Row>
void keyRow(Row& row, u32 label = kLabel) {
    row.scenarioNo = kScenario;
    row.chapterNo = kChapter;
    row.sceneNo = kScene;
    if constexpr (requires { row.labelNo; }) row.labelNo = u8(label);
}

class AutoClearFixture : public ::testing::Test {
public:
    AutoClearFixture() {
        mSystems.mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
        for (u32 id : {kSubPanel, kCourtRecord}) EXPECT_NE(gui().getGUI(id), nullptr);
        mSystems.step();
        manager().mScenarioNo = kScenario;
        manager().mChapterNo = kChapter;
        manager().mSceneNo = kScene;
        autoPlay().mpTables = mpTables.get();
        autoPlay().mActive = true;
        mSystems.mpOption->mAutoMode = 2;
        autoPlay().mWait = -1.0f;
        autoPlay().mPageTimer = -1.0f;
        record().mRno = 0;
        panel().mState = 0;
    }
    ~AutoClearFixture() override {
        autoPlay().mpTables = nullptr;
        gui().closeAll();
        mSystems.step(2);
    }

    sAppGUI& gui() { return *mSystems.mpGUI; }
    nQK::sScenario& manager() { return *static_cast<nQK::sScenario*>(mSystems.mpScenario.get()); }
    sAutoPlay& autoPlay() { return *mSystems.mpAutoPlay; }
    uCourtRecordGUI& record() { return *static_cast<uCourtRecordGUI*>(gui().peekGUI(kCourtRecord)); }
    uSubPanelCtrlGUI& panel() { return *static_cast<uSubPanelCtrlGUI*>(gui().peekGUI(kSubPanel)); }
    nQK::sAppTable& tables() { return *mpTables; }
    template <class Table>
    Table& table(Table*& member) {
        if (member == nullptr) member = kxNew<Table>();
        return *member;
    }

    // The buttons pressed by program since the last call (distinct pad masks).
    bool pressed(u32 button) {
        const u32 mask = mSystems.mpPad->mPadMask[button];
        return mask != 0 && (mSystems.reader().mPendingForceOn & mask) == mask;
    }
    void clearPresses() { mSystems.reader().clearForced(); }
    // The court record's evidence list, also held by the manager.
    void holdEvidence(std::initializer_list<u8> ids) {
        for (u8 id : ids) manager().addEvidence(id);
    }

    MenuSystems mSystems;
    Owned<nQK::sAppTable> mpTables{kxNew<nQK::sAppTable>()};
};

}  // namespace nAutoClearTest
