// The movie chapter's talk of the generated data set, read by either set's
// script player over the real sub-panel from the page that opens it: the
// talk (state 20) lists topics 1-3; topic 3, heard, gives it the follow-up
// topic 6 and the new topic 4, so the talk comes back over 1, 2, 6 and 4;
// topic 4, heard, leaves the talk for the examination. Back from the talk
// is the index menu with its four panels offered; in set nVX, and in a set
// nQK scenario whose move map lists the destinations, its move panel opens
// the move screen over the chapter's destinations, and one decided there is
// travelled to: the scene changes place and the destination's arrival script,
// whose page lets the in-game menu open, brings the menu back.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/app/area/cScriptFileName.h"
#include "game/app/sOption.h"
#include "game/gui/investigation/MoveEntries.h"
#include "game/gui/investigation/uMoveCtrl.h"
#include "game/gui/investigation/uSubPanelDetectiveTopGUI.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/gui/subpanel/uSubPanelTopicGUI.h"
#include "game/support/MoveScreenTestSupport.h"
#include "game/setqk/stage/uScene.h"
#include "game/setvx/stage/uScene.h"
#include "game/script/ScriptSampleSubPanelFixture.h"
#include "game/support/InMemoryResources.h"
#include "game/table/sAppTable.h"
#include "render/texture/rTexture.h"
#include "sampledata/BackLogLayouts.h"
#include "sampledata/ChapterSamples.h"
#include "sampledata/MoveScreenSamples.h"

