// The extra-editions list driven by the game's pad and a stand-in dialog:
// where the cursor starts and how it wraps, the new marks over the seen
// word and the save data's validity, the yes that marks the entry and
// starts the edition through the save screen, and the no that returns to
// the list unmarked.
#include "game/gui/front/uSpecialContentsExtraGUI.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/system/KxThread.h"
#include "game/app/SaveBlocks.h"
#include "game/app/sAppFlag.h"
#include "game/gui/front/uSaveLoadGUI.h"
#include "game/scenario/sScenario.h"
#include "game/support/MemorySaveStorage.h"
#include "game/support/InMemoryResources.h"
#include "game/support/MenuTestSupport.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjChildAnimationRoot.h"
#include "gui/object/cGUIObjPolygon.h"
#include "gui/object/cGUIObjRoot.h"
#include "gui/object/cGUIObjTexture.h"
#include "gui_layout/GuiLayoutFixture.h"
#include "gui_text/GuiTextFixture.h"
#include "sampledata/ExtraEditionLayouts.h"
#include "sampledata/ExtrasScreenSamples.h"

namespace nExtraEditionTest {

using Extra = uSpecialContentsExtraGUI;
using nAreaTest::uTestDialog;

enum Button : u32 { DECIDE = 0, BACK = 1, UP = 10, DOWN = 12 };

class ExtraEditionTest : public ::testing::Test {
protected:
    void SetUp() override {
        mpDialog = kxNew<uTestDialog>();
        mpDialog->mAnswer = 0;
        const u64 kept = 0x10000;
        ASSERT_TRUE(mSystems.mpUnit->addUnit(14, mpDialog, &kept));
        mSystems.mpGUI->setGUI(20, mpDialog);
    }
    void makeSystemValid() {
        u8* system = mSystems.mpSave->getSystem();
        const u32 signature = nSaveBlock::SIGNATURE_SYSTEM, body = nSaveBlock::BODY_TAG_SYSTEM;
        std::memcpy(system + nSaveBlock::HEADER_SIGNATURE, &signature, 4);
        std::memcpy(system + nSaveBlock::sys::BODY_TAG, &body, 4);
    }
    u32& seenWord() { return mSystems.mpFlag->mExtraNewFlag.mRaw[0]; }
    // The list, set up (routine 6) and started until it takes input.
    Extra* openList() {
        mSystems.mpGUI->open(63);
        Extra* extra = kxCast<Extra>(mSystems.mpGUI->peekGUI(63));
        if (extra == nullptr) return nullptr;
        mSystems.frame();
        EXPECT_EQ(extra->getRoutine(), u32(Extra::FINISHED)) << "set up, waiting to be started";
        extra->setRoutine(Extra::START);
        EXPECT_TRUE(mSystems.frameUntil([&] { return extra->getRoutine() == Extra::RUNNING; }));
        return extra;
    }

    nMenuTest::MenuSystems mSystems;
    uTestDialog* mpDialog = nullptr;
};

TEST_F(ExtraEditionTest, TheCursorStartsOnTheLastEditionWhenItIsOneOfTheList) {
    const struct {
        u8 last;
        u8 cursor;
    } cases[] = {{0, 1}, {5, 5}, {8, 8}, {9, 1}, {200, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.last));
        mSystems.mpScenario->mLastExtraEdition = c.last;
        Extra* extra = openList();
        ASSERT_NE(extra, nullptr);
        EXPECT_EQ(extra->mCursor, c.cursor);
        mSystems.mpGUI->close(63);
        mSystems.frame();
    }
}

TEST_F(ExtraEditionTest, UpAndDownWrapBetweenTheFirstAndTheLastEdition) {
    Extra* extra = openList();
    ASSERT_NE(extra, nullptr);
    const struct {
        u32 button;
        u8 cursor;
    } steps[] = {{UP, 8}, {DOWN, 1}, {DOWN, 2}, {UP, 1}};
    for (const auto& s : steps) {
        mSystems.press(s.button);
        EXPECT_EQ(extra->mCursor, s.cursor) << s.button;
    }
    for (u32 i = 0; i < 8; ++i) mSystems.press(DOWN);
    EXPECT_EQ(extra->mCursor, 1) << "eight steps go round once; entries 0 and 9 are never reached";
}

TEST_F(ExtraEditionTest, NewMarksFollowTheSeenWordOnlyWhileTheSystemSaveIsValid) {
    seenWord() = 0b101;  // editions 1 and 3 seen
    Extra* extra = openList();
    ASSERT_NE(extra, nullptr);
    for (s32 entry = 0; entry < Extra::ENTRY_NUM; ++entry)
        EXPECT_TRUE(extra->getEntry(entry).mNew) << entry << ": every entry is new without valid save data";
    mSystems.mpGUI->close(63);
    mSystems.frame();

    makeSystemValid();
    extra = openList();
    ASSERT_NE(extra, nullptr);
    for (s32 entry = 1; entry <= 8; ++entry) EXPECT_EQ(extra->getEntry(entry).mNew, entry != 1 && entry != 3) << entry;
    EXPECT_TRUE(extra->getEntry(0).mNew) << "entry 0 always counts as new";
}

