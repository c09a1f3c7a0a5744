// The investigation and court-record commands of both sets: the court
// record's lists, the examine points with their labels and flags, the
// views and their history, the conditions, the point-out, the 3D
// examination, the detail view's part check, the short pause, the saved
// stage characters and the walk through the court record.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/investigation/uEvidenceModel.h"
#include "model/resource/rModel.h"
#include "model/resource/rMotionList.h"
#include "sampledata/EvidenceSamples.h"
#include "game/gui/framework/uPointOutCtrl.h"
#include "game/gui/investigation/u3DEvidenceThrustCtrl.h"
#include "game/gui/investigation/uInvestigationGUIs.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/script/commands/InvestigationTestSupport.h"
#include "game/support/MenuTestSupport.h"
#include "sampledata/ChapterSamples.h"
#include "stage_writer/ExaminationSamples.h"

namespace {

using nInvestigationTest::QKGuiTest;
using nInvestigationTest::VXGuiTest;

std::vector<u32> evidence(const nQK::sScenario& s) {
    std::vector<u32> ids;
    for (u32 n = 0; n < s.getEvidenceCount(); ++n) ids.push_back(s.getEvidenceAt(n));
    return ids;
}
std::vector<u32> cast(const nQK::sScenario& s) {
    std::vector<u32> ids;
    for (u32 n = 0; n < s.getCastCount(); ++n) ids.push_back(s.getCastAt(n));
    return ids;
}

// One command after another on the same lists.
template <class Fixture>
void runListRows(Fixture& f) {
    const struct {
        const char* code;
        const char* words;
        std::vector<u32> evidence;
        std::vector<u32> cast;
    } rows[] = {
        {"S100", "0 5", {5}, {}},
        {"S100", "0 7", {5, 7}, {}},
        {"S100", "0 5", {5, 7}, {}},  // already listed
        {"S100", "1 3", {5, 7}, {3}},
        {"S106", "0 9 11", {5, 7}, {3}},  // no old id
        {"S106", "0 5 11", {11, 7}, {3}},
        {"S101", "0 11", {7}, {3}},
        {"S101", "0 40", {7}, {3}},
        {"S106", "1 3 4", {7}, {4}},
        {"S102", "", {}, {}},
    };
    for (const auto& row : rows) {
        EXPECT_FALSE(f.run(row.code, row.words)) << row.code << " " << row.words;
        EXPECT_EQ(evidence(f.scenario()), row.evidence) << row.code << " " << row.words;
        EXPECT_EQ(cast(f.scenario()), row.cast) << row.code << " " << row.words;
    }
}
TEST_F(QKGuiTest, CourtRecordListsKeepOneOfEachIdInOrder) { runListRows(*this); }
TEST_F(VXGuiTest, CourtRecordListsKeepOneOfEachIdInOrder) { runListRows(*this); }

// Spots with first and repeat labels, a flag spot, spots outside 0-127
// (ignored), the result label with and without pointing mode, 314's jump.
template <class Fixture>
void runExaminePoints(Fixture& f) {
    f.run("S311", "9");
    uInvestigationGUI* inv = uInvestigationGUI::getInstance();
    ASSERT_NE(inv, nullptr);
    f.run("S313", "0 3 21 22 2 40");
    f.run("S313", "0 128 23 24 2 41");
    f.run("S313", "0 -1 23 24 2 41");
    f.run("S326", "0 4 2 42");
    EXPECT_EQ(inv->mSpots[3].mFirstLabel, 21);
    EXPECT_EQ(inv->mSpots[3].mRepeatLabel, 22);
    EXPECT_EQ(inv->mSpots[4].mFlagIndex, 42);
    EXPECT_EQ(inv->mSpots[4].mFirstLabel, 0);
    EXPECT_EQ(inv->mSpots[127].mFlagType, -1) << "128 and -1 are no spots";
    inv->mPickedSpot = 3;
    EXPECT_EQ(inv->getResultLabel(), 21u);
    EXPECT_TRUE(f.flag(2, 40));
    EXPECT_EQ(inv->getResultLabel(), 22u);
    inv->mPickedSpot = uInvestigationGUI::NONE;
    EXPECT_EQ(inv->getResultLabel(), 9u) << "nothing here";
    f.run("S328", "1");
    inv->mPickedSpot = 4;
    EXPECT_EQ(inv->getResultLabel(), 0u);
    EXPECT_EQ(inv->getAltLabel(), 1u);
    EXPECT_FALSE(f.flag(2, 42)) << "pointing mode sets no flag";
    f.run("S318", "0 3 0");
    f.run("S318", "0 200 0");
    EXPECT_EQ(inv->mSpots[3].mEnableMark, 0);
    EXPECT_EQ(inv->mSpots[4].mEnableMark, 255);

    inv->mPickedSpot = 3;
    f.player().mFlag[0] &= ~nScriptBits::qkMask(nScriptBits::REQ_LABEL);
    EXPECT_EQ(f.runToEnd("S314", "0 4 33"), 1u);
    EXPECT_EQ(f.player().mReqLabelNo, 0u) << "another spot: no jump";
    EXPECT_EQ(f.runToEnd("S314", "0 3 33"), 1u);
    EXPECT_EQ(f.player().mReqLabelNo, 33u);
    f.run("S311", "5");
    EXPECT_EQ(inv->mSpots[3].mFirstLabel, 255) << "a new examination empties every spot";
    EXPECT_EQ(inv->mDefaultLabel, 5u);
}
TEST_F(QKGuiTest, ExaminePointsLeadToTheirLabels) { runExaminePoints(*this); }
TEST_F(VXGuiTest, ExaminePointsLeadToTheirLabels) { runExaminePoints(*this); }

// The sample chapter's examination, its set-up commands run one after
// another as the player meets them: three views, the four spots with their
// labels and flags, spot 70 enabled, and the condition that leaves for the
// done label once spot 70 is examined. Its last command (324) runs the
// examination through the sub-panel and is left out.
template <class Fixture>
void runSampleExamination(Fixture& f) {
    using namespace nSampleData;
    // Every page that starts an examination closes its window first, and
    // the players' stage with it, which would cover the pointer.
    for (const std::string& label : talkLabelTexts("eng")) {
        if (label.find("<S311") != std::string::npos) EXPECT_NE(label.find("<S563><S311"), std::string::npos) << label;
    }
    const std::string text = talkLabelTexts("eng").at(kTalkLabelNew - kTalkLabelFirst);
    std::vector<std::pair<std::string, std::string>> commands;
    for (size_t at = text.find("<S3"); at != std::string::npos; at = text.find("<S3", at + 1)) {
        const std::string tag = text.substr(at + 1, text.find('>', at) - at - 1);
        const size_t blank = tag.find(' ');
        commands.emplace_back(tag.substr(0, blank), blank == std::string::npos ? "" : tag.substr(blank + 1));
    }
    ASSERT_FALSE(commands.empty());
    ASSERT_EQ(commands.back().first, "S324") << "the set-up ends in the examination";
    commands.pop_back();
    for (const auto& [code, words] : commands) {
        if (code == "S325") {
            EXPECT_FALSE(f.run(code.c_str(), words.c_str())) << "spot 70 not examined yet: no jump";
            f.mSystems.mpFlag->setFlag(kExamineFlagType, s32(kExamineFlagIndex + kExamineSpotNum - 1));
            EXPECT_TRUE(f.run(code.c_str(), words.c_str())) << "examined: the jump waits for its label";
            f.mSystems.mpFlag->clearFlag(kExamineFlagType, s32(kExamineFlagIndex + kExamineSpotNum - 1));
            continue;
        }
        f.run(code.c_str(), words.c_str());
    }
    const uInvestigationGUI* inv = uInvestigationGUI::getInstance();
    ASSERT_NE(inv, nullptr);
    EXPECT_EQ(inv->mMode, 1u);
    EXPECT_EQ(inv->mDefaultLabel, u32(kExamineLabelNothing));
    ASSERT_EQ(inv->mViewCount, 3u);
    for (u32 view = 0; view < 3; ++view) EXPECT_EQ(inv->mViews[view], view);
    for (u32 k = 0; k < kExamineSpotNum; ++k) {
        const uInvestigationGUI::cHit& hit = inv->mSpots[nStageWriter::kExamineSpots[k].spot];
        EXPECT_EQ(hit.mFirstLabel, kExamineLabelSpots + 2 * k) << k;
        EXPECT_EQ(hit.mRepeatLabel, kExamineLabelSpots + 2 * k + 1) << k;
        EXPECT_EQ(hit.mFlagType, s32(kExamineFlagType)) << k;
        EXPECT_EQ(hit.mFlagIndex, s32(kExamineFlagIndex + k)) << k;
        EXPECT_EQ(hit.mEnableMark, k + 1 == kExamineSpotNum ? 1 : 255) << "only spot 70 is enabled by the script";
    }
    EXPECT_EQ(inv->mConditionCount, 1);
    EXPECT_LE(u32(kExamineLabelLast), 255u) << "every label fits a spot's byte";
}

TEST_F(QKGuiTest, TheSampleChaptersExaminationIsSetUpByItsCommands) { runSampleExamination(*this); }
TEST_F(VXGuiTest, TheSampleChaptersExaminationIsSetUpByItsCommands) { runSampleExamination(*this); }

TEST_F(QKGuiTest, FlagConditionalPointsAreTheQKSetsOnly) {
    run("S311", "0");
    uInvestigationGUI* inv = uInvestigationGUI::getInstance();
    setFlag(3, 7, true);
    run("S336", "0 1 11 12 0 0 3 7");
    run("S337", "0 2 13 14 0 0 3 7");
    run("S350", "0 1 0 3 7 1");
    EXPECT_EQ(inv->mSpots[1].mFirstLabel, 11);
    EXPECT_EQ(inv->mSpots[2].mFirstLabel, 255);
    EXPECT_EQ(inv->mSpots[1].mEnableMark, 0);
    for (u32 op : {336u, 337u, 350u, 257u, 265u, 266u, 267u}) {
        EXPECT_NE(nQK::uScriptPlayer::getDispatch().handlerOf(op), nullptr) << op;
        EXPECT_EQ(nVX::uScriptPlayer::getDispatch().handlerOf(op), nullptr) << op;
    }
}

// 116 enters a sub-view only from the cut shown; 315 stacks a labelled
// one; 317 backs out to the entry below; 321 jumps and empties the stack;
// 316 waits while the view changes.
template <class Fixture>
void runViews(Fixture& f) {
    f.run("S311", "0");
    uInvestigationGUI* inv = uInvestigationGUI::getInstance();
    f.run("S312", "0 4");
    f.run("S312", "0 5");
    EXPECT_EQ(inv->mViewCount, 2u);
    f.run("S116", "0 3 4 1");
    EXPECT_EQ(inv->getCurrentCut(), 0) << "the camera does not show cut 3";
    EXPECT_EQ(inv->mSubViewTop, -1);
    f.run("S116", "0 0 4 1");
    EXPECT_EQ(inv->getCurrentCut(), 4);
    EXPECT_EQ(inv->mSubViewTop, 0);
    EXPECT_TRUE(inv->isViewChanging());
    EXPECT_LE(f.runToEnd("S316"), 2u);
    EXPECT_FALSE(inv->isViewChanging());
    f.run("S315", "0 4 5 7");
    EXPECT_EQ(inv->getCurrentCut(), 5);
    EXPECT_EQ(inv->mSubViewTop, 1);
    f.settle(3);
    f.run("S317");
    f.run("S316");
    f.settle(3);
    EXPECT_EQ(inv->getCurrentCut(), 4) << "back at the entry below";
    EXPECT_EQ(inv->mSubViewTop, 0);
    EXPECT_EQ(inv->getAltLabel(), 7u) << "the popped entry's label";
    f.run("S321", "0 2");
    EXPECT_EQ(inv->getCurrentCut(), 2);
    EXPECT_EQ(inv->mSubViewTop, -1);
    EXPECT_EQ(inv->mViewIndex, 0) << "a cut outside the views keeps the index";
    EXPECT_EQ(f.runToEnd("S219", "3"), 0u) << "the tween ends at once";
    EXPECT_LE(f.runToEnd("S290"), 1u) << "nothing busy";
}
TEST_F(QKGuiTest, ViewsMoveWithTheirHistory) { runViews(*this); }
TEST_F(VXGuiTest, ViewsMoveWithTheirHistory) { runViews(*this); }

template <class Fixture>
void runConditions(Fixture& f) {
    f.run("S311", "0");
    EXPECT_FALSE(f.run("S325", "40")) << "no listed condition: no wait";
    EXPECT_FALSE(f.player().testBit(nScriptBits::REQ_LABEL));
    f.run("S322", "4 10");
    f.run("S322", "4 11");
    f.setFlag(4, 10, true);
    EXPECT_FALSE(f.run("S325", "40"));
    f.setFlag(4, 11, true);
    EXPECT_TRUE(f.run("S325", "40"));
    f.player().runExtendRoutine();
    EXPECT_TRUE(f.player().testBit(nScriptBits::REQ_LABEL));
    EXPECT_EQ(f.player().mReqLabelNo, 40u);
    f.run("S323", "77");
    f.run("S289", "5");
    EXPECT_EQ(uInvestigationGUI::getInstance()->mCarriedValueA, 77);
    EXPECT_EQ(uInvestigationGUI::getInstance()->mCutToggle, 1);
}
TEST_F(QKGuiTest, ConditionsJumpOnlyWhenAllListedFlagsAreSet) { runConditions(*this); }
TEST_F(VXGuiTest, ConditionsJumpOnlyWhenAllListedFlagsAreSet) { runConditions(*this); }

// 780 with any spot (-1) on the right evidence waits and jumps; another
// evidence or no pick does not, and every run raises examine requested.
// The frame's pick is the detail's cache (no detail camera: none).
template <class Fixture>
void runDetailPartCheck(Fixture& f) {
    f.scenario().addEvidence(12);
    f.mpRecord->mCursor = 0;
    auto& detail = f.mpRecord->mDetail;
    detail.mSpotCache = -999;
    EXPECT_FALSE(f.run("S780", "12 -1 50"));
    EXPECT_EQ(detail.mExamineRequested, 1);
    EXPECT_EQ(detail.mSpotCache, -1) << "picked once for the frame";
    detail.mSpotCache = 3;
    for (const char* args : {"13 -1 50", "12 2 50"}) {
        detail.mExamineRequested = 0;
        EXPECT_FALSE(f.run("S780", args)) << args;
        EXPECT_EQ(detail.mExamineRequested, 1) << args;
    }
    EXPECT_TRUE(f.run("S780", "12 -1 50"));
    f.player().runExtendRoutine();
    EXPECT_FALSE(f.waits());
    EXPECT_EQ(f.player().mReqLabelNo, 50u);
    EXPECT_TRUE(f.run("S780", "12 3 51"));
}
TEST_F(QKGuiTest, DetailSpotCheckJumpsOnThePickedSpotAndAlwaysAsksTheExamine) { runDetailPartCheck(*this); }
TEST_F(VXGuiTest, DetailSpotCheckJumpsOnThePickedSpotAndAlwaysAsksTheExamine) { runDetailPartCheck(*this); }

// 781 ends a detail point's check, closing its message or marking it
// ended without one, and holds the timed-wait bit until the routine timer
// reaches 2.0.
template <class Fixture>
void runShortPause(Fixture& f) {
    f.mpPanel->mCheckMessageOpen = 1;
    EXPECT_TRUE(f.run("S781"));
    EXPECT_EQ(f.mpPanel->mCheckMessageOpen, 0);
    EXPECT_EQ(f.mpPanel->mCheckEnded, 0) << "the message closed, the check not yet ended";
    EXPECT_TRUE(f.player().testBit(nScriptBits::TIMED_WAIT));
    f.player().runExtendRoutine();
    EXPECT_TRUE(f.waits()) << "one frame";
    f.player().runExtendRoutine();
    EXPECT_FALSE(f.waits());
    EXPECT_FALSE(f.player().testBit(nScriptBits::TIMED_WAIT));
    f.run("S781");
    EXPECT_EQ(f.mpPanel->mCheckEnded, 1) << "ended without a message";
}
TEST_F(QKGuiTest, ShortPauseLastsTwoFrames) { runShortPause(*this); }
TEST_F(VXGuiTest, ShortPauseLastsTwoFrames) { runShortPause(*this); }

TEST_F(QKGuiTest, SavedStageCharactersByEntry) {
    run("S311", "0");
    run("S278", "1 30 2 3");
    EXPECT_EQ(mpPanel->mSavedChr[1], 30);
    EXPECT_EQ(mpPanel->mSavedChrCount, 0) << "entry 1 past a count of 0";
    run("S278", "0 31 4 5");
    EXPECT_EQ(mpPanel->mSavedChrCount, 1);
    EXPECT_EQ(mpPanel->mSavedChrPoint[0], 5);
    run("S278", "1 30 2 3");
    EXPECT_EQ(mpPanel->mSavedChrCount, 2);
    run("S278", "2 32 0 0");
    run("S278", "-1 32 0 0");
    EXPECT_EQ(mpPanel->mSavedChr[0], 31) << "entries above 1 are ignored";
}

TEST_F(VXGuiTest, SavedStageCharacterIsEntryZeroAndKeepsANegativeCount) {
    mpPanel->mSavedChrAction[0] = 9;
    run("S278", "44 7 8");
    EXPECT_EQ(mpPanel->mSavedChr[0], 44);
    EXPECT_EQ(mpPanel->mSavedChrAction[0], 0);
    EXPECT_EQ(mpPanel->mSavedChrCount, 1);
    mpPanel->mSavedChrCount = -1;
    run("S278", "45");
    EXPECT_EQ(mpPanel->mSavedChr[0], 45);
    EXPECT_EQ(mpPanel->mSavedChrCount, -1);
}

// 307 waits for the sub-panel's decision; the flag releases the regions.
template <class Fixture>
void runPointOut(Fixture& f, bool qk) {
    f.run("S306", "3 1");
    uPointOutCtrl* ctrl = uPointOutCtrl::getInstance();
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->mOption, 1);
    EXPECT_TRUE(f.run("S307", "5 6 1"));
    EXPECT_EQ(f.mpPanel->mStateNext, 25);
    EXPECT_TRUE((f.scenario().mStatus >> 6 & 1u) != 0);
    f.settle(3);
    EXPECT_TRUE(f.waits()) << "not decided yet";
    ctrl->setMessage("x", 2);
    f.setFlag(5, 6, true);
    ASSERT_EQ(f.mpPanel->currentEventWord(), qk ? &f.mpPanel->mEventFlagQK[0] : &f.mpPanel->mEventFlagVX[0]);
    EXPECT_LE(f.settleRaising(uSubPanelCtrlGUI::EVENT_POINT_OUT_DECIDED), 2u) << "the set's word carries the decision";
    EXPECT_FALSE(f.waits());
    EXPECT_FALSE((f.scenario().mStatus >> 6 & 1u) != 0);
    EXPECT_EQ(ctrl->mpMessage, nullptr) << "released";
}
TEST_F(QKGuiTest, PointOutWaitsForTheDecision) { runPointOut(*this, true); }
TEST_F(VXGuiTest, PointOutWaitsForTheDecision) { runPointOut(*this, false); }