namespace {

using C = uSubPanelCtrlGUI;
constexpr u32 kNoKey = sAppPad::BUTTON_NUM;
constexpr u32 kKeyDecide = 0;
constexpr u32 kKeyBack = 1;
constexpr u32 kKeyMenu = 9;
constexpr u32 kKeyDown = 12;
constexpr u32 kKeyNextPanel = 11;
// The index menu's panel that opens the move screen.
constexpr u32 kMovePanel = 2;
// The lower panel's button that confirms a travel.
constexpr s32 kTravelKind = 20;
// The script's topic selection waits for the player's choice in this step.
constexpr u32 kTopicChoiceStep = 2;
using Topics = std::vector<std::pair<s32, s32>>;

// The chapter's messages as its archive holds them: the page that opens
// the talk at 0, the back log's texts and the talk's labels.
nGuiTextFixture::MessageSet talkMessages(bool qk) {
    nGuiTextFixture::MessageSet set;
    set.name = "talk_chapter";
    set.messages = {"<S041 1 1>はなし。<S196><PAGE>" + nSampleData::talkPassageStart(qk)};
    nSampleData::addBackLogSystemTexts(set.messages, "jpn");
    for (std::string& label : nSampleData::talkLabelTexts("jpn")) set.messages.push_back(std::move(label));
    return set;
}

// The set's place and background-script tables with the destinations'
// picture and arrival rows as the sample data writes them, the scenario's
// tables while this lives.
template <bool QK>
struct MovePlaceTables {
    using Tables = std::conditional_t<QK, nQK::sAppTable, nVX::sAppTable>;
    MovePlaceTables() {
        for (const nSampleData::MovePlace& place : nSampleData::movePlaces(QK)) {
            mPlaces.list[place.place].picPath = KxString(place.picture.c_str());
            mPlaces.list[place.place].colorPicPath = KxString(place.colourPicture.c_str());
            mScripts.list[place.content].script = KxString(nSampleData::moveArrivalScript(QK, place).c_str());
        }
        mTables.mID_PLACE = &mPlaces;
        mTables.mID_BG_SCRIPT = &mScripts;
        use(&mTables);
    }
    ~MovePlaceTables() {
        use(nullptr);
        mTables.mID_PLACE = nullptr;
        mTables.mID_BG_SCRIPT = nullptr;
    }
    static void use(Tables* tables) {
        if constexpr (QK) nQK::sScenario::useTables(tables);
        else nVX::sScenario::useVXTables(tables);
    }
    Tables mTables;
    std::conditional_t<QK, nQK::APP_TABLE_ID_PLACE, nVX::APP_TABLE_ID_PLACE> mPlaces{};
    std::conditional_t<QK, nQK::APP_TABLE_ID_BG_SCRIPT, nVX::APP_TABLE_ID_BG_SCRIPT> mScripts{};
};

class TalkPassageTest : public nScriptTest::SamplePassageFixture {
protected:
    void TearDown() override {
        if (mpScene != nullptr) scenario().setScene(nullptr);
        kxDelete(mpScene);
        // The screens let go of the layouts before the units go.
        if (uSubPanelDetectiveTopGUI* menu = mpCtrl != nullptr ? mpCtrl->getDetectiveTopGUI() : nullptr) menu->setResource(nullptr);
        kxDelete(mpMenuLayout);
        mMoveLayouts.reset();
        mPictures.releaseAll(*mpResource);
        if (uMoveCtrl* move = mpCtrl != nullptr ? mpCtrl->getMoveCtrl() : nullptr)
            move->mpExplainContents = move->mpExplainSupports = nullptr;
        SamplePassageFixture::TearDown();
    }
    nQK::sScenario& scenario() { return *static_cast<nQK::sScenario*>(sScenario::getCurrent()); }
    // The set's scene, already standing at the talk's place (no stage is
    // loaded here), whose topics the talk lists.
    bool prepareSample() override {
        if (mpLauncher->getEpisodeSet() == sLauncher::EPISODE_QK) {
            auto* scene = kxNew<nQK::uScene>();
            scene->enterPlace(u8(nSampleData::kTalkPlace));
            mpScene = scene;
        } else {
            auto* scene = kxNew<nVX::uScene>();
            scene->enterPlace(u8(nSampleData::kTalkPlace));
            mpScene = scene;
        }
        scenario().setScene(mpScene);
        if (mScenarioNo) scenario().mScenarioNo = *mScenarioNo;
        return true;
    }
    uSubPanelTopicGUI& topics() { return *mpCtrl->getTopicGUI(); }
    template <class Player, class Done>
    bool until(Player& player, u32 limit, Done done) {
        return readUntil(player, limit, done, [] {});
    }
    // The talk at rest over `count` topics, waiting for the choice.
    template <class Player>
    bool untilTheTalkWaits(Player& player, u32 count) {
        return until(player, 900, [&] {
            return mpCtrl->mState == C::STATE_TALK && !mpCtrl->isChangingState() && player.mRoutineNo == kTopicChoiceStep &&
                   topics().mState == uSubPanelTopicGUI::STATE_SELECT && !topics().isBusy() && topics().getTopicCount() == count;
        });
    }
    // The listed topics, each with its follow-up (0 without one).
    std::vector<std::pair<s32, s32>> listedTopics() {
        std::vector<std::pair<s32, s32>> ids;
        for (u32 row = 0; row < topics().getTopicCount(); ++row)
            ids.emplace_back(topics().rows()[row].mTopic, topics().rows()[row].mFollowUp);
        return ids;
    }
    // The cursor moved down to `row`, then the topic decided.
    template <class Player>
    void chooseRow(Player& player, u32 row) {
        while (topics().getCursor() != row) {
            const u32 was = topics().getCursor();
            frame(player, kNoKey, kKeyDown);
            ASSERT_NE(topics().getCursor(), was) << "the cursor moves";
        }
        frame(player, kKeyDecide);
    }

