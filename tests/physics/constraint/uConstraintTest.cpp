// The constraint chain a joint holds: applied unit by unit in order, its
// dependencies those of the chain's head.
#include <gtest/gtest.h>

#include <vector>

#include "physics/constraint/uConstraint.h"

namespace {

// A constraint unit of the test; it keeps uConstraint's class record.
class uTestConstraint : public uConstraint {
public:
    void applyToJoint(uModel::Joint* joint, uModel*) override { mpLog->push_back({this, joint}); }
    u32 getDependencyNum() override { return mpDependency != nullptr ? 1 : 0; }
    uModel::Joint* getDependency(u32 index) override { return index == 0 ? mpDependency : nullptr; }

    std::vector<std::pair<uConstraint*, uModel::Joint*>>* mpLog = nullptr;
    uModel::Joint* mpDependency = nullptr;
};

}  // namespace

TEST(uConstraintTest, TheChainIsAppliedInOrderAndItsHeadGivesTheDependencies) {
    std::vector<std::pair<uConstraint*, uModel::Joint*>> log;
    uTestConstraint first, second;
    first.mpLog = second.mpLog = &log;
    first.mpNextConstraint = &second;
    uModel::Joint joint, read;
    first.mpDependency = &read;
    second.mpDependency = &joint;

    uConstraint::cConstraint chain;
    EXPECT_EQ(chain.getDependencyNum(), 0u);
    EXPECT_EQ(chain.getDependency(0), nullptr);
    chain.apply(&joint, nullptr);
    EXPECT_TRUE(log.empty());

    chain.setHead(&first);
    chain.apply(&joint, nullptr);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].first, &first);
    EXPECT_EQ(log[1].first, &second);
    EXPECT_EQ(log[1].second, &joint);
    EXPECT_EQ(chain.getDependencyNum(), 1u);
    EXPECT_EQ(chain.getDependency(0), &read);
    // The whole chain's dependencies, the head's first, for the joint order.
    EXPECT_TRUE(chain.isChain());
    EXPECT_EQ(chain.getChainDependencyNum(), 2u);
    EXPECT_EQ(chain.getChainDependency(0), &read);
    EXPECT_EQ(chain.getChainDependency(1), &joint);
    EXPECT_EQ(chain.getChainDependency(2), nullptr);
    EXPECT_TRUE(chain.isKindOf(&uModel::Constraint::DTI));
    EXPECT_EQ(uConstraint::cConstraint::DTI.getSize(), 16u);
}
