#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

#include "PhysicsFloorScene.h"
#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomCylinder.h"
#include "geometry/shape/KxGeomOBB.h"
#include "geometry/shape/KxGeomSphere.h"
#include "physics/collision/sCollisionParam.h"
#include "physics/rigid/nPhysicsSolverRecords.h"
#include "physics/static/uScrollCollisionGeometry.h"

namespace nPhysics {

namespace {

Contact staticTestContact(f32 separation, f32 nx = 0.0f, f32 ny = 1.0f, f32 nz = 0.0f) {
    Contact contact;
    contact.mPointA = {0.0f, 0.0f, 0.0f, separation};
    contact.mNormal[0] = nx;
    contact.mNormal[1] = ny;
    contact.mNormal[2] = nz;
    return contact;
}

std::vector<f32> staticSeparations(const StaticContacts& set) {
    std::vector<f32> out;
    for (const Contact& contact : set.mContacts) out.push_back(contact.separation());
    return out;
}

TEST(nPhysicsStaticContacts, TheFourDeepestAreKept) {
    struct Case {
        const char* mWhat;
        f32 mFifth;
        std::vector<f32> mExpected;
    };
    const Case cases[] = {
        {"deeper than the shallowest", -0.8f, {-1.0f, -2.0f, -0.8f, -3.0f}},
        {"as shallow as the shallowest", -0.5f, {-1.0f, -2.0f, -0.5f, -3.0f}},
        {"shallower", -0.4f, {-1.0f, -2.0f, -0.5f, -3.0f}},
    };
    for (const Case& c : cases) {
        StaticContacts set;
        set.clear();
        for (const f32 separation : {-1.0f, -2.0f, -0.5f, -3.0f}) set.insert(staticTestContact(separation), 1, 2);
        set.insert(staticTestContact(c.mFifth, 1.0f, 0.0f, 0.0f), 7, 8);
        EXPECT_EQ(staticSeparations(set), c.mExpected) << c.mWhat;
        EXPECT_EQ(set.mContacts[2].mIdA, c.mFifth == -0.8f ? 7 : 1) << c.mWhat;
    }
    StaticContacts set;
    set.clear();
    set.insert(staticTestContact(0.0f), 3, 4);  // touching takes a slot
    EXPECT_FALSE(set.isFree(0));
    EXPECT_TRUE(set.isFree(1));
    EXPECT_EQ(set.mContacts[0].mIdB, 4);
}

// A box's clipped points arrive many to a face: alike in depth, the four
// kept spread over it; a clearly deeper point still takes the shallowest
// slot and a clearly shallower one is dropped.
TEST(nPhysicsStaticContacts, FaceClippedPointsSpreadOverTheFace) {
    auto at = [](f32 x, f32 z, f32 separation) {
        Contact contact = staticTestContact(separation);
        contact.mPointA = {x, 0.0f, z, separation};
        return contact;
    };
    struct Case {
        const char* mWhat;
        Contact mFifth;
        u32 mSlot;  // the slot it takes, 4 for none
    };
    const Case cases[] = {
        {"the missing corner replaces the centre", at(-50, 50, -0.3f), 1},
        {"a point inside the corners adds nothing", at(10, 10, -0.3f), 4},
        {"clearly deeper: the shallowest goes", at(10, 10, -0.6f), 3},
        {"clearly shallower: dropped", at(-50, 50, -0.1f), 4},
    };
    for (const Case& c : cases) {
        StaticContacts set;
        set.clear();
        const Contact stored[4] = {at(-50, -50, -0.3f), at(0, 0, -0.3f), at(50, 50, -0.3f), at(50, -50, -0.29f)};
        for (const Contact& contact : stored) set.insertSpread(contact, 1, 0);
        set.insertSpread(c.mFifth, 9, 0);
        for (u32 i = 0; i < 4; ++i) {
            const Contact& want = i == c.mSlot ? c.mFifth : stored[i];
            EXPECT_EQ(set.mContacts[i].mPointA.x, want.mPointA.x) << c.mWhat << ", slot " << i;
            EXPECT_EQ(set.mContacts[i].mPointA.z, want.mPointA.z) << c.mWhat << ", slot " << i;
            EXPECT_EQ(set.mContacts[i].mIdA, i == c.mSlot ? 9 : 1) << c.mWhat << ", slot " << i;
        }
    }
}

TEST(nPhysicsStaticContacts, TheAxisCodeNamesTheLargestComponent) {
    const std::tuple<f32, f32, f32, u32> cases[] = {
        {1.0f, 0.0f, 0.0f, 1},  {-1.0f, 0.2f, 0.0f, 2}, {0.0f, 1.0f, 0.0f, 3}, {0.1f, -1.0f, 0.0f, 4},
        {0.0f, 0.0f, 1.0f, 5},  {0.0f, 0.0f, -1.0f, 6}, {1.0f, 1.0f, 0.0f, 3}, {0.0f, 1.0f, 1.0f, 5},
        {1.0f, 0.0f, -1.0f, 6},
    };
    for (const auto& [x, y, z, code] : cases) {
        const f32 normal[3] = {x, y, z};
        EXPECT_EQ(contactAxisCode(normal), code) << x << " " << y << " " << z;
    }
}

TEST(nPhysicsStaticContacts, ElementsBecomeWorldShapesUnderTheirMatrix) {
    KxMatrix44 doubled = KxMatrix44::identity();
    for (u32 i = 0; i < 3; ++i) doubled.m[i][i] = 2.0f;
    doubled.m[3][1] = 5.0f;
    KxMatrix44 noW = KxMatrix44::identity();
    noW.m[3][3] = 0.0f;
    KxMatrix44 nanW = KxMatrix44::identity();
    nanW.m[3][3] = std::numeric_limits<f32>::quiet_NaN();

    KxGeomSphere sphere;
    sphere.mSphere = {{1.0f, 0.0f, 0.0f}, 0.5f};
    ShapeSlot out;
    ASSERT_TRUE(makeStaticElementShape(sphere, doubled, out));
    EXPECT_EQ(out.mKind, nShapeKind::SPHERE);
    EXPECT_EQ(out.getSphere().x, 2.0f);
    EXPECT_EQ(out.getSphere().y, 5.0f);
    EXPECT_EQ(out.getSphere().w, 0.5f) << "the radius is kept";
    EXPECT_FALSE(makeStaticElementShape(sphere, noW, out)) << "w' = 0 gives no shape";
    EXPECT_FALSE(makeStaticElementShape(sphere, nanW, out));

    KxGeomOBB box;
    box.mOBB.coord = KxMatrix44::identity();
    box.mOBB.extent = {1.0f, 2.0f, 3.0f, 0.0f};
    ASSERT_TRUE(makeStaticElementShape(box, doubled, out));
    const KxOBB placed = out.getBox();
    for (u32 axis = 0; axis < 3; ++axis) {
        const f32* row = placed.coord.m[axis];
        EXPECT_NEAR(row[0] * row[0] + row[1] * row[1] + row[2] * row[2], 1.0f, 1e-6f) << axis;
    }
    EXPECT_NEAR(placed.extent.x, 2.0f, 1e-6f);
    EXPECT_NEAR(placed.extent.y, 4.0f, 1e-6f);
    EXPECT_NEAR(placed.extent.z, 6.0f, 1e-6f);
    EXPECT_NEAR(placed.coord.m[3][1], 5.0f, 1e-6f);

    KxGeomCapsule capsule;
    capsule.mCapsule = {{0, 0, 0, 0}, {0, 1, 0, 0}, 0.25f};
    ASSERT_TRUE(makeStaticElementShape(capsule, doubled, out));
    EXPECT_EQ(out.mKind, nShapeKind::CAPSULE);
    EXPECT_EQ(out.getCapsule().p1.y, 7.0f);
    EXPECT_EQ(out.getCapsule().r, 0.25f);
    KxGeomCylinder cylinder;
    cylinder.mCylinder = {{0, 0, 0, 0}, {0, 1, 0, 0}, 0.25f};
    ASSERT_TRUE(makeStaticElementShape(cylinder, doubled, out));
    EXPECT_EQ(out.mKind, nShapeKind::CYLINDER);

    KxGeomAABB aabb;
    aabb.mAABB = {{0, 0, 0, 0}, {1, 1, 1, 0}};
    EXPECT_FALSE(makeStaticElementShape(aabb, doubled, out)) << "kind 7 adds nothing";
}

TEST(nPhysicsStaticContacts, ASphereOnTheFloorGetsItsDeepestContactStraightBelow) {
    PhysicsFloorScene scene;
    System& system = scene.system();
    // Above the middle of one floor triangle (off both diagonals of its quad).
    const BodyShapeList& list = scene.placeSphere(0, 4.3f, 9.5f, 4.6f, 10.0f);
    KxGeomAABB box;
    box.mAABB = {{list.mBoundsMin.x, list.mBoundsMin.y, list.mBoundsMin.z, 0.0f},
                 {list.mBoundsMax.x, list.mBoundsMax.y, list.mBoundsMax.z, 0.0f}};
    const sCollision::Param param;
    scene.mCollision->overlapStatic(box, param, &system, System::shapeStaticContacts, 0);
    const StaticContacts& set = scene.mSets[0];
    u32 deepest = 0;
    for (u32 i = 1; i < StaticContacts::SLOT_NUM; ++i) {
        if (set.mContacts[i].separation() < set.mContacts[deepest].separation()) deepest = i;
    }
    const Contact& contact = set.mContacts[deepest];
    EXPECT_NEAR(contact.separation(), -0.5f, 1e-4f);
    EXPECT_NEAR(contact.mNormal[1], 1.0f, 1e-5f);
    EXPECT_NEAR(contact.mPointB[0], 4.3f, 1e-4f);
    EXPECT_NEAR(contact.mPointB[2], 4.6f, 1e-4f);
    EXPECT_EQ(contact.mIdA, 0);
    EXPECT_EQ(contact.mIdB, 0) << "the static attribute";
    EXPECT_EQ(contact.mAxisCode, 3u);
    for (u32 i = 0; i < StaticContacts::SLOT_NUM; ++i) EXPECT_FALSE(set.isFree(i)) << "more than four triangles met";

    // Out of reach: no contact, every slot stays free.
    scene.mSets[1].clear();
    const BodyShapeList& high = scene.placeSphere(1, 4.3f, 20.0f, 4.6f, 1.0f);
    box.mAABB = {{high.mBoundsMin.x, high.mBoundsMin.y, high.mBoundsMin.z, 0.0f},
                 {high.mBoundsMax.x, high.mBoundsMax.y, high.mBoundsMax.z, 0.0f}};
    scene.mCollision->overlapStatic(box, param, &system, System::shapeStaticContacts, 1);
    EXPECT_TRUE(scene.mSets[1].isFree(0));
}

TEST(nPhysicsStaticContacts, AGeometryElementIsMetWhereItsUnitsMatrixPutsIt) {
    PhysicsFloorScene scene;
    SbcOwned<uScrollCollisionGeometry> unit(kxNew<uScrollCollisionGeometry>());
    unit->setBeFlag(cUnit::BE_ALIVE);
    unit->setMove(true);
    KxGeomSphere element;
    element.mSphere = {{0.0f, 0.0f, 0.0f}, 0.5f};
    unit->refElement(0)->setFromGeometry(element);
    unit->updateAABB();
    unit->registCollision();
    scene.mCollision->update();
    KxMatrix44 moved = KxMatrix44::identity();
    moved.m[3][0] = 20.0f;
    moved.m[3][1] = 5.0f;
    moved.m[3][2] = 20.0f;
    unit->mFlgStopSet = false;
    unit->setMoveMatrixProperty(moved);
    unit->collisionStep();
    scene.mCollision->update();

    const BodyShapeList& list = scene.placeSphere(0, 21.0f, 5.0f, 20.0f, 1.0f);
    KxGeomAABB box;
    box.mAABB = {{list.mBoundsMin.x, list.mBoundsMin.y, list.mBoundsMin.z, 0.0f},
                 {list.mBoundsMax.x, list.mBoundsMax.y, list.mBoundsMax.z, 0.0f}};
    scene.mCollision->overlapStatic(box, sCollision::Param(), &scene.system(), System::shapeStaticContacts, 0);
    const Contact& contact = scene.mSets[0].mContacts[0];
    ASSERT_FALSE(scene.mSets[0].isFree(0));
    EXPECT_NEAR(contact.separation(), -0.5f, 1e-4f);
    EXPECT_NEAR(contact.mNormal[0], 1.0f, 1e-4f) << "from the element toward the body";
    EXPECT_EQ(contact.mAxisCode, 1u);
    EXPECT_TRUE(scene.mSets[0].isFree(1));
    scene.mCollision->clearAll();
    unit->unregistCollision();
    scene.mCollision->preUpdate();
}

// The floor's hits handed to the callback with their triangle record
// replaced: a triangle that gives no direction adds no contact.
struct PatchedHits {
    System* mpSystem = nullptr;
    rCollision::cTriangle mTriangle{};
    bool mPatch = false;
    void (*mpChange)(rCollision::cTriangle&) = nullptr;

