// The text-page slots over the generated layout "UI\2_doc\23_txtcut\txtcut":
// a page lands in its slot's text instance titled or not; the arrows show
// only where allowed and answer the pointer only in the frame it was
// pressed on a shown arrow; the page offset moves the page-number place;
// the delete request takes the text-page flag and both slots with it.
#include <gtest/gtest.h>

#include <type_traits>

#include "game/gui/story/uTextcutGUI.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/support/InMemoryResources.h"
#include "game/table/sAppTable.h"
#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui_text/GuiTextFixture.h"
#include "sampledata/TextcutSamples.h"

namespace {

using namespace nSubPanelTest;

class TextcutSlotTest : public AppResourceFixture {
protected:
    sGUI* makeGUI() override { return makeGUIOf<sAppGUI>(); }
    void SetUp() override {
        AppResourceFixture::SetUp();
        mpInput = sInputAction::create();
        mpFlag = kxNew<sAppFlag>();
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
        mpLayout = holdLayout(*mpResource, uTextcutGUIImpl::LAYOUT, nSampleData::textcutLayout());
        ASSERT_NE(mpLayout, nullptr);
        nGuiTextFixture::MessageSet file;
        file.name = "txtcut0_jpn";
        for (const auto& [number, text] : nSampleData::textcutMessages(0, "jpn")) file.messages.push_back(text);
        ASSERT_NE(mResources.loadMapped(*mpResource, &rGUIMessage::DTI, "msg\\txtcut0_jpn", nGuiTextFixture::writeGmd(file)),
                  nullptr);
        mpTables = static_cast<nQK::sAppTable*>(nQK::sAppTable::DTI.newInstance());
        mpTables->mTEXTCUT = kxNew<std::remove_pointer_t<decltype(mpTables->mTEXTCUT)>>();
        auto& rows = mpTables->mTEXTCUT->list;
        // The sample rows: untitled message 0, titled message 1 under title 2.
        rows[nSampleData::kTextcutUntitledRow].title = -1;
        rows[nSampleData::kTextcutTitledRow].content = 1;
        rows[nSampleData::kTextcutTitledRow].title = 2;
        // Row 3 reads text-page file 3, which is missing.
        rows[3].title = -1;
        rows[3].story = 3;
        nScriptPlayerServices::useTables(mpTables);
        mpPages = kxNew<uTextcutGUI>();
        for (u32 n = 0; n < uTextcutGUI::SLOT_NUM; ++n) {
            uTextcutGUIImpl* slot = mpPages->getSlot(n);
            ASSERT_NE(slot, nullptr);
            for (u32 id = 0; id < 16; ++id)
                if (cGUIInstance* instance = slot->findInstance(id)) instance->setActive(true);
            slot->updateLayout(uGUI::LayoutRect{0, 0, 1920, 1080});
        }
    }
    void TearDown() override {
        if (mpPages != nullptr) kxDelete(mpPages);
        nScriptPlayerServices::useTables(nullptr);
        kxDelete(mpTables);
        mResources.releaseAll(*mpResource);
        mpResource->release(mpLayout);
        kxDelete(mpFlag);
        kxDelete(mpInput);
        AppResourceFixture::TearDown();
    }
    uTextcutGUIImpl& slot(u32 n) { return *mpPages->getSlot(n); }
    // The pointer for this frame, with the layout placed as a draw places it.
    void frame(const Mouse& mouse) {
        mpInput->captureMouse(mouse);
        mpInput->step(mouse, false, false);
        for (u32 n = 0; n < uTextcutGUI::SLOT_NUM; ++n) slot(n).updateLayout(uGUI::LayoutRect{0, 0, 1920, 1080});
    }

    InMemoryResources mResources;
    rGUI* mpLayout = nullptr;
    sInputAction* mpInput = nullptr;
    sAppFlag* mpFlag = nullptr;
    nQK::sAppTable* mpTables = nullptr;
    uTextcutGUI* mpPages = nullptr;
};

}  // namespace

