// The query walk with a probe callback set that counts what it is offered:
// the set gates, unit states, the leaf filter, both variants; and the
// segment query over height-field cells and geometry elements, and the
// quad and rectangle tests on segments without a direction.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "SbcScene.h"
#include "model_fixture/CollisionWriter.h"
#include "physics/collision/QueryStageSupport.h"
#include "physics/collision/sCollisionParam.h"
#include "physics/collision/sCollisionQueryInfo.h"
#include "physics/collision/sCollisionSbcObject.h"
#include "physics/static/sCollisionWalk.h"

namespace {

using nQueryStage::vec;

// Counts of every callback slot; testNodeObject answers `mNodeAnswer`.
struct WalkProbe {
    u32 mQuads = 0;
    u32 mTriangles = 0;
    u32 mLocalFrames = 0;
    u32 mWorldFrames = 0;
    u32 mNodes = 0;
    u32 mCells = 0;
    u32 mHeightTriangles = 0;
    bool mNodeAnswer = false;

    bool operator==(const WalkProbe&) const = default;
};

WalkProbe& walkProbeOf(void* receiver) { return *static_cast<WalkProbe*>(receiver); }

sCollision::CastCallbackSet walkProbeSet() {
    sCollision::CastCallbackSet set;
    set.mpTestQuad = [](void* r, sCollision::SbcInfo&, sCollision::ScrCollisionInfoBase*) -> u32 {
        ++walkProbeOf(r).mQuads;
        return 1;
    };
    set.mpTestTriangle = [](void* r, sCollision::SbcInfo& hit, sCollision::ScrCollisionInfoBase*) -> u32 {
        ++(hit.isHeightFieldHit() ? walkProbeOf(r).mHeightTriangles : walkProbeOf(r).mTriangles);
        return 1;
    };
    set.mpEnterLocalFrame = [](void* r, KxGeometry*, sCollision::SbcInfo&, sCollision::ScrCollisionInfoBase*) -> u32 {
        ++walkProbeOf(r).mLocalFrames;
        return 0;
    };
    set.mpEnterWorldFrame = [](void* r, KxGeometry*, sCollision::SbcInfo&, sCollision::ScrCollisionInfoBase*) -> u32 {
        ++walkProbeOf(r).mWorldFrames;
        return 0;
    };
    set.mpTestNodeObject = [](void* r, const KxGeometry*, sCollision::ScrTraverseInfo&, uScrollCollisionGeometry&,
                              sCollision::ScrCollisionInfoBase*) {
        ++walkProbeOf(r).mNodes;
        return walkProbeOf(r).mNodeAnswer;
    };
    set.mpTestCellQuad = [](void* r, sCollision::ScrTraverseInfo&, sCollision::ScrCollisionInfoBase*) -> u32 {
        ++walkProbeOf(r).mCells;
        return 1;
    };
    return set;
}

// A 4 x 4 floor body of two-triangle leaves over [0, 4] in x and z, a 2 x 2
// height field of 10-unit cells over [-10, 10] at y = 0, and one geometry
// unit with a floor triangle, each optional.
struct WalkWorld {
    struct Parts {
        bool floor = true;
        bool heightField = true;
        bool unit = true;
        u8 planar = 0;
        u8 flat = 0;
        u32 floorGroup = 0;
    };

    explicit WalkWorld(const Parts& parts) : collision(sCollision::create()) {
        if (parts.floor) {
            resources.push_back(makeSbcMeshResource(nModelFixture::sbcFile(nModelFixture::sbcFloorGrid(4))));
            handles.push_back(s32(collision->registSbc(resources.back().get(), -1, parts.floorGroup, true, false)));
        }
        if (parts.heightField) {
            field.reset(nQueryStage::makeHeightField(2, 2, 10.0f, -10.0f, -10.0f, std::vector<f32>(9, 0.0f), 1,
                                                     parts.planar, parts.flat));
            collision->getHeightFieldTable().add(field.get());
        }
        if (parts.unit) {
            unit.reset(kxNew<uScrollCollisionGeometry>());
            unit->setBeFlag(cUnit::BE_ALIVE);
            unit->setMove(true);
            unit->addPrimitive({vec(20, 0, 20), vec(20, 0, 30), vec(30, 0, 20)}, 1);
            unit->registCollision();
            collision->update();
        }
    }
    ~WalkWorld() {
        collision->clearAll();
        if (unit != nullptr) unit->unregistCollision();
        collision->preUpdate();
        collision.reset();
    }