// The 3D examination: set-up, opening with its flag, the waits of the
// camera and motion commands without a model, spot rows past the set's
// count and 327's evidence check.
template <class Fixture>
void runThrust(Fixture& f, bool qk) {
    f.setFlag(0, 21, true);
    f.run("S292", "6");
    u3DEvidenceThrustCtrl* ctrl = u3DEvidenceThrustCtrl::getInstance();
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(f.flag(0, 21), !qk);
    EXPECT_EQ(f.runToEnd("S276"), 1u);
    EXPECT_TRUE(f.flag(0, 9));
    EXPECT_EQ(f.runToEnd("S218", "2 0 0 0"), 1u);
    EXPECT_FALSE(ctrl->isTransitionRunning()) << "no model to move the view of";
    f.run("S273", "4 0");
    EXPECT_EQ(f.runToEnd("S274"), 1u) << "no motion to wait for";
    for (const char* words : {"81", "48", "-1", "2147483647"}) f.run("S275", words);
    EXPECT_EQ(ctrl->getSpotRowNo(), -1);
    EXPECT_FALSE(f.run("S327", "0 7 60"));
    EXPECT_TRUE(f.run("S327", "0 6 60"));
    f.player().runExtendRoutine();
    EXPECT_EQ(f.player().mReqLabelNo, 60u);
    f.run("S291");
    EXPECT_FALSE(f.flag(0, 9));
}
TEST_F(QKGuiTest, ThrustExaminationOpensMovesAndChecks) { runThrust(*this, true); }
TEST_F(VXGuiTest, ThrustExaminationOpensMovesAndChecks) { runThrust(*this, false); }

