// The sample chapter's first page of both sets with the message window the
// GUI manager opens, its name tag from the set's name file, the message
// input and the generated layouts: the page waits at its end until the
// message input's word asks for the next page, and nothing else moves it
// on; the scenario's save in the middle of the page stores the window's
// record, which a window opened again restores byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

#include "app/unit/cUnitRef.h"
#include "game/app/SaveBlocks.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/gui/framework/cGUIObjScript.h"
#include "game/gui/framework/uMsgInput.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/message/uNameTagGUI.h"
#include "game/resource/sAppResource.h"
#include "game/scenario/ScenarioSaveOwners.h"
#include "game/script/ScriptSampleSupport.h"
#include "game/script/VXScriptPlayer.h"
#include "game/script/uScriptPlayer.h"
#include "game/support/AppResourceFixture.h"
#include "game/support/InMemoryResources.h"
#include "game/unit/sAppUnit.h"
#include "gui/font/rGUIFont.h"
#include "gui/layout/rGUI.h"
#include "gui/message/rGUIMessage.h"
#include "sampledata/MessageWindowLayouts.h"
#include "sampledata/ScriptSample.h"

namespace {

using namespace nScriptTest;
using M = nGUI::MessageText;
namespace sample = nSampleData;

class MessageWindowSamplePageTest : public AppResourceFixture {
public:
    sGUI* makeGUI() override {
        void* block = kxAllocatorOf(&sAppGUI::DTI)->allocTagged(sizeof(sAppGUI), 16, sAppGUI::DTI.getId());
        return ::new (block) sAppGUI(sGUI::Settings{4096, 1024, 1024, 1});
    }
    void SetUp() override {
        AppResourceFixture::SetUp();
        mpFlag = kxNew<sAppFlag>();
        mpUnits = kxNew<sAppUnit>();
        mpFont = useSampleFont(*mpGUI);
        ASSERT_NE(mpFont, nullptr);
    }
    void TearDown() override {
        if (mStop) mStop();
        app().closeAll();
        settle();
        kxDelete(mpUnits);
        mpGUI->setFontSlot(nullptr, 0);
        kxDelete(mpFont);
        for (cResource* resource : mHeld) mpResource->release(resource);
        mResources.releaseAll(*mpResource);
        kxDelete(mpFlag);
        AppResourceFixture::TearDown();
    }
    sAppGUI& app() { return *static_cast<sAppGUI*>(mpGUI); }
    void settle() {
        for (u32 frame = 0; frame < 3; ++frame) {
            cUnitRefList::getInstance().update();
            mpUnits->update();
        }
    }
    void add(KxDTI* record, const char* path, const std::vector<uint8_t>& bytes) {
        EXPECT_NE(mResources.loadMapped(*mpResource, record, path, bytes), nullptr) << path;
    }
    // The set's sample script, player layout, window layouts and name and
    // caption files; player 3 on a running manager whose file 5 is the
    // sample script.
    template <class Scenario, class Player>
    Player* startPlayer(Scenario*& scenario) {
        constexpr bool qk = std::is_same_v<Player, nQK::uScriptPlayer>;
        mpLauncher->changeEpisodeSet(qk ? sLauncher::EPISODE_QK : sLauncher::EPISODE_VX);
        rGUIMessage* script = addSampleScript(*mpResource, qk, sample::scriptSampleMessages(qk, "jpn"), mScriptBytes);
        EXPECT_NE(script, nullptr);
        if (script != nullptr) mHeld.push_back(script);
        add(&rGUI::DTI, sample::kScriptPlayerLayout, sample::scriptPlayerLayoutBytes());
        for (const auto& [path, layout] : sample::msgWndLayouts()) add(&rGUI::DTI, path.c_str(), nGuiLayoutFixture::build(layout).bytes);
        for (const nGuiTextFixture::MessageSet& messages : {sample::nameMessages(qk, "jpn"), sample::captionMessages(qk, "jpn")})
            add(&rGUIMessage::DTI, ("msg\\" + messages.name).c_str(), nGuiTextFixture::writeGmd(messages));
        return startSamplePlayer<Scenario, Player>(scenario, mStop);
    }

