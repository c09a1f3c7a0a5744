// The sample chapter through the scenario areas of each set: at launcher
// value 1 the VX pre-jump area hands over to the VX scenario area, whose
// scenario manager makes the stage and the players; player 3 types the
// sample script on place 2, characters 1 and 2 (made from their resources
// and the machines they name) come on at positions 3 and 4, speak with their
// name tags and typing sounds while their machines play the talk motion on
// the face layer, and leave. The same run at launcher value 2 gives the same
// pages, speakers, typing and face motions. Saved in the middle of the
// second page through the VX scenario manager's game save and loaded again,
// the player types on from where it was, the stage brings both characters
// back, one a frame, and the page types on to its end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/unit/cUnitRef.h"
#include "core/io/KxMemoryStream.h"
#include "game/app/SaveBlocks.h"
#include "game/app/area/ScenarioAreas.h"
#include "game/app/area/sAppArea.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/framework/cGUIObjScript.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/script/ScriptBits.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/script/VXScriptPlayer.h"
#include "game/script/uScriptPlayer.h"
#include "game/setqk/character/uFSMCharacter.h"
#include "game/setvx/character/uFSMCharacter.h"
#include "game/support/MenuTestSupport.h"
#include "game/table/sAppTable.h"
#include "game/unit/AppStageUnits.h"
#include "game/script/ScriptSampleSupport.h"
#include "gui/font/rGUIFont.h"
#include "gui/message/rGUIMessage.h"
#include "model/support/ModelTestSupport.h"
#include "sampledata/ScriptSample.h"
#include "stage_writer/CharacterSamples.h"
#include "world/ai/cAISvUserProcess.h"
#include "world/ai/sAI.h"