    // `saved`: the game saved while the talk waits over its four topics and
    // loaded into fresh units, the talk then played on from there.
    template <class Scenario, class Player>
    void playTheTalk(bool saved) {
        using namespace nSampleData;
        Player* player = startSampleWith<Scenario, Player>(talkMessages(std::is_same_v<Player, nQK::uScriptPlayer>));
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(player->loadMessage(nScriptTest::kSampleFile, 0, false));
        ASSERT_TRUE(untilTheTalkWaits(*player, 3)) << "at label " << player->mLabelNo << ", sub-panel in " << mpCtrl->mState
                                                   << ", step " << player->mRoutineNo << ", topics in " << topics().mState
                                                   << " over " << topics().getTopicCount();
        EXPECT_EQ(listedTopics(), (Topics{{1, 0}, {2, 0}, {3, 0}}));

        ASSERT_NO_FATAL_FAILURE(chooseRow(*player, 2));
        ASSERT_TRUE(until(*player, 600, [&] { return player->mLabelNo == kTalkLabelFirst + kTalkFollowedTopic - 1; }))
            << "at label " << player->mLabelNo << ", sub-panel in " << mpCtrl->mState;
        ASSERT_TRUE(untilTheTalkWaits(*player, 4)) << "at label " << player->mLabelNo << ", sub-panel in " << mpCtrl->mState;
        const Topics four{{1, 0}, {2, 0}, {s32(kTalkFollowedTopic), s32(kTalkFollowUpTopic)}, {s32(kTalkNewTopic), 0}};
        EXPECT_EQ(listedTopics(), four);

        if (saved) {
            // The talk's GUIs: the back log, which files the heard topics.
            scenario().setScene(nullptr);
            player = loadIntoFreshUnits<Scenario, Player>({2}, [this](Scenario& fresh) { fresh.setScene(mpScene); });
            ASSERT_NE(player, nullptr);
            ASSERT_TRUE(untilTheTalkWaits(*player, 4)) << "the loaded talk waits, sub-panel in " << mpCtrl->mState;
            EXPECT_EQ(listedTopics(), four) << "the talk's topics come back";
        }

        ASSERT_NO_FATAL_FAILURE(chooseRow(*player, 3));
        ASSERT_TRUE(until(*player, 600, [&] { return player->mLabelNo == kTalkLabelNew; }))
            << "at label " << player->mLabelNo << ", sub-panel in " << mpCtrl->mState;
        EXPECT_TRUE(until(*player, 900, [&] {
            return (mpCtrl->mState == C::STATE_INVESTIGATE || mpCtrl->mState == C::STATE_INVESTIGATE_NOBACK) && !mpCtrl->isChangingState();
        })) << "the talk gives way to the examination, sub-panel in " << mpCtrl->mState << ", step " << player->mRoutineNo;
        EXPECT_EQ(player->mLabelNo, u32(kTalkLabelNew));
    }

    // The index menu and the move screens on the generated layouts with the
    // explanations of the chapter's destinations.
    void holdTheMoveScreens() {
        uSubPanelDetectiveTopGUI* menu = mpCtrl->getDetectiveTopGUI();
        uMoveCtrl* move = mpCtrl->getMoveCtrl();
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(move, nullptr);
        ASSERT_NE(move->getListGUI(), nullptr);
        ASSERT_NE(move->getMainGUI(), nullptr);
        mpMenuLayout->loadImage(mMenuImage.data(), u32(mMenuImage.size()));
        menu->setResource(mpMenuLayout);
        menu->setPlay(true);
        menu->bindParts();
        mMoveLayouts.emplace().attach(*move->getListGUI(), *move->getMainGUI());
        move->mpExplainContents = mContents.get();
        move->mpExplainSupports = mSupports.get();
    }
    // The destinations' pictures as loaded entries at the paths the game's
    // resource manager maps their table texts to (language and set folder):
    // the screen only swaps the layout's entry, how it looks is the capture
    // run's.
    static const char* mappedPath(bool qk, const std::string& text, char* buffer, KxString& mapped) {
        return sAppResource::resolvePath(&rTexture::DTI, nSampleData::movePicturePath(qk, text).c_str(), buffer, mapped);
    }
    void holdThePlacePictures(bool qk) {
        for (const nSampleData::MovePlace& place : nSampleData::movePlaces(qk)) {
            for (const std::string* text : {&place.picture, &place.colourPicture}) {
                char buffer[sAppResource::PATH_SIZE];
                KxString mapped;
                const char* path = mappedPath(qk, *text, buffer, mapped);
                ASSERT_NE(path, nullptr) << *text;
                cResource* texture = mpResource->createEntry(&rTexture::DTI, path, 0, 0);
                ASSERT_NE(texture, nullptr) << path;
                texture->addState(cResource::STATE_LOADED);
                mPictures.hold(texture);
            }
        }
    }
    // The destinations' arrival scripts, where the game's resource manager
    // finds them.
    void holdTheArrivalScripts(bool qk) {
        for (const nSampleData::MovePlace& place : nSampleData::movePlaces(qk)) {
            nGuiTextFixture::MessageSet set;
            set.name = nSampleData::moveArrivalScript(qk, place);
            set.messages = {nSampleData::moveArrivalText(qk, place, "jpn")};
            char path[cScriptFileName::PATH_SIZE];
            ASSERT_TRUE(cScriptFileName::makeDataPathStatic(set.name.c_str(), path));
            ASSERT_NE(mPictures.loadMapped(*mpResource, &rGUIMessage::DTI, path, nGuiTextFixture::writeGmd(set)), nullptr) << path;
        }
    }
    // The scene's place loading runs while the travel's test asks for it
    // (the places have no stage here, so it ends at once).
    void afterUnits() override {
        if (!mStepScene || mpScene == nullptr) return;
        if (mpLauncher->getEpisodeSet() == sLauncher::EPISODE_QK) static_cast<nQK::uScene*>(mpScene)->moveLate();
        else static_cast<nVX::uScene*>(mpScene)->moveLate();
    }
    // The held entry of the picture `text` names.
    cResource* placePicture(bool qk, const std::string& text) {
        char buffer[sAppResource::PATH_SIZE];
        KxString mapped;
        const char* path = mappedPath(qk, text, buffer, mapped);
        cResource* found = path != nullptr ? mpResource->getResource(&rTexture::DTI, path, sResource::OPTION_FIND_ONLY) : nullptr;
        if (found != nullptr) mpResource->release(found);
        return found;
    }
    static std::vector<std::string> explanations(bool support) {
        std::vector<std::string> texts;
        for (const auto& [number, text] : nSampleData::moveExplainMessages(support, "jpn")) {
            if (texts.size() <= number) texts.resize(number + 1);
            texts[number] = text;
        }
        return texts;
    }

