// The changing room over the game's systems without its layout or character
// resources: the character it opens on by the costume bits, the panel moves
// with their wrapping, costume toggles written to the flag word, the
// timelines by character, the preview unit it sets up, and a character that
// cannot be made leaving the room usable.
#include "game/gui/front/uSpecialContentsDressingGUI.h"

#include <gtest/gtest.h>

#include <string>

#include "app/unit/rScheduler.h"
#include "app/unit/uScheduler.h"
#include "core/property/KxPropertyList.h"
#include "fx/screen/uScreenSpace.h"
#include "game/gui/front/PreviewCharacter.h"
#include "game/resource/sAppResource.h"
#include "game/setqk/character/uFSMCharacter.h"
#include "game/unit/sAppUnit.h"
#include "game/support/InMemoryResources.h"
#include "game/support/MenuTestSupport.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/object/cGUIObjChildAnimationRoot.h"
#include "gui/object/cGUIObjTexture.h"
#include "gui_layout/GuiLayoutFixture.h"
#include "sampledata/DressingLayouts.h"
#include "stage_writer/CharacterSamples.h"

namespace nDressingTest {

using Room = uSpecialContentsDressingGUI;

class DressingTest : public ::testing::Test {
protected:
    u32& costumeWord() { return mSystems.mpFlag->mDLCCostumeChangeFlag.mRaw[0]; }
    Room* openRoom() {
        mSystems.mpGUI->open(62);
        Room* room = kxCast<Room>(mSystems.mpGUI->peekGUI(62));
        if (room == nullptr) return nullptr;
        mSystems.frame();
        EXPECT_EQ(room->getRoutine(), 1u) << "set up";
        EXPECT_FALSE(room->isShown());
        room->open();
        return room;
    }
    void closeRoom() {
        mSystems.mpGUI->close(62);
        mSystems.frame(2);
    }

    nMenuTest::MenuSystems mSystems;
};

TEST_F(DressingTest, TheRoomOpensOnTheFirstCharacterInTheCostumeItsBitGives) {
    const struct {
        u32 bits;
        u32 character;
    } cases[] = {{0u, 1u}, {1u, 138u}, {6u, 1u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        costumeWord() = c.bits;
        Room* room = openRoom();
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(room->getCharacterId(), c.character);
        EXPECT_EQ(room->getCursor(), 0);
        EXPECT_TRUE(room->isShown());
        closeRoom();
    }
}

TEST_F(DressingTest, MovesWrapAndChooseTheCharacterOfTheirPanel) {
    Room* room = openRoom();
    ASSERT_NE(room, nullptr);
    const struct {
        bool next;
        u8 cursor;
        u32 character;
    } steps[] = {{true, 1, 3}, {true, 2, 2}, {true, 0, 1}, {false, 2, 2}, {false, 1, 3}};
    for (const auto& s : steps) {
        EXPECT_TRUE(s.next ? room->moveNext() : room->movePrev());
        EXPECT_EQ(room->getCursor(), s.cursor);
        EXPECT_EQ(room->getShownIndex(), s.cursor);
        EXPECT_EQ(room->getCharacterId(), s.character);
    }
    EXPECT_TRUE(room->moveTo(0));
    EXPECT_EQ(room->getCharacterId(), 1u);
    EXPECT_FALSE(room->moveTo(3)) << "past the panels";
    EXPECT_EQ(room->getCursor(), 0);
    EXPECT_EQ(costumeWord(), 0u) << "moves write the bits they found";
}

TEST_F(DressingTest, TogglingAPanelTwiceRestoresItsBitAndCharacter) {
    costumeWord() = 0b101;
    Room* room = openRoom();
    ASSERT_NE(room, nullptr);
    room->moveNext();
    ASSERT_EQ(room->getCharacterId(), 3u);
    room->toggleCostume();
    EXPECT_EQ(costumeWord(), 0b111u);
    EXPECT_EQ(room->getCharacterId(), 143u);
    EXPECT_TRUE(room->getPanel(1).mAlternate);
    room->toggleCostume();
    EXPECT_EQ(costumeWord(), 0b101u) << "bits 0 and 2 untouched";
    EXPECT_EQ(room->getCharacterId(), 3u);
}

TEST_F(DressingTest, EachCharacterHasItsTimelineAndOthersNone) {
    const struct {
        u32 character;
        const char* path;
    } cases[] = {{1, "special\\motion\\aoc01_act07_jpn"}, {138, "special\\motion\\aoc01_act07_jpn"},
                 {3, "special\\motion\\aoc02_act01_jpn"}, {143, "special\\motion\\aoc02_act01_jpn"},
                 {2, "special\\motion\\aoc03_act01_jpn"}, {141, "special\\motion\\aoc03_act01_jpn"},
                 {0, ""},                                 {139, ""}};
    for (const auto& c : cases) EXPECT_STREQ(Room::motionPathOf(c.character), c.path) << c.character;
}

TEST_F(DressingTest, ThePreviewRendersItsCharactersViewInPassTwelveOverItsClearColour) {
    Room* room = openRoom();
    ASSERT_NE(room, nullptr);
    uScreenSpace* preview = room->getPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->mClearColor, 0x22292Fu);
    EXPECT_EQ(preview->mSceneView, nPreviewCharacter::VIEW) << "the view of its characters only";
    EXPECT_EQ(preview->mPass, 12u);
    EXPECT_FALSE(preview->isShown()) << "until the list shows";
    room->showList();
    EXPECT_FALSE(preview->isShown()) << "no preview texture: it would draw over the screen";
    room->hideList();
    EXPECT_FALSE(preview->isShown());
    ASSERT_NE(room->getTimeline(), nullptr);
}

TEST_F(DressingTest, ACharacterThatCannotBeMadeLeavesTheRoomUsable) {
    Room* room = openRoom();
    ASSERT_NE(room, nullptr);
    room->requestCharacter();
    EXPECT_TRUE(room->isLoaded());
    room->loadMotion();
    EXPECT_EQ(std::string(room->getLoadedMotionPath()).rfind("special\\motion\\aoc01_act07_", 0), 0u);
    room->createCharacter();
    EXPECT_EQ(room->getCharacter(), nullptr);
    mSystems.frame(3);
    EXPECT_TRUE(room->moveNext());
    room->toggleCostume();
    EXPECT_EQ(room->getCharacterId(), 143u);
    room->close();
    EXPECT_FALSE(room->isShown()) << "no closing flow to take it away";
}

}  // namespace nDressingTest