TEST_F(ExtraEditionTest, AYesMarksTheEntryOffersTheSaveScreenAndStartsItsChapterOfTheVXSet) {
    // The save screen writes the system file before the chapter starts; the
    // storage outlives the test, as the storage thread may still write.
    static MemorySaveStorage storage;
    mSystems.mpSave->setStorage(&storage);
    mSystems.mpSave->setup();
    makeSystemValid();
    Extra* extra = openList();
    ASSERT_NE(extra, nullptr);
    mSystems.press(DOWN);
    mSystems.press(DOWN);
    ASSERT_EQ(extra->mCursor, 3);
    mSystems.press(DECIDE);
    ASSERT_TRUE(mSystems.frameUntil([&] { return !mpDialog->mMessages.empty(); }));
    EXPECT_EQ(mpDialog->mMessages[0], 68) << "the confirmation of entry 3";
    ASSERT_TRUE(mSystems.frameUntil([&] { return extra->isDecided(); }));
    EXPECT_EQ(seenWord(), 1u << 2);
    EXPECT_FALSE(extra->getEntry(3).mNew);

    auto* saveLoad = kxCast<uSaveLoadGUI>(mSystems.mpGUI->peekGUI(54));
    ASSERT_TRUE(mSystems.frameUntil([&] { return saveLoad != nullptr || (saveLoad = kxCast<uSaveLoadGUI>(mSystems.mpGUI->peekGUI(54))); }));
    ASSERT_TRUE(mSystems.frameUntil([&] { return !saveLoad->isIdle() || extra->getRoutine() == Extra::IDLE; }));
    if (!saveLoad->isIdle()) {
        EXPECT_EQ(saveLoad->mMode, uSaveLoadGUI::MODE_SYSTEM);
        EXPECT_EQ(saveLoad->mStartSlot, uSaveLoadGUI::NO_START_SLOT);
    }
    mSystems.mpOption->mInSpecialContents = true;
    // The system save is written on the saver's thread: the frames wait for
    // it in real time.
    for (u32 f = 0; f < 5000 && extra->getRoutine() != Extra::IDLE; ++f) {
        mSystems.frame();
        KxThread::sleep(1);
    }
    ASSERT_EQ(extra->getRoutine(), u32(Extra::IDLE))
        << "the save screen stands in routine " << saveLoad->getRoutine() << " step " << saveLoad->getStep();
    const cJumpRequest& request = mSystems.request();
    EXPECT_TRUE(request.isKind(cJumpRequest::KIND_START));
    EXPECT_EQ(request.mScenarioNo, 6);
    EXPECT_EQ(request.mChapterNo, 3);
    EXPECT_EQ(request.mSceneNo, 0);
    EXPECT_EQ(request.mScriptNo, -1);
    EXPECT_FALSE(mSystems.mpOption->mInSpecialContents);
    EXPECT_EQ(mSystems.mpScenario->mLastExtraEdition, 3) << "the list opens on it next time";
    EXPECT_EQ(seenWord(), 1u << 2) << "the seen bit stays set";
    // The storage goes with the test: once the last write has ended.
    while (mSystems.mpSave->isBusy()) KxThread::sleep(1);
    mSystems.mpSave->setStorage(nullptr);
}

TEST_F(ExtraEditionTest, ANoReturnsToTheListWithItsGuideAndNothingMarked) {
    mpDialog->mAnswer = 1;
    Extra* extra = openList();
    ASSERT_NE(extra, nullptr);
    mSystems.press(DECIDE);
    ASSERT_TRUE(mSystems.frameUntil([&] { return extra->getRoutine() == Extra::RUNNING; }));
    EXPECT_EQ(mpDialog->mMessages.size(), 1u);
    EXPECT_FALSE(extra->isDecided());
    EXPECT_EQ(seenWord(), 0u);
    EXPECT_TRUE(extra->getEntry(1).mNew);
    EXPECT_TRUE(extra->getGuide().hasAction(BACK));
    mSystems.press(DOWN);
    EXPECT_EQ(extra->mCursor, 2) << "the list takes input again";
}

TEST_F(ExtraEditionTest, AnAnswerThatIsNeitherYesNorNoKeepsTheQuestionWaiting) {
    mpDialog->mAnswer = 2;
    Extra* extra = openList();
    ASSERT_NE(extra, nullptr);
    mSystems.press(DECIDE);
    mSystems.frame(10);
    EXPECT_EQ(extra->getRoutine(), u32(Extra::CONFIRM));
    EXPECT_EQ(seenWord(), 0u);
}

TEST_F(ExtraEditionTest, BackFadesOutAndFinishesSoTheAreaCanEmptyTheTexts) {
    Extra* extra = openList();
    ASSERT_NE(extra, nullptr);
    mSystems.press(BACK);
    EXPECT_EQ(extra->getRoutine(), u32(Extra::CANCEL));
    ASSERT_TRUE(mSystems.frameUntil([&] { return extra->getRoutine() == Extra::FINISHED; }));
    EXPECT_TRUE(mpDialog->mMessages.empty());
    extra->clearTexts();
    EXPECT_EQ(seenWord(), 0u);
}