// 650: an unlisted mode ends at once; mode 1 waits for the court record's
// script-wait byte.
template <class Fixture>
void runRecordTutorial(Fixture& f) {
    for (const char* mode : {"7", "-1", "2147483647"}) EXPECT_EQ(f.runToEnd("S650", mode), 1u) << mode;
    EXPECT_TRUE(f.run("S650", "1"));
    f.settle(3);
    EXPECT_TRUE(f.waits());
    EXPECT_EQ(f.mpRecord->mScriptWait, 1);
    f.mpRecord->mScriptWait = 0;
    EXPECT_EQ(f.settle(), 1u);
}
TEST_F(QKGuiTest, RecordTutorialStepsEndOrWaitForTheRecord) { runRecordTutorial(*this); }
TEST_F(VXGuiTest, RecordTutorialStepsEndOrWaitForTheRecord) { runRecordTutorial(*this); }

TEST_F(QKGuiTest, RecordTutorialWaitsForTheRecordButton) {
    EXPECT_TRUE(run("S650", "0"));
    settle(2);
    EXPECT_TRUE(waits());
    EXPECT_EQ(mpPanel->mState, 12);
    // The record button idles, the menu is open and game button 7 is
    // pressed: the button answers.
    cSubPanelButton& record = *mpButtons->getButtonOfKind(26);
    record.setKind(26);
    record.mProc = cSubPanelButton::PROC_IDLE;
    scenario().mStatus |= 1u << 1;  // status bit 1 opens the menu
    nMenuTest::ScriptedWindows windows;
    nAreaTest::Owned<sAppPad> pads{kxNew<sAppPad>()};
    pads->setup();
    pads->mReaders[0].pressButton(7, 1.0f);
    pads->update();
    settle(1);
    EXPECT_EQ(mpPanel->mStateNext, 13) << "the press asks for the guided court record";
    // A panel still busy holds the command.
    mpPanel->getPageClearGUI()->mRoutineNo = 2;
    settle(2);
    EXPECT_TRUE(waits()) << "the sub-panel is busy";
    mpPanel->getPageClearGUI()->mRoutineNo = 0;
    EXPECT_EQ(settle(), 1u);
}