namespace nDressingTest {

// The room on the sample data set's layout: every part bound, the panels'
// sequences through an opening and a costume change, the costume strip's
// child sequence and the preview picture showing the render target.
class DressingSampleLayoutTest : public DressingTest {
protected:
    void SetUp() override {
        ASSERT_NE(mResources.load(*mpResource, &rGUI::DTI, Room::LAYOUT, nGuiLayoutFixture::build(nSampleData::dressingLayout()).bytes),
                  nullptr);
    }
    void TearDown() override {
        if (cUnit* unit = mSystems.mpGUI->peekGUI(62)) unit->requestDelete();
        mSystems.frame(2);
        mResources.releaseAll(*mpResource);
    }
    static u32 sequenceOf(const Room::Panel& panel) { return panel.mpPanel != nullptr ? panel.mpPanel->getSequenceId() : 0; }
    static u32 costumeOf(const Room::Panel& panel) {
        return panel.mpChildRoot != nullptr ? panel.mpChildRoot->getChildSequenceId() : 0;
    }

    nAreaTest::Owned<sAppResource> mpResource{kxNew<sAppResource>()};
    InMemoryResources mResources;
};

TEST_F(DressingSampleLayoutTest, PanelsPlayTheirSequencesAndTheCostumeStripFollowsTheToggle) {
    costumeWord() = 1u << 1;
    Room* room = openRoom();
    ASSERT_NE(room, nullptr);
    for (s32 i = 0; i < Room::PANEL_NUM; ++i) {
        const Room::Panel& panel = room->getPanel(i);
        ASSERT_NE(panel.mpPanel, nullptr) << i;
        ASSERT_NE(panel.mpChildRoot, nullptr) << i;
        EXPECT_NE(panel.mpName, nullptr) << i;
        EXPECT_NE(panel.mpText1, nullptr) << i;
        EXPECT_NE(panel.mpText2, nullptr) << i;
        EXPECT_NE(room->getMarkIcon(i), nullptr) << i;
        EXPECT_EQ(sequenceOf(panel), i == 0 ? 5u : 1u) << "the opening ends in the refresh " << i;
    }
    room->showList();
    room->refresh();
    for (s32 i = 0; i < Room::PANEL_NUM; ++i) room->applyPanelCostume(i);
    EXPECT_EQ(sequenceOf(room->getPanel(0)), 5u) << "the cursor panel";
    EXPECT_EQ(sequenceOf(room->getPanel(1)), 1u);
    EXPECT_EQ(costumeOf(room->getPanel(0)), 1000001u) << "normal costume";
    EXPECT_EQ(costumeOf(room->getPanel(1)), 1000000u) << "bit 1: the alternate costume";
    room->toggleCostume();
    EXPECT_EQ(sequenceOf(room->getPanel(0)), 10009u);
    EXPECT_EQ(costumeOf(room->getPanel(0)), 1000000u);
    EXPECT_EQ(costumeWord(), 3u);
    ASSERT_TRUE(room->moveNext());
    EXPECT_EQ(sequenceOf(room->getPanel(1)), 5u);
    EXPECT_EQ(room->getCharacterId(), 143u);
    // The plate's preview draws the layout's render-target entry.
    const cGUIObjTexture* preview = kxCast<cGUIObjTexture>(room->findChild(room->findInstance("i_panel_character"), "t_preview"));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->getTexture(), nSampleData::kDressingPreviewTexture);
}