    // Back from the talk over its three topics: the index menu at rest with
    // all four panels offered but, without a move map (set nQK's scenario
    // 0), the move panel; in set nVX, and in a scenario of set nQK whose map
    // gives the destinations entries, the move panel opens the move screen
    // over the chapter's three destinations, whose cursor the keys move to a
    // destination that shows its explanations.
    template <class Scenario, class Player>
    void leaveTheTalkForTheMoveScreen(u32 scenarioNo = 0) {
        using namespace nSampleData;
        constexpr bool qk = std::is_same_v<Player, nQK::uScriptPlayer>;
        const bool moves = !qk || scenarioNo == kMoveScenarioQK;
        MovePlaceTables<qk> placeTables;
        if (qk) mScenarioNo = scenarioNo;
        Player* player = startSampleWith<Scenario, Player>(talkMessages(qk));
        ASSERT_NE(player, nullptr);
        ASSERT_NO_FATAL_FAILURE(holdTheMoveScreens());
        ASSERT_NO_FATAL_FAILURE(holdThePlacePictures(qk));
        ASSERT_NO_FATAL_FAILURE(holdTheArrivalScripts(qk));
        ASSERT_TRUE(player->loadMessage(nScriptTest::kSampleFile, 0, false));
        ASSERT_TRUE(untilTheTalkWaits(*player, 3)) << "sub-panel in " << mpCtrl->mState;

        uSubPanelDetectiveTopGUI& menu = *mpCtrl->getDetectiveTopGUI();
        frame(*player, kKeyBack);
        ASSERT_TRUE(until(*player, 600, [&] {
            return mpCtrl->mState == C::STATE_DETECTIVE_TOP && !mpCtrl->isChangingState() &&
                   menu.getRoutine() == uSubPanelDetectiveTopGUI::ROUTINE_RUNNING;
        })) << "the index menu, sub-panel in " << mpCtrl->mState << ", menu routine " << u32(menu.getRoutine());
        for (u32 panel = 0; panel < uSubPanelDetectiveTopGUI::PANEL_NUM; ++panel)
            EXPECT_EQ(menu.isItemEnabled(panel), moves || panel != kMovePanel) << "panel " << panel;
        if (!moves) return;

        while (menu.getCursor() != kMovePanel) {
            const u32 was = menu.getCursor();
            frame(*player, kNoKey, kKeyNextPanel);
            frame(*player, kNoKey);
            ASSERT_NE(menu.getCursor(), was) << "the cursor moves";
        }
        frame(*player, kKeyDecide);
        uMoveCtrl& move = *mpCtrl->getMoveCtrl();
        ASSERT_TRUE(until(*player, 600, [&] { return mpCtrl->mState == C::STATE_MOVE && !mpCtrl->isChangingState() && !move.isBusy(); }))
            << "the move screen, sub-panel in " << mpCtrl->mState;
        EXPECT_EQ(nMoveEntries::count(), movePlaces(qk).size()) << "the chapter's three destinations";
        // The layout's picture entry held none before the first place's.
        const s32 opened = nMoveEntries::placeId(move.getSelectedEntry());
        u32 listed = 0;
        for (const MovePlace& shown : movePlaces(qk)) {
            if (s32(shown.place) != opened) continue;
            const bool current = opened == s32(kTalkPlace);
            EXPECT_EQ(move.getMainGUI()->getPicturePath(), movePicturePath(qk, current ? shown.colourPicture : shown.picture));
            ++listed;
        }
        EXPECT_EQ(listed, 1u) << "the screen opens on a destination, place " << opened;

        // The cursor down to the first destination away from the talk's place.
        const MovePlace target = movePlaces(qk).at(1);
        const auto selectedPlace = [&] { return nMoveEntries::placeId(move.getSelectedEntry()); };
        for (u32 f = 0; f < 120 && selectedPlace() != s32(target.place); ++f) frame(*player, kNoKey, kKeyDown);
        ASSERT_EQ(selectedPlace(), s32(target.place));
        for (u32 f = 0; f < 120 && move.isBusy(); ++f) frame(*player, kNoKey);
        EXPECT_TRUE(move.isSelectedMovable());
        const uMoveMainGUI& main = *move.getMainGUI();
        EXPECT_STREQ(main.mpShownContent, explanations(false).at(target.content).c_str());
        EXPECT_STREQ(main.mpShownSupport, explanations(true).at(target.support).c_str());
        const cResource* picture = placePicture(qk, target.picture);
        ASSERT_NE(picture, nullptr);
        const nGUI::Texture* entry = main.getLayout()->findTexture(nSampleData::kMovePictureEntry);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->mpTexture, picture) << "the destination's picture";

