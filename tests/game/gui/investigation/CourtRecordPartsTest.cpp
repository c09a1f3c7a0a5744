// The court record's plate, thumbnail slots and page arrows over the sample
// layout: what they bind, the placeholder picture, the slots' sequences and
// visibility, hit tests of a hidden strip, the arrows' press, and the
// plate's follow-up sequences.
#include <gtest/gtest.h>

#include "game/gui/investigation/CourtRecordTestSupport.h"
#include "game/gui/investigation/CourtRecordTables.h"
#include "gui/object/cGUIObjChildAnimationRoot.h"
#include "gui/object/cGUIObjTexture.h"

namespace {

using namespace nSubPanelTest;

constexpr const char* kPicture = "UI\\2_doc\\20_evi_QK\\tex\\item1_01_01_BM_NOMIP";

class CourtRecordPartsTest : public CourtRecordFixture {
protected:
    void SetUp() override {
        CourtRecordFixture::SetUp();
        mpPicture = addTexture(kPicture);
        mpPlaceholder = addTexture(nCourtRecordTable::PLACEHOLDER_PICTURE);
        mpRecord = record();
        ASSERT_NE(mpRecord, nullptr);
        mpRecord->loadLayout(nSampleData::kCourtRecordLayout);
        mpRecord->advanceFrame(0.0f);
        activateAll(mpRecord);
        mpRecord->bindParts();
        place(mpRecord);
    }
    cResource* entryTexture(u32 entry) const { return CourtRecordFixture::entryTexture(mpRecord, entry); }
    // The slot's screen centre.
    static KxVector2 slotCentre(u32 slot) {
        return {nSampleData::kStripX + (f32(slot) - 1.0f) * nSampleData::kStripStep - 3.5f * nSampleData::kStripStep,
                nSampleData::kStripY};
    }

    cResource* mpPlaceholder = nullptr;
    cResource* mpPicture = nullptr;
    uCourtRecordGUI* mpRecord = nullptr;
};

}  // namespace

TEST_F(CourtRecordPartsTest, EveryPartBindsToItsObjectAndThePlatePicturesFallBackToThePlaceholder) {
    ASSERT_NE(mpPlaceholder, nullptr);
    ASSERT_NE(mpPicture, nullptr);
    uCourtRecordGUI::cPlate& plate = mpRecord->mPlate;
    ASSERT_NE(plate.mpInstance, nullptr);
    EXPECT_NE(plate.mpName, nullptr);
    EXPECT_NE(plate.mpCaption, nullptr);
    EXPECT_NE(plate.mpBase, nullptr);
    EXPECT_NE(plate.mpPicture, nullptr);
    EXPECT_NE(plate.mpLoupe, nullptr);
    for (const uCourtRecordGUI::cThumbnail& slot : mpRecord->mThumbnails) {
        EXPECT_NE(slot.mpChild, nullptr) << slot.mSlot;
        ASSERT_NE(slot.mpPicture, nullptr) << slot.mSlot;
        EXPECT_EQ(slot.mpPicture->getTexture(), uCourtRecordGUI::cThumbnail::textureEntry(u32(slot.mSlot))) << slot.mSlot;
    }
    EXPECT_NE(mpRecord->mArrows[0].mpInstance, nullptr);
    EXPECT_NE(mpRecord->mArrows[1].mpInstance, nullptr);
    EXPECT_NE(mpRecord->mpSwipeObject, nullptr);
    EXPECT_NE(mpRecord->mpSwipeHitObject, nullptr);
    ASSERT_NE(mpRecord->mpPageIndicator, nullptr);
    EXPECT_FALSE(mpRecord->mpPageIndicator->getVisible());

    plate.setPicture(kPicture);
    EXPECT_EQ(entryTexture(uCourtRecordGUI::cPlate::PICTURE_ENTRY), mpPicture);
    plate.setPicture(nullptr);
    EXPECT_EQ(entryTexture(uCourtRecordGUI::cPlate::PICTURE_ENTRY), mpPlaceholder);
    // A picture that cannot be loaded leaves the entry as it was.
    plate.setPicture("UI\\2_doc\\20_evi\\tex\\missing");
    EXPECT_EQ(entryTexture(uCourtRecordGUI::cPlate::PICTURE_ENTRY), mpPlaceholder);
    mpRecord->mThumbnails[4].setPicture(kPicture);
    EXPECT_EQ(entryTexture(uCourtRecordGUI::cThumbnail::textureEntry(4)), mpPicture);
    EXPECT_EQ(entryTexture(uCourtRecordGUI::cThumbnail::textureEntry(5)), nullptr);
}

