// A pair-reasoning passage read by either set's script player over the real
// sub-panel and the generated pair-reasoning layouts and rows. PASSAGE
// starts row 0 (pointing in the scene), fills both topic rows and presents
// them: kind 0 on row 0, kind 8 on row 1 (which rests on the whole banner)
// and kind 3 on row 0, which closes the banner, each waited for with 586;
// the caption comes up (608 0), a balloon opens and closes (580, 581, each
// waited for with 582) and the caption goes (608 1). Then the script points
// (510): the sub-panel turns to state 40. A present on the wrong spot shows
// that spot's line and, judged wrong, JUDGE ends its page on the together
// page end (590), which freezes the scene: the next draw captures it and
// asks for the still picture (91 in set nVX, 124 in set nQK); then JUDGE
// fixes the camera on cut 0 (574) and points again, the sub-panel in
// state 41. A present on the right spot is judged right and jumps to
// RIGHT, which waits for the result, in which the glass breaks over its
// timeline, and ends the reasoning (511).
// Set nQK's check reasoning (number 15) points in state 43 and ends on
// its right present. The pointing tests, last, point for real, with no
// spot set by hand: the camera turned, the cursor moved by the input.
//
// The pointing wait of 510 goes on once the sub-panel's state makes the
// choice in the frame after a present; nothing here sets it by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "app/unit/rScheduler.h"
#include "app/unit/uCoord.h"
#include "core/object/KxDefineClass.h"
#include "model_fixture/CollisionWriter.h"
#include "physics/collision/rCollision.h"
#include "physics/collision/sCollision.h"
#include "physics/static/uScrollCollisionSbc.h"
#include "render/device/sRender.h"
#include "render/camera/rCameraList.h"
#include "core/io/KxMemoryStream.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/pairreasoning/PairReasoningRows.h"
#include "game/gui/pairreasoning/uPairReasoningCursorGUI.h"
#include "game/gui/pairreasoning/uPairReasoningSubGUI.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/gui/pairreasoning/uPairReasoningMessageGUI.h"
#include "game/gui/pairreasoning/uPairReasoningTopicGUI.h"
#include "game/gui/pairreasoning/uTogetherGUIs.h"
#include "game/gui/story/uEventcutGUI.h"
#include "game/gui/subpanel/SubPanelPairReasoningStates.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/scenario/ScenarioSaveOwners.h"
#include "game/screen/sAppFade.h"
#include "game/setqk/stage/uAppLayout.h"
#include "game/setqk/stage/uScene.h"
#include "game/setvx/stage/uAppLayout.h"
#include "game/setvx/stage/uScene.h"
#include "game/script/ScriptSampleSubPanelFixture.h"
#include "game/support/PairCaptureSupport.h"
#include "game/support/TestTableLink.h"
#include "game/table/TableSetFixture.h"
#include "gui/message/rGUIMessage.h"
#include "sampledata/BackLogLayouts.h"
#include "sampledata/ChapterSamples.h"
#include "sampledata/PairReasoningSamples.h"
#include "sampledata/SampleData.h"
#include "stage_writer/ScheduleFile.h"

// The partner of the reasoning on the partner: only placed.
class uPairPartnerStandIn : public uCoord {
    KX_DECLARE_CLASS(uPairPartnerStandIn)
};
KX_DEFINE_CLASS(uPairPartnerStandIn, uCoord, 0);