        // On a destination the travel button comes in, and the confirm key
        // presses it: the sub-panel reports the travel, and the script fades
        // out and moves the scene to the destination.
        uSubPanelButtonGUI& buttons = *mpCtrl->getButtonGUI();
        const cSubPanelButton& travel = *buttons.getButtonOfKind(kTravelKind);
        for (u32 f = 0; f < 60 && travel.mProc != cSubPanelButton::PROC_IDLE; ++f) frame(*player, kNoKey);
        ASSERT_EQ(travel.mProc, cSubPanelButton::PROC_IDLE) << "the travel button is shown";
        EXPECT_EQ(travel.getKind(), kTravelKind);
        const s32 chosen = move.getSelectedEntry();
        frame(*player, kKeyDecide);
        const auto place = [&] {
            if constexpr (qk) return static_cast<const nQK::uScene*>(mpScene)->getPlace();
            else return static_cast<const nVX::uScene*>(mpScene)->getPlace();
        };
        EXPECT_TRUE(until(*player, 600, [&] { return place() == s32(target.place); }))
            << "the scene stands at place " << place() << ", sub-panel in " << mpCtrl->mState << " step " << mpCtrl->mLocalRno
            << ", script step " << player->mRoutineNo;
        EXPECT_EQ(scenario().getMoveCursor(), chosen) << "the scenario keeps the chosen entry";

        // The destination's stage stands, and the travel loads its arrival
        // script, whose page waits in the message state and lets the menu
        // key open the in-game menu (whose save keeps the page's thumbnail);
        // read, the index menu comes back at the destination, whose move
        // panel leads on to the other two.
        mStepScene = true;
        ASSERT_NO_FATAL_FAILURE(expectTheMenuOpensOnTheArrivalPage(*player, target));
        ASSERT_TRUE(until(*player, 900, [&] {
            return mpCtrl->mState == C::STATE_DETECTIVE_TOP && !mpCtrl->isChangingState() &&
                   menu.getRoutine() == uSubPanelDetectiveTopGUI::ROUTINE_RUNNING;
        })) << "the index menu at the destination, sub-panel in " << mpCtrl->mState << ", script step " << player->mRoutineNo;
        ASSERT_NE(player->mpMsgRes, nullptr);
        EXPECT_STREQ(player->mpMsgRes->getMessage(0), nSampleData::moveArrivalText(qk, target, "jpn").c_str()) << "the arrival script";
        EXPECT_EQ(place(), s32(target.place));
        EXPECT_TRUE(menu.isItemEnabled(kMovePanel));
    }

