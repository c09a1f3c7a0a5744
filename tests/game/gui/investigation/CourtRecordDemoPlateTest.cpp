// The new-entry plate as the court record drives it: an added entry's plate
// opens on its picture and stays until closed, then goes; a replacement
// shows the old entry and, at the change's layout event, the new one; a
// close while opening acts at once and keeps the plate busy until hidden;
// a plate without owner ignores its event; other tabs change nothing.
#include <gtest/gtest.h>

#include "game/gui/investigation/CourtRecordTestSupport.h"
#include "game/gui/investigation/CourtRecordTables.h"
#include "game/gui/investigation/uCourtRecordDemoPlate.h"
#include "gui/instance/cGUIInstAnimation.h"

namespace {

using Plate = uCourtRecordGUI::uDemoPlate;

constexpr const char* kPicture9 = "UI\\2_doc\\20_evi_QK\\tex\\item1_01_01_BM_NOMIP";
constexpr const char* kPicture10 = "UI\\2_doc\\20_evi_QK\\tex\\item1_02_01_BM_NOMIP";

class CourtRecordDemoPlateTest : public CourtRecordFixture {
protected:
    void SetUp() override {
        CourtRecordFixture::SetUp();
        mpPicture9 = addTexture(kPicture9);
        mpPicture10 = addTexture(kPicture10);
        mpPlaceholder = addTexture(nCourtRecordTable::PLACEHOLDER_PICTURE);
        mpRecord = record();
        ASSERT_NE(mpRecord, nullptr);
    }
    // Frames until `done` holds (at most 60); whether it did.
    template <class Done>
    bool until(Done done) {
        for (int f = 0; f < 60 && !done(); ++f) playFrame();
        return done();
    }
    u32 sequence() const { return mpRecord->getDemoPlate()->mpPlate->getSequenceId(); }
    cResource* shown() const { return entryTexture(mpRecord->getDemoPlate(), Plate::PICTURE_ENTRY); }

    cResource* mpPicture9 = nullptr;
    cResource* mpPicture10 = nullptr;
    cResource* mpPlaceholder = nullptr;
    uCourtRecordGUI* mpRecord = nullptr;
};

}  // namespace

TEST_F(CourtRecordDemoPlateTest, AnAddedEntryIsAnnouncedUntilThePlateIsClosedAndThenThePlateGoes) {
    mpRecord->addEntryWithPlate(0, 9);
    EXPECT_TRUE(mpScenario->hasEvidence(9));
    EXPECT_EQ(mpRecord->getState(), uCourtRecordGUI::ROUTINE_PLATE);
    ASSERT_TRUE(until([&] { return mpRecord->getState() == 0; }));
    ASSERT_NE(mpRecord->getDemoPlate(), nullptr);
    ASSERT_NE(mpRecord->getDemoPlate()->mpPlate, nullptr);
    EXPECT_EQ(sequence(), u32(Plate::SEQ_SHOWN));
    EXPECT_EQ(shown(), mpPicture9);
    EXPECT_FALSE(mpRecord->isPlateBusy());
    EXPECT_EQ(mpRecord->getDemoPlate()->getMoveLine(), u32(sAppUnit::LINE_GUI_00));

    mpRecord->closePlate();
    EXPECT_EQ(sequence(), u32(Plate::SEQ_CLOSING));
    EXPECT_TRUE(mpRecord->isPlateBusy());
    ASSERT_TRUE(until([&] { return mpRecord->getState() == 0; }));
    EXPECT_EQ(mpRecord->getDemoPlate(), nullptr);
    EXPECT_FALSE(mpRecord->isPlateBusy());
    // Closing without a plate does nothing.
    mpRecord->closePlate();
    EXPECT_EQ(mpRecord->getState(), 0u);
}

TEST_F(CourtRecordDemoPlateTest, AReplacementShowsTheOldEntryThenTheNewOneAtTheLayoutEvent) {
    mpScenario->addEvidence(9);
    mpRecord->replaceEntryWithPlate(0, 9, 10);
    EXPECT_EQ(mpScenario->getEvidenceAt(0), 10u);
    // The change starts in the frame the opening has ended, before its event.
    ASSERT_TRUE(until([&] { return mpRecord->getDemoPlate() != nullptr && mpRecord->getDemoPlate()->mpPlate != nullptr &&
                                   sequence() == Plate::SEQ_CHANGE; }));
    EXPECT_EQ(shown(), mpPicture9);
    ASSERT_TRUE(until([&] { return mpRecord->getState() == 0; }));
    EXPECT_EQ(shown(), mpPicture10);
    EXPECT_FALSE(mpRecord->isPlateBusy());
}

TEST_F(CourtRecordDemoPlateTest, ACloseWhileOpeningActsAtOnceAndThePlateStaysBusyUntilHidden) {
    mpRecord->addEntryWithPlate(1, 3);
    EXPECT_TRUE(mpScenario->hasCast(3));
    ASSERT_TRUE(until([&] { return mpRecord->getDemoPlate() != nullptr && mpRecord->getDemoPlate()->mpPlate != nullptr &&
                                   sequence() == Plate::SEQ_OPENING; }));
    Plate* plate = mpRecord->getDemoPlate();
    plate->close();
    EXPECT_EQ(sequence(), u32(Plate::SEQ_CLOSING));
    bool busyWhileClosing = true;
    for (int f = 0; f < 60 && sequence() != Plate::SEQ_HIDDEN; ++f) {
        busyWhileClosing &= plate->isBusy();
        mpRecord->getDemoPlate()->advanceFrame(1.0f);
        plate->followUp();
    }
    EXPECT_TRUE(busyWhileClosing);
    EXPECT_EQ(sequence(), u32(Plate::SEQ_HIDDEN));
    EXPECT_FALSE(plate->isBusy());
}

TEST_F(CourtRecordDemoPlateTest, APlateWithoutOwnerIgnoresItsLayoutEventAndOtherTabsChangeNothing) {
    mpRecord->addEntryWithPlate(0, 9);
    ASSERT_TRUE(until([&] { return mpRecord->getState() == 0; }));
    Plate* plate = mpRecord->getDemoPlate();
    ASSERT_NE(plate, nullptr);
    mpRecord->mPlateId = 10;
    plate->mOwner.set(nullptr);
    plate->onObjectEvent(0, 0, 0);
    EXPECT_EQ(shown(), mpPicture9);
    plate->mOwner.set(mpRecord);
    plate->onObjectEvent(0, 0, 0);
    EXPECT_EQ(shown(), mpPicture10);

    const u32 evidence = mpScenario->getEvidenceCount();
    mpRecord->addEntryWithPlate(2, 11);
    mpRecord->replaceEntryWithPlate(2, 9, 11);
    mpRecord->addEntryWithPlate(0, -1);
    EXPECT_EQ(mpScenario->getEvidenceCount(), evidence);
    EXPECT_EQ(mpRecord->getDemoPlate(), plate);
    EXPECT_EQ(mpRecord->getState(), 0u);
}
