// The caption box over a generated layout and caption file: its text by
// id, the shown flag against the window's text-shown byte, its two
// positions and its record.
#include <gtest/gtest.h>

#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "game/app/sAppGUI.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/message/uMsgCaptionGUI.h"
#include "game/gui/message/uMsgCheckerGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/support/AppResourceFixture.h"
#include "game/unit/sAppUnit.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/layout/rGUI.h"
#include "gui/message/rGUIMessage.h"
#include "gui_layout/GuiLayoutFixture.h"
#include "gui_text/GuiTextFixture.h"

namespace {

using namespace nGuiLayoutFixture;

Layout captionLayout() {
    Animation animation;
    animation.id = 1;
    animation.name = "caption";
    animation.sequences.push_back({1, 4, "s1"});
    Object root;
    root.name = "root";
    root.className = "cGUIObjRoot";
    root.sets.resize(1);
    animation.objects = {root};
    Layout layout;
    layout.animations = {animation};
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 100;
    layout.instances = {Instance{5, "frame", "cGUIInstNull", 1, NONE, {}, {}},
                        Instance{3, "caption", "cGUIInstAnimation", NONE, NONE, {intParam("AnimationId", 1)}, {}}};
    return layout;
}

class MsgCaptionGUITest : public AppResourceFixture {
protected:
    sGUI* makeGUI() override { return makeGUIOf<sAppGUI>(); }
    void SetUp() override {
        AppResourceFixture::SetUp();
        mpUnits = kxNew<sAppUnit>();
        add(&rGUI::DTI, "UI\\0_system\\02_common\\caption", build(captionLayout()).bytes);
        nGuiTextFixture::MessageSet set;
        set.name = "Caption";
        for (u32 i = 0; i < 31; ++i) set.messages.push_back(i == 3 ? "Court" : "");
        add(&rGUIMessage::DTI, "QK\\msg\\Caption_jpn", nGuiTextFixture::writeGmd(set));
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
        mpScenario = kxNew<nQK::sScenario>();
        gui().setGUI(0, mpWindow);
        mpCaption = new (kxAllocatorOf(&uMsgCaptionGUI::DTI)->allocTagged(sizeof(uMsgCaptionGUI), 32, uMsgCaptionGUI::DTI.getId()))
            uMsgCaptionGUI(mpWindow);
        const u64 mask = 0;
        ASSERT_TRUE(mpUnits->addUnit(16, mpCaption, &mask));
        mpUnits->update();
    }
    void TearDown() override {
        mpCaption->requestDelete();
        mpUnits->update();
        mpUnits->update();
        gui().setGUI(0, nullptr);
        kxDelete(mpWindow);
        kxDelete(mpScenario);
        for (cResource* held : mHeld) mpResource->release(held);
        kxDelete(mpUnits);
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_NONE);
        AppResourceFixture::TearDown();
    }
    sAppGUI& gui() { return *static_cast<sAppGUI*>(mpGUI); }
    void add(KxDTI* record, const char* path, const std::vector<uint8_t>& bytes) {
        cResource* entry = mpResource->createEntry(record, path, 0, 0);
        ASSERT_NE(entry, nullptr);
        std::vector<uint8_t>& kept = mBytes.emplace_back(bytes);
        KxMemoryStream stream;
        stream.attach(kept.data(), u32(kept.size()), KxMemoryStream::READABLE);
        ASSERT_TRUE(entry->load(stream));
        entry->addState(cResource::STATE_LOADED);
        mHeld.push_back(entry);
    }
    bool visible() const { return mpCaption->mpInstAnim->getVisible(); }

    sAppUnit* mpUnits = nullptr;
    nQK::sScenario* mpScenario = nullptr;
    uMsgWndGUI* mpWindow = kxNew<uMsgWndGUI>();
    uMsgCaptionGUI* mpCaption = nullptr;
    std::vector<cResource*> mHeld;
    std::list<std::vector<uint8_t>> mBytes;
};