TEST_F(DressingSampleLayoutTest, TheScreenIsHiddenOnceItsClosingFlowHasEnded) {
    Room* room = openRoom();
    ASSERT_NE(room, nullptr);
    // Frames with the layout step, one layout frame a game frame, until the
    // flow has left its opening or closing.
    auto settle = [&] {
        return mSystems.frameUntil([&] {
            room->mDeltaTime = 1.0f;
            room->update();
            return !room->isFlowBusy();
        });
    };
    ASSERT_TRUE(room->isFlowBusy()) << "the opening flow plays";
    ASSERT_TRUE(settle());
    room->showList();
    room->hideList();
    room->close();
    EXPECT_TRUE(room->isFlowBusy());
    EXPECT_TRUE(room->isShown()) << "the panels play out first";
    ASSERT_TRUE(settle());
    mSystems.frame();
    EXPECT_FALSE(room->isShown()) << "the backdrop would cover the extras menu";
    const cGUIInstance* root = room->findInstance("Null_changingRoom");
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->getVisible()) << "hidden again until the next list shows";
    room->open();
    EXPECT_TRUE(room->isShown()) << "a second visit opens it again";
}

}  // namespace nDressingTest

namespace nDressingTest {

// The room's timeline acts on the character on show: the acting track is
// bound to it before the first frame (unbound, the timeline would make a
// bare character and move that one), a timeline whose track is of another
// class attaches nothing, and letting the timeline go leaves the character
// alive.
TEST_F(DressingSampleLayoutTest, TheTimelineMovesTheCharacterOnShowAndLetsItLive) {
    Room* room = openRoom();
    ASSERT_NE(room, nullptr);
    uScheduler* timeline = room->getTimeline();
    ASSERT_NE(timeline, nullptr);
    EXPECT_FALSE(timeline->mDeleteUnits) << "the character is the room's to kill";
    auto* acting = kxCast<rScheduler>(
        mResources.load(*mpResource, &rScheduler::DTI, "special\\motion\\test_act", nStageWriter::characterTimeline("BlendNo1", 2, 40)));
    auto* otherSet = kxCast<rScheduler>(mResources.load(*mpResource, &rScheduler::DTI, "special\\motion\\test_vx",
                                                        nStageWriter::characterTimeline("BlendNo1", 2, 40, 0, true)));
    ASSERT_NE(acting, nullptr);
    ASSERT_NE(otherSet, nullptr);
    auto* character = kxNew<nQK::uFSMCharacter>();
    const u64 groups = sAppUnit::GROUP_CHARACTER;
    ASSERT_TRUE(mSystems.mpUnit->addUnit(sAppUnit::LINE_CHARACTER, character, &groups));
    cUnitRef held;
    held.set(character);

    EXPECT_FALSE(nPreviewCharacter::actSchedule(*timeline, otherSet, character));
    EXPECT_EQ(timeline->getScheduler(), nullptr) << "no track of the character's class";
    ASSERT_TRUE(nPreviewCharacter::actSchedule(*timeline, acting, character));
    EXPECT_EQ(timeline->getUnit(0), character);
    EXPECT_EQ(timeline->getFrameF(), 0.0f);
    timeline->setPause(false);
    mSystems.frame(3);
    EXPECT_EQ(timeline->getUnit(0), character) << "no character of its own";
    KxPropertyList motion;
    character->mMotionCtrl.buildPropertyList(motion);
    ASSERT_NE(motion.findByName("BlendNo1"), nullptr);
    EXPECT_EQ(motion.findByName("BlendNo1")->getU32(), 2u) << "the character on show moved";

    nPreviewCharacter::stopSchedule(*timeline);
    EXPECT_EQ(timeline->getScheduler(), nullptr);
    EXPECT_TRUE(timeline->getPause());
    mSystems.frame(2);
    ASSERT_EQ(held.get(), character);
    EXPECT_TRUE(character->isAlive());
    character->requestDelete();
    mSystems.frame(1);
}

}  // namespace nDressingTest