namespace {

using PassagePanel = uSubPanelCtrlGUI;
namespace PassageStates = nSubPanelPairReasoningStates;

constexpr u32 kPassageKeyPresent = 2;
constexpr u32 kPassageNoKey = sAppPad::BUTTON_NUM;
constexpr u32 kPassageKeyDecide = 0;
constexpr u32 kPassageBalloonGUI = 47, kPassageCaptionGUI = 42, kPassageEventcutGUI = 4;
constexpr s32 kStillPictureQK = 124, kStillPictureVX = 91;
constexpr u32 kGlassFrames = 12;
constexpr u32 kCheckNumberQK = 15;
// The labels lie past the back log's system texts (messages 7-29).
enum PassageLabel : u32 { kPassageLabel = 30, kJudgeLabel, kRightLabel };

nGuiTextFixture::MessageSet passageMessages() {
    using nSampleData::kPairRightSpot;
    nGuiTextFixture::MessageSet set;
    set.name = "pair_passage";
    set.messages.resize(kPassageLabel);
    nSampleData::addBackLogSystemTexts(set.messages, "jpn");
    const std::string judge = std::to_string(kJudgeLabel), right = std::to_string(kRightLabel);
    set.messages.push_back("<S508 0><S587 0 0 0><S587 1 1 1><S585 0 0><S586><S585 1 8><S586><S585 0 3><S586>あ"
                           "<S608 0><S580 0 400 240 0><S582><S581 0><S582><S608 1>い"
                           "<S578 0 1 1><S578 0 2 1><S510 4 0 " + judge + ">う");
    set.messages.push_back("<S589 0 " + std::to_string(kPairRightSpot) + " " + right + "><S612>え<S590><PAGE><S574 0 0><S510 4 0 " + judge + ">お");
    set.messages.push_back("<S612><S511>か");
    set.labels = {{"PASSAGE", kPassageLabel}, {"JUDGE", kJudgeLabel}, {"RIGHT", kRightLabel}};
    return set;
}

// A passage's script: where it starts, and its judging and right labels.
struct Passage {
    nGuiTextFixture::MessageSet messages;
    u32 start, judge, right;
};
Passage ownPassage() { return {passageMessages(), kPassageLabel, kJudgeLabel, kRightLabel}; }

// The data set's pair-reasoning chapter of a set: its page at message 0,
// read on into the passage, and its labels.
Passage chapterPassage(bool qk) {
    nGuiTextFixture::MessageSet set;
    set.name = "pair_chapter";
    std::string page = nSampleData::chapterScriptText(qk, nSampleData::pairChapter(qk), "jpn");
    // The fixture stands the stage with its layout itself (stageTheSet):
    // the page's change to the sample place, which the program loads from
    // the place archive, is left out.
    const std::string place = "<S123 " + std::to_string(nSampleData::kPairChapterPlace) + ">";
    if (const size_t at = page.find(place); at != std::string::npos) page.erase(at, place.size());
    set.messages = {page};
    nSampleData::addBackLogSystemTexts(set.messages, "jpn");
    for (std::string& label : nSampleData::pairLabelTexts("jpn")) set.messages.push_back(std::move(label));
    set.labels = {{"JUDGE", nSampleData::kPairLabelJudge}, {"RIGHT", nSampleData::kPairLabelRight},
                  {"END", nSampleData::kPairLabelEnd}};
    return {set, 0, nSampleData::kPairLabelJudge, nSampleData::kPairLabelRight};
}

// What the passage showed on its way, frame by frame.
struct PassageLog {
    std::set<s32> topicKinds;
    bool bannerRestedWhole = false;
    bool captionShown = false, balloonOpened = false;
    bool lineShown = false;
    bool frozen = false;
    s32 stillPicture = -1;
    bool correctJudged = false;
    u32 glassFrames = 0;
};

// The generated rows of table `Source` (by default the slot's own) in the
// slot's table; `copyOf` also files row 0 again as that row.
template <class Table, class Source = Table>
void putPassageRows(Table*& slot, s32 copyOf = -1) {
    std::vector<nTableWriter::Row> rows = nSampleData::withPairReasoningRows(Source::DTI.getName(), {});
    if (copyOf >= 0 && !rows.empty()) {
        nTableWriter::Row copy = rows.front();
        copy.index = u32(copyOf);
        rows.push_back(copy);
    }
    std::string error;
    KxObject* table = nTableWriter::buildTable(Table::DTI.getName(), rows, error);
    ASSERT_NE(table, nullptr) << error;
    ::sAppTable::destroy(slot);
    slot = static_cast<Table*>(table);
}

class PairReasoningPassageTest : public nScriptTest::SampleSubPanelFixture {
protected:
    void SetUp() override {
        mpFade = kxNew<sAppFade>();
        mpCameras = kxNew<sAppCamera>();
        mpCollisions = sCollision::create();
        SampleSubPanelFixture::SetUp();
        if (HasFatalFailure()) return;
        mpFade->createFaders();
        mpCameras->setupCameras();
    }
    void TearDown() override {
        if (uPairReasoningCtrl* pair = uPairReasoningCtrl::getInstance()) pair->requestDelete();
        if (::sScenario* scenario = ::sScenario::getCurrent()) scenario->setScene(nullptr);
        if (mpScene != nullptr) mpScene->requestDelete();
        for (int pass = 0; pass < 3; ++pass) mpUnits->update();
        // The spots' body lets its resource go while the resources live.
        mpCollisions->applyReservedRequests();
        SampleSubPanelFixture::TearDown();
        mpLink.reset();
        kxDelete(mpTables);
        kxDelete(mpCameras);
        kxDelete(mpFade);
        kxDelete(mpCollisions);
    }
    void addPanelLayouts() override {
        for (const auto& [path, layout] : nSampleData::pairReasoningLayouts()) addLayout(path, layout);
    }
    // The draw pass's share: the capture of a freeze.
    void afterUnits() override { nPairCaptureTest::drawCapture(); }
    bool prepareSample() override {
        activateAll(mpCtrl->getButtonGUI());
        gui().open(kPassageEventcutGUI);
        mpUnits->update();
        for (const bool titles : {true, false}) {
            const std::string path = std::string(titles ? nSampleData::kPairTopicTitles : nSampleData::kPairTopicTexts) + "jpn";
            if (!holdMessages(path, nSampleData::pairTopicMessages(titles, "jpn"))) return false;
        }
        // The row's spots and camera list (the pointing's set-up binds the
        // one and places its camera by the other, whose cut 574 fixes); the
        // glass's timeline, which the right answer plays out.
        ScheduleFile timeline;
        timeline.mFrameNum = kGlassFrames;
        return holdResource(&rCollision::DTI, nSampleData::pairSpotCollisionPath(nSampleData::kPairSceneNumber),
                            nModelFixture::sbcFile(nSampleData::pairSpotMesh(1))) &&
               holdResource(&rCameraList::DTI, nSampleData::kCommonCameraList, nSampleData::commonCameraList()) &&
               holdResource(&rScheduler::DTI, uPairReasoningCtrl::GLASS_TIMELINE_PATH, timeline.build()) &&
               holdMessages(nSampleData::pairHitMessagePath(nSampleData::kPairSceneNumber) + "_jpn",
                            nSampleData::pairHitLines(nSampleData::kPairSceneNumber, "jpn"));
    }
    // `bytes` as the loaded resource of class `kind` at `path`.
    bool holdResource(KxDTI* kind, const std::string& path, std::vector<uint8_t> bytes) {
        char buffer[260];
        KxString mapped;
        const char* resolved = sAppResource::resolvePath(kind, path.c_str(), buffer, mapped);
        if (resolved == nullptr) return false;
        cResource* resource = mpResource->createEntry(kind, resolved, 0, 0);
        if (resource == nullptr) return false;
        mFiles.push_back(std::move(bytes));
        KxMemoryStream stream;
        stream.attach(mFiles.back().data(), u32(mFiles.back().size()), KxMemoryStream::READABLE);
        if (!resource->load(stream)) {
            mpResource->release(resource);
            return false;
        }
        resource->addState(cResource::STATE_LOADED);
        mHeld.push_back(resource);
        return true;
    }
    bool holdMessages(const std::string& path, const nGuiTextFixture::MessageSet& set) {
        return holdResource(&rGUIMessage::DTI, path, nGuiTextFixture::writeGmd(set));
    }
    // The set's tables with the pair-reasoning rows, and a stage with a
    // layout, so that a start goes on.
    template <class Tables, class Scene, class Layout>
    void stageTheSet() {
        auto* tables = static_cast<Tables*>(Tables::DTI.newInstance());
        ASSERT_NE(tables, nullptr);
        mpTables = tables;
        // Set nQK's check reasoning, number 15, is row 0 again with its spots.
        constexpr bool qk = std::is_same_v<Tables, nQK::sAppTable>;
        putPassageRows(tables->mPAIR_REASONING, qk ? s32(kCheckNumberQK) : -1);
        if constexpr (qk) {
            using Hit = std::remove_pointer_t<decltype(tables->mPR_HIT_000)>;
            putPassageRows<std::remove_pointer_t<decltype(tables->mPR_HIT_015)>, Hit>(tables->mPR_HIT_015);
        }
        putPassageRows(tables->mPR_HIT_000);
        putPassageRows(tables->mPR_HIT_001);
        putPassageRows(tables->mPR_TOPIC_MSG);
        putPassageRows(tables->mPR_TOPIC_TEX);
        mpLink = std::make_unique<TestTableLink>(mpTables);
        auto* scene = kxNew<Scene>();
        const u64 mask = 0;
        ASSERT_TRUE(mpUnits->addUnit(sAppUnit::LINE_LAYOUT, scene, &mask));
        scene->setLayout(kxNew<Layout>());
        mpScene = scene;
        ::sScenario::getCurrent()->setScene(scene);
    }

