// The sway parameters: their defaults, the two queries and the property list.
#include "physics/secondary/cSwing.h"

#include <gtest/gtest.h>

#include "core/property/KxPropertyList.h"

namespace {

TEST(SwingTest, DefaultsQueriesAndProperties) {
    KxObject* object = KxObject::DTI.findByName("cSwing")->newInstance();
    ASSERT_NE(object, nullptr) << "made through its class record";
    auto* swing = static_cast<cSwing*>(object);
    EXPECT_EQ(swing->mWindMask, -1);
    EXPECT_EQ(swing->mWindGroup, 1u);
    swing->mFrequencyFactor = 0.5f;
    swing->mWeight = 3.0f;
    EXPECT_EQ(swing->getFrequencyFactor(), 0.5f);
    EXPECT_EQ(swing->getWeight(), 3.0f);
    KxPropertyList list;
    swing->buildPropertyList(list);
    ASSERT_EQ(list.count(), 4u);
    EXPECT_STREQ(list.get(0)->mName, "mWindMask");
    EXPECT_STREQ(list.get(3)->mName, "mWeight");
    kxDelete(object);
}

}  // namespace