TEST_F(TextcutSlotTest, ThePageLandsInItsSlotTitledOrNot) {
    uTextcutGUIImpl& page = slot(0);
    ASSERT_TRUE(page.mpNull != nullptr && page.mpText != nullptr && page.mpTitle != nullptr && page.mpCaption != nullptr &&
                page.mpPageNo != nullptr && page.mpPageOffset != nullptr);
    ASSERT_TRUE(page.mpArrows[0] != nullptr && page.mpArrows[1] != nullptr);
    ASSERT_TRUE(page.mpArrowHits[0] != nullptr && page.mpArrowHits[1] != nullptr);
    EXPECT_FALSE(page.isShown()) << "hidden after set-up";
    EXPECT_EQ(page.getDrawView(), 1u);
    EXPECT_EQ(page.getPriority(), 300u);

    struct Case {
        s32 row;
        u32 sequence;
        bool title;
    };
    const Case cases[] = {{s32(nSampleData::kTextcutTitledRow), uTextcutGUIImpl::SEQ_TITLED, true},
                          {s32(nSampleData::kTextcutUntitledRow), uTextcutGUIImpl::SEQ_UNTITLED, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        ASSERT_TRUE(mpPages->showTextPageQK(c.row, 0));
        EXPECT_TRUE(page.isShown());
        EXPECT_EQ(page.mpText->getSequenceId(), c.sequence);
        EXPECT_TRUE(page.mpCaption->hasText());
    }
    ASSERT_TRUE(mpPages->showTextPageQK(3, 0));
    EXPECT_TRUE(page.isShown()) << "a page without its file is still shown";
    EXPECT_FALSE(page.mpCaption->hasText()) << "with its caption cleared";
    EXPECT_FALSE(slot(1).isShown()) << "slot 1 keeps to itself";

    // The tint reaches only a displayed slot.
    mpPages->setPageColor(KxVector4{0.5f, 0.5f, 0.5f, 1.0f}, 1);
    EXPECT_FLOAT_EQ(slot(1).mpNull->getColorScale().x, 1.0f);
    mpPages->setPageColor(KxVector4{0.5f, 0.5f, 0.5f, 1.0f}, 0);
    EXPECT_FLOAT_EQ(page.mpNull->getColorScale().x, 0.5f);

    mpPages->hideTextPage(0);
    EXPECT_FALSE(page.isShown());
    EXPECT_TRUE(mpPages->showTextPageQK(40, 0));
    EXPECT_TRUE(page.isShown()) << "without the add-on file the slot shows its previous texts";
    EXPECT_EQ(page.mpText->getSequenceId(), uTextcutGUIImpl::SEQ_UNTITLED);
}

TEST_F(TextcutSlotTest, TheArrowsAnswerOnlyAPressOnAShownArrow) {
    const f32 y = nSampleData::kTextcutArrowY;
    const f32 left = nSampleData::kTextcutArrowLeftX, right = nSampleData::kTextcutArrowRightX;
    // Slot 1 without arrows: shown page, arrows hidden.
    ASSERT_TRUE(mpPages->showTextPageQK(s32(nSampleData::kTextcutUntitledRow), 1));
    EXPECT_EQ(slot(1).getArrowSequence(0), uTextcutGUIImpl::SEQ_ARROW_HIDDEN);
    frame(pointer(left, y, true, true));
    EXPECT_EQ(mpPages->hitTestArrows(1), 2u) << "a hidden arrow does not answer";

    mpPages->setArrowsShown(1, 1);
    ASSERT_TRUE(mpPages->showTextPageQK(s32(nSampleData::kTextcutTitledRow), 1));
    EXPECT_EQ(slot(1).getArrowSequence(1), uTextcutGUIImpl::SEQ_ARROW_SHOWN);
    struct Case {
        const char* what;
        Mouse mouse;
        u32 answer;
    };
    const Case cases[] = {
        {"pressed on the left arrow", pointer(left, y, true, true), 0},
        {"pressed on the right arrow", pointer(right, y, true, true), 1},
        {"held on the left arrow", pointer(left, y, true), 2},
        {"pressed beside the arrows", pointer(960.0f, y, true, true), 2},
        {"no pointer", noPointer(), 2},
    };
    for (const Case& c : cases) {
        frame(c.mouse);
        EXPECT_EQ(mpPages->hitTestArrows(1), c.answer) << c.what;
    }
    frame(pointer(left, y, true, true));
    EXPECT_EQ(mpPages->hitTestArrows(2), 2u) << "no slot 2";

    mpPages->pressArrow(1, 1);
    EXPECT_EQ(slot(1).getArrowSequence(1), uTextcutGUIImpl::SEQ_ARROW_PRESSED);
    frame(pointer(right, y, true, true));
    EXPECT_EQ(mpPages->hitTestArrows(1), 2u) << "a pressed arrow is off sequence 1";
    mpPages->hideTextPage(1);
    EXPECT_EQ(slot(1).getArrowSequence(0), uTextcutGUIImpl::SEQ_ARROW_HIDDEN);
}

TEST_F(TextcutSlotTest, TheOffsetMovesThePageNumberAndTheSwipeByteIsKept) {
    mpPages->setPageOffsetX(-120.0f, 1);
    const KxVector4 place = mpPages->getPageNumberPos(1);
    EXPECT_FLOAT_EQ(place.x, nSampleData::kTextcutPageNoX - 120.0f);
    EXPECT_FLOAT_EQ(place.y, nSampleData::kTextcutPageNoY);
    EXPECT_FLOAT_EQ(mpPages->getPageNumberPos(0).x, nSampleData::kTextcutPageNoX) << "slot 0 was not moved";
    const KxVector4 none = mpPages->getPageNumberPos(2);
    EXPECT_TRUE(none.x == 0.0f && none.y == 0.0f && none.z == 0.0f && none.w == 0.0f);
    EXPECT_FLOAT_EQ(mpPages->getPageScaleX(2), 0.0f);
    EXPECT_FLOAT_EQ(mpPages->getPageScaleX(0), slot(0).getResolutionAdjustFactor(0).x);

    EXPECT_EQ(mpPages->isSwiping(1), 0) << "0 at set-up";
    mpPages->setSwiping(3, 1);
    EXPECT_EQ(mpPages->isSwiping(1), 3);
    EXPECT_EQ(mpPages->isSwiping(0), 0);
    mpPages->setSwiping(3, 2);
    EXPECT_EQ(mpPages->isSwiping(2), 0);
}

TEST_F(TextcutSlotTest, TheDeleteRequestTakesTheFlagAndBothSlots) {
    ASSERT_TRUE(mpPages->showTextPageQK(s32(nSampleData::kTextcutUntitledRow), 0));
    ASSERT_TRUE(mpFlag->getFlag(0, 7));
    mpPages->requestDelete();
    EXPECT_FALSE(mpFlag->getFlag(0, 7));
    for (u32 n = 0; n < uTextcutGUI::SLOT_NUM; ++n) EXPECT_EQ(mpPages->getSlot(n), nullptr) << n;
    // Operations on the missing slots answer their neutral values.
    EXPECT_EQ(mpPages->hitTestArrows(0), 2u);
    mpPages->pressArrow(0, 0);
    mpPages->setArrowsShown(1, 0);
    EXPECT_TRUE(mpPages->showTextPageQK(s32(nSampleData::kTextcutUntitledRow), 0)) << "the page is still kept";
}