TEST_F(CourtRecordPartsTest, SlotsShowTheirStateAndAHiddenStripHitsNothing) {
    uCourtRecordGUI::cThumbnail& slot = mpRecord->mThumbnails[3];
    struct Case {
        bool occupied, selected, visible;
        u32 sequence;
        bool shown;
    };
    const Case cases[] = {
        {false, false, false, 7, false}, {false, false, true, 7, true}, {true, false, false, 1, true},
        {false, true, false, 5, true},   {true, true, false, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sequence);
        slot.setOccupied(c.occupied);
        slot.setState(c.selected, c.visible);
        EXPECT_EQ(slot.mpChild->getChildSequenceId(), c.sequence);
        EXPECT_EQ(slot.mpChild->getVisible(), c.shown);
        ASSERT_NE(slot.mpPicture, nullptr);
        EXPECT_EQ(slot.mpPicture->getTexture(), uCourtRecordGUI::cThumbnail::textureEntry(3));
    }
    mpRecord->updateLayout(uGUI::LayoutRect{0, 0, 1920, 1080});
    EXPECT_TRUE(slot.hitTest(slotCentre(3)));
    EXPECT_FALSE(slot.hitTest(slotCentre(5)));
    mpRecord->mpThumbnailInstance->setVisible(false);
    EXPECT_FALSE(slot.hitTest(slotCentre(3)));
}

TEST_F(CourtRecordPartsTest, AHiddenArrowIsNotPressedAndAPressedOneComesBack) {
    uCourtRecordGUI::cToggleButton& arrow = mpRecord->mArrows[uCourtRecordGUI::ARROW_RIGHT];
    // The opening flow settles first: its shown record hides the arrows of
    // an empty list.
    for (u32 f = 0; f <= nSampleData::kCourtRecordSequenceFrames; ++f) mpRecord->advanceFrame(1.0f);
    arrow.setShown(false);
    arrow.press();
    EXPECT_EQ(arrow.mpInstance->getSequenceId(), 7u);
    mpRecord->updateLayout(uGUI::LayoutRect{0, 0, 1920, 1080});
    arrow.setShown(true);
    arrow.press();
    EXPECT_EQ(arrow.mpInstance->getSequenceId(), 10009u);
    for (u32 f = 0; f <= nSampleData::kCourtRecordSequenceFrames && arrow.mpInstance->getSequenceId() == 10009u; ++f) {
        mpRecord->advanceFrame(1.0f);
        arrow.update();
    }
    EXPECT_EQ(arrow.mpInstance->getSequenceId(), 1u);
    EXPECT_TRUE(arrow.hitTest({nSampleData::kArrowRightX, nSampleData::kStripY}));
    EXPECT_FALSE(arrow.hitTest({nSampleData::kArrowLeftX, nSampleData::kStripY}));
}

TEST_F(CourtRecordPartsTest, ThePlateGoesOnFromEachTransitionToItsRestingSequence) {
    uCourtRecordGUI::cPlate& plate = mpRecord->mPlate;
    const std::pair<u32, u32> cases[] = {{2, 1}, {1000026, 1}, {3, 10012}, {1000025, 10012}, {1000024, 1000023}, {1, 1}};
    for (const auto& [from, to] : cases) {
        plate.mpInstance->setSequenceId(from);
        for (u32 f = 0; f <= nSampleData::kCourtRecordSequenceFrames + 1; ++f) {
            mpRecord->advanceFrame(1.0f);
            plate.update();
        }
        EXPECT_EQ(plate.mpInstance->getSequenceId(), to) << from;
    }
    plate.setTexts("Name", nullptr);
    plate.setLoupeVisible(false);
    EXPECT_FALSE(plate.mpLoupe->getVisible());
    plate.setPosY(-15.0f);
    EXPECT_FLOAT_EQ(plate.mpInstance->getPosY(), -15.0f);
}
