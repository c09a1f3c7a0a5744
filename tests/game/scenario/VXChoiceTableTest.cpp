// The VX manager's choice-id table: entry 7 + n holds choice n's caption id;
// the entries around the four choices answer 0.
#include <gtest/gtest.h>

#include <limits>

#include "game/scenario/VXScenario.h"

TEST(VXChoiceTableTest, EntrySevenOnHoldsTheChoicesCaptionIds) {
    nVX::sScenario& scenario = *kxNew<nVX::sScenario>();
    for (s32 id : {41, 42, 43, 44, 45}) scenario.addChoice(id, 1u << 20);
    struct Case {
        u32 entry;
        s32 id;
    };
    for (Case c : {Case{0, 0}, Case{6, 0}, Case{7, 41}, Case{8, 42}, Case{10, 44}, Case{11, 0},
                   Case{std::numeric_limits<u32>::max(), 0}})
        EXPECT_EQ(scenario.getChoiceId(c.entry), c.id) << c.entry;
    *scenario.getChoiceTable() = 3;
    EXPECT_EQ(scenario.getSelectedChoiceValue(), 1u << 20) << "the set's second values are 32 bits wide";
    scenario.clearChoices();
    EXPECT_EQ(scenario.getChoiceId(7), 0);
    kxDelete(&scenario);
}