    static s32 forward(void* owner, const sCollision::SbcInfo& hit, u64 slot, s32 argument) {
        PatchedHits& self = *static_cast<PatchedHits*>(owner);
        sCollision::SbcInfo patched(hit);
        if (self.mpChange != nullptr && hit.mpTriangle != nullptr) {
            self.mTriangle = *hit.mpTriangle;
            self.mpChange(self.mTriangle);
            patched.mpTriangle = &self.mTriangle;
        }
        return System::shapeStaticContacts(self.mpSystem, patched, slot, argument);
    }
};

TEST(nPhysicsStaticContacts, TrianglesWithoutADirectionAddNothing) {
    struct Case {
        const char* mWhat;
        void (*mChange)(rCollision::cTriangle&);
        f32 mHeight;
        bool mContact;
    };
    const Case cases[] = {
        {"a sound triangle", nullptr, 0.5f, true},
        {"a zero normal", [](rCollision::cTriangle& t) { t.mNormal[0] = t.mNormal[1] = t.mNormal[2] = 0.0f; }, 0.5f,
         false},
        {"a normal not finite",
         [](rCollision::cTriangle& t) { t.mNormal[1] = std::numeric_limits<f32>::quiet_NaN(); }, 0.5f, false},
        {"two corners on one point", [](rCollision::cTriangle& t) { t.mVertex[1] = t.mVertex[0]; }, 0.5f, false},
    };
    for (const Case& c : cases) {
        PhysicsFloorScene scene;
        PatchedHits hits{&scene.system(), {}, false, c.mChange};
        const BodyShapeList& list = scene.placeSphere(0, 4.3f, c.mHeight, 4.6f, 1.0f);
        KxGeomAABB box;
        box.mAABB = {{list.mBoundsMin.x, list.mBoundsMin.y, list.mBoundsMin.z, 0.0f},
                     {list.mBoundsMax.x, list.mBoundsMax.y, list.mBoundsMax.z, 0.0f}};
        scene.mCollision->overlapStatic(box, sCollision::Param(), &hits, PatchedHits::forward, 0);
        EXPECT_EQ(!scene.mSets[0].isFree(0), c.mContact) << c.mWhat;
    }
}

// The triangle rules: swept contacts on a face need a normal near the
// triangle's; one-sided triangles keep only shapes in front of the contact.
TEST(nPhysicsStaticContacts, TriangleRulesChooseWhichContactsCount) {
    struct Case {
        const char* mWhat;
        void (*mChange)(rCollision::cTriangle&);
        f32 mX, mY, mZ, mRadius;
        bool mSwept;
        bool mContact;
    };
    const auto tilted = [](rCollision::cTriangle& t) {
        t.mNormal[0] = 0.8f;
        t.mNormal[1] = 0.6f;
        t.mNormal[2] = 0.0f;
    };
    const auto oneSided = [](rCollision::cTriangle& t) { t.mFlags |= 0x10000000u; };
    const Case cases[] = {
        // A small sphere inside one triangle meets only its face.
        {"swept onto a face", nullptr, 4.25f, 0.02f, 4.6f, 0.05f, true, true},
        {"swept onto a face, the triangle's normal 53 degrees off", tilted, 4.25f, 0.02f, 4.6f, 0.05f, true, false},
        // Beside the floor's outer edge: the edge is met on the triangle's
        // border, which counts as its face, so the normal decides.
        {"swept beside the floor's edge, normal within dot 0.8", nullptr, 4.3f, 0.5f, -0.4f, 1.0f, true, true},
        {"swept beside the floor's edge, normal past dot 0.8", nullptr, 4.3f, 0.5f, -0.7f, 1.0f, true, false},
        {"resting, the centre below the floor", nullptr, 4.3f, -0.5f, 4.6f, 1.0f, false, true},
        {"resting, the centre below a one-sided floor", oneSided, 4.3f, -0.5f, 4.6f, 1.0f, false, false},
        {"resting above a one-sided floor", oneSided, 4.3f, 0.5f, 4.6f, 1.0f, false, true},
    };
    for (const Case& c : cases) {
        PhysicsFloorScene scene;
        PatchedHits hits{&scene.system(), {}, false, c.mChange};
        BodyShapeList& list = scene.placeSphere(0, c.mX, c.mY, c.mZ, c.mRadius);
        if (c.mSwept) {
            list.mFlags |= nBodyFlag::SWEPT;
            list.mMotion = {0.0f, -2.0f, 0.0f, 0.0f};
        }
        KxGeomAABB box;
        box.mAABB = {{list.mBoundsMin.x, list.mBoundsMin.y, list.mBoundsMin.z, 0.0f},
                     {list.mBoundsMax.x, list.mBoundsMax.y + 2.0f, list.mBoundsMax.z, 0.0f}};
        scene.mCollision->overlapStatic(box, sCollision::Param(), &hits, PatchedHits::forward, 0);
        EXPECT_EQ(!scene.mSets[0].isFree(0), c.mContact) << c.mWhat;
    }
}

// Bodies above the floor with their flags, and the static pair each gets.
struct StaticJobBody {
    f32 mHeight;
    u32 mFlags;
    u32 mPairFlagsB;  // 0: no pair
};
const StaticJobBody kStaticJobBodies[] = {
    {0.5f, 0, 0x8000},                                                   // touching
    {5.0f, 0, 0},                                                        // above
    {0.5f, nBodyFlag::ASLEEP | nBodyFlag::TOUCHED_STATIC, 0x8010},       // asleep, touched before
    {0.5f, nBodyFlag::ASLEEP, 0},                                        // asleep
    {0.5f, nBodyFlag::AT_REST | nBodyFlag::TOUCHED_STATIC, 0x1008000},  // at rest, touched before
    {0.5f, nBodyFlag::LEFT_WORLD, 0},                                    // out of the world
    {0.9f, 0, 0x8000},
    {1.5f, 0, 0},
};

std::vector<std::pair<u32, u32>> runStaticJobs(PhysicsFloorScene& scene, u32 workers) {
    System& system = scene.system();
    system.setWorkersInUse(workers);
    std::vector<BoxRecord> boxes;
    for (u32 i = 0; i < std::size(kStaticJobBodies); ++i) {
        scene.placeSphere(i, 1.0f + 0.8f * f32(i), kStaticJobBodies[i].mHeight, 3.0f, 1.0f);
        boxes.push_back(scene.boxOf(i, kStaticJobBodies[i].mFlags));
    }
    const u32 per = (u32(boxes.size()) + workers - 1) / workers;
    std::vector<StaticContactJobRecord> records(workers);
    std::vector<Pair> pairs(boxes.size());
    std::vector<u32> touched(boxes.size());
    for (u32 w = 0; w < workers; ++w) {
        const u32 first = std::min(w * per, u32(boxes.size()));
        StaticContactJobRecord& record = records[w];
        record.mpBoxes = boxes.data() + first;
        record.mBoxNum = std::min(per, u32(boxes.size()) - first);
        record.mpPairs = pairs.data() + first;
        record.mSlotNum = system.bodyMax();
        record.mpTouchedBodies = touched.data() + first;
    }
    system.staticContactStage(scene.mSets.data(), records.data(), workers);
    EXPECT_EQ(system.staticContacts(), nullptr) << "the sets are the stage's only";
    std::vector<std::pair<u32, u32>> found;
    for (const StaticContactJobRecord& record : records) {
        for (u32 i = 0; i < record.mPairNum; ++i) {
            const Pair& pair = record.mpPairs[i];
            EXPECT_EQ(pair.mBodyB, system.bodyMax());
            EXPECT_EQ(pair.mKey, (pair.mBodyA << 16) | system.bodyMax());
            EXPECT_EQ(pair.mManifoldIndex, Pair::NO_MANIFOLD);
            EXPECT_EQ(pair.mFlagsA, kStaticJobBodies[pair.mBodyA].mFlags);
            EXPECT_NE(system.flags(pair.mBodyA).mFlags & nBodyFlag::TOUCHED_STATIC, 0u) << "marked by the stage";
            found.emplace_back(pair.mBodyA, pair.mFlagsB);
        }
    }
    return found;
}

TEST(nPhysicsStaticContactJob, BodiesTouchingTheStaticWorldGetOneStaticPairWithOneOrFourWorkers) {
    std::vector<std::pair<u32, u32>> expected;
    for (u32 i = 0; i < std::size(kStaticJobBodies); ++i) {
        if (kStaticJobBodies[i].mPairFlagsB != 0) expected.emplace_back(i, kStaticJobBodies[i].mPairFlagsB);
    }
    for (const u32 workers : {1u, 4u}) {
        PhysicsFloorScene scene(6);
        EXPECT_EQ(runStaticJobs(scene, workers), expected) << workers;
        EXPECT_FALSE(scene.mSets[0].isFree(0)) << workers;
        EXPECT_NEAR(scene.mSets[0].mContacts[0].separation(), -0.5f, 1e-4f) << workers;
        EXPECT_TRUE(scene.mSets[2].isFree(0)) << "an asleep body is not queried";
        EXPECT_TRUE(scene.mSets[5].isFree(0)) << "a body out of the world is not queried";
    }
}

TEST(nPhysicsStaticContacts, HitsForASlotPastTheBodySetsAreDropped) {
    PhysicsFloorScene scene;
    System& system = scene.system();
    // One set per body slot, as the stage is given them: the fixed slots
    // have none, so a hit for one must not write past the sets.
    std::vector<StaticContacts> sets(system.bodyMax());
    for (StaticContacts& set : sets) set.clear();
    system.setStaticContacts(sets.data());
    const u32 fixed = system.bodyMax();
    const BodyShapeList& list = scene.placeSphere(fixed, 4.3f, 0.5f, 4.6f, 1.0f);
    KxGeomAABB box;
    box.mAABB = {{list.mBoundsMin.x, list.mBoundsMin.y, list.mBoundsMin.z, 0.0f},
                 {list.mBoundsMax.x, list.mBoundsMax.y, list.mBoundsMax.z, 0.0f}};
    scene.mCollision->overlapStatic(box, sCollision::Param(), &system, System::shapeStaticContacts, fixed);
    for (const StaticContacts& set : sets) EXPECT_TRUE(set.isFree(0));
    system.setStaticContacts(nullptr);
}

TEST(nPhysicsStaticContactJob, BothHalvesOfAStaticPairsKeyAreSaturated) {
    PhysicsFloorScene scene;
    System& system = scene.system();
    scene.placeSphere(2, 4.0f, 0.5f, 4.0f, 1.0f);
    const BoxRecord box = scene.boxOf(2, nBodyFlag::ASLEEP | nBodyFlag::TOUCHED_STATIC);
    Pair pair;
    StaticContactJobRecord record;
    record.mpBoxes = &box;
    record.mBoxNum = 1;
    record.mpPairs = &pair;
    // A slot count past 16 bits must not spill into body A's half.
    record.mSlotNum = 0x11170;
    system.staticContactStage(scene.mSets.data(), &record, 1);
    ASSERT_EQ(record.mPairNum, 1u);
    EXPECT_EQ(pair.mKey, (2u << 16) | 0xFFFFu);
}

// ---- The narrow phase ----

struct NarrowScene {
    explicit NarrowScene(u32 processors = 6) : mWorld(processors) {
        System& system = mWorld.system();
        mStates.resize(system.slotNum());
        mShapes.resize(system.slotNum());
        mSets.resize(system.slotNum());
        for (StaticContacts& set : mSets) set.clear();
        mManifolds.resize(16);
    }
    void sphere(u32 slot, f32 x, f32 y, f32 z, f32 r) {
        BodyShapeList& list = mShapes[slot];
        list.mShapeNum = 1;
        list.mShapes[0].setSphere({{x, y, z}, r});
        list.mShapes[0].mWord = slot + 10;
        mStates[slot].mPosition = {x, y, z, 0.0f};
    }
    // stride 2 hands the poses laid out as the system's pose history: a
    // start pose (here a wrong one) before each end pose.
    std::vector<Pair> run(const std::vector<Pair>& input, const std::vector<u32>& freed, u32 workers, u32& apart,
                          u32 stride = 1) {
        System& system = mWorld.system();
        std::vector<PoseState> history(2 * mStates.size());
        for (size_t s = 0; s < mStates.size(); ++s) {
            history[2 * s].mPosition = {100.0f, 100.0f, 100.0f, 0.0f};
            history[2 * s + 1] = mStates[s];
        }
        system.setWorkersInUse(workers);
        std::vector<Pair> output(input.size());
        std::vector<NarrowPhaseJobRecord> records(workers);
        const u32 per = (u32(input.size()) + workers - 1) / workers;
        u32 freedAt = 0;
        for (u32 w = 0; w < workers; ++w) {
            const u32 first = std::min(w * per, u32(input.size()));
            NarrowPhaseJobRecord& record = records[w];
            record.mpManifolds = mManifolds.data();
            record.mManifoldNum = u32(mManifolds.size());
            record.mPairNum = std::min(per, u32(input.size()) - first);
            record.mpInput = input.data() + first;
            record.mpOutput = output.data() + first;
            u32 fresh = 0;
            for (u32 i = 0; i < record.mPairNum; ++i) fresh += input[first + i].mManifoldIndex == Pair::NO_MANIFOLD;
            record.mpFreedManifolds = freed.data() + freedAt;
            record.mFreedManifoldNum = fresh;
            freedAt += fresh;
            record.mpStaticContacts = mSets.data();
            record.mpShapeLists = mShapes.data();
            record.mpStates = stride == 2 ? history.data() + 1 : mStates.data();
            record.mStateStride = stride;
            record.mSlotNum = system.bodyMax();
            record.mSettings = {0.1f, 2.0f, 3.0f, 0.0f};
        }
        system.setJobContext(records.data());
        system.runParallel(System::narrowPhaseJob, workers);
        system.setJobContext(nullptr);
        apart = 0;
        for (const NarrowPhaseJobRecord& record : records) apart += record.mApartNum;
        return output;
    }

