// Static bodies, their parts and the body array's broadphase: handles, the
// tree sets that moves and resets file leaves in, own part leaves, group
// changes and the boxes of bodies and parts.
#include "physics/static/sCollisionSbcArrayBP.h"

#include <gtest/gtest.h>

#include "physics/collision/sCollisionReserve.h"
#include "physics/static/SbcScene.h"

namespace nSbcArrayTest {

KxMatrix44 poseAt(f32 x, f32 y = 0.0f) {
    KxMatrix44 m = KxMatrix44::identity();
    m.m[3][0] = x;
    m.m[3][1] = y;
    return m;
}

// Where the payload is filed: set * 32 + group for each leaf it has.
std::vector<s32> treesOf(const sCollision::cSbcArrayBP& array, const void* payload) {
    std::vector<s32> found;
    struct Walk {
        static void visit(const cDynamicBVHCollision::Node* node, const void* payload, s32 tree, std::vector<s32>& out) {
            if (node == nullptr) return;
            if (node->isLeaf()) {
                if (node->getPayload() == payload) out.push_back(tree);
                return;
            }
            visit(node->mpChild[0], payload, tree, out);
            visit(node->mpChild[1], payload, tree, out);
        }
    };
    for (u32 set = 0; set < sCollision::cSbcArrayBP::TREE_SETS; ++set) {
        for (u32 group = 0; group < sCollision::cSbcArrayBP::GROUPS; ++group)
            Walk::visit(array.getTree(set, group).getRoot(), payload, s32(set * 32 + group), found);
    }
    return found;
}

std::vector<s32> setsOf(const sCollision::cSbcArrayBP& array, const void* payload) {
    std::vector<s32> sets;
    for (s32 tree : treesOf(array, payload)) sets.push_back(tree / 32);
    return sets;
}

struct Bodies {
    Bodies() : collision(sCollision::create()), array(collision->getSbcArray()) {}
    ~Bodies() { collision.reset(); }

    sCollision::Sbc& body(u32 handle) const { return *array.getBody(s32(handle)); }
    u32 regist(const rCollision* resource, u32 group = 0, bool autoParts = false) {
        return collision->registSbc(const_cast<rCollision*>(resource), -1, group, true, autoParts);
    }
    void moveBody(sCollision::Sbc& body, const KxMatrix44& matrix, bool stop) {
        sCollision::cSbcMoveReserveInfoAll request;
        ASSERT_TRUE(request.setup(&body, matrix, stop));
        array.applySbcMove(request);
    }
    void resetBody(sCollision::Sbc& body) {
        sCollision::cSbcMoveResetReserveInfoAll request;
        request.setup(&body);
        array.applySbcMoveReset(request);
    }
    void movePart(sCollision::Sbc& body, u32 part, const KxMatrix44& matrix, bool stop) {
        sCollision::cSbcMoveReserveInfo request;
        ASSERT_TRUE(request.setup(&body, part, matrix, stop));
        array.applyPartsMove(request);
    }
    void resetPart(sCollision::Sbc& body, u32 part) {
        sCollision::cSbcMoveResetReserveInfo request;
        ASSERT_TRUE(request.setup(&body, part));
        array.applyPartsMoveReset(request);
    }