    static uPairReasoningCtrl* pair() { return uPairReasoningCtrl::getInstance(); }
    void note() {
        uPairReasoningCtrl* ctrl = pair();
        if (const uPairReasoningTopicGUI* topic = ctrl != nullptr ? ctrl->getTopicGUI() : nullptr) {
            // (A closing kind hides, kind 10, a frame before its routine ends.)
            if (topic->mRoutine != nullptr && topic->mTopicKind != 10) mLog.topicKinds.insert(topic->mTopicKind);
            mLog.bannerRestedWhole = mLog.bannerRestedWhole || (topic->mTopicKind == 8 && topic->mRoutine == nullptr &&
                                                                topic->isShown() && topic->mTopicType == 16);
        }
        if (const uPairReasoningMessageGUI* line = ctrl != nullptr ? ctrl->getMessageGUI() : nullptr)
            mLog.lineShown = mLog.lineShown || (line->isShown() && line->hasText());
        mLog.correctJudged = mLog.correctJudged || (ctrl != nullptr && ctrl->isShowingCorrect() && ctrl->isCorrect());
        mLog.frozen = mLog.frozen || (ctrl != nullptr && ctrl->mStillRequest);
        mLog.glassFrames += ctrl != nullptr && ctrl->isGlassPlaying() ? 1 : 0;
        const auto* eventcut = static_cast<const uEventcutGUI*>(gui().peekGUI(kPassageEventcutGUI));
        if (eventcut != nullptr && eventcut->getRequest() == uEventcutGUI::REQUEST_SHOW) mLog.stillPicture = eventcut->mRequestedPicture;
        const auto* caption = static_cast<const uTogetherCaptionGUI*>(gui().peekGUI(kPassageCaptionGUI));
        mLog.captionShown = mLog.captionShown || (caption != nullptr && caption->isShown());
        const auto* balloon = static_cast<const uTogetherBalloonGUI*>(gui().peekGUI(kPassageBalloonGUI));
        mLog.balloonOpened = mLog.balloonOpened || (balloon != nullptr && balloon->mBalloonKind == 0);
    }
    template <class Player, class Done>
    bool until(Player& player, u32 limit, Done done, u32 key = kPassageNoKey) {
        for (u32 f = 0; f < limit && !done(); ++f) {
            frame(player, f == 0 ? key : kPassageNoKey);
            note();
        }
        return done();
    }
    // The script holds in 510's wait for the decision, the sub-panel points
    // in `state`.
    template <class Player>
    bool untilPointing(Player& player, s32 state) {
        const auto pointing = [&] {
            return player.mExtendRoutine == 510 && player.mRoutineNo == 2 && mpCtrl->mState == state &&
                   mpCtrl->mStateProc == PassagePanel::PROC_RUN && mpCtrl->mLocalRno == 1 && pair() != nullptr && pair()->isPointing();
        };
        // A page that waits at its end is read on.
        for (u32 f = 0; f < 900 && !pointing(); ++f) {
            const bool waits = player.mpScriptObj->getTypingState() == u32(nGUI::MessageText::WAIT_PAGE);
            frame(player, waits && f % 10 == 0 ? kPassageKeyDecide : kPassageNoKey);
            note();
        }
        return pointing();
    }
    // The pointer held on `spot` until the sub-panel offers the present,
    // which the player then decides.
    template <class Player>
    void presentOn(Player& player, s32 spot) {
        uPairReasoningCtrl* ctrl = pair();
        ctrl->setMove(false);
        ctrl->mHitNo = spot;
        presentHere(player);
        ctrl->setMove(true);
    }
    // The player decides the present once the sub-panel offers it.
    template <class Player>
    void presentHere(Player& player) {
        const cSubPanelButton* present = nullptr;
        ASSERT_TRUE(until(player, 60, [&] {
            present = mpCtrl->getButtonGUI()->getButtonOfKind(PassageStates::KIND_PRESENT);
            return present != nullptr && present->mProc == cSubPanelButton::PROC_IDLE;
        })) << "the present is offered on a hit";
        frame(player, kPassageKeyPresent);
        note();
        EXPECT_NE(mpCtrl->getEpisodeEvent(std::is_same_v<Player, nQK::uScriptPlayer>) & PassageStates::EVENT_PAIR_REASONING, 0u);
    }