// 56 at once shows or hides the record button; without at once it animates.
template <class Fixture>
void runRecordButton(Fixture& f) {
    cSubPanelButton& button = *f.mpButtons->getButtonOfKind(26);
    f.run("S056", "1 1 1");
    EXPECT_EQ(button.mProc, cSubPanelButton::PROC_IDLE);
    EXPECT_EQ(button.mVariant, 2);
    EXPECT_FALSE(button.isDisabled());
    EXPECT_FALSE(f.scenario().isStatusA17());
    f.run("S056", "0 1 0");
    EXPECT_EQ(button.mProc, cSubPanelButton::PROC_HIDDEN);
    EXPECT_TRUE(button.isDisabled());
    EXPECT_TRUE(f.scenario().isStatusA17());
    // The waits last as long as the button's sequences, ending once it idles
    // or has gone.
    const u32 appearing = f.runToEnd("S056", "1 0 1");
    EXPECT_GT(appearing, 1u);
    EXPECT_LT(appearing, 60u) << "appears, then the wait ends";
    EXPECT_EQ(button.mProc, cSubPanelButton::PROC_IDLE);
    const u32 leaving = f.runToEnd("S056", "0 0 1");
    EXPECT_GT(leaving, 1u);
    EXPECT_LT(leaving, 60u);
    EXPECT_EQ(button.mProc, cSubPanelButton::PROC_HIDDEN);
}
TEST_F(QKGuiTest, RecordButtonAtOnceOrAnimated) { runRecordButton(*this); }
TEST_F(VXGuiTest, RecordButtonAtOnceOrAnimated) { runRecordButton(*this); }