    // The arrival's first page waiting, the menu key opens the in-game menu
    // (the options service's open flag, which the menu's screens follow).
    template <class Player>
    void expectTheMenuOpensOnTheArrivalPage(Player& player, const nSampleData::MovePlace& target) {
        constexpr bool qk = std::is_same_v<Player, nQK::uScriptPlayer>;
        const std::string arrival = nSampleData::moveArrivalText(qk, target, "jpn");
        const auto waits = [&] {
            return player.mpMsgRes != nullptr && arrival == player.mpMsgRes->getMessage(0) &&
                   player.mpScriptObj->getTypingState() == u32(nGUI::MessageText::WAIT_PAGE) &&
                   mpCtrl->mState == C::STATE_MESSAGE && !mpCtrl->isChangingState() && !mpFade->isFading();
        };
        for (u32 f = 0; f < 900 && !waits(); ++f) frame(player, kNoKey);
        ASSERT_TRUE(waits()) << "the arrival page waits, sub-panel in " << mpCtrl->mState;
        // A second later, as a player would press it.
        for (u32 f = 0; f < 60; ++f) frame(player, kNoKey);
        sOption* option = kxNew<sOption>();
        frame(player, kKeyMenu);
        EXPECT_TRUE(option->mOptionOpen) << "the menu key opens the in-game menu";
        kxDelete(option);
    }

    cUnit* mpScene = nullptr;
    std::vector<uint8_t> mMenuImage = nMoveTest::layoutBytes(nSampleData::kDetectiveIndexLayout);
    rGUI* mpMenuLayout = kxNew<rGUI>();
    std::optional<nMoveTest::ControllerLayouts> mMoveLayouts;
    nMoveTest::OwnedMessages mContents{explanations(false)}, mSupports{explanations(true)};
    InMemoryResources mPictures;
    bool mStepScene = false;
    // Set nQK's scenario number for the talk, when given.
    std::optional<u32> mScenarioNo;
};

TEST_F(TalkPassageTest, TheQKTalkComesBackOverItsNewTopicsAndEndsInTheExamination) {
    playTheTalk<nScriptTest::sSampleScenarioQK, nQK::uScriptPlayer>(false);
}

TEST_F(TalkPassageTest, TheVXTalkComesBackOverItsNewTopicsAndEndsInTheExamination) {
    playTheTalk<nScriptTest::sSampleScenarioVX, nVX::uScriptPlayer>(false);
}

TEST_F(TalkPassageTest, TheQKTalkSavedOverItsFourTopicsPlaysOnInFreshUnits) {
    playTheTalk<nScriptTest::sSampleScenarioQK, nQK::uScriptPlayer>(true);
}

TEST_F(TalkPassageTest, TheVXTalkSavedOverItsFourTopicsPlaysOnInFreshUnits) {
    playTheTalk<nScriptTest::sSampleScenarioVX, nVX::uScriptPlayer>(true);
}

TEST_F(TalkPassageTest, TheVXTalksBackOpensTheIndexMenuWhoseMovePanelShowsTheDestinations) {
    leaveTheTalkForTheMoveScreen<nScriptTest::sSampleScenarioVX, nVX::uScriptPlayer>();
}

TEST_F(TalkPassageTest, TheQKTalksBackOpensTheIndexMenuWithoutAMoveInScenarioZero) {
    leaveTheTalkForTheMoveScreen<nScriptTest::sSampleScenarioQK, nQK::uScriptPlayer>();
}

// Set nQK's destinations take their entries from the map of the scenario
// that plays: in one whose map lists them the same talk leads to a move.
TEST_F(TalkPassageTest, TheQKTalksBackInAScenarioWithMovesTravelsToTheChosenDestination) {
    leaveTheTalkForTheMoveScreen<nScriptTest::sSampleScenarioQK, nQK::uScriptPlayer>(nSampleData::kMoveScenarioQK);
}

}  // namespace