    // The game saved while the reasoning first points and loaded into fresh
    // units: the manager, the player, the window, the controller, the event
    // pictures and the reasoning's own controller, which the load makes again.
    template <class Scenario, class Player, class Scene, class Layout>
    Player* loadWhilePointing() {
        ::sScenario::getCurrent()->setScene(nullptr);
        return loadIntoFreshUnits<Scenario, Player>({kPassageEventcutGUI}, [this](Scenario& fresh) {
            if (uPairReasoningCtrl* ctrl = pair()) ctrl->requestDelete();
            mpUnits->update();
            fresh.setScene(mpScene);
        }, [this](const u8* body) {
            // The continue's start step makes the reasoning's controller
            // again from the save data, and the stage loads its place's
            // layout, which the fixture stands in for.
            nScenarioSave::restorePairReasoning(body);
            auto* scene = static_cast<Scene*>(mpScene);
            if (scene->getLayout() == nullptr) scene->setLayout(kxNew<Layout>());
        });
    }

    template <class Scenario, class Player, class Tables, class Scene, class Layout>
    void playThePassage(const Passage& passage = ownPassage(), bool savedWhilePointing = false) {
        using nSampleData::kPairRightSpot;
        using nSampleData::kPairWrongSpot;
        Player* player = startSampleWith<Scenario, Player>(passage.messages);
        ASSERT_NE(player, nullptr);
        stageTheSet<Tables, Scene, Layout>();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(player->loadMessage(nScriptTest::kSampleFile, passage.start, false));

        // The banner, the caption and the balloon before the pointing.
        ASSERT_TRUE(untilPointing(*player, PassagePanel::STATE_PAIR_REASONING))
            << "script at " << player->mExtendRoutine << ", sub-panel in " << mpCtrl->mState;
        EXPECT_NE(pair()->getCamera(), nullptr) << "the pointing's set-up made its camera";
        EXPECT_EQ(mLog.topicKinds, (std::set<s32>{0, 8, 3})) << "kinds 0, 8 and 3 presented";
        EXPECT_TRUE(mLog.bannerRestedWhole) << "kind 8 rests on the whole banner";
        const uPairReasoningTopicGUI* topic = pair()->getTopicGUI();
        ASSERT_NE(topic, nullptr);
        EXPECT_FALSE(topic->isShown()) << "kind 3 closed the banner";
        EXPECT_TRUE(mLog.captionShown);
        EXPECT_TRUE(mLog.balloonOpened);
        const auto* caption = static_cast<const uTogetherCaptionGUI*>(gui().peekGUI(kPassageCaptionGUI));
        EXPECT_TRUE(caption == nullptr || !caption->isShown()) << "608 1 took the caption away";
        const auto* balloon = static_cast<const uTogetherBalloonGUI*>(gui().peekGUI(kPassageBalloonGUI));
        ASSERT_NE(balloon, nullptr);
        EXPECT_FALSE(balloon->isBusy()) << "the balloon closed";
        if (savedWhilePointing) {
            player = loadWhilePointing<Scenario, Player, Scene, Layout>();
            ASSERT_NE(player, nullptr);
            ASSERT_TRUE(untilPointing(*player, PassagePanel::STATE_PAIR_REASONING))
                << "the loaded reasoning points; script at " << player->mExtendRoutine << ", sub-panel in " << mpCtrl->mState;
        }

        // A wrong present: its line, judged wrong, and the script points again.
        presentOn(*player, s32(kPairWrongSpot));
        if (HasFatalFailure()) return;
        ASSERT_TRUE(until(*player, 300, [&] { return player->mLabelNo == passage.judge; })) << "at label " << player->mLabelNo;
        ASSERT_TRUE(untilPointing(*player, PassagePanel::STATE_PAIR_REASONING_BACK))
            << "pointing again on the fixed cut; sub-panel in " << mpCtrl->mState;
        EXPECT_TRUE(pair()->mCameraFixed);
        EXPECT_EQ(player->mLabelNo, passage.judge);
        EXPECT_TRUE(mLog.lineShown) << "the wrong spot's line came up";
        EXPECT_TRUE(mLog.frozen) << "the together page end froze the scene";
        EXPECT_TRUE(pair()->isStillTaken()) << "the draw captured it";
        constexpr bool qk = std::is_same_v<Player, nQK::uScriptPlayer>;
        EXPECT_EQ(mLog.stillPicture, qk ? kStillPictureQK : kStillPictureVX)
            << "the still picture is shown";
        EXPECT_FALSE(mLog.correctJudged);
        EXPECT_FALSE(pair()->isCorrect());

        // The right present: judged right, RIGHT ends the reasoning.
        presentOn(*player, s32(kPairRightSpot));
        if (HasFatalFailure()) return;
        ASSERT_TRUE(until(*player, 300, [&] { return player->mLabelNo == passage.right; })) << "at label " << player->mLabelNo;
        ASSERT_TRUE(until(*player, 600, [] { return pair() == nullptr; }))
            << "511 ends the reasoning; script in " << player->mExtendRoutine << " step " << player->mRoutineNo << " label "
            << player->mLabelNo << ", routine " << u32(pair()->routine()) << " busy " << pair()->isBusy() << " line "
            << pair()->getMessageGUI()->getRoutine() << " typing " << player->mpScriptObj->getTypingState();
        EXPECT_TRUE(mLog.correctJudged);
        EXPECT_EQ(mLog.glassFrames, kGlassFrames - 1) << "the glass broke to its timeline's last frame";
    }