    sAppFlag* mpFlag = nullptr;
    sAppUnit* mpUnits = nullptr;
    rGUIFont* mpFont = nullptr;
    std::vector<cResource*> mHeld;
    InMemoryResources mResources;
    std::vector<uint8_t> mScriptBytes;
    std::function<void()> mStop;
};

uMsgWndGUI* mainWindow(sAppGUI& gui) {
    cUnit* unit = gui.peekGUI(0);
    return kxCast<uMsgWndGUI>(unit);
}

template <class Scenario, class Player>
void pageWaitsForTheWordAndTheWindowRestores(MessageWindowSamplePageTest& f, const nScenarioSave::OwnerPlaces& places) {
    constexpr bool qk = std::is_same_v<Player, nQK::uScriptPlayer>;
    Scenario* scenario = nullptr;
    Player* player = f.startPlayer<Scenario, Player>(scenario);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->mpScriptObj, nullptr);
    sAppGUI& gui = f.app();
    PageEndInputs inputs(gui);
    // The window stands set up before the page, as the scenario's start
    // leaves it.
    gui.open(0);
    f.settle();
    ASSERT_TRUE(player->loadMessage(kSampleFile, 0, false));
    cGUIObjScript& text = *player->mpScriptObj;
    // Frames of the pads, the message input (button 0 pressed when asked),
    // the units and the player.
    const auto run = [&](u32 limit, bool press, auto done) {
        for (u32 n = 0; n < limit && !done(); ++n) {
            inputs.mPads->update();
            sAppPad::cPad& pad = inputs.mPads->mReaders[0];
            pad.mForcedOn[0] = pad.mForcedTrigger[0] = press;
            inputs.mInput->move();
            // The page-clear panel is stepped as its unit line steps it.
            inputs.mPageClear->move();
            inputs.mPageClear->update();
            cUnitRefList::getInstance().update();
            f.mpUnits->update();
            f.mpUnits->updateAll();
            player->move();
            player->update();
        }
    };

    // In the middle of the first line the window stands open under speaker
    // 1's name; the scenario's save holds its record.
    run(2000, false, [&] { return text.getShownChars() >= 3; });
    uMsgWndGUI* window = mainWindow(gui);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->getNameTag(), nullptr);
    EXPECT_TRUE(window->isSteady());
    EXPECT_EQ(window->getNameId(), 1);
    EXPECT_STREQ(window->getNameTag()->nameText(1), sample::speakerName(qk, "jpn", 1).c_str())
        << "the set's name file";
    std::vector<u8> body(nSaveBlock::GAME_BYTES, 0xEE);
    nScenarioSave::storeGUIs(body.data(), places);
    u8 record[uMsgWndGUI::RECORD_BYTES];
    std::memset(record, 0xEE, sizeof record);
    window->storeState(record);
    EXPECT_EQ(std::memcmp(body.data() + nScenarioSave::MSG_WINDOW, record, sizeof record), 0) << "the window's slot";
    // A window opened again takes the record back byte for byte.
    gui.close(0);
    f.settle();
    ASSERT_EQ(mainWindow(gui), nullptr);
    gui.open(0);
    f.settle();
    window = mainWindow(gui);
    ASSERT_NE(window, nullptr);
    nScenarioSave::restoreGUIs(body.data(), places);
    inputs.mPanel->mState = inputs.mPanel->mStateNext = 1;
    u8 again[uMsgWndGUI::RECORD_BYTES];
    std::memset(again, 0xEE, sizeof again);
    window->storeState(again);
    EXPECT_EQ(std::memcmp(again, record, sizeof record), 0) << "restored byte for byte";
    EXPECT_TRUE(window->isSteady());
    EXPECT_EQ(window->getNameId(), 1);

    // The page types to its end and waits there while the word is 0, also
    // with the button held while the sub-panel changes state.
    run(2000, false, [&] { return player->testBit(nScriptBits::PAGE_END); });
    ASSERT_TRUE(player->testBit(nScriptBits::PAGE_END));
    const u32 page = player->mReadFlgPageNo;
    run(40, false, [] { return false; });
    EXPECT_TRUE(player->testBit(nScriptBits::PAGE_END)) << "no word, no page";
    EXPECT_EQ(inputs.mInput->mFlags, 0u);
    inputs.mPanel->mDecided = 1;
    run(5, true, [] { return false; });
    EXPECT_EQ(inputs.mInput->mFlags, 0u) << "the sub-panel changes state";
    EXPECT_TRUE(player->testBit(nScriptBits::PAGE_END));
    EXPECT_EQ(player->mReadFlgPageNo, page);
    inputs.mPanel->mDecided = 0;
    // The press is the word's decide bit, and the next page comes.
    run(1, true, [] { return false; });
    EXPECT_NE(inputs.mInput->mFlags & uMsgInput::DECIDE_PRESSED, 0u);
    run(60, false, [&] { return !player->testBit(nScriptBits::PAGE_END); });
    EXPECT_FALSE(player->testBit(nScriptBits::PAGE_END)) << "the word ends the page";
    run(400, false, [&] { return player->mReadFlgPageNo != page; });
    EXPECT_NE(player->mReadFlgPageNo, page) << "the next page is read";
}

}  // namespace

TEST_F(MessageWindowSamplePageTest, TheQKPageWaitsForTheMessageInputAndTheWindowRecordRestores) {
    pageWaitsForTheWordAndTheWindowRestores<sSampleScenarioQK, nQK::uScriptPlayer>(*this, nScenarioSave::PLACES_QK);
}

TEST_F(MessageWindowSamplePageTest, TheVXPageWaitsForTheMessageInputAndTheWindowRecordRestores) {
    pageWaitsForTheWordAndTheWindowRestores<sSampleScenarioVX, nVX::uScriptPlayer>(*this, nScenarioSave::PLACES_VX);
}