namespace {

using M = nGUI::MessageText;
constexpr s32 kJawClosed = 1, kJawMoving = 2;

// What one run shows, each list without repeats in a row.
struct Trace {
    std::vector<s32> pages;
    std::vector<s32> speakers;
    std::vector<s32> casts;  // 10 * (character 1 on) + (character 2 on)
    std::vector<s32> jaw[3];  // the face layer's motion of characters 1 and 2
    u32 typingFrames[3] = {};  // frames a page asked for the typing sound
    s32 typingSe = -1;
    s32 positions[3] = {-1, -1, -1};
};

template <class T>
void note(std::vector<T>& list, T value) {
    if (list.empty() || list.back() != value) list.push_back(value);
}

class VXChapterRunTest : public ModelTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(mDir.host("resource"));
        ModelTest::SetUp();
        mpSystems = std::make_unique<nMenuTest::MenuSystems>();
        // A tag pool large enough for the sample's pages.
        mpSystems->mpGUI.reset();
        void* block = kxAllocatorOf(&sAppGUI::DTI)->allocTagged(sizeof(sAppGUI), 16, sAppGUI::DTI.getId());
        mpSystems->mpGUI.reset(::new (block) sAppGUI(sGUI::Settings{4096, 1024, 1024, 1}));
        mpSystems->mpFade->createBokehFader();
        std::string error;
        for (s32 id : {1, 2}) {
            ASSERT_TRUE(nStageWriter::writeVXCharacterSample(mDir.path(), id, error, true)) << error;
            ASSERT_TRUE(nStageWriter::writeCharacterSample(mDir.path(), id, error, true)) << error;
            mVXCharacters.list[id].path = KxString(nStageWriter::vxCharacterPath(id).c_str());
            mQKCharacters.list[id].path = KxString(nStageWriter::characterPath(id).c_str());
        }
        mVXTables.mID_CHARACTER = &mVXCharacters;
        mQKTables.mID_CHARACTER = &mQKCharacters;
        // The speakers' name tags type with SE type 0, as in the data set.
        for (u32 id : {1u, 2u}) mVXNameTags.list[id].seType = mQKNameTags.list[id].seType = 0;
        mVXTables.mID_NAMETAG = &mVXNameTags;
        mQKTables.mID_NAMETAG = &mQKNameTags;
        mQKTables.mPOSITION = &mQKPositions;
        mQKPositions.list[3].x = -60.0f;
        mQKPositions.list[4].x = 60.0f;
        for (auto& row : mQKPositions.list) row.scale = 1.0f;
        nVX::uScene::useTables(&mVXTables);
        nVX::uCharacter::useTables(&mVXTables);
        nQK::sScenario::useTables(&mQKTables);
        std::vector<uint8_t> bytes = nSampleData::scriptSampleFont();
        KxMemoryStream stream;
        stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
        mpFont = kxNew<rGUIFont>();
        ASSERT_TRUE(mpFont->load(stream));
    }
    void TearDown() override {
        if (mpSystems != nullptr) mpSystems->mpGUI->setFontSlot(nullptr, 0);
        kxDelete(mpFont);
        kxDelete(mpText);
        mpSystems.reset();
        if (mpScript != nullptr) mpManager->release(mpScript);
        nVX::uScene::useTables(nullptr);
        nVX::uCharacter::useTables(nullptr);
        nQK::sScenario::useTables(nullptr);
        nScriptPlayerServices::useTables(nullptr);
        // The table sets own no rows of the test.
        mVXTables.mID_CHARACTER = nullptr;
        mVXTables.mID_NAMETAG = nullptr;
        mQKTables.mID_CHARACTER = nullptr;
        mQKTables.mID_NAMETAG = nullptr;
        mQKTables.mPOSITION = nullptr;
        ModelTest::TearDown();
    }

    // The set's pre-jump area and then its scenario area, up to play.
    template <class Scenario>
    Scenario* startSet(s32 set) {
        nMenuTest::MenuSystems& systems = *mpSystems;
        systems.mpScenario.reset(kxNew<Scenario>());
        systems.setEpisodeSet(set);
        systems.mpLauncher->setEpisodeSet(set);
        KxDTI* preJump = sAppArea::findSetArea("aScenarioPreJump", set);
        KxDTI* play = sAppArea::findSetArea("aScenario", set);
        systems.mpAreas->requestChange(preJump);
        EXPECT_TRUE(systems.frameUntil([&] { return systems.startedTop(preJump) != nullptr; }));
        EXPECT_TRUE(systems.frameUntil([&] { return systems.startedTop(play) != nullptr; }, 20)) << "the sixth update";
        auto* area = static_cast<cScenarioArea*>(systems.startedTop(play));
        if (area == nullptr) return nullptr;
        EXPECT_TRUE(systems.frameUntil([&] { return area->getStep() == cScenarioArea::STEP_PLAY; }));
        auto* manager = static_cast<Scenario*>(sScenario::getCurrent());
        // The test material has no main script, whose failed load asks to
        // leave; its start would have set the manager running.
        manager->setJumpRequest(0);
        manager->setRunning();
        return manager;
    }
    // Player 3 of the manager types START of the sample script on place 2.
    template <class Player, class Manager>
    Player* startScript(Manager& manager, bool qk) {
        Player* player = manager.getScriptPlayer(3);
        EXPECT_NE(player, nullptr);
        if (player == nullptr) return nullptr;
        // The message window the speaker command opens, shown.
        cUnit* window = mpSystems->mpGUI->getGUI(0);
        EXPECT_TRUE(window != nullptr && window->isKindOf(&uMsgWndGUI::DTI));
        if (window != nullptr && window->isKindOf(&uMsgWndGUI::DTI)) static_cast<uMsgWndGUI*>(window)->show(true);
        kxDelete(mpText);
        mpText = kxNew<cGUIObjScript>();
        player->bindTextObject(mpText);
        player->mFlag[0] = 1u << nScriptBits::RUNNING;
        player->mDeltaTime = 1.0f;
        player->mTalkChrID = 1;
        player->setBit(nScriptBits::OVERLAY_ACCEPTS);
        // The story fonts of the scenario's start are not in the test
        // material: the sample font stands in slot 0.
        mpSystems->mpGUI->setFontSlot(mpFont, 0);
        nScriptPlayerServices::useTables(qk ? static_cast<::sAppTable*>(&mQKTables) : &mVXTables);
        mpText->setText(nSampleData::scriptSampleMessages(qk, "jpn").messages[0].c_str());
        return player;
    }
    // The same, the player loading the sample script as its file 5 (the
    // sample scenario's), so that a saved game finds it again.
    nVX::uScriptPlayer* startScriptFile(nScriptTest::sSampleScenarioVX& manager) {
        if (mpScript == nullptr)
            mpScript = nScriptTest::addSampleScriptTo(*mpManager, false, nSampleData::scriptSampleMessages(false, "jpn"),
                                                      mScriptBytes);
        EXPECT_NE(mpScript, nullptr);
        nVX::uScriptPlayer* player = startScript<nVX::uScriptPlayer>(manager, false);
        if (player == nullptr || !player->loadMessage(nScriptTest::kSampleFile, 0, false)) return nullptr;
        player->setBit(nScriptBits::OVERLAY_ACCEPTS);
        player->mTalkChrID = 1;
        return player;
    }
    // Frames of the areas until the text ends (or `until` holds), each page
    // end closed as a press would.
    template <class Scene, class Player, class Until>
    void play(Scene& scene, Player& player, Trace& trace, Until until) {
        for (u32 frame = 0; frame < 4000 && mpText->getTypingState() != M::IDLE && !until(); ++frame) {
            mpSystems->frame();
            note(trace.pages, s32(mpText->getCurrentPage()));
            if (player.mTalkChrID > 0) note(trace.speakers, player.mTalkChrID);
            const u32 page = mpText->getCurrentPage();
            if (player.testBit(nScriptBits::SE_REQUESTED) && page < 3) {
                ++trace.typingFrames[page];
                trace.typingSe = player.mTalkTextSE;
            }
            s32 cast = 0;
            for (s32 id : {1, 2}) {
                auto* character = characterOf(scene, id);
                cast = cast * 10 + (character != nullptr ? 1 : 0);
                if (character == nullptr) continue;
                trace.positions[id] = positionOf(*character);
                EXPECT_NE(machineOf(*character), nullptr) << frame << ": " << id << " runs its machine";
                const s32 jaw = character->getMotionLayer(1).mMotionNo;
                EXPECT_TRUE(jaw == kJawClosed || jaw == kJawMoving) << frame << ": " << jaw;
                note(trace.jaw[id], jaw);
            }
            note(trace.casts, cast);
            if (mpText->getTypingState() == M::WAIT_PAGE) {
                player.setBit(nScriptBits::PAGE_END, false);
                mpText->raiseTypingFlags(M::TYPING_NEXT_PAGE);
            }
        }
        // The last command's leaves take their frame.
        mpSystems->frame(2);
        note(trace.casts, s32(characterOf(scene, 1) != nullptr) * 10 + s32(characterOf(scene, 2) != nullptr));
    }
    static nVX::uCharacter* characterOf(const nVX::uScene& scene, s32 id) {
        cUnit* unit = scene.getCharacter(id);
        return unit != nullptr && unit->isKindOf(&nVX::uCharacter::DTI) ? static_cast<nVX::uCharacter*>(unit) : nullptr;
    }
    static nQK::uCharacter* characterOf(const nQK::uScene& scene, s32 id) {
        return scene.getCharacterUnit(id);
    }
    static s32 positionOf(const nVX::uCharacter& c) { return c.getPosition(); }
    static s32 positionOf(const nQK::uCharacter& c) { return c.mPositionNo; }
    static const rAIFSM* machineOf(const nVX::uCharacter& c) {
        return c.isKindOf(&nVX::uFSMCharacter::DTI) ? static_cast<const nVX::uFSMCharacter&>(c).getFsmResource() : nullptr;
    }
    static const rAIFSM* machineOf(const nQK::uCharacter& c) {
        return c.isKindOf(&nQK::uFSMCharacter::DTI) ? static_cast<const nQK::uFSMCharacter&>(c).getFsmResource() : nullptr;
    }
    static u32 castCount(const nVX::uScene& scene) {
        u32 count = 0;
        for (u32 id = 0; id < nVX::uScene::CHARACTER_SLOTS; ++id) count += scene.getCharacterSlot(id) != nullptr ? 1 : 0;
        return count;
    }

    nMenuTest::Owned<sAI> mpAI{kxNew<sAI>()};
    std::unique_ptr<nMenuTest::MenuSystems> mpSystems;
    nVX::sAppTable mVXTables;
    nQK::sAppTable mQKTables;
    nVX::APP_TABLE_ID_CHARACTER mVXCharacters{};
    nQK::APP_TABLE_ID_CHARACTER mQKCharacters{};
    nQK::APP_TABLE_POSITION mQKPositions{};
    nVX::APP_TABLE_ID_NAMETAG mVXNameTags{};
    nQK::APP_TABLE_ID_NAMETAG mQKNameTags{};
    rGUIFont* mpFont = nullptr;
    cGUIObjScript* mpText = nullptr;
    rGUIMessage* mpScript = nullptr;
    std::vector<uint8_t> mScriptBytes;
};