    SbcOwned<sCollision> collision;
    sCollision::cSbcArrayBP& array;
};

TEST(sCollisionSbcArrayBP, HandlesAreReusedOnceTheirBodyIsReleased) {
    SbcOwned<rCollision> a = makeSbcResource(1), b = makeSbcResource(1), c = makeSbcResource(1);
    ASSERT_TRUE(a && b && c);
    Bodies bodies;
    EXPECT_EQ(bodies.regist(a.get()), 0u);
    EXPECT_EQ(bodies.regist(b.get()), 1u);
    bodies.collision->unregistSbc(0);
    EXPECT_FALSE(bodies.body(0).hasResource());
    EXPECT_TRUE(setsOf(bodies.array, &bodies.body(0)).empty()) << "a free slot has no leaf";
    EXPECT_EQ(bodies.regist(c.get()), 0u) << "the first free slot";
    EXPECT_EQ(bodies.body(0).mHandle, 0u);
    EXPECT_EQ(bodies.collision->getSbcResource(0), c.get());
    EXPECT_EQ(bodies.collision->getSbcResource(2), nullptr);
    EXPECT_EQ(bodies.collision->getSbcResource(-1), nullptr);
    EXPECT_EQ(bodies.collision->registSbc(nullptr, -1, 0, true, false), 0xFFFFFFFFu);

    // A shared registration counts: the body outlives its first owner.
    EXPECT_EQ(bodies.collision->registSbc(b.get(), -1, 0, false, false), 1u);
    EXPECT_EQ(bodies.body(1).mRegistCount, 2);
    bodies.collision->unregistSbc(1);
    EXPECT_TRUE(bodies.body(1).hasResource());
    bodies.collision->unregistSbc(1);
    EXPECT_FALSE(bodies.body(1).hasResource());

    // Past the first 32 slots the array grows and handles stay their indices.
    for (u32 i = 2; i < 40; ++i) EXPECT_EQ(bodies.regist(c.get()), i == 2 ? 1u : i - 1);
    EXPECT_EQ(bodies.array.getLength(), 39u);
    for (u32 i = 0; i < 39; ++i) EXPECT_EQ(bodies.body(i).mHandle, i);

    // Storing past the count only writes the handle.
    SbcOwned<sCollision::Sbc> loose(sCollision::Sbc::create());
    bodies.array.setElement(loose.get(), 99);
    EXPECT_EQ(loose->mHandle, 99u);
    EXPECT_EQ(bodies.array.getLength(), 39u);
    EXPECT_EQ(bodies.array.getBody(99), nullptr);
}

TEST(sCollisionSbcArrayBP, BindingBuildsActivePartsWithoutLeavesOrWithAutoMatrices) {
    SbcOwned<rCollision> three = makeSbcResource(3), two = makeSbcResource(2);
    Bodies bodies;
    sCollision::Sbc& plain = bodies.body(bodies.regist(three.get()));
    ASSERT_EQ(plain.mPartsNum, 3u);
    for (u32 i = 0; i < 3; ++i) {
        const sCollision::Sbc::Parts& part = plain.mpParts[i];
        EXPECT_EQ(part.mIndex, i);
        EXPECT_EQ(part.mpSbc, &plain);
        EXPECT_EQ(part.mFlgActive, 1);
        EXPECT_EQ(part.mLeafKind, -1);
        EXPECT_FALSE(part.mMoveMatrix.isSet());
    }
    EXPECT_EQ(plain.mOwnLeafPartsNum, 0u);
    EXPECT_EQ(setsOf(bodies.array, &plain), std::vector<s32>{0}) << "a fresh body lies in set 0";
    EXPECT_FALSE(plain.mMoveMatrix.isSet());

    sCollision::Sbc& automatic = bodies.body(bodies.regist(two.get(), 0, true));
    EXPECT_EQ(automatic.mOwnLeafPartsNum, 2u);
    for (u32 i = 0; i < 2; ++i) {
        const sCollision::Sbc::Parts& part = automatic.mpParts[i];
        EXPECT_TRUE(part.mMoveMatrix.isSet() && part.mMoveMatrix.isStill());
        EXPECT_EQ(part.mMoveMatrix.getMatrix(0).m[3][0], 0.0f);
        EXPECT_EQ(part.mLeafKind, 0);
        EXPECT_EQ(setsOf(bodies.array, &part), std::vector<s32>{3});
    }
    EXPECT_EQ(setsOf(bodies.array, &automatic), std::vector<s32>{0}) << "registration always leaves a body leaf";
}

TEST(sCollisionSbcArrayBP, BodyMovesWalkTheLeafThroughTheSets) {
    SbcOwned<rCollision> resource = makeSbcResource(1);
    Bodies bodies;
    sCollision::Sbc& body = bodies.body(bodies.regist(resource.get(), 7));
    struct Step {
        const char* what;
        f32 x;  // NAN: a move reset
        bool stop;
        s32 set;
        s32 treeSet;
    };
    const Step steps[] = {
        {"the first setting is a stop", 1.0f, false, 2, 0},
        {"another matrix moves", 2.0f, false, 1, 1},
        {"the same matrix again stops", 2.0f, false, 2, 0},
        {"a stop asked for", 5.0f, true, 2, 0},
        {"a move reset", NAN, false, 0, -1},
    };
    for (const Step& step : steps) {
        if (std::isnan(step.x)) {
            bodies.resetBody(body);
        } else {
            bodies.moveBody(body, poseAt(step.x), step.stop);
        }
        EXPECT_EQ(treesOf(bodies.array, &body), std::vector<s32>{step.set * 32 + 7}) << step.what;
        EXPECT_EQ(body.mTreeSet, step.treeSet) << step.what;
    }
}

TEST(sCollisionSbcArrayBP, OwnPartLeavesTakeAndGiveBackTheBodyLeaf) {
    SbcOwned<rCollision> resource = makeSbcResource(2);
    Bodies bodies;
    sCollision::Sbc& body = bodies.body(bodies.regist(resource.get(), 3));
    bodies.movePart(body, 0, poseAt(1), false);
    EXPECT_EQ(setsOf(bodies.array, &body), std::vector<s32>{0}) << "one part of two keeps the body leaf";
    bodies.movePart(body, 1, poseAt(1), false);
    EXPECT_TRUE(setsOf(bodies.array, &body).empty()) << "every part on its own leaf";
    EXPECT_EQ(body.mOwnLeafPartsNum, 2u);
    bodies.movePart(body, 1, poseAt(2), false);
    EXPECT_EQ(treesOf(bodies.array, &body.mpParts[1]), std::vector<s32>{4 * 32 + 3}) << "a moving part";
    EXPECT_EQ(body.mpParts[1].mLeafKind, 1);
    bodies.resetPart(body, 0);
    EXPECT_EQ(setsOf(bodies.array, &body), std::vector<s32>{0}) << "a part gave its leaf back";
    EXPECT_EQ(body.mOwnLeafPartsNum, 1u);
    EXPECT_TRUE(setsOf(bodies.array, &body.mpParts[0]).empty());

    // A body move resets the parts and files the body by its own matrix.
    bodies.moveBody(body, poseAt(4), false);
    EXPECT_EQ(setsOf(bodies.array, &body), std::vector<s32>{2});
    EXPECT_TRUE(setsOf(bodies.array, &body.mpParts[1]).empty());
    EXPECT_FALSE(body.mpParts[1].mMoveMatrix.isSet());
    EXPECT_EQ(body.mOwnLeafPartsNum, 0u);
}

TEST(sCollisionSbcArrayBP, InactiveBodiesAndPartsRefuseMoves) {
    SbcOwned<rCollision> resource = makeSbcResource(2);
    Bodies bodies;
    sCollision::Sbc& body = bodies.body(bodies.regist(resource.get()));
    sCollision::cSbcMoveReserveInfo request;
    ASSERT_TRUE(request.setup(&body, 0, poseAt(1), false));
    body.mpParts[0].mFlgActive = 0;
    EXPECT_FALSE(bodies.array.applyPartsMove(request)) << "the part was switched off after filing";
    body.mpParts[0].mFlgActive = 1;
    body.setActive(false);
    EXPECT_FALSE(bodies.array.applyPartsMove(request));
    sCollision::cSbcMoveReserveInfoAll all;
    body.setActive(true);
    ASSERT_TRUE(all.setup(&body, poseAt(1), false));
    body.setActive(false);
    EXPECT_FALSE(bodies.array.applySbcMove(all));
    EXPECT_FALSE(body.mMoveMatrix.isSet()) << "an inactive body keeps its matrix";
    EXPECT_EQ(setsOf(bodies.array, &body), std::vector<s32>{0});

    // Part requests whose body was released directly name freed parts.
    body.setActive(true);
    bodies.movePart(body, 1, poseAt(1), false);
    ASSERT_TRUE(bodies.collision->reserveResetPart(s32(body.mHandle), 1));
    ASSERT_TRUE(bodies.collision->reserveMovePart(s32(body.mHandle), 1, poseAt(3), false));
    bodies.collision->unregistSbc(s32(body.mHandle));
    SbcOwned<rCollision> other = makeSbcResource(3);
    bodies.collision->registSbc(other.get(), -1, 0, true, false);
    bodies.collision->update();
    for (u32 i = 0; i < 3; ++i) EXPECT_FALSE(body.mpParts[i].mMoveMatrix.isSet()) << "the new parts are untouched";
    EXPECT_EQ(setsOf(bodies.array, &body), std::vector<s32>{0});
}

TEST(sCollisionSbcArrayBP, GroupsMoveTheLeavesAndLargeIndicesFileInTreeZero) {
    SbcOwned<rCollision> resource = makeSbcResource(2);
    Bodies bodies;
    sCollision::Sbc& body = bodies.body(bodies.regist(resource.get(), 5));
    bodies.moveBody(body, poseAt(1), false);
    bodies.moveBody(body, poseAt(2), false);
    bodies.movePart(body, 0, poseAt(1), true);
    ASSERT_EQ(treesOf(bodies.array, &body), std::vector<s32>{1 * 32 + 5});
    body.setGroupMask(0x300);
    EXPECT_EQ(body.mFilter.getScrGroupIndex(), 8);
    EXPECT_EQ(treesOf(bodies.array, &body), std::vector<s32>{1 * 32 + 8}) << "still moving, in the new group";
    EXPECT_EQ(treesOf(bodies.array, &body.mpParts[0]), std::vector<s32>{3 * 32 + 8});
    body.setGroupMask(0);
    EXPECT_EQ(treesOf(bodies.array, &body), std::vector<s32>{1 * 32 + 0}) << "no bit is group 0";

    struct Case {
        u32 index;
        u32 tree;
        u32 mask;
    };
    for (const Case& c : {Case{31, 31, 0x80000000u}, Case{32, 0, 1}, Case{40, 0, 1}, Case{255, 0, 1}}) {
        sCollision::Sbc& other = bodies.body(bodies.regist(resource.get(), c.index));
        EXPECT_EQ(other.mFilter.getScrGroupIndex(), c.index) << "the index is kept";
        EXPECT_EQ(other.mFilter.getScrGroup(), c.mask) << c.index;
        EXPECT_EQ(treesOf(bodies.array, &other), std::vector<s32>{s32(c.tree)}) << c.index;
        bodies.moveBody(other, poseAt(1), false);
        EXPECT_EQ(treesOf(bodies.array, &other), std::vector<s32>{s32(2 * 32 + c.tree)}) << c.index;
    }
}

TEST(sCollisionSbcArrayBP, WorldBoxesCoverTheMatricesAndPartsGetAMargin) {
    const KxAABB partBox{{0, 0, 0, 0}, {1, 2, 3, 0}};
    const KxAABB mesh{{-1, -1, -1, 0}, {2, 3, 4, 0}};
    SbcOwned<rCollision> resource = makeSbcResource({{partBox, 11}, {partBox, 12}}, mesh);
    ASSERT_NE(resource, nullptr);
    Bodies bodies;
    sCollision::Sbc& body = bodies.body(bodies.regist(resource.get()));
    auto expectBox = [](const KxAABB& box, const KxAABB& want, const char* what) {
        for (u32 c = 0; c < 3; ++c) {
            EXPECT_FLOAT_EQ((&box.minpos.x)[c], (&want.minpos.x)[c]) << what << " min " << c;
            EXPECT_FLOAT_EQ((&box.maxpos.x)[c], (&want.maxpos.x)[c]) << what << " max " << c;
        }
    };
    KxAABB box;
    EXPECT_FALSE(body.getWorldAABB(box)) << "no matrix";
    expectBox(box, mesh, "the mesh box");
    ASSERT_TRUE(body.mpParts[1].getWorldAABB(box));
    expectBox(box, partBox, "a part without a matrix");
    EXPECT_EQ(body.mpParts[1].getId(), 12);

    bodies.movePart(body, 0, KxMatrix44::identity(), true);
    ASSERT_TRUE(body.mpParts[0].getWorldAABB(box));
    expectBox(box, {{-1, -1, -1, 0}, {2, 3, 4, 0}}, "a stopped part at the identity, grown by 1");
    bodies.movePart(body, 0, poseAt(5), false);  // a new matrix takes its first motion as a stop
    bodies.movePart(body, 0, poseAt(10), false);
    ASSERT_FALSE(body.mpParts[0].mMoveMatrix.isStill());
    ASSERT_TRUE(body.mpParts[0].getWorldAABB(box));
    expectBox(box, {{4, -1, -1, 0}, {12, 3, 4, 0}}, "a moving part covers both placements");

    bodies.moveBody(body, poseAt(0, 5), false);
    bodies.moveBody(body, poseAt(0, 6), false);
    EXPECT_TRUE(body.getWorldAABB(box));
    expectBox(box, {{-1, 4, -1, 0}, {2, 9, 4, 0}}, "a moving body, no margin");
}

TEST(sCollisionSbcArrayBP, ReleasingClearsPartLeavesAndMatrices) {
    SbcOwned<rCollision> resource = makeSbcResource(2);
    Bodies bodies;
    const u32 handle = bodies.regist(resource.get());
    sCollision::Sbc& body = bodies.body(handle);
    bodies.moveBody(body, poseAt(1), false);
    bodies.movePart(body, 0, poseAt(1), false);
    bodies.movePart(body, 1, poseAt(2), true);
    const void* parts[] = {&body.mpParts[0], &body.mpParts[1]};
    body.release();
    EXPECT_TRUE(locateSbcLeaves(bodies.array).empty());
    for (const void* part : parts) EXPECT_TRUE(setsOf(bodies.array, part).empty());
    EXPECT_FALSE(body.mMoveMatrix.isSet());
    EXPECT_TRUE(body.mMoveMatrix.isStill());
    EXPECT_EQ(body.mPartsNum, 0u);
    EXPECT_EQ(body.getParts(0), nullptr);

    SbcOwned<sCollision::Sbc> loose(sCollision::Sbc::create());
    SbcOwned<sCollision::Sbc::Parts> part(sCollision::Sbc::Parts::create());
    part->mpSbc = loose.get();
    EXPECT_EQ(part->getId(), -1) << "a body without a resource";
    KxAABB box;
    EXPECT_FALSE(part->getLocalAABB(box));
    EXPECT_FALSE(part->getWorldAABB(box));
}

TEST(sCollisionSbcArrayBP, ClearTreesEmptiesTheUnmovedAndPartSets) {
    sCollision::cSystemInitializeParam param;
    param.mBroadphaseNodeReserve[3][2] = 4;
    param.mBroadphaseNodeReserve[0][2] = 5;
    SbcOwned<sCollision> collision = makeSbcCollision(&param);
    sCollision::cSbcArrayBP& array = collision->getSbcArray();
    EXPECT_EQ(array.getTree(3, 2).getReservedCount(), 4u);
    SbcOwned<rCollision> resource = makeSbcResource(1);
    collision->registSbc(resource.get(), -1, 2, true, false);
    array.setupTrees(sCollision::cSystemInitializeParam());
    EXPECT_EQ(array.getTree(0, 2).getReservedCount(), 5u) << "a tree in use keeps its storage";
    EXPECT_EQ(array.getTree(3, 2).getReservedCount(), 0u) << "an empty tree takes the new count";
    collision->unregistSbc(0);
    array.clearTrees();
    EXPECT_FALSE(array.getTree(0, 2).hasRoot());
    EXPECT_EQ(array.getTree(0, 2).getReservedFreeCount(), array.getTree(0, 2).getReservedCount());
}

}  // namespace nSbcArrayTest
