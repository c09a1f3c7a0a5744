// The sway parameters: their defaults and property list, and the winds they
// gather into a draw.
#include "physics/secondary/cSwing.h"

#include <gtest/gtest.h>

#include "core/property/KxPropertyList.h"
#include "physics/secondary/SwingTestSupport.h"

namespace {

TEST(SwingTest, DefaultsQueriesAndProperties) {
    KxObject* object = KxObject::DTI.findByName("cSwing")->newInstance();
    ASSERT_NE(object, nullptr) << "made through its class record";
    auto* swing = static_cast<cSwing*>(object);
    EXPECT_EQ(swing->mWindMask, 0xffffffffu);
    EXPECT_EQ(swing->mWindGroup, 1u);
    EXPECT_EQ(swing->mFrequencyFactor, 1.0f);
    EXPECT_EQ(swing->mWeight, 1.0f);
    swing->mFrequencyFactor = 0.5f;
    swing->mWeight = 3.0f;
    EXPECT_EQ(swing->getFrequency(), 0.5f);
    EXPECT_EQ(swing->getWeight(), 3.0f);
    KxPropertyList list;
    swing->buildPropertyList(list);
    ASSERT_EQ(list.count(), 4u);
    const char* names[] = {"mWindMask", "mWindGroup", "mFrequencyFactor", "mWeight"};
    const u16 types[] = {KX_PROP_TYPE_U32, KX_PROP_TYPE_U32, KX_PROP_TYPE_F32, KX_PROP_TYPE_F32};
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_STREQ(list.get(i)->mName, names[i]);
        EXPECT_EQ(list.get(i)->getType(), types[i]) << names[i];
    }
    kxDelete(object);
}

class SwingWindTest : public SwingDrawTest {};

TEST_F(SwingWindTest, GathersTheWindsScaledByWeightAndFrequency) {
    directionalWind(2.0f, 0.25f);
    mpScene->update();
    beginFrame();
    cSwing swing;
    swing.mWeight = 3.0f;
    swing.mFrequencyFactor = 4.0f;
    const sScene::Box box{{-1, -1, -1, 0}, {1, 1, 1, 0}};
    swing.setupWinds(mDraw, box, 8);
    const std::vector<f32> b = block(kWindBlock, 8);
    EXPECT_EQ(b[0], 1.0f) << "one directional wind";
    EXPECT_FLOAT_EQ(b[4], 6.0f) << "amplification x weight";
    EXPECT_FLOAT_EQ(b[5], 1.0f) << "frequency x factor";
    EXPECT_FALSE(holds(kWindSwitch, kNoWinds));
}

TEST_F(SwingWindTest, NoMaskNoGroupOrNoCountGathersNothing) {
    directionalWind(2.0f, 0.25f);
    mpScene->update();
    beginFrame();
    const sScene::Box box{{-1, -1, -1, 0}, {1, 1, 1, 0}};
    struct Case {
        u32 mask, group, count;
    };
    for (const Case& c : {Case{0, 1, 8}, Case{~0u, 0, 8}, Case{~0u, 1, 0}, Case{~0u, 2, 8}}) {
        SCOPED_TRACE(testing::Message() << c.mask << " " << c.group << " " << c.count);
        cSwing reset;
        reset.setupWinds(mDraw, box, 8);
        ASSERT_FALSE(holds(kWindSwitch, kNoWinds));
        cSwing swing;
        swing.mWindMask = c.mask;
        swing.mWindGroup = c.group;
        swing.setupWinds(mDraw, box, c.count);
        if (c.group == 2) {
            EXPECT_EQ(block(kWindBlock, 1)[0], 0.0f) << "a group the wind lacks";
        } else {
            EXPECT_TRUE(holds(kWindSwitch, kNoWinds));
        }
    }
}

}  // namespace
