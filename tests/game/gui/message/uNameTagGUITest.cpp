// The speaker name tag over a generated layout and name files: its set-up,
// names of both sets, the change of speaker in three sequences or at once,
// its record within bounds, the second window's tag that never draws, and
// the creation through its class record that ends the program.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "core/system/KxErrorReporter.h"
#include "game/app/sAppGUI.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/message/uNameTagGUI.h"
#include "game/support/AppResourceFixture.h"
#include "game/unit/sAppUnit.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/layout/rGUI.h"
#include "gui/message/rGUIMessage.h"
#include "gui_layout/GuiLayoutFixture.h"
#include "gui_text/GuiTextFixture.h"

namespace {

using namespace nGuiLayoutFixture;

constexpr u32 kFrames = 3;
constexpr const char* kLayout = "UI\\0_system\\01_window\\sys_nametag";

// The tag (instance 2) with its sequences over a root and a "Null" object;
// the position instance 3.
Layout tagLayout() {
    Animation animation;
    animation.id = 1;
    animation.name = "tag";
    for (u32 sequence : {1u, 2u, 3u, 1000000u, 1000001u, 1000002u})
        animation.sequences.push_back({sequence, kFrames, "s" + std::to_string(sequence)});
    Object root;
    root.name = "root";
    root.className = "cGUIObjRoot";
    root.child = 1;
    root.sets.resize(animation.sequences.size());
    Object null;
    null.name = "Null";
    null.className = "cGUIObjNull";
    null.sets.resize(animation.sequences.size());
    animation.objects = {root, null};
    Layout layout;
    layout.animations = {animation};
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 100;
    layout.instances = {Instance{3, "pos", "cGUIInstNull", NONE, 1, {}, {}},
                        Instance{2, "tag", "cGUIInstAnimation", NONE, NONE, {intParam("AnimationId", 1)}, {}}};
    return layout;
}

// Names: 0 "Zero", 1 "Phoenix", 2 "Maya", 3 "Maya" again, the rest empty.
std::vector<uint8_t> nameFile(u32 count) {
    nGuiTextFixture::MessageSet set;
    set.name = "name";
    for (u32 i = 0; i < count; ++i) set.messages.push_back(i == 0 ? "Zero" : i == 1 ? "Phoenix" : i == 2 || i == 3 ? "Maya" : i == 105 ? "Last" : "");
    return nGuiTextFixture::writeGmd(set);
}

class NameTagGUITest : public AppResourceFixture {
protected:
    sGUI* makeGUI() override { return makeGUIOf<sAppGUI>(); }
    void SetUp() override {
        AppResourceFixture::SetUp();
        mpUnits = kxNew<sAppUnit>();
        add(&rGUI::DTI, kLayout, build(tagLayout()).bytes);
        add(&rGUIMessage::DTI, "QK\\msg\\name_jpn", nameFile(110));
        add(&rGUIMessage::DTI, "VX\\msg\\name_jpn", nameFile(80));
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
        mpWindow = kxNew<uMsgWndGUI>();
    }
    void TearDown() override {
        for (uNameTagGUI* tag : mTags) tag->requestDelete();
        mpUnits->update();
        mpUnits->update();
        kxDelete(mpWindow);
        for (cResource* held : mHeld) mpResource->release(held);
        kxDelete(mpUnits);
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_NONE);
        AppResourceFixture::TearDown();
    }
    void add(KxDTI* record, const char* path, const std::vector<uint8_t>& bytes) {
        cResource* entry = mpResource->createEntry(record, path, 0, 0);
        ASSERT_NE(entry, nullptr);
        // The message resource reads its texts from the bytes while it lives.
        std::vector<uint8_t>& kept = mBytes.emplace_back(bytes);
        KxMemoryStream stream;
        stream.attach(kept.data(), u32(kept.size()), KxMemoryStream::READABLE);
        ASSERT_TRUE(entry->load(stream));
        entry->addState(cResource::STATE_LOADED);
        mHeld.push_back(entry);
    }
    uNameTagGUI* tag(s32 variant = 0) {
        auto* t = new (kxAllocatorOf(&uNameTagGUI::DTI)->allocTagged(sizeof(uNameTagGUI), 32, uNameTagGUI::DTI.getId()))
            uNameTagGUI(mpWindow, variant);
        const u64 mask = 0;
        EXPECT_TRUE(mpUnits->addUnit(16, t, &mask));
        mpUnits->update();
        mTags.push_back(t);
        return t;
    }
    static u32 sequenceOf(const uNameTagGUI* t) { return t->mpInstAnim != nullptr ? t->mpInstAnim->getSequenceId() : 0; }
    static void finish(uNameTagGUI* t) { t->mpInstAnim->setFrame(f32(kFrames), true); }