// The detail view's model as the commands drive it (player 0's): the sample
// evidence's two-motion list on a model and a camera of the detail's own.
class QKDetailModelTest : public nInvestigationTest::QKGuiTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(loadInto(*mpMotions, nSampleData::evidenceMotionList()));
        ASSERT_TRUE(loadInto(*mpModelResource, nSampleData::evidenceModel()));
        mpModel = kxNew<uEvidenceModel>();
        mpModel->setModel(mpModelResource.get());
        mpModel->setMotionList(mpMotions.get(), 0);
        mpCamera = kxNew<uAppMotionCamera>();
        for (cUnit* unit : {static_cast<cUnit*>(mpModel), static_cast<cUnit*>(mpCamera)})
            mSystems.mpUnit->addUnit(sAppUnit::LINE_GUI_01, unit, nullptr);
        detail().mModel.set(mpModel);
        detail().mCamera.set(mpCamera);
        player().mID = 0;
    }
    static bool loadInto(cResource& resource, std::vector<u8> bytes) {
        KxMemoryStream stream;
        stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
        return resource.load(stream);
    }
    void TearDown() override {
        mpModel->setMotionList(nullptr, 0);
        mpModel->setModel(nullptr);
        mpModel->requestDelete();
        mpCamera->requestDelete();
        mSystems.step();
    }
    uCourtRecordGUI::cDetail& detail() { return mpRecord->mDetail; }
    u16 motionOn(u32 layer) { return mpModel->getMotionLayer(layer).mMotionNo; }
    nAreaTest::Owned<rMotionList> mpMotions{kxNew<rMotionList>()};
    nAreaTest::Owned<rModel> mpModelResource{kxNew<rModel>()};
    uEvidenceModel* mpModel = nullptr;
    uAppMotionCamera* mpCamera = nullptr;
};