TEST_F(VXChapterRunTest, TheSampleChapterPlaysThroughTheAreasOfBothSetsAlikeAndComesBackFromASave) {
    Trace vx, qk;
    {
        SCOPED_TRACE("launcher value 1");
        nVX::sScenario* manager = startSet<nVX::sScenario>(sLauncher::EPISODE_VX);
        ASSERT_NE(manager, nullptr);
        ASSERT_EQ(cAISvUserProcess::find()->getContainerNum(), 16u) << "the VX commands";
        auto* scene = static_cast<nVX::uScene*>(manager->getScene());
        ASSERT_NE(scene, nullptr);
        ASSERT_TRUE(scene->isKindOf(&nVX::uScene::DTI));
        scene->enterPlace(2);
        nVX::uScriptPlayer* player = startScript<nVX::uScriptPlayer>(*manager, false);
        ASSERT_NE(player, nullptr);
        play(*scene, *player, vx, [] { return false; });
        EXPECT_EQ(vx.positions[1], 3);
        EXPECT_EQ(vx.positions[2], 4);
    }
    {
        SCOPED_TRACE("launcher value 2");
        nQK::sScenario* manager = startSet<nQK::sScenario>(sLauncher::EPISODE_QK);
        ASSERT_NE(manager, nullptr);
        ASSERT_EQ(cAISvUserProcess::find()->getContainerNum(), 17u) << "the QK commands";
        auto* scene = static_cast<nQK::uScene*>(manager->getScene());
        ASSERT_NE(scene, nullptr);
        scene->enterPlace(2);
        nQK::uScriptPlayer* player = startScript<nQK::uScriptPlayer>(*manager, true);
        ASSERT_NE(player, nullptr);
        play(*scene, *player, qk, [] { return false; });
        EXPECT_EQ(qk.positions[1], 3);
        EXPECT_EQ(qk.positions[2], 4);
    }
    EXPECT_EQ(vx.pages, (std::vector<s32>{0, 1, 2}));
    EXPECT_EQ(vx.speakers, (std::vector<s32>{1, 2}));
    EXPECT_EQ(vx.casts, (std::vector<s32>{10, 11, 0})) << "1 comes, 2 comes, both leave";
    for (s32 id : {1, 2}) {
        EXPECT_GE(vx.jaw[id].size(), 3u) << id << ": the face talks and stops";
        EXPECT_EQ(vx.jaw[id], qk.jaw[id]) << id;
    }
    EXPECT_GT(vx.typingFrames[0], 3u);
    EXPECT_GT(vx.typingFrames[1], 3u);
    EXPECT_EQ(vx.typingSe, 0) << "the name tags type with SE type 0";
    EXPECT_EQ(vx.pages, qk.pages);
    EXPECT_EQ(vx.speakers, qk.speakers);
    EXPECT_EQ(vx.casts, qk.casts);
    for (u32 page = 0; page < 3; ++page) EXPECT_EQ(vx.typingFrames[page], qk.typingFrames[page]) << page;
    EXPECT_EQ(vx.typingSe, qk.typingSe);

    // Saved in the middle of the second page with both on stage.
    SCOPED_TRACE("a save in mid-page");
    auto* manager = startSet<nScriptTest::sSampleScenarioVX>(sLauncher::EPISODE_VX);
    ASSERT_NE(manager, nullptr);
    auto* scene = static_cast<nVX::uScene*>(manager->getScene());
    scene->enterPlace(2);
    nVX::uScriptPlayer* player = startScriptFile(*manager);
    ASSERT_NE(player, nullptr);
    Trace before;
    play(*scene, *player, before, [&] { return mpText->getCurrentPage() == 1 && mpText->getShownChars() >= 3; });
    ASSERT_EQ(castCount(*scene), 2u);
    // The scenario manager writes the whole game into the save data's live
    // block and reads it back; its load continuation then restores the
    // stage a step a frame.
    u8* body = mpSystems->mpSave->getGame() + nSaveBlock::game::BODY;
    manager->storeToSave(body);
    ASSERT_EQ(nSaveBlock::readU32(body, 416), 1u) << "the VX area was written";
    scene->killAllCharacters(0.0f);
    mpSystems->frame();
    ASSERT_EQ(castCount(*scene), 0u);
    const u32 savedPage = mpText->getCurrentPage();
    const u32 savedChars = mpText->getShownChars();
    player->clear();
    manager->loadFromSave(body);
    EXPECT_TRUE(manager->isLoadedFromSave());
    EXPECT_TRUE(player->isRunning()) << "the player found its script again";
    EXPECT_EQ(mpText->getCurrentPage(), savedPage);
    EXPECT_EQ(mpText->getShownChars(), savedChars) << "typed on from where it was saved";
    std::vector<u32> counts;
    for (u32 frame = 0; frame < 60 && manager->applyLoadedState(); ++frame) {
        mpSystems->frame();
        if (counts.empty() || counts.back() != castCount(*scene)) counts.push_back(castCount(*scene));
    }
    EXPECT_FALSE(manager->isLoadedFromSave()) << "the load continuation ended";
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ(counts.front(), 0u);
    EXPECT_EQ(counts.back(), 2u);
    for (u32 i = 1; i < counts.size(); ++i) EXPECT_EQ(counts[i], counts[i - 1] + 1) << "one character a frame";
    for (s32 id : {1, 2}) {
        nVX::uCharacter* character = characterOf(*scene, id);
        ASSERT_NE(character, nullptr) << id;
        EXPECT_EQ(character->getPosition(), id + 2);
        EXPECT_NE(machineOf(*character), nullptr) << id;
    }
    Trace after;
    play(*scene, *player, after, [] { return false; });
    EXPECT_EQ(after.pages.back(), 2);
    EXPECT_EQ(after.casts.back(), 0) << "both leave at the end";
}

}  // namespace