    sAppUnit* mpUnits = nullptr;
    uMsgWndGUI* mpWindow = nullptr;
    std::vector<uNameTagGUI*> mTags;
    std::vector<cResource*> mHeld;
    std::list<std::vector<uint8_t>> mBytes;
};

TEST_F(NameTagGUITest, SetUpBindsThePartsAndShowsNameZero) {
    uNameTagGUI* t = tag();
    ASSERT_NE(t->mpInstAnim, nullptr);
    EXPECT_NE(t->mpInstPosition, nullptr);
    EXPECT_NE(t->mpObjNull, nullptr);
    EXPECT_NE(t->mpNames, nullptr);
    EXPECT_EQ(t->mNameTagID, 0) << "not the empty name of the constructor";
    EXPECT_EQ(sequenceOf(t), 1u);
    EXPECT_EQ(t->getPriority(), 222u);
    EXPECT_EQ(tag(1)->getPriority(), 620u);
}

TEST_F(NameTagGUITest, TheSecondFileOfSetTwoIsEmpty) {
    uNameTagGUI* t = tag();
    EXPECT_STREQ(t->nameText(106), "");
    EXPECT_STREQ(t->nameText(105), "Last");
    EXPECT_STREQ(t->nameText(1), "Phoenix");
    EXPECT_STREQ(t->nameText(-1), "");
    EXPECT_STREQ(t->nameText(100000), "");
}

TEST_F(NameTagGUITest, AChangeToAnotherNamePlaysCloseRenameAndOpen) {
    uNameTagGUI* t = tag();
    t->changeName(1, false);
    t->changeName(1, false);
    EXPECT_EQ(t->mPendingID, 1);
    EXPECT_EQ(t->getChangeRoutine(), uNameTagGUI::CHANGE_RUNNING);
    mpUnits->update();
    EXPECT_EQ(sequenceOf(t), 3u) << "close";
    EXPECT_EQ(t->mNameTagID, 0);
    finish(t);
    mpUnits->update();
    EXPECT_EQ(t->mNameTagID, 1) << "renamed";
    EXPECT_EQ(sequenceOf(t), 2u);
    finish(t);
    mpUnits->update();
    EXPECT_EQ(sequenceOf(t), 1u) << "open";
    EXPECT_EQ(t->getChangeRoutine(), uNameTagGUI::CHANGE_IDLE);
}

TEST_F(NameTagGUITest, AChangeBetweenEqualTextsHappensAtOnce) {
    uNameTagGUI* t = tag();
    t->setName(2);
    t->changeName(3, false);
    EXPECT_EQ(t->mNameTagID, 3);
    EXPECT_NE(t->getChangeRoutine(), uNameTagGUI::CHANGE_RUNNING);
    t->changeName(3, false);
    EXPECT_EQ(t->mNameTagID, 3);
}

TEST_F(NameTagGUITest, TheRecordRoundTripsAndRestoresOnlyKnownStates) {
    uNameTagGUI* t = tag();
    t->setName(2);
    t->mPendingID = 7;
    t->mCounter = 1;
    t->setStyleState(uNameTagGUI::STYLE_HELD);
    u8 record[uNameTagGUI::RECORD_BYTES] = {};
    t->storeState(record);
    const u8 expected[] = {2, 0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(record, expected, sizeof expected));
    uNameTagGUI* other = tag();
    other->restoreState(record);
    EXPECT_EQ(other->mNameTagID, 2);
    EXPECT_EQ(other->mPendingID, 7);
    EXPECT_EQ(other->mCounter, 1);
    EXPECT_EQ(other->getStyleState(), uNameTagGUI::STYLE_HELD);
    EXPECT_FALSE(other->isChanging());
    const u8 wild[] = {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 9, 0, 0, 0, 200, 0, 0, 0};
    other->restoreState(wild);
    EXPECT_EQ(other->mCounter, 0);
    EXPECT_EQ(other->getStyleState(), uNameTagGUI::STYLE_IDLE);
}

TEST_F(NameTagGUITest, CreatingItThroughItsClassRecordEndsTheProgram) {
    EXPECT_EXIT(
        {
            kxSetFatalErrorCallback([](const char* message, void*) { std::fputs(message, stderr); }, nullptr);
            uNameTagGUI::DTI.newInstance();
        },
        ::testing::ExitedWithCode(1), "\x8E\x67\x97\x70\x8B\xD6\x8E\x7E");
}

}  // namespace
