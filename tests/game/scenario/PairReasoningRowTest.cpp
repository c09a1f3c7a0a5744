// The pair-reasoning controller's check of its current number: that number's
// row of the running set's PAIR_REASONING table, its showCharacter.
#include <gtest/gtest.h>

#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/scenario/sScenario.h"
#include "game/app/sLauncher.h"
#include "game/support/TestTableLink.h"
#include "game/table/TableSetFixture.h"
#include "model/support/ModelTestSupport.h"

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

TEST_F(PairReasoningRowTest, TheCurrentNumbersRowSaysWhetherCharactersShow) {
    ASSERT_EQ(uPairReasoningCtrl::getInstance(), nullptr);
    Owned<sLauncher> launcher{kxNew<sLauncher>()};
    launcher->changeEpisodeSet(sLauncher::EPISODE_QK);
    TestTableLink link(mpSet);

    ASSERT_TRUE(uPairReasoningCtrl::createInstance());
    uPairReasoningCtrl* controller = uPairReasoningCtrl::getInstance();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(uPairReasoningCtrl::createInstance()) << "at most one";
    EXPECT_EQ(uPairReasoningCtrl::getInstance(), controller);
    EXPECT_FALSE(controller->isCharacterShown()) << "before a start";
    const struct {
        s32 number;
        bool shows;
    } cases[] = {{3, true}, {4, false}, {31, true}, {0, false}, {32, false}, {-1, false}, {-7, false}};
    for (const auto& c : cases) {
        controller->mNoQK = c.number;
        EXPECT_EQ(controller->isCharacterShown(), c.shows) << c.number;
    }
    controller->mNoQK = 3;
    launcher->changeEpisodeSet(sLauncher::EPISODE_VX);
    EXPECT_FALSE(controller->isCharacterShown()) << "the other set's tables";

    kxDelete(controller);
    EXPECT_EQ(uPairReasoningCtrl::getInstance(), nullptr);
}

}  // namespace