    // The walk over the box with the probe; its answer.
    u32 walk(const KxAABB& box, WalkProbe& probe, const sCollision::Param& query) {
        sCollision::ScrTraverseInfo context;
        context.mpReceiver = &probe;
        context.mCallbackSet[0] = walkProbeSet();
        context.mpParam = &query;
        sCollision::ScrCollisionInfoFind record;
        context.mpResult = &record;
        return collision->traverseStaticAABB(box, context);
    }

    SbcOwned<sCollision> collision;
    std::vector<SbcOwned<rCollision>> resources;
    std::vector<s32> handles;
    SbcOwned<rCollisionHeightField> field;
    SbcOwned<uScrollCollisionGeometry> unit;
    sCollision::Param param;
};

const KxAABB kWalkTestEverything{{-50, -5, -50, 0}, {50, 5, 50, 0}};
// Inside floor quad (0, 0)-(1, 1).
const KxAABB kWalkTestOneQuad{{0.4f, -0.1f, 0.4f, 0}, {0.6f, 0.1f, 0.6f, 0}};

TEST(sCollisionWalk, TheGroupMaskAndTargetFlagsGateSetsOneToFourButNeverTheHeightFields) {
    struct Case {
        const char* name;
        u32 groupMask;
        u32 targetFlags;
        bool bodies;
        bool units;
    };
    const Case cases[] = {
        {"everything", 1, 15, true, true},
        {"group mask 0", 0, 15, false, false},
        {"no target flags", 1, 0, false, false},
        {"units only", 1, 8, false, true},
        {"moving bodies only (bit 0)", 1, 5, false, false},
    };
    WalkWorld world({});
    for (const Case& c : cases) {
        sCollision::Param query;
        query.mGroupMask = c.groupMask;
        query.mTargetFlags = c.targetFlags;
        WalkProbe probe;
        EXPECT_NE(world.walk(kWalkTestEverything, probe, query), 0u) << c.name;
        EXPECT_EQ(probe.mQuads != 0, c.bodies) << c.name;
        EXPECT_EQ(probe.mNodes, c.units ? 1u : 0u) << c.name;
        EXPECT_EQ(probe.mHeightTriangles, 8u) << c.name << ": two triangles in each of four cells";
    }
}

// Every set bit of the mask names one group's trees, up to bit 31; a
// body is met once however many bits the mask has.
TEST(sCollisionWalk, TheGroupMaskReachesEachNamedGroupOnce) {
    struct Case {
        u32 floorGroup;
        u32 groupMask;
        bool met;
    };
    const Case cases[] = {
        {31, 1u << 31, true}, {31, 1, false},          {31, 0x7FFFFFFF, false},
        {31, 0xFFFFFFFF, true}, {5, (1u << 5) | (1u << 31), true}, {5, (1u << 4) | (1u << 6), false},
    };
    WalkProbe alone;
    {
        WalkWorld world({.heightField = false, .unit = false});
        sCollision::Param query;
        world.walk(kWalkTestEverything, alone, query);
        ASSERT_NE(alone.mQuads, 0u);
    }
    for (const Case& c : cases) {
        WalkWorld world({.heightField = false, .unit = false, .floorGroup = c.floorGroup});
        sCollision::Param query;
        query.mGroupMask = c.groupMask;
        WalkProbe probe;
        world.walk(kWalkTestEverything, probe, query);
        EXPECT_EQ(probe.mQuads, c.met ? alone.mQuads : 0u) << "group " << c.floorGroup << ", mask " << c.groupMask;
    }
}

// Bit 2 lets static bodies in at all; bit 1 takes bodies without a matrix
// and still ones, bit 0 moving ones.
TEST(sCollisionWalk, StillAndMovingBodiesFollowTheirTargetBits) {
    enum Pose { NEVER_MOVED, STOPPED, MOVING };
    struct Case {
        const char* name;
        Pose pose;
        u32 targetFlags;
        bool met;
    };
    const Case cases[] = {
        {"never moved, bits 1 and 2", NEVER_MOVED, 6, true},
        {"never moved, bit 2 only", NEVER_MOVED, 4, false},
        {"never moved, bits 0 and 2", NEVER_MOVED, 5, false},
        {"stopped, bits 1 and 2", STOPPED, 6, true},
        {"stopped, bits 0 and 2", STOPPED, 5, false},
        {"moving, bits 0 and 2", MOVING, 5, true},
        {"moving, bits 1 and 2", MOVING, 6, false},
        {"moving, bits 0 and 1 without 2", MOVING, 3, false},
    };
    for (const Case& c : cases) {
        WalkWorld world({.heightField = false, .unit = false});
        // A first move places the body still; a second one sets it moving.
        for (u32 step = 0; step < u32(c.pose); ++step) {
            KxMatrix44 raised = KxMatrix44::identity();
            raised.m[3][1] = f32(step + 1);
            ASSERT_TRUE(world.collision->reserveSbcMove(world.handles[0], raised, false));
            world.collision->applyReservedRequests();
        }
        sCollision::Param query;
        query.mTargetFlags = c.targetFlags;
        WalkProbe probe;
        world.walk(kWalkTestEverything, probe, query);
        EXPECT_EQ(probe.mQuads != 0, c.met) << c.name;
        EXPECT_EQ(probe.mLocalFrames != 0, c.met && c.pose != NEVER_MOVED) << c.name;
    }
}

TEST(sCollisionWalk, OnlyAliveUnitsWithTheirMoveBitReachTheNodeTest) {
    struct Case {
        const char* name;
        u32 state;
        bool move;
        u32 nodes;
    };
    const Case cases[] = {
        {"alive and moving", cUnit::BE_ALIVE, true, 1},
        {"not yet alive", cUnit::BE_NEW, true, 0},
        {"Move bit clear", cUnit::BE_ALIVE, false, 0},
    };
    for (const Case& c : cases) {
        WalkWorld world({.floor = false, .heightField = false});
        world.unit->setBeFlag(c.state);
        world.unit->setMove(c.move);
        WalkProbe probe;
        world.walk(kWalkTestEverything, probe, world.param);
        EXPECT_EQ(probe.mNodes, c.nodes) << c.name;
    }
}

bool walkTestRefuseOdd(void*, const sCollision::SbcInfo& hit, u64) { return (hit.mTriangleIndex & 1u) == 0; }
bool walkTestAcceptAll(void*, const sCollision::SbcInfo&, u64) { return true; }

TEST(sCollisionWalk, AFilterRefusingALeafsSecondTriangleTurnsTheQuadTestIntoOneTriangleTest) {
    struct Case {
        const char* name;
        sCollision::Param::HitFilter filter;
        u32 quadsPerLeaf;
        u32 trianglesPerLeaf;
    };
    const Case cases[] = {
        {"no filter", nullptr, 1, 0},
        {"both triangles accepted", walkTestAcceptAll, 1, 0},
        {"second triangle refused", walkTestRefuseOdd, 0, 1},
    };
    WalkWorld world({.heightField = false, .unit = false});
    WalkProbe unfiltered;
    world.walk(kWalkTestOneQuad, unfiltered, world.param);
    const u32 leaves = unfiltered.mQuads;
    ASSERT_NE(leaves, 0u);
    for (const Case& c : cases) {
        sCollision::Param query;
        int owner = 0;
        query.mpFilterObject = c.filter != nullptr ? &owner : nullptr;
        query.mpFilterFunc = c.filter;
        WalkProbe probe;
        world.walk(kWalkTestOneQuad, probe, query);
        EXPECT_EQ(probe.mQuads, c.quadsPerLeaf * leaves) << c.name;
        EXPECT_EQ(probe.mTriangles, c.trianglesPerLeaf * leaves) << c.name;
    }
}

// Each of the floor's 32 triangles once, in a quad or on its own.
TEST(sCollisionWalk, GridStructuredMeshesOfferEachLeafOncePerQuery) {
    struct Case {
        const char* name;
        u32 kind;
        bool packed;
    };
    const Case cases[] = {
        {"four-wide trees", 1, true},
        {"packed grids", 2, true},
        {"unpacked grids", 2, false},
    };
    for (const Case& c : cases) {
        nModelFixture::SbcMesh mesh = nModelFixture::sbcFloorGrid(4);
        mesh.topKind = mesh.partKind = c.kind;
        mesh.packedGrid = c.packed;
        SbcOwned<sCollision> collision(sCollision::create());
        SbcOwned<rCollision> resource = makeSbcMeshResource(nModelFixture::sbcFile(mesh));
        ASSERT_NE(resource, nullptr) << c.name;
        collision->registSbc(resource.get(), -1, 0, true, false);
        for (u32 round = 0; round < 2; ++round) {
            WalkProbe probe;
            sCollision::ScrTraverseInfo context;
            context.mpReceiver = &probe;
            context.mCallbackSet[0] = walkProbeSet();
            sCollision::ScrCollisionInfoFind record;
            context.mpResult = &record;
            collision->traverseStaticAABB(kWalkTestEverything, context);
            EXPECT_EQ(probe.mQuads * 2 + probe.mTriangles, 32u) << c.name << ", query " << round;
        }
    }
}

TEST(sCollisionWalk, TheCachedSegmentQueryMeetsOnlyItsCandidatesUnlessForced) {
    WalkWorld world({.heightField = false, .unit = false});
    nModelFixture::SbcMesh upper = nModelFixture::sbcFloorGrid(4);
    for (nModelFixture::SbcTriangleIn& t : upper.parts[0].triangles) {
        for (u32 i = 1; i < 9; i += 3) t.corners[i] += 2.0f;
    }
    world.resources.push_back(makeSbcMeshResource(nModelFixture::sbcFile(upper)));
    world.collision->registSbc(world.resources.back().get(), -1, 0, true, false);
    const KxLineSegment down{vec(0.5f, 10, 0.5f), vec(0.5f, -10, 0.5f)};
    sCollision::TriangleInfo lower;
    ASSERT_EQ(world.collision->querySegment({vec(0.5f, 1, 0.5f), vec(0.5f, -1, 0.5f)}, false, &lower, world.param), 1u);

    struct Case {
        const char* name;
        u32 count;
        u8 force;
        u32 code;
        f32 rate;
    };
    const Case cases[] = {
        {"the lower floor's leaf only", 1, 0, 1, 0.5f},
        {"no candidates", 0, 0, 0, 0.0f},
        {"forced: the full walk", 1, 1, 1, 0.4f},
    };
    for (const Case& c : cases) {
        const sCollision::ScrHitList list{&lower, nullptr, c.count, c.force};
        sCollision::TriangleInfo hit;
        EXPECT_EQ(world.collision->querySegmentCached(down, list, false, &hit, world.param), c.code) << c.name;
        if (c.code != 0) {
            EXPECT_NEAR(hit.mHitRate, c.rate, 1e-5f) << c.name;
        }
    }
}

TEST(sCollisionWalk, TheVariantsRetestTheirCandidatesOrWalkEverything) {
    WalkWorld world({});
    KxGeomAABB shape;
    shape.mAABB = kWalkTestEverything;
    auto run = [&](sCollision::StaticWalk walk, const sCollision::SbcInfoBase* previous,
                   const sCollision::ScrHitList* list, WalkProbe& probe) {
        sCollision::ScrTraverseInfo context;
        context.mpReceiver = &probe;
        context.mCallbackSet[0] = walkProbeSet();
        context.mpParam = &world.param;
        context.mpPrevHit = previous;
        context.mpHitList = list;
        sCollision::ScrCollisionInfoFind record;
        context.mpResult = &record;
        return (world.collision.get()->*walk)(&shape, context);
    };
    WalkProbe full;
    const u32 fullAnswer = run(&sCollision::traverseStatic, nullptr, nullptr, full);
    EXPECT_NE(full.mQuads, 0u);

    WalkProbe first;
    EXPECT_EQ(run(&sCollision::traverseStaticHitFirst, nullptr, nullptr, first), fullAnswer);
    EXPECT_EQ(first, full) << "no earlier hit: the full walk";

    // Candidates: a floor leaf, the geometry unit, whose hit sets 0x20, and
    // one height-field cell.
    sCollision::SbcInfoBase records[3];
    records[0].mSbcHandle = records[0].mBodyHandle = u32(world.handles[0]);
    records[0].mPartsIndex = 0;
    records[0].mLeafTriangleIndex = 0;
    records[1].mpGeometry = world.unit.get();
    records[2].mHeightFieldIndex = 0;
    records[2].mCellX = 1;
    records[2].mCellZ = 1;
    const sCollision::ScrHitList list{records, nullptr, 3, 0};
    WalkProbe listed;
    listed.mNodeAnswer = true;
    EXPECT_EQ(run(&sCollision::traverseStaticHitList, nullptr, &list, listed), 0x21u);
    EXPECT_EQ(listed.mQuads, 1u);
    EXPECT_EQ(listed.mNodes, 1u);
    EXPECT_EQ(listed.mHeightTriangles, 2u) << "the cell's two triangles";

    const sCollision::ScrHitList forced{records, nullptr, 3, 1};
    WalkProbe all;
    EXPECT_EQ(run(&sCollision::traverseStaticHitList, nullptr, &forced, all), fullAnswer);
    EXPECT_EQ(all, full) << "a forced list walks everything";

    // An earlier hit that answers returns at once.
    WalkProbe earlier;
    EXPECT_EQ(run(&sCollision::traverseStaticHitFirst, &records[0], nullptr, earlier), 1u);
    EXPECT_EQ(earlier.mQuads, 1u);
    EXPECT_EQ(earlier.mHeightTriangles, 0u);
}

TEST(sCollisionWalk, HeightFieldCellsAreMetFromAboveOnly) {
    struct Case {
        const char* name;
        u8 planar;
        u8 flat;
        KxVector3 from, to;
        u32 code;
        f32 rate;
    };
    const Case cases[] = {
        {"flat cell from above", 1, 1, vec(1, 10, 1), vec(1, -10, 1), 1, 0.5f},
        {"flat cell from below", 1, 1, vec(1, -10, 1), vec(1, 10, 1), 0, 0.0f},
        {"planar cell from above", 1, 0, vec(-3, 4, 2), vec(-3, -12, 2), 1, 0.25f},
        {"planar cell from below", 1, 0, vec(-3, -12, 2), vec(-3, 4, 2), 0, 0.0f},
        {"a point on a flat cell", 1, 1, vec(1, 0, 1), vec(1, 0, 1), 0, 0.0f},
        {"a point on a planar cell", 1, 0, vec(1, 0, 1), vec(1, 0.0002f, 1), 0, 0.0f},
        {"a point on a triangle cell", 0, 0, vec(1, 0, 1), vec(1, 0, 1), 0, 0.0f},
    };
    for (const Case& c : cases) {
        WalkWorld world({.floor = false, .unit = false, .planar = c.planar, .flat = c.flat});
        sCollision::TriangleInfo hit;
        EXPECT_EQ(world.collision->querySegment({c.from, c.to}, true, &hit, world.param), c.code) << c.name;
        if (c.code == 0) continue;
        EXPECT_NEAR(hit.mHitRate, c.rate, 1e-5f) << c.name;
        EXPECT_NEAR(hit.mHitPos.y, 0.0f, 1e-4f) << c.name;
        EXPECT_EQ(hit.mHeightFieldIndex, 0) << c.name;
        EXPECT_GE(hit.mCellTriangle, 0) << c.name;
    }
}

TEST(sCollisionWalk, AGeometryElementFloorClassifiesAs0x21) {
    WalkWorld world({.floor = false, .heightField = false});
    sCollision::TriangleInfo hit;
    EXPECT_EQ(world.collision->querySegment({vec(22, 10, 22), vec(22, -10, 22)}, false, &hit, world.param), 0x21u);
    EXPECT_NEAR(hit.mHitRate, 0.5f, 1e-4f);
    EXPECT_EQ(hit.mpGeometry, world.unit.get());
    world.param.mOptionFlags[8] = 0;
    EXPECT_EQ(world.collision->querySegment({vec(22, 10, 22), vec(22, -10, 22)}, false, &hit, world.param), 0u);
}

TEST(sCollisionWalk, QuadAndRectangleTestsRefuseSegmentsWithoutADirection) {
    sCollision::QuadInfo quad;
    quad.mCorner[0] = vec(0, 0, 0);
    quad.mCorner[1] = vec(0, 0, 2);
    quad.mCorner[2] = vec(2, 0, 0);
    quad.mCorner[3] = vec(2, 0, 2);
    quad.prepare();
    sCollision::QuadInfo degenerate = quad;
    degenerate.mCorner[2] = degenerate.mCorner[0];
    degenerate.prepare();
    EXPECT_EQ(degenerate.mUnitA.x, 0.0f) << "a zero edge has no direction, not a NaN one";
    sCollision::RectXZInfo rect;
    const f32 corners[4][2] = {{0, 0}, {0, 2}, {2, 0}, {2, 2}};
    std::memcpy(rect.mCorner, corners, sizeof(corners));

    struct Case {
        const char* name;
        KxLineSegment segment;
        bool quadHit;
        bool rectHit;
        f32 distance;
    };
    const Case cases[] = {
        {"straight down", {vec(1, 3, 1), vec(1, -3, 1)}, true, true, 3.0f},
        {"from below, one-sided", {vec(1, -3, 1), vec(1, 3, 1)}, false, false, 0.0f},
        {"beside the quad", {vec(3, 3, 1), vec(3, -3, 1)}, false, false, 0.0f},
        {"a point on the plane", {vec(1, 0, 1), vec(1, 0, 1)}, false, false, 0.0f},
        {"shorter than 2^-23 squared", {vec(1, 0, 1), vec(1, 0.0002f, 1)}, false, false, 0.0f},
    };
    for (const Case& c : cases) {
        f32 distance = -1.0f;
        KxContact contact;
        EXPECT_EQ(sCollision::intersectSegmentQuad(c.segment, quad, distance, contact, true), c.quadHit) << c.name;
        if (c.quadHit) {
            EXPECT_NEAR(distance, c.distance, 1e-5f) << c.name;
        }
        if (!c.quadHit) {
            EXPECT_EQ(distance, -1.0f) << c.name << ": distance untouched";
        }
        distance = -1.0f;
        EXPECT_EQ(sCollision::intersectSegmentRectXZ(c.segment, rect, distance, contact, true), c.rectHit) << c.name;
        if (c.rectHit) {
            EXPECT_NEAR(distance, c.distance, 1e-5f) << c.name;
        }
        if (!c.rectHit) {
            EXPECT_FALSE(std::isnan(distance)) << c.name;
        }
    }
    f32 distance = 0.0f;
    KxContact contact;
    EXPECT_FALSE(sCollision::intersectSegmentQuad({vec(0, 3, 1), vec(0, -3, 1)}, degenerate, distance, contact, true));
}

}  // namespace