// 265 plays on layer min(a0, 3) only for the selected evidence 155 or 156,
// 266 waits for the motion's end; 267 plays only over the motion it names;
// 782 plays on layer 0 and 784 waits; a motion the list lacks plays nothing.
TEST_F(QKDetailModelTest, MotionCommandsPlayOnTheirLayersAndWaitForTheEnd) {
    struct Case {
        u32 evidence;
        u32 layer;
    };
    for (const Case& c : {Case{155, 1}, Case{156, 1}, Case{12, 0}}) {
        scenario().clearEvidence();
        scenario().addEvidence(c.evidence);
        mpRecord->mCursor = 0;
        for (u32 layer = 0; layer < 2; ++layer) mpModel->getMotionLayer(layer).mMotionNo = uModelMotion::NO_MOTION;
        run("S265", "1 1");
        EXPECT_EQ(motionOn(c.layer), 1) << c.evidence;
        EXPECT_GT(runToEnd("S266"), 1u) << c.evidence;
        EXPECT_FALSE(detail().isBusy());
    }
    run("S267", "0 1 4");
    EXPECT_FALSE(detail().isBusy()) << "layer 0 does not play motion 4";
    run("S782", "1");
    EXPECT_EQ(motionOn(0), 1);
    EXPECT_GT(runToEnd("S784"), 1u);
    run("S267", "0 1 1");
    EXPECT_EQ(motionOn(0), 0) << "over motion 1, motion 0 plays";
    detail().setStepCallback(1, nullptr);
    run("S782", "7");
    EXPECT_FALSE(detail().isBusy()) << "no motion 7 in the list";
    EXPECT_LE(runToEnd("S784"), 1u);
}