TEST_F(MsgCaptionGUITest, SetUpFindsTheCaptionHiddenOnSequenceOne) {
    ASSERT_NE(mpCaption->mpInstAnim, nullptr);
    EXPECT_NE(mpCaption->mpInstFrame, nullptr);
    EXPECT_NE(mpCaption->mpCaptions, nullptr);
    EXPECT_EQ(mpCaption->mpInstAnim->getSequenceId(), 1u);
    EXPECT_FALSE(visible());
    EXPECT_EQ(mpCaption->mCaptionId, uMsgCaptionGUI::NO_CAPTION);
    EXPECT_EQ(mpCaption->getPriority(), uMsgCaptionGUI::DRAW_PRIORITY);
}

// The caption shows only with its shown flag, while the window's text shows
// or the sub-panel-free exceptions apply.
TEST_F(MsgCaptionGUITest, TheShownFlagAndTheWindowsTextDecideTheVisibility) {
    struct Case {
        bool shown;
        u8 textShown;
        bool visible;
    };
    const Case cases[] = {{false, 0, false}, {false, 1, false}, {true, 0, false}, {true, 1, true}};
    for (const Case& c : cases) {
        mpCaption->setShown(c.shown);
        mpWindow->mTextShown = c.textShown;
        mpUnits->update();
        EXPECT_EQ(visible(), c.visible) << c.shown << " " << int(c.textShown);
    }
}

TEST_F(MsgCaptionGUITest, TheTopPositionRaisesTheCaption) {
    mpCaption->setTopPosition(true);
    EXPECT_EQ(mpCaption->mpInstAnim->getPosY(), 118.0f);
    mpCaption->setTopPosition(false);
    EXPECT_EQ(mpCaption->mpInstAnim->getPosY(), 992.0f);
}

TEST_F(MsgCaptionGUITest, TheRecordKeepsIdAndShownFlag) {
    mpCaption->setText(3);
    mpCaption->setShown(true);
    u8 record[uMsgCaptionGUI::RECORD_BYTES] = {};
    mpCaption->storeState(record);
    const u8 expected[] = {3, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(record, expected, sizeof expected));
    const u8 wild[] = {0x00, 0x00, 0x00, 0x80, 0x55, 0, 0, 0};
    mpCaption->restoreState(wild);
    EXPECT_EQ(mpCaption->mCaptionId, s32(0x80000000u));
    EXPECT_TRUE(mpCaption->isShownFlag());
    mpCaption->restoreState(expected);
    EXPECT_EQ(mpCaption->mCaptionId, 3);
}

}  // namespace

namespace {

// The message checker shows each message for one frame and stops at the end.
TEST_F(MsgCaptionGUITest, TheMessageCheckerShowsEveryMessageInTurn) {
    auto* checker = kxNew<uMsgCheckerGUI>();
    const u64 mask = 0;
    ASSERT_TRUE(mpUnits->addUnit(16, checker, &mask));
    mpUnits->update();
    ASSERT_NE(checker->mpInstText, nullptr);
    EXPECT_EQ(checker->getRoutine(), uMsgCheckerGUI::ROUTINE_IDLE);
    ASSERT_TRUE(mpCaption->mpCaptions != nullptr && mpCaption->mpCaptions->isKindOf(&rGUIMessage::DTI));
    checker->mpMessages = static_cast<rGUIMessage*>(mpCaption->mpCaptions);
    checker->setRoutine(uMsgCheckerGUI::ROUTINE_SHOW);
    u32 frames = 0;
    while (checker->getRoutine() != uMsgCheckerGUI::ROUTINE_IDLE && frames < 200) {
        mpUnits->update();
        ++frames;
    }
    EXPECT_EQ(checker->mIndex, 31) << "past the last of the 31 captions";
    EXPECT_EQ(frames, 2u * 32u + 1u) << "a show and a step for the start index and each message, then the end";
    checker->requestDelete();
    checker->mpMessages = nullptr;
}

}  // namespace