// The list on the sample data set's layout and texts: every part found,
// the marks shown by the seen word on the entries' own objects, and the
// cursor entry's sequence and picture.
class ExtraEditionSampleTest : public ExtraEditionTest {
protected:
    void SetUp() override {
        ExtraEditionTest::SetUp();
        ASSERT_NE(mResources.load(*mpResource, &rGUI::DTI, Extra::LAYOUT, nGuiLayoutFixture::build(nSampleData::extraEditionLayout()).bytes),
                  nullptr);
        nGuiTextFixture::MessageSet set;
        set.name = "special_contents_e_edition_jpn";
        for (const auto& [number, text] : nSampleData::extraEditionMessages("jpn")) {
            if (set.messages.size() <= number) set.messages.resize(number + 1);
            set.messages[number] = text;
        }
        ASSERT_NE(mResources.load(*mpResource, &rGUIMessage::DTI, Extra::MESSAGES, nGuiTextFixture::writeGmd(set)), nullptr);
    }
    void TearDown() override {
        // The extras keep their screens through a close: the screen goes
        // before the resources it holds.
        if (cUnit* unit = mSystems.mpGUI->peekGUI(63)) unit->requestDelete();
        mpScreen = nullptr;
        mSystems.frame(2);
        mResources.releaseAll(*mpResource);
    }
    // Frames with the screen's layout step, one layout frame a game frame,
    // which plays its flows and sequences.
    void frame() {
        mSystems.frame();
        if (mpScreen == nullptr) return;
        mpScreen->mDeltaTime = 1.0f;
        mpScreen->update();
    }
    Extra* openSampleList() {
        mSystems.mpGUI->open(63);
        mpScreen = kxCast<Extra>(mSystems.mpGUI->peekGUI(63));
        if (mpScreen == nullptr) return nullptr;
        frame();
        mpScreen->setRoutine(Extra::START);
        for (u32 f = 0; f < 300 && mpScreen->getRoutine() != Extra::RUNNING; ++f) frame();
        EXPECT_EQ(mpScreen->getRoutine(), u32(Extra::RUNNING)) << "the open flow ends";
        return mpScreen;
    }

    nAreaTest::Owned<sAppResource> mpResource{kxNew<sAppResource>()};
    InMemoryResources mResources;
    Extra* mpScreen = nullptr;
};

TEST_F(ExtraEditionSampleTest, TheEntriesShowTheirMarksAndTheCursorEntryItsPicture) {
    makeSystemValid();
    seenWord() = 0b100;  // edition 3 seen
    Extra* extra = openSampleList();
    ASSERT_NE(extra, nullptr);
    for (s32 entry = 0; entry < Extra::ENTRY_NUM; ++entry) {
        const Extra::cTitlePanel& panel = extra->getEntry(entry);
        ASSERT_NE(panel.mpInstance, nullptr) << entry;
        ASSERT_NE(panel.mpName, nullptr) << entry;
        ASSERT_NE(panel.mpNewMark, nullptr) << entry << ": object 24";
        EXPECT_EQ(panel.mpNewMark->getVisible(), entry != 3) << entry;
        // The mark's own animation starts on its sequence, so its quad takes
        // its colour and size rather than a polygon's white 32 x 32.
        EXPECT_EQ(panel.mpNewMark->getChildSequenceId(), 1u) << entry;
        cGUIObjRoot* mark = panel.mpNewMark->getChildRoot();
        ASSERT_NE(mark, nullptr) << entry;
        const cGUIObjPolygon* quad = kxCast<cGUIObjPolygon>(mark->getObject(1));
        ASSERT_NE(quad, nullptr) << entry;
        EXPECT_EQ(quad->getVertexColor(), nSampleData::kEditionMarkColour) << entry;
        EXPECT_FLOAT_EQ(quad->getSize().x, nSampleData::kEditionMarkSize) << entry;
        EXPECT_EQ(panel.mpInstance->getSequenceId(), entry == 1 ? 5u : 1u) << entry;
    }
    const Extra::cThumbnail& thumbnail = extra->getThumbnail();
    ASSERT_NE(thumbnail.mpPicture, nullptr);
    ASSERT_NE(thumbnail.mpTextJpn, nullptr);
    ASSERT_NE(thumbnail.mpTextEng, nullptr);
    EXPECT_EQ(thumbnail.mpPicture->getTexture(), nSampleData::kEditionFirstTexture);
    EXPECT_NE(extra->getTop().mpCaption, nullptr);
    mSystems.press(UP);
    frame();
    frame();
    EXPECT_EQ(extra->mCursor, 8);
    EXPECT_EQ(thumbnail.mpPicture->getTexture(), nSampleData::kEditionFirstTexture + 7);
    EXPECT_EQ(extra->getEntry(8).mpInstance->getSequenceId(), 5u);
    EXPECT_EQ(extra->getEntry(1).mpInstance->getSequenceId(), 1u);
}

}  // namespace nExtraEditionTest