    PhysicsWorld mWorld;
    std::vector<PoseState> mStates;
    std::vector<BodyShapeList> mShapes;
    std::vector<StaticContacts> mSets;
    std::vector<ContactManifold> mManifolds;
};

Pair narrowPair(u32 a, u32 b, u32 manifold = Pair::NO_MANIFOLD, u32 flagsA = 0, u32 flagsB = 0) {
    Pair pair;
    pair.mBodyA = a;
    pair.mBodyB = b;
    pair.mManifoldIndex = manifold;
    pair.mFlagsA = flagsA;
    pair.mFlagsB = flagsB;
    pair.mReportNum = 5;
    return pair;
}

TEST(nPhysicsNarrowPhaseJob, PairsRefreshTheirManifoldsAndTakeTheStepsContacts) {
    for (const u32 workers : {1u, 4u}) {
        NarrowScene scene;
        const u32 world = scene.mWorld.system().bodyMax();
        scene.sphere(0, 0.0f, 0.0f, 0.0f, 1.0f);
        scene.sphere(1, 2.0f, 0.0f, 0.0f, 1.0f);  // touching 0 exactly
        scene.sphere(2, 10.0f, 0.0f, 0.0f, 1.0f);
        scene.sphere(3, 13.0f, 0.0f, 0.0f, 1.0f);  // apart from 2
        scene.sphere(4, 20.0f, 1.0f, 0.0f, 1.0f);
        for (const auto& [x, z] : {std::pair{18.0f, 0.0f}, std::pair{22.0f, 0.0f}, std::pair{20.0f, 3.0f}}) {
            Contact contact = staticTestContact(-0.1f);
            contact.mPointA.x = x;
            contact.mPointA.z = z;
            contact.mPointB[0] = x;
            contact.mPointB[1] = 0.1f;
            contact.mPointB[2] = z;
            scene.mSets[4].insert(contact, 14, 0);
        }
        ContactManifold& sleeping = scene.mManifolds[9];
        sleeping.mState = 0x20000007;
        sleeping.mLocalA[0].x = 42.0f;
        scene.mManifolds[2].mState = 0x30000001;  // a stale manifold handed on
        const std::vector<Pair> input{
            narrowPair(0, 1),
            narrowPair(2, 3, 8),
            narrowPair(4, world),
            narrowPair(5, world, 9, nBodyFlag::ASLEEP, 0x8010),
            narrowPair(6, world),  // no static contacts
        };
        u32 apart = 0;
        const std::vector<Pair> output = scene.run(input, {2, 3, 4}, workers, apart);
        EXPECT_EQ(apart, 2u) << workers;
        EXPECT_EQ(output[0].mManifoldIndex, 2u);
        EXPECT_EQ(output[0].mReportNum, 0u) << "a new pair starts unreported";
        EXPECT_EQ(output[0].mPointNum, 1u) << "separation 0 touches";
        EXPECT_EQ(scene.mManifolds[2].mState & 0xFFFFFF, 1u);
        EXPECT_EQ(scene.mManifolds[2].mShapeIds[0], 10);
        EXPECT_EQ(scene.mManifolds[2].mShapeIds[1], 11);
        EXPECT_EQ(output[1].mPointNum, 0u);
        EXPECT_EQ(output[1].mReportNum, 5u);
        EXPECT_EQ(scene.mManifolds[8].mState, 0u);
        EXPECT_EQ(output[2].mManifoldIndex, 3u);
        EXPECT_EQ(output[2].mPointNum, 3u);
        EXPECT_EQ(scene.mManifolds[3].mShapeIds[0], 14);
        EXPECT_EQ(scene.mManifolds[3].mShapeIds[1], s16(world)) << "the static attribute names the world's slot";
        EXPECT_EQ(scene.mManifolds[3].mPair[1], world);
        EXPECT_EQ(output[3].mManifoldIndex, 9u);
        EXPECT_EQ(sleeping.mState, 0x20000007u) << "an asleep static pair keeps its manifold";
        EXPECT_EQ(sleeping.mLocalA[0].x, 42.0f);
        EXPECT_EQ(output[4].mManifoldIndex, 4u);
        EXPECT_EQ(output[4].mPointNum, 0u);
    }
}

TEST(nPhysicsNarrowPhaseJob, PosesLaidOutAsThePoseHistoryGiveTheSameManifolds) {
    std::vector<ContactManifold> manifolds[2];
    std::vector<Pair> outputs[2];
    for (const u32 stride : {1u, 2u}) {
        NarrowScene scene;
        const u32 world = scene.mWorld.system().bodyMax();
        scene.sphere(0, 0.0f, 0.0f, 0.0f, 1.0f);
        scene.sphere(1, 1.5f, 0.0f, 0.0f, 1.0f);
        scene.sphere(2, 5.0f, 0.0f, 0.0f, 1.0f);
        Contact contact = staticTestContact(-0.1f);
        contact.mPointA.x = contact.mPointB[0] = 5.0f;
        scene.mSets[2].insert(contact, 12, 0);
        u32 apart = 0;
        outputs[stride - 1] = scene.run({narrowPair(0, 1), narrowPair(2, world)}, {0, 1}, 1, apart, stride);
        manifolds[stride - 1] = scene.mManifolds;
    }
    ASSERT_EQ(outputs[0][0].mPointNum, 1u);
    ASSERT_EQ(outputs[0][1].mPointNum, 1u);
    for (u32 m = 0; m < 2; ++m) {
        EXPECT_EQ(outputs[1][m].mPointNum, outputs[0][m].mPointNum) << m;
        for (u32 lane = 0; lane < 4; ++lane) {
            EXPECT_EQ((&manifolds[1][m].mOffsetA[0].x)[lane], (&manifolds[0][m].mOffsetA[0].x)[lane]) << m;
            EXPECT_EQ((&manifolds[1][m].mLocalB[0].x)[lane], (&manifolds[0][m].mLocalB[0].x)[lane]) << m;
        }
    }
}

TEST(nPhysicsNarrowPhaseJob, PairsNamingAManifoldPastTheArrayArePassedThrough) {
    NarrowScene scene;
    scene.sphere(0, 0.0f, 0.0f, 0.0f, 1.0f);
    scene.sphere(1, 1.5f, 0.0f, 0.0f, 1.0f);
    const u32 past = u32(scene.mManifolds.size());
    // A kept pair's index and a freed one, both one past the manifolds.
    const std::vector<Pair> input{narrowPair(0, 1, past), narrowPair(0, 1), narrowPair(0, 1)};
    u32 apart = 0;
    const std::vector<Pair> output = scene.run(input, {past, 5}, 1, apart);
    EXPECT_EQ(apart, 0u);
    for (u32 i = 0; i < 2; ++i) {
        EXPECT_EQ(output[i].mManifoldIndex, input[i].mManifoldIndex) << i;
        EXPECT_EQ(output[i].mPointNum, 0u) << i;
        EXPECT_EQ(output[i].mReportNum, input[i].mReportNum) << i;
    }
    EXPECT_EQ(output[2].mManifoldIndex, 5u) << "the next freed manifold still goes to the next new pair";
    EXPECT_EQ(output[2].mPointNum, 1u);
}

}  // namespace

}  // namespace nPhysics