    sAppFade* mpFade = nullptr;
    sAppCamera* mpCameras = nullptr;
    sCollision* mpCollisions = nullptr;
    ::sAppTable* mpTables = nullptr;
    std::unique_ptr<TestTableLink> mpLink;
    cUnit* mpScene = nullptr;
    std::vector<std::vector<uint8_t>> mFiles;
    PassageLog mLog;
};

TEST_F(PairReasoningPassageTest, TheQKPassagePresentsTheTopicsPointsJudgesAndEnds) {
    playThePassage<nScriptTest::sSampleScenarioQK, nQK::uScriptPlayer, nQK::sAppTable, nQK::uScene, nQK::uAppLayout>();
}

TEST_F(PairReasoningPassageTest, TheVXPassagePresentsTheTopicsPointsJudgesAndEnds) {
    playThePassage<nScriptTest::sSampleScenarioVX, nVX::uScriptPlayer, nVX::sAppTable, nVX::uScene, nVX::uAppLayout>();
}

// The data set's chapters play the same passage from their naming page.
TEST_F(PairReasoningPassageTest, TheQKChapterPlaysThePassage) {
    playThePassage<nScriptTest::sSampleScenarioQK, nQK::uScriptPlayer, nQK::sAppTable, nQK::uScene, nQK::uAppLayout>(
        chapterPassage(true));
}

TEST_F(PairReasoningPassageTest, TheVXChapterPlaysThePassage) {
    playThePassage<nScriptTest::sSampleScenarioVX, nVX::uScriptPlayer, nVX::sAppTable, nVX::uScene, nVX::uAppLayout>(
        chapterPassage(false));
}

// Saved while the chapter's reasoning points (state 40) and loaded into
// fresh units, either set judges, points again and ends the reasoning.
TEST_F(PairReasoningPassageTest, TheQKChapterSavedWhilePointingPlaysOnInFreshUnits) {
    playThePassage<nScriptTest::sSampleScenarioQK, nQK::uScriptPlayer, nQK::sAppTable, nQK::uScene, nQK::uAppLayout>(
        chapterPassage(true), true);
}

TEST_F(PairReasoningPassageTest, TheVXChapterSavedWhilePointingPlaysOnInFreshUnits) {
    playThePassage<nScriptTest::sSampleScenarioVX, nVX::uScriptPlayer, nVX::sAppTable, nVX::uScene, nVX::uAppLayout>(
        chapterPassage(false), true);
}

// Set nQK's check reasoning (numbers 15-19) points in state 43, which offers
// the present from its panel; the right spot presented there ends it.
TEST_F(PairReasoningPassageTest, TheQKCheckReasoningPointsInStateFortyThree) {
    nGuiTextFixture::MessageSet set = passageMessages();
    const std::string right = std::to_string(kRightLabel);
    set.messages[kPassageLabel] = "<S508 " + std::to_string(kCheckNumberQK) + "><S578 0 2 1><S510 4 0 " + std::to_string(kJudgeLabel) + ">あ";
    set.messages[kJudgeLabel] = "<S589 0 " + std::to_string(nSampleData::kPairRightSpot) + " " + right + ">い";
    auto* player = startSampleWith<nScriptTest::sSampleScenarioQK, nQK::uScriptPlayer>(set);
    ASSERT_NE(player, nullptr);
    stageTheSet<nQK::sAppTable, nQK::uScene, nQK::uAppLayout>();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(player->loadMessage(nScriptTest::kSampleFile, kPassageLabel, false));
    ASSERT_TRUE(untilPointing(*player, PassagePanel::STATE_PAIR_REASONING_CHECK)) << "sub-panel in " << mpCtrl->mState;
    EXPECT_TRUE(pair()->isCheckMode());
    presentOn(*player, s32(nSampleData::kPairRightSpot));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(until(*player, 300, [&] { return player->mLabelNo == kRightLabel; })) << "at label " << player->mLabelNo;
    ASSERT_TRUE(until(*player, 600, [] { return pair() == nullptr; })) << "511 ends the reasoning";
    EXPECT_TRUE(mLog.correctJudged);
}

// ---- Pointing by the pad and the pointer ----
// The chapter's reasoning (row 0, mode 1, started by the chapter's 508) and
// the partner's (row 1, mode 2, by a passage of the test's own) on a
// 1280 x 720 viewport: the pad's direction buttons, pressed by program,
// and pointer drags turn the camera; the cursor stick and a tap, whose
// glide ends on the tapped pixel, bring the cursor onto a spot, which the
// name label names with its line; the present, decided through the
// sub-panel's state, judges the wrong spot and then the right one.

constexpr s32 kPointWidth = 1280, kPointHeight = 720;
constexpr u32 kPointUp = 17, kPointRight = 18, kPointDown = 19, kPointLeft = 20, kPointStick = 25;
constexpr f32 kPointCutStep = 0.075f;
constexpr f32 kPointDegrees = 57.295776f;
// The partner stands off the world's origin, so that its spots follow it.
constexpr KxVector3 kPartnerPlace{40.0f, 0.0f, 10.0f, 0.0f};

using ScreenPoint = std::array<f32, 2>;

// Where world point `p` shows through `camera` on the viewport.
ScreenPoint screenOf(uAppMotionCamera& camera, const KxVector3& p) {
    const KxMatrix44 view = camera.getViewMatrix(), projection = camera.getProjectionMatrix();
    const f32 world[4] = {p.x, p.y, p.z, 1.0f};
    f32 eye[4] = {}, clip[4] = {};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) eye[c] += world[r] * view.m[r][c];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) clip[c] += eye[r] * projection.m[r][c];
    return {(clip[0] / clip[3] + 1.0f) * 0.5f * f32(kPointWidth), (1.0f - clip[1] / clip[3]) * 0.5f * f32(kPointHeight)};
}

// The centre of `mode`'s spot `spot` where the spots stand at `origin`.
KxVector3 spotCentre(u32 mode, u32 spot, const KxVector3& origin = {}) {
    for (const nSampleData::PairSpotPlace& place : nSampleData::pairSpotPlaces(mode))
        if (place.attribute == (mode == 1 ? 64 + spot : spot))
            return {origin.x + place.x, origin.y + place.y, origin.z + nSampleData::kPairSpotDepth, 0.0f};
    return origin;
}

