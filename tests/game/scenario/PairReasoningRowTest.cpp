// The pair-reasoning controller's check of its current entry: that entry's
// row of the QK set's PAIR_REASONING table, its showCharacter.
#include <gtest/gtest.h>

#include "game/gui/story/uPairReasoningCtrl.h"
#include "game/scenario/sScenario.h"
#include "game/table/TableSetFixture.h"

namespace {

class PairReasoningRowTest : public ::testing::Test {
protected:
    void SetUp() override {
        mpSet = static_cast<nQK::sAppTable*>(nQK::sAppTable::DTI.newInstance());
        ASSERT_NE(mpSet, nullptr);
        std::string error;
        KxObject* table = nTableWriter::buildTable(nQK::APP_TABLE_PAIR_REASONING::DTI.getName(),
                                                   {{3, {{"showCharacter", "1"}}},
                                                    {4, {{"showCharacter", "0"}, {"cut", "7"}}},
                                                    {31, {{"showCharacter", "2"}}}},
                                                   error);
        ASSERT_NE(table, nullptr) << error;
        ::sAppTable::destroy(mpSet->mPAIR_REASONING);
        mpSet->mPAIR_REASONING = static_cast<nQK::APP_TABLE_PAIR_REASONING*>(table);
    }
    void TearDown() override { kxDelete(mpSet); }

    nQK::sAppTable* mpSet = nullptr;
};

TEST_F(PairReasoningRowTest, TheCurrentEntrysRowSaysWhetherCharactersShow) {
    ASSERT_EQ(uPairReasoningCtrl::getInstance(), nullptr);

    uPairReasoningCtrl* controller = uPairReasoningCtrl::createInstance();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(uPairReasoningCtrl::getInstance(), controller);
    EXPECT_EQ(uPairReasoningCtrl::createInstance(), controller) << "at most one";
    EXPECT_FALSE(controller->isCurrentEntryDone(mpSet)) << "before a set-up";
    const struct {
        s32 sequence;
        bool shows;
    } cases[] = {{3, true}, {4, false}, {31, true}, {0, false}, {32, false}, {-1, false}, {-7, false}};
    for (const auto& c : cases) {
        controller->setupQK(c.sequence);
        EXPECT_EQ(controller->isCurrentEntryDone(mpSet), c.shows) << c.sequence;
    }
    controller->setupQK(3);
    EXPECT_FALSE(controller->isCurrentEntryDone(nullptr)) << "no table set";
    ::sAppTable* vx = static_cast<::sAppTable*>(nVX::sAppTable::DTI.newInstance());
    EXPECT_FALSE(controller->isCurrentEntryDone(vx)) << "the VX set";
    kxDelete(vx);

    kxDelete(controller);
    EXPECT_EQ(uPairReasoningCtrl::getInstance(), nullptr);
}

}  // namespace