// 788 and 257 switch model parts (257 only while the detail is up; parts
// past the model's 32 bits change nothing), 786 sets the orbit mode (0 for
// a word outside 0-2), 787 enters free look and leaves it keeping the camera.
TEST_F(QKDetailModelTest, PartOrbitAndFreeLookCommands) {
    run("S788", "0 4");
    EXPECT_FALSE(mpModel->getPartsDisp(4));
    run("S257", "4 1");
    EXPECT_FALSE(mpModel->getPartsDisp(4)) << "the detail is not up";
    setDetailOpen(true);
    run("S257", "4 1");
    EXPECT_TRUE(mpModel->getPartsDisp(4));
    setDetailOpen(false);
    run("S786", "2");
    EXPECT_EQ(detail().mOrbitMode, 2u);
    // Script words outside the modes and the model's 32 part bits.
    run("S786", "7");
    EXPECT_EQ(detail().mOrbitMode, 0u);
    run("S786", "-1");
    EXPECT_EQ(detail().mOrbitMode, 0u);
    for (const char* args : {"1 32", "1 -1", "0 999"}) run("S788", args);
    EXPECT_TRUE(mpModel->getPartsDisp(0)) << "no other bit moved";
    run("S787", "1");
    EXPECT_EQ(detail().mFreeLook, 1);
    mpCamera->mCameraPos = {5.0f, 6.0f, 7.0f, 0.0f};
    run("S787", "0");
    EXPECT_EQ(detail().mFreeLook, 0);
    EXPECT_EQ(mpCamera->mCameraPos.x, 5.0f) << "kept";
}

}  // namespace