nGuiTextFixture::MessageSet partnerMessages() {
    nGuiTextFixture::MessageSet set;
    set.name = "pair_partner";
    set.messages.resize(kPassageLabel);
    nSampleData::addBackLogSystemTexts(set.messages, "jpn");
    const std::string judge = std::to_string(kJudgeLabel), right = std::to_string(kRightLabel);
    set.messages.push_back("<S508 " + std::to_string(nSampleData::kPairPartnerNumber) + "><S510 4 0 " + judge + ">あ");
    set.messages.push_back("<S589 0 " + std::to_string(nSampleData::kPairRightSpot) + " " + right + "><S612>い<S510 4 0 " +
                           judge + ">う");
    set.messages.push_back("<S612><S511>え");
    set.labels = {{"PASSAGE", kPassageLabel}, {"JUDGE", kJudgeLabel}, {"RIGHT", kRightLabel}};
    return set;
}

class PairReasoningPointingTest : public PairReasoningPassageTest {
protected:
    void SetUp() override {
        PairReasoningPassageTest::SetUp();
        if (HasFatalFailure()) return;
        for (u32 viewport : {0u, 1u}) mpCameras->getViewport(viewport).mRegion = KxRect{0, 0, kPointWidth, kPointHeight};
    }
    void TearDown() override {
        if (mpPartner != nullptr) mpPartner->requestDelete();
        PairReasoningPassageTest::TearDown();
    }
    bool prepareSample() override {
        using nSampleData::kPairPartnerNumber;
        return PairReasoningPassageTest::prepareSample() &&
               holdResource(&rCollision::DTI, nSampleData::pairSpotCollisionPath(kPairPartnerNumber),
                            nModelFixture::sbcFile(nSampleData::pairSpotMesh(2))) &&
               holdMessages(nSampleData::pairHitMessagePath(kPairPartnerNumber) + "_jpn",
                            nSampleData::pairHitLines(kPairPartnerNumber, "jpn"));
    }
    // The pad's buttons of mHeld and the cursor stick of mStick, pressed by
    // program; the collision's frame around the units, as the program runs it.
    void afterInput() override {
        for (u32 button : mHeld) reader().mForcedOn[button] = true;
        const bool stick = mStick[0] != 0 || mStick[1] != 0;
        reader().mForcedOn[kPointStick] = stick;
        mpPad->mPad[0].Lx = mStick[0];
        mpPad->mPad[0].Ly = mStick[1];
        mpCollisions->preUpdate();
    }
    void afterUnits() override {
        PairReasoningPassageTest::afterUnits();
        mpCollisions->update();
        mpCollisions->postUpdate();
    }

    template <class Player>
    void idle(Player& player, u32 frames) {
        for (u32 f = 0; f < frames; ++f) {
            frame(player, kPassageNoKey);
            note();
        }
    }
    template <class Player>
    void holdFor(Player& player, std::initializer_list<u32> buttons, u32 frames) {
        mHeld = buttons;
        idle(player, frames);
        mHeld.clear();
    }
    // The pointer pressed at `from`, moved by `step` in each of `steps`
    // frames, and released where it ends.
    template <class Player>
    void drag(Player& player, ScreenPoint from, ScreenPoint step, u32 steps) {
        mPointer = nSubPanelTest::pointer(from[0], from[1], true, true);
        idle(player, 1);
        for (u32 i = 1; i <= steps; ++i) {
            mPointer = nSubPanelTest::pointer(from[0] + f32(i) * step[0], from[1] + f32(i) * step[1], true);
            idle(player, 1);
        }
        mPointer = nSubPanelTest::pointer(from[0] + f32(steps) * step[0], from[1] + f32(steps) * step[1], false);
        idle(player, 1);
        mPointer = nSubPanelTest::noPointer();
    }
    // A tap on `at`: the cursor glides there.
    template <class Player>
    void tap(Player& player, ScreenPoint at) {
        drag(player, at, {0.0f, 0.0f}, 0);
        uPairReasoningCursorGUI* cursor = pair()->getCursorGUI();
        ASSERT_TRUE(until(player, 30, [&] { return pair()->rnoByte(1) == uPairReasoningCtrl::POINTER_IDLE; }));
        // Each step of the glide is rounded away from zero to whole pixels.
        EXPECT_NEAR(cursor->getScreenX(), at[0], 5.0f) << "the glide ends at the tap";
        EXPECT_NEAR(cursor->getScreenY(), at[1], 5.0f);
    }
    // The cursor stick deflected towards `target` until the cursor stands
    // within a few pixels of it (full deflection moves 24.3 pixels a frame
    // here, the least past the dead zone, half of it, 12.15).
    template <class Player>
    void steerTo(Player& player, ScreenPoint target) {
        const uPairReasoningCursorGUI* cursor = pair()->getCursorGUI();
        for (u32 f = 0; f < 120; ++f) {
            const f32 dx = target[0] - cursor->getScreenX(), dy = target[1] - cursor->getScreenY();
            const f32 distance = std::hypot(dx, dy);
            if (distance < 6.0f) break;
            const f32 scale = std::clamp(distance / 24.3f, 0.5f, 1.0f) * 32767.0f / distance;
            mStick = {s32(dx * scale), s32(-dy * scale)};
            idle(player, 1);
        }
        mStick = {0, 0};
        EXPECT_LT(std::hypot(target[0] - cursor->getScreenX(), target[1] - cursor->getScreenY()), 6.0f);
    }
    // The spot under the cursor and the name label showing its line.
    template <class Player>
    void expectNamed(Player& player, u32 number, u32 spot) {
        idle(player, 1);
        EXPECT_EQ(pair()->getHitIndex(), s32(spot));
        const std::string line = nSampleData::pairHitLine(number, spot, "jpn");
        const uPairReasoningSubGUI* sub = pair()->getSubGUI();
        EXPECT_TRUE(until(player, 30, [&] { return sub->mNameShown && sub->getNameText() == line; }))
            << "the label shows \"" << sub->getNameText() << "\"";
        EXPECT_EQ(pair()->getCursorGUI()->getCursorSequence(), uPairReasoningCursorGUI::SEQUENCE_OVER);
    }
    static bool onViewport(ScreenPoint p) {
        return p[0] >= 0.0f && p[0] < f32(kPointWidth) && p[1] >= 0.0f && p[1] < f32(kPointHeight);
    }
    // The orbit's elevation and azimuth (degrees) of mode 2.
    static f32 elevation() {
        const KxVector3& e = pair()->mEye;
        const KxVector3& c = pair()->mPivot;
        const f32 dx = e.x - c.x, dy = e.y - c.y, dz = e.z - c.z;
        return std::asin(dy / std::sqrt(dx * dx + dy * dy + dz * dz)) * kPointDegrees;
    }
    static f32 azimuth() { return std::atan2(pair()->mEye.x - pair()->mPivot.x, pair()->mEye.z - pair()->mPivot.z) * kPointDegrees; }

