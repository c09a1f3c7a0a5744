// The list-backed box tree visits every leaf whose box the query touches.
#include <gtest/gtest.h>

#include <vector>

#include "geometry/tree/cDynamicBVHCollision.h"

TEST(cDynamicBVHCollision, TraverseVisitsTouchingLeavesAndStopsWhenAsked) {
    cDynamicBVHCollision tree;
    int a = 0, b = 0, c = 0;
    tree.insert({{0, 0, 0, 0}, {1, 1, 1, 0}}, &a);
    cDynamicBVHCollision::Node* nodeB = tree.insert({{1, 1, 1, 0}, {2, 2, 2, 0}}, &b);  // touches at a corner
    tree.insert({{5, 0, 0, 0}, {6, 1, 1, 0}}, &c);
    std::vector<void*> seen;
    auto collect = [](void* context, const cDynamicBVHCollision::Box&, void* user, void*) -> s32 {
        static_cast<std::vector<void*>*>(context)->push_back(user);
        return 0;
    };
    tree.traverse({{0.5f, 0.5f, 0.5f, 99}, {1, 1, 1, -99}}, &seen, collect, nullptr);
    EXPECT_EQ(seen, (std::vector<void*>{&a, &b})) << "the fourth components are ignored";
    seen.clear();
    tree.traverse({{-10, -10, -10, 0}, {10, 10, 10, 0}}, &seen,
                  [](void* context, const cDynamicBVHCollision::Box&, void* user, void*) -> s32 {
                      static_cast<std::vector<void*>*>(context)->push_back(user);
                      return 1;
                  },
                  nullptr);
    EXPECT_EQ(seen.size(), 1u);
    tree.remove(nodeB);
    EXPECT_EQ(tree.getLeafCount(), 2u);
    tree.clear();
    EXPECT_FALSE(tree.hasRoot());
}
