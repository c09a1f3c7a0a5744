// The costume maps: base and variant ids, the changing room's selection and
// the story's costume bits of the QK scenario manager.
#include "game/app/DressCharacterIds.h"

#include <gtest/gtest.h>

#include "game/app/sAppFlag.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"

namespace {

class DressCharacterIdsTest : public ::testing::Test {
protected:
    sAppFlag mFlags;
    nQK::sScenario mScenario;
};

TEST_F(DressCharacterIdsTest, VariantIdsMapBackToTheirBaseIds) {
    const struct {
        u32 id;
        s32 base;
    } cases[] = {{139, 105}, {105, 105}, {138, 1}, {146, 102}, {171, 162}, {173, 156}, {168, 168}, {0, 0}, {137, 137}};
    for (const auto& c : cases) EXPECT_EQ(dressBaseCharacterId(c.id), c.base) << c.id;
}

TEST_F(DressCharacterIdsTest, TheSelectionComesFirstAndTheStoryOnlyWhenFollowed) {
    const struct {
        const char* what;
        u32 selection;
        u32 status;
        u32 id;
        bool followStory;
        s32 expected;
    } cases[] = {
        {"a variant without its costume is its base", 0, 0, 139, false, 105},
        {"a base with its costume selected", 1, 0, 105, false, 139},
        {"the variant asked for with the costume selected", 1, 0, 139, true, 139},
        {"another group's bit leaves it", 6, 0, 105, true, 105},
        {"the story's bit 7, followed", 0, 0x80, 2, true, 141},
        {"the story's bit 7, not followed", 0, 0x80, 2, false, 2},
        {"the story's bit 9 for group 1", 0, 0x200, 102, true, 146},
        {"the story's bit of another group", 0, 0x20, 3, true, 3},
        {"selection bit 2 for 162", 4, 0, 162, false, 171},
        {"an id outside the table", 7, 0x2a0, 200, true, 200},
    };
    for (const auto& c : cases) {
        mFlags.mDLCCostumeChangeFlag.mRaw[0] = c.selection;
        mScenario.mStatus = c.status;
        EXPECT_EQ(dressVariantCharacterId(c.id, c.followStory), c.expected) << c.what;
    }
}

TEST_F(DressCharacterIdsTest, OnlyTheQKManagerCarriesTheStorysCostumes) {
    nVX::sScenario vx;
    vx.mStatus = 0x2a0;
    mFlags.mDLCCostumeChangeFlag.mRaw[0] = 0;
    EXPECT_EQ(dressVariantCharacterId(1, true), 1);
}

TEST_F(DressCharacterIdsTest, TheVariantSetHas168AndLacks171) {
    for (u32 id = 0; id < 300; ++id) {
        const bool expected = (id >= 138 && id <= 146) || id == 168 || id == 169 || id == 170 || id == 172 || id == 173;
        EXPECT_EQ(isDressVariantId(id), expected) << id;
    }
}

}  // namespace