    // The present decided on the spot under the cursor; the script goes on
    // at `label`.
    template <class Player>
    void presentAndGoTo(Player& player, u32 label) {
        presentHere(player);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(until(player, 300, [&] { return player.mLabelNo == label; })) << "at label " << player.mLabelNo;
    }
    // The wrong spot's present judged wrong, the script pointing again in
    // sub-panel state `state`.
    template <class Player>
    void expectJudgedWrong(Player& player, u32 label, s32 state) {
        presentAndGoTo(player, label);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(untilPointing(player, state)) << "sub-panel in " << mpCtrl->mState;
        EXPECT_TRUE(mLog.lineShown) << "the spot's line came up";
        EXPECT_FALSE(mLog.correctJudged);
        EXPECT_FALSE(pair()->isCorrect());
    }
    // The right spot's present judged right; the reasoning ends.
    template <class Player>
    void expectJudgedRight(Player& player, u32 label) {
        presentAndGoTo(player, label);
        if (HasFatalFailure()) return;
        EXPECT_TRUE(until(player, 600, [] { return pair() == nullptr; })) << "511 ends the reasoning";
        EXPECT_TRUE(mLog.correctJudged);
    }

    template <class Scenario, class Player, class Tables, class Scene, class Layout>
    void pointTheChapter() {
        using nSampleData::kPairRightSpot;
        using nSampleData::kPairSceneNumber;
        using nSampleData::kPairWrongSpot;
        constexpr bool qk = std::is_same_v<Player, nQK::uScriptPlayer>;
        const Passage passage = chapterPassage(qk);
        Player* player = startSampleWith<Scenario, Player>(passage.messages);
        ASSERT_NE(player, nullptr);
        stageTheSet<Tables, Scene, Layout>();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(player->loadMessage(nScriptTest::kSampleFile, passage.start, false));
        ASSERT_TRUE(untilPointing(*player, PassagePanel::STATE_PAIR_REASONING)) << "sub-panel in " << mpCtrl->mState;
        uPairReasoningCtrl* ctrl = pair();
        EXPECT_EQ(ctrl->getNumber(), s32(kPairSceneNumber)) << "the chapter's 508 started its row";
        ASSERT_EQ(ctrl->mPointMode, 1);
        uAppMotionCamera* camera = ctrl->getCamera();
        ASSERT_NE(camera, nullptr);
        const uPairReasoningCursorGUI* cursor = ctrl->getCursorGUI();
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(camera->getCutProgress(), 0.0f) << "the row's start";

        // The pad turns along the cut a fixed step a frame, and not below
        // its start; a drag to the left turns on a step a frame it moves,
        // and leaves the cursor where it stands.
        holdFor(*player, {kPointRight}, 3);
        EXPECT_NEAR(camera->getCutProgress(), 3.0f * kPointCutStep, 1e-5f);
        holdFor(*player, {kPointLeft}, 5);
        EXPECT_EQ(camera->getCutProgress(), 0.0f);
        const ScreenPoint before{cursor->getScreenX(), cursor->getScreenY()};
        drag(*player, {300.0f, 200.0f}, {-40.0f, 0.0f}, 2);
        EXPECT_NEAR(camera->getCutProgress(), 2.0f * kPointCutStep, 1e-5f);
        EXPECT_EQ(cursor->getScreenX(), before[0]);
        EXPECT_EQ(cursor->getScreenY(), before[1]);

        // The stick brings the cursor onto the wrong spot, which its line
        // names; presented, it is judged wrong and the script points again
        // on the fixed cut, which the pad no longer turns.
        idle(*player, 1);
        const ScreenPoint wrong = screenOf(*camera, spotCentre(1, kPairWrongSpot));
        ASSERT_TRUE(onViewport(wrong)) << wrong[0] << ", " << wrong[1];
        steerTo(*player, wrong);
        expectNamed(*player, kPairSceneNumber, kPairWrongSpot);
        expectJudgedWrong(*player, passage.judge, PassagePanel::STATE_PAIR_REASONING_BACK);
        if (HasFatalFailure()) return;
        const f32 fixed = camera->getCutProgress();
        holdFor(*player, {kPointRight}, 2);
        EXPECT_EQ(camera->getCutProgress(), fixed) << "the fixed cut takes no turn";

        // A tap on the right spot glides the cursor there; presented, it is
        // judged right and the reasoning ends.
        idle(*player, 1);
        const ScreenPoint right = screenOf(*camera, spotCentre(1, kPairRightSpot));
        ASSERT_TRUE(onViewport(right)) << right[0] << ", " << right[1];
        tap(*player, right);
        if (HasFatalFailure()) return;
        expectNamed(*player, kPairSceneNumber, kPairRightSpot);
        expectJudgedRight(*player, passage.right);
    }

