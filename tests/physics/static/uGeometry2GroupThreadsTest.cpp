// A geometry group moving its units as delay jobs of the main system: above
// the minimum count every child moves on a delay thread and all have moved
// when the group's move returns; at or below it they move on the caller.
// Runs in the ThreadSanitizer build too.
#include <gtest/gtest.h>

#include "app/support/FakeMachine.h"
#include "app/support/TestedMain.h"
#include "physics/static/GeometryUnitSupport.h"
#include "physics/static/uGeometry2Group.h"

namespace {

using namespace nGeometryUnitTest;

// Moves the group once after placing every child's shape at x; true when
// every world shape followed.
bool movesAll(uGeometry2Group& group, f32 x) {
    for (u32 i = 0; i < group.getUnitCount(); ++i) {
        group.getUnit(i)->getGeometryArray().getGeometry(0)->set(*sphere(vec(x, 0, 0), 0.5f));
    }
    group.move();
    bool all = true;
    for (u32 i = 0; i < group.getUnitCount(); ++i) {
        all = all && sphereOf(group.getUnit(i)->getWorldGeometry(0)).mSphere.pos.x == x;
    }
    return all;
}

}  // namespace

TEST(uGeometry2GroupThreads, MoreChildrenThanTheMinimumMoveAsDelayJobs) {
    FakeMachine machine(8);
    TestedMainPtr main = makeTestedMain();
    ASSERT_GT(main->getDelayJobThreadNum(), 0u);
    struct Case {
        u32 children;
        bool multiThread;
        bool parallel;
    };
    const Case cases[] = {{12, true, true}, {10, true, false}, {11, true, true}, {12, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.children);
        Held<rGeometry2Group> resource = geog(c.children);
        Held<rGeometry2Group> fewer = geog(3);
        Held<uGeometry2Group> group(uGeometry2Group::construct(uGeometry2Group::allocate()));
        group->setResource(resource.get());
        group->mFlgMultiThread = c.multiThread;
        for (u32 frame = 0; frame < 20; ++frame) {
            const u64 before = main->getDelayJobWritePt();
            ASSERT_TRUE(movesAll(*group, f32(frame))) << "frame " << frame;
            EXPECT_EQ(group->lastMoveWasParallel(), c.parallel);
            EXPECT_EQ(main->getDelayJobWritePt() - before, c.parallel ? c.children : 0u);
        }
        // A reload right after a parallel move frees no child a job moves.
        group->setResource(fewer.get());
        EXPECT_EQ(group->getUnitCount(), 3u);
    }
    main->stopJobThreads();
}