    template <class Scenario, class Player, class Tables, class Scene, class Layout>
    void pointOnThePartner() {
        using nSampleData::kPairPartnerNumber;
        using nSampleData::kPairRightSpot;
        using nSampleData::kPairWrongSpot;
        Player* player = startSampleWith<Scenario, Player>(partnerMessages());
        ASSERT_NE(player, nullptr);
        stageTheSet<Tables, Scene, Layout>();
        if (HasFatalFailure()) return;
        mpPartner = kxNew<uPairPartnerStandIn>();
        const u64 mask = 0;
        ASSERT_TRUE(mpUnits->addUnit(sAppUnit::LINE_CHARACTER, mpPartner, &mask));
        mpPartner->mPos = kPartnerPlace;
        auto* scene = static_cast<Scene*>(mpScene);
        scene->setCharacter(u32(nSampleData::kPairPartnerCharacter), mpPartner);
        scene->requestCharacterLoad(nSampleData::kPairPartnerCharacter, 0);
        ASSERT_TRUE(player->loadMessage(nScriptTest::kSampleFile, kPassageLabel, false));
        ASSERT_TRUE(untilPointing(*player, PassagePanel::STATE_PAIR_REASONING)) << "sub-panel in " << mpCtrl->mState;
        uPairReasoningCtrl* ctrl = pair();
        EXPECT_EQ(ctrl->getNumber(), s32(kPairPartnerNumber));
        ASSERT_EQ(ctrl->mPointMode, 2);
        ASSERT_NE(ctrl->getCollision(), nullptr) << "the spots are the partner's";
        EXPECT_EQ(ctrl->getCollision()->getOwner(), mpPartner);
        uAppMotionCamera* camera = ctrl->getCamera();
        ASSERT_NE(camera, nullptr);

        // The pad raises the orbit 5 degrees a frame up to the row's upper
        // limit, lowers it down to the lower one, and turns it 7.5 degrees
        // a frame; a drag turns and raises it by its own measures.
        const nPairReasoningRows::cRow row = nPairReasoningRows::rowOf(kPairPartnerNumber);
        const f32 start = elevation();
        holdFor(*player, {kPointUp}, 1);
        EXPECT_NEAR(elevation(), start + 5.0f, 1e-3f);
        holdFor(*player, {kPointUp}, 8);
        EXPECT_NEAR(elevation(), row.mRotVUpper, 1e-3f);
        holdFor(*player, {kPointDown}, 12);
        EXPECT_NEAR(elevation(), row.mRotVLower, 1e-3f);
        const f32 turned = azimuth();
        holdFor(*player, {kPointRight}, 1);
        EXPECT_NEAR(azimuth(), turned + 7.5f, 1e-3f);
        drag(*player, {300.0f, 200.0f}, {-20.0f, 20.0f}, 1);
        EXPECT_NEAR(azimuth(), turned + 7.5f + 320.0f / f32(kPointHeight) * 20.0f, 1e-3f);
        EXPECT_NEAR(elevation(), row.mRotVLower + 288.0f / f32(kPointWidth) * 20.0f, 1e-3f);

        // The spots stand where the partner stands: the stick brings the
        // cursor onto the wrong one, the present judges it wrong and the
        // script points again; a tap on the right one and its present end
        // the reasoning.
        idle(*player, 1);
        const ScreenPoint wrong = screenOf(*camera, spotCentre(2, kPairWrongSpot, kPartnerPlace));
        ASSERT_TRUE(onViewport(wrong)) << wrong[0] << ", " << wrong[1];
        steerTo(*player, wrong);
        expectNamed(*player, kPairPartnerNumber, kPairWrongSpot);
        expectJudgedWrong(*player, kJudgeLabel, PassagePanel::STATE_PAIR_REASONING);
        if (HasFatalFailure()) return;
        idle(*player, 1);
        const ScreenPoint right = screenOf(*camera, spotCentre(2, kPairRightSpot, kPartnerPlace));
        ASSERT_TRUE(onViewport(right)) << right[0] << ", " << right[1];
        tap(*player, right);
        if (HasFatalFailure()) return;
        expectNamed(*player, kPairPartnerNumber, kPairRightSpot);
        expectJudgedRight(*player, kRightLabel);
    }

    // The screen a drag must stay on to turn the camera.
    sRender mRender;
    std::vector<u32> mHeld;
    std::array<s32, 2> mStick{};
    uPairPartnerStandIn* mpPartner = nullptr;
};

TEST_F(PairReasoningPointingTest, TheQKChapterPointsInTheSceneByPadDragStickAndTapAndJudgesWrongThenRight) {
    pointTheChapter<nScriptTest::sSampleScenarioQK, nQK::uScriptPlayer, nQK::sAppTable, nQK::uScene, nQK::uAppLayout>();
}

TEST_F(PairReasoningPointingTest, TheVXChapterPointsInTheSceneByPadDragStickAndTapAndJudgesWrongThenRight) {
    pointTheChapter<nScriptTest::sSampleScenarioVX, nVX::uScriptPlayer, nVX::sAppTable, nVX::uScene, nVX::uAppLayout>();
}

TEST_F(PairReasoningPointingTest, TheQKPartnerRowPointsOnThePartnerByPadDragStickAndTapAndJudgesWrongThenRight) {
    pointOnThePartner<nScriptTest::sSampleScenarioQK, nQK::uScriptPlayer, nQK::sAppTable, nQK::uScene, nQK::uAppLayout>();
}

TEST_F(PairReasoningPointingTest, TheVXPartnerRowPointsOnThePartnerByPadDragStickAndTapAndJudgesWrongThenRight) {
    pointOnThePartner<nScriptTest::sSampleScenarioVX, nVX::uScriptPlayer, nVX::sAppTable, nVX::uScene, nVX::uAppLayout>();
}

}  // namespace
