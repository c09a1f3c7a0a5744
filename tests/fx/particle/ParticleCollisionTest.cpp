#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/unit/sUnit.h"
#include "core/io/KxMemoryStream.h"
#include "core/object/KxDefineClass.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/effect/EffectListBlocks.h"
#include "fx/effect/EffectWorldServices.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/cEffectJoint.h"
#include "fx/particle/cParticleGenerator.h"

// A generator kind that draws nothing.
class cCollisionTestKind : public cParticleGenerator {
    KX_DECLARE_CLASS(cCollisionTestKind)

public:
    void draw(cDraw&) override {}
};
KX_DEFINE_CLASS(cCollisionTestKind, cParticleGenerator, 0);

// A hit effect that keeps the list it was started with instead of playing it.
class uCollisionTestChild : public uEffect {
    KX_DECLARE_CLASS(uCollisionTestChild)

public:
    bool setEffectList(cResource* list) override {
        mpStartedList = list;
        return true;
    }
    cResource* mpStartedList = nullptr;
};
KX_DEFINE_CLASS(uCollisionTestChild, uEffect, 0);

// An owner whose world is one floor at y = 0 seen through its queries.
class uCollisionTestOwner : public uEffect {
    KX_DECLARE_CLASS(uCollisionTestOwner)

public:
    uEffect* newEffect() override { return kxNew<uCollisionTestChild>(); }
    u32 hitTest(cEffectHitRecord& hit, u32& resultWord, const KxVector3 segment[2], const void*) override {
        ++mQueries;
        resultWord = mMissWord;
        const f32 dy = segment[1].y - segment[0].y;
        if (!(segment[0].y >= 0.0f && segment[1].y < 0.0f)) return 0;
        const f32 t = -segment[0].y / dy;
        hit.mHitPos = segment[0] + (segment[1] - segment[0]) * t;
        hit.mNormal = {0.0f, 1.0f, 0.0f, 0.0f};
        hit.mNormal2 = {1.0f, 0.0f, 0.0f, 0.0f};
        hit.mpObject = mpObject;
        return 1;
    }
    u32 onParticleBounce(const void*, const cEffectHitRecord&, u32 material) override {
        mBounceMaterials.push_back(material);
        return 0;
    }
    u32 onParticleFinalHit(const void*, const cEffectHitRecord&, u32 material) override {
        mFinalMaterials.push_back(material);
        return 0;
    }
    u32 bounceMaterialMask(const cEffectHitRecord&, const KxVector3&, const KxVector3&) override { return 0x55; }
    u32 finalHitMaterialMask(const cEffectHitRecord&) override { return 0x66; }

    u32 mQueries = 0;
    u32 mMissWord = 0;
    const void* mpObject = nullptr;
    std::vector<u32> mBounceMaterials, mFinalMaterials;
};
KX_DEFINE_CLASS(uCollisionTestOwner, uEffect, 0);

namespace {

struct CollisionDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using CollisionOwned = std::unique_ptr<T, CollisionDeleter>;

// Collision block byte 1 bits.
constexpr u8 kCollisionSwept = 1u << 4;
constexpr u8 kCollisionBounceMark = 1u << 5;
constexpr u8 kCollisionPlane = 1u << 6;
constexpr u8 kLifeRadiusChanges = 1u << 4;

struct CollisionSettings {
    u8 endMode = 0;
    u8 flags = kCollisionPlane;
    u8 hooks = 0;
    f32 radiusChange = 0.0f;
    f32 radiusLimit = 0.0f;
    f32 groundHeight = 0.0f;
    u32 bounceGroups = 0;
    u32 finalMaterials = 0;
    u32 placement = 0x06;  // rotation order 0, no axis
};

void expectNearVector(const KxVector3& a, const KxVector3& b, const std::string& what, f32 tolerance = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

class ParticleCollisionTest : public ::testing::Test {
protected:
    void SetUp() override {
        mpUnits = kxNew<sUnit>();
        ASSERT_TRUE(mpUnits->addUnit(8, mpOwner.get(), 0));
    }
    void TearDown() override {
        mpGenerator.reset();
        if (mpList != nullptr) {
            entryState().mpResource[rEffectList::SLOT_BOUNCE_CHILD] = nullptr;
            entryState().mpResource[rEffectList::SLOT_FINAL_CHILD] = nullptr;
        }
        mpOwner->setEffectList(nullptr);
        mpUnits->removeUnit(mpOwner.get());
        kxDelete(mpUnits);  // deletes the hit effects filed
    }
    // A kind-1 generator whose motion block names a collision block.
    cCollisionTestKind& play(const CollisionSettings& s) {
        nEffectFixture::Block bounce(nEffectChild::EXTENT), finalHit(nEffectChild::EXTENT);
        bounce.u32(nEffectChild::GROUP_MASK, s.bounceGroups).u32(nEffectChild::PLACEMENT, s.placement);
        finalHit.u32(nEffectChild::MATERIAL_MASK, s.finalMaterials).u32(nEffectChild::PLACEMENT, s.placement);
        nEffectFixture::Block collision(nEffectCollision::EXTENT);
        collision.u8(nEffectCollision::END_MODE, s.endMode)
            .u8(nEffectCollision::HIT_FLAGS, s.flags)
            .u8(nEffectCollision::HOOKS, s.hooks)
            .f32(nEffectCollision::RADIUS_CHANGE, s.radiusChange)
            .f32(nEffectCollision::START_RADIUS, s.radiusLimit)
            .f32(nEffectCollision::GROUND_HEIGHT, s.groundHeight)
            .link(nEffectCollision::BOUNCE_CHILD, std::move(bounce))
            .link(nEffectCollision::FINAL_CHILD, std::move(finalHit));
        nEffectFixture::Block motion = nEffectFixture::motionBlock();
        motion.link(6, std::move(collision));
        nEffectFixture::List fixture;
        nEffectFixture::Entry entry;
        entry.type = 10;
        entry.motion = 1;
        entry.common = nEffectFixture::commonBlock(8, 1);
        entry.typeBlock = nEffectFixture::Block(96);
        entry.auxBlock = nEffectFixture::Block(48);
        entry.motionBlock = motion;
        fixture.entries.push_back(entry);
        fixture.joints.push_back(nEffectFixture::jointBlock());
        mBytes = nEffectFixture::writeList(fixture);
        mpOwner->setEffectList(nullptr);
        mpList = CollisionOwned<rEffectList>{kxNew<rEffectList>()};
        KxMemoryStream stream;
        stream.attach(mBytes.data(), u32(mBytes.size()), KxMemoryStream::READABLE);
        EXPECT_TRUE(mpList->load(stream));
        mpOwner->setEffectList(mpList.get());
        mpGenerator = CollisionOwned<cCollisionTestKind>{kxNew<cCollisionTestKind>()};
        cCollisionTestKind& g = *mpGenerator;
        EXPECT_TRUE(g.bindListEntry(mpOwner.get(), 0, 0));
        EXPECT_TRUE(g.computeBufferLayout(sizeof(cParticleRotationNode), 0));
        mBuffer.assign(g.mBufferSize / 16 + 1, {});
        g.setParticleBuffer(mBuffer.data());
        g.mpJoint = &mJoint;
        g.start();
        return g;
    }
    // Both hit effects name the played list (the test children never play it).
    void armChildLists() {
        entryState().mpResource[rEffectList::SLOT_BOUNCE_CHILD] = mpList.get();
        entryState().mpResource[rEffectList::SLOT_FINAL_CHILD] = mpList.get();
    }
    cParticleMotionRecord& spawn(cCollisionTestKind& g, const KxVector3& at, const KxVector3& velocity, u8 bounces,
                                 f32 restitution, f32 gravity) {
        cParticleNodeBase* node = g.takeFreeNode();
        node->mFlags = cParticleNodeBase::FLAG_PREVIOUS_SLOT | cParticleNodeBase::FLAG_IN_USE;
        node->mPos[0] = node->mPos[1] = at;
        cParticleMotionRecord& r = *g.getMotionRecord(node->mIndex);
        std::memset(&r, 0, g.mMotionBytes);
        r.mLife = 1;
        r.mVelocity = velocity;
        r.mBounces = bounces;
        r.mRestitution = restitution;
        r.mGravity = gravity;
        return r;
    }
    std::vector<uCollisionTestChild*> children() const {
        std::vector<uCollisionTestChild*> out;
        for (cUnit* u = mpUnits->getMoveLine(9).mpHead; u != nullptr; u = u->getNext()) {
            out.push_back(static_cast<uCollisionTestChild*>(u));
        }
        return out;
    }
    rEffectList::EntryState& entryState() { return const_cast<rEffectList::EntryState&>(*mpList->getEntryState(0)); }
    static cParticleMotionRecord blankRecord(u8 bounces, f32 restitution, f32 radius) {
        cParticleMotionRecord r;
        std::memset(&r, 0, sizeof(r));
        r.mLife = 1;
        r.mBounces = bounces;
        r.mRestitution = restitution;
        r.mRadius = radius;
        return r;
    }

    CollisionOwned<sEffect> mpSystem{kxNew<sEffect>()};
    CollisionOwned<uCollisionTestOwner> mpOwner{kxNew<uCollisionTestOwner>()};
    sUnit* mpUnits = nullptr;
    CollisionOwned<rEffectList> mpList;
    CollisionOwned<cCollisionTestKind> mpGenerator;
    cEffectJoint mJoint;
    std::vector<uint8_t> mBytes;
    std::vector<KxVector4> mBuffer;
};

// Falling from y = 1 by 0.1 along x under gravity 0.25 onto the plane at
// y = 0: two bounces at restitution 0.5 (put 0.1 above the contact), then
// the final hit with end mode 0 ends the particle at the next update.
TEST_F(ParticleCollisionTest, AParticleFallsOntoTheGroundBouncesTwiceAndEnds) {
    struct Frame {
        f32 x, y;
        size_t children;
    };
    const Frame frames[] = {
        {0.1f, 1.0f, 0},       {0.2f, 0.75f, 0},      {0.3f, 0.25f, 0},      {0.3333333f, 0.1f, 1},
        {0.3833333f, 0.475f, 1}, {0.4333333f, 0.6f, 1}, {0.4833333f, 0.475f, 1}, {0.5333333f, 0.1f, 1},
        {0.5413333f, 0.1f, 2}, {0.5663333f, 0.4125f, 2}, {0.5913333f, 0.475f, 2}, {0.6163333f, 0.2875f, 2},
        {0.6327619f, 0.0f, 3},
    };
    cCollisionTestKind& g = play({});
    armChildLists();
    spawn(g, {0.0f, 1.0f, 0.0f, 0.0f}, {0.1f, 0.0f, 0.0f, 0.0f}, 2, 0.5f, 0.25f);
    u32 n = 1;
    for (const Frame& f : frames) {
        ASSERT_TRUE(g.updateParticles()) << "update " << n;
        expectNearVector(g.getLiveHead()->current(), {f.x, f.y, 0.0f, 0.0f}, "update " + std::to_string(n), 1e-4f);
        EXPECT_EQ(children().size(), f.children) << "update " << n;
        ++n;
    }
    EXPECT_FALSE(g.updateParticles()) << "ended at the update after the final hit";
    EXPECT_EQ(g.getLiveHead(), nullptr);
    const std::vector<uCollisionTestChild*> started = children();
    ASSERT_EQ(started.size(), 3u);
    const f32 contactX[] = {1.0f / 3.0f, 0.5413333f, 0.6327619f};
    for (size_t i = 0; i < 3; ++i) {
        expectNearVector(started[i]->mPos, {contactX[i], 0.0f, 0.0f, 0.0f}, "hit effect " + std::to_string(i), 1e-4f);
        expectNearVector(started[i]->mDir, {0.0f, 1.0f, 0.0f, 0.0f}, "faces the normal");
        EXPECT_EQ(started[i]->mpStartedList, mpList.get());
        EXPECT_EQ(started[i]->getChildGeneration(), 1u);
    }
}

TEST_F(ParticleCollisionTest, BouncesAndFinalHitsPlaceTheParticleByModeAndEndMode) {
    struct Case {
        const char* what;
        CollisionSettings settings;
        u8 bounces;
        f32 restitution;
        f32 radius;
        KxVector3 to;      // the new position after the response
        KxVector3 next;    // the next displacement after it
        u32 flags;
        u8 life;
    };
    // From y = 1 to y = -1 along -y at x = 0, the plane at y = 0.
    const KxVector3 down{0.0f, -2.0f, 0.0f, 0.0f};
    const Case cases[] = {
        {"restitution 0 stops the bounce", {}, 1, 0.0f, 0.0f, {0, 0.1f, 0, 0}, {0, 0, 0, 0}, 0x30, 1},
        {"segment bounce: 0.1 plus the radius above", {}, 1, 0.5f, 0.2f, {0, 0.3f, 0, 0}, {0, 1.0f, 0, 0}, 0x30, 1},
        {"bounce mark", {0, kCollisionPlane | kCollisionBounceMark}, 1, 1.0f, 0.0f, {0, 0.1f, 0, 0}, {0, 2, 0, 0},
         0x2030, 1},
        {"swept bounce: half the radius above the touch", {0, kCollisionPlane | kCollisionSwept}, 1, 1.0f, 0.2f,
         {0, 0.3f, 0, 0}, {0, 2, 0, 0}, 0x30, 1},
        {"end mode 0: on the contact plus the radius, ends", {0}, 0, 0.0f, 0.2f, {0, 0.2f, 0, 0}, down, 0x10, 3},
        {"end mode 1: parked", {1}, 0, 0.0f, 0.2f, {0, 0.2f, 0, 0}, down, 0x10, 0},
        {"end mode 2: moves on untested", {2}, 0, 0.0f, 0.2f, {0, -1, 0, 0}, down, 0x10, 2},
        {"end mode 3 changes nothing", {3}, 0, 0.0f, 0.0f, {0, -1, 0, 0}, down, 0x10, 1},
        {"swept end: the sphere stops where it touches", {0, kCollisionPlane | kCollisionSwept}, 0, 0.0f, 0.2f,
         {0, 0.2f, 0, 0}, down, 0x10, 3},
        {"final flags 4, 8, 2", {0, kCollisionPlane | 0x7}, 0, 0.0f, 0.0f, {0, 0, 0, 0}, down, 0x1E, 3},
        {"radius 1e-5 takes the segment", {0, kCollisionPlane | kCollisionSwept}, 1, 1.0f, 1e-5f,
         {0, 0.10001f, 0, 0}, {0, 2, 0, 0}, 0x30, 1},
    };
    for (const Case& c : cases) {
        cCollisionTestKind& g = play(c.settings);
        cParticleMotionRecord r = blankRecord(c.bounces, c.restitution, c.radius);
        const KxVector3 from{0.0f, 1.0f, 0.0f, 0.0f};
        KxVector3 to{0.0f, -1.0f, 0.0f, 0.0f};
        KxVector3 next = down;
        const u32 flags = g.collideGroundPlane(&r, g.mMotionParam.sub(6), from, down, to, next);
        EXPECT_EQ(flags, c.flags) << c.what;
        expectNearVector(to, c.to, std::string(c.what) + ": position");
        expectNearVector(next, c.next, std::string(c.what) + ": next displacement");
        EXPECT_EQ(r.mLife & 3, c.life) << c.what;
        EXPECT_EQ(r.mBounces, c.bounces > 0 ? c.bounces - 1 : 0) << c.what;
    }
}

TEST_F(ParticleCollisionTest, TheGroundPlaneFacesTheSideTheParticleCameFromAndRidesWithTheFrame) {
    struct Case {
        const char* what;
        f32 frameY, height, fromY, toY;
        bool hit;
        f32 normalY;
    };
    const Case cases[] = {
        {"from above", 0.0f, 0.0f, 1.0f, -1.0f, true, 1.0f},
        {"from below", 0.0f, 0.0f, -1.0f, 1.0f, true, -1.0f},
        {"frame and block height add", 2.0f, 0.5f, 3.0f, 2.0f, true, 1.0f},
        {"above the raised plane", 2.0f, 0.5f, 4.0f, 3.0f, false, 0.0f},
        {"a height change below 0.001 never hits", 0.0f, 0.0f, 0.0004f, -0.0004f, false, 0.0f},
    };
    for (const Case& c : cases) {
        CollisionSettings s;
        s.groundHeight = c.height;
        s.endMode = 2;
        cCollisionTestKind& g = play(s);
        g.mMatrix.m[3][1] = c.frameY;
        cParticleMotionRecord r = blankRecord(1, 1.0f, 0.0f);
        const KxVector3 from{0.0f, c.fromY, 0.0f, 0.0f};
        KxVector3 to{0.0f, c.toY, 0.0f, 0.0f};
        const KxVector3 d = to - from;
        KxVector3 next = d;
        const u32 flags = g.collideGroundPlane(&r, g.mMotionParam.sub(6), from, d, to, next);
        EXPECT_EQ(flags != 0, c.hit) << c.what;
        if (c.hit) {
            EXPECT_NEAR(to.y, c.frameY + c.height + 0.1f * c.normalY, 1e-5f) << c.what;
        }
    }
}

TEST_F(ParticleCollisionTest, TheRadiusChangesEveryUpdateAndSkipFramesHoldTheTest) {
    struct Case {
        const char* what;
        f32 change, limit, radius;
        u8 skip;
        bool alive;
        f32 radiusAfter;
        bool stillChanging;
    };
    const Case cases[] = {
        {"shrinking below zero ends at once", -0.3f, 1.0f, 0.2f, 0, false, 0.2f, true},
        {"growing past the limit is clamped", 0.5f, 0.6f, 0.3f, 0, true, 0.6f, false},
        {"skipped updates still change the radius", 0.1f, 1.0f, 0.2f, 3, true, 0.3f, true},
    };
    for (const Case& c : cases) {
        CollisionSettings s;
        s.radiusChange = c.change;
        s.radiusLimit = c.limit;
        cCollisionTestKind& g = play(s);
        // Falling through the plane at once: only a skipped test lets it pass.
        cParticleMotionRecord& r = spawn(g, {0.0f, 0.5f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f, 0.0f}, 0, 0.0f, 0.0f);
        r.mRadius = c.radius;
        r.mLife |= kLifeRadiusChanges;
        r.mSkipFrames = c.skip;
        const bool alive = g.updateParticles();
        EXPECT_EQ(alive, c.alive) << c.what;
        if (!alive) continue;
        EXPECT_NEAR(r.mRadius, c.radiusAfter, 1e-6f) << c.what;
        EXPECT_EQ((r.mLife & kLifeRadiusChanges) != 0, c.stillChanging) << c.what;
        if (c.skip != 0) {
            EXPECT_EQ(r.mSkipFrames, c.skip - 1) << c.what;
            EXPECT_EQ(r.mLife & 3, 1) << "untested: " << c.what;
        }
    }
}

TEST_F(ParticleCollisionTest, HitEffectsTakeTheOwnersMasksAndStopAtTheGenerationLimit) {
    struct Case {
        const char* what;
        u32 bounceGroups;
        u8 ownerGeneration;
        u32 childUnitLevel;
        size_t started;
        u32 groups;
    };
    const Case cases[] = {
        {"group mask 0 takes the owner's", 0, 0, 2, 1, 0x123},
        {"the record's group mask", 0x8, 0, 2, 1, 0x8},
        {"an owner at the limit starts none", 0, 2, 2, 0, 0},
    };
    for (const Case& c : cases) {
        CollisionSettings s;
        s.bounceGroups = c.bounceGroups;
        s.placement = 0x32;  // rotation order 3, axis +Y
        cCollisionTestKind& g = play(s);
        armChildLists();
        mpOwner->mGroupFlag = 0x123;
        mpOwner->mMaterialFlag = 0x77;
        mpOwner->mDeltaTimeCoef = 0.5f;
        mpOwner->setDrawView(0x5);
        mpSystem->mChildUnitLevel = c.childUnitLevel;
        if (c.ownerGeneration != 0) {
            CollisionOwned<uEffect> ancestor{kxNew<uEffect>()};
            for (u8 i = 1; i < c.ownerGeneration; ++i) ancestor->inheritGeneration(*ancestor);
            mpOwner->inheritGeneration(*ancestor);
        }
        const size_t before = children().size();
        cParticleMotionRecord r = blankRecord(1, 1.0f, 0.0f);
        KxVector3 to{0.0f, -1.0f, 0.0f, 0.0f};
        const KxVector3 d{0.0f, -2.0f, 0.0f, 0.0f};
        KxVector3 next = d;
        g.collideGroundPlane(&r, g.mMotionParam.sub(6), {0.0f, 1.0f, 0.0f, 0.0f}, d, to, next);
        const std::vector<uCollisionTestChild*> now = children();
        ASSERT_EQ(now.size() - before, c.started) << c.what;
        if (c.started == 0) continue;
        const uCollisionTestChild& child = *now.back();
        EXPECT_EQ(child.mGroupFlag, c.groups) << c.what;
        EXPECT_EQ(child.mMaterialFlag, 0x77u) << "plane hits take the owner's material: " << c.what;
        EXPECT_FLOAT_EQ(child.mDeltaTimeCoef, 0.5f) << c.what;
        EXPECT_EQ(child.getDrawView(), 0x5u) << c.what;
        EXPECT_EQ(child.getAxisType(), 2u) << c.what;
        EXPECT_EQ(child.getChildGeneration(), c.ownerGeneration + 1) << c.what;
        EXPECT_EQ(child.getParentEffect(), nullptr) << c.what;
    }
}

TEST_F(ParticleCollisionTest, WorldHitsGoThroughTheOwnersQueriesAndHooks) {
    CollisionSettings s;
    s.flags = 0;  // world geometry, segment test
    s.hooks = 0x11;
    cCollisionTestKind& g = play(s);
    armChildLists();
    int object = 0;
    mpOwner->mpObject = &object;
    // A miss answers the query's result word and leaves the particle alone.
    mpOwner->mMissWord = 0x40;
    cParticleMotionRecord r = blankRecord(1, 1.0f, 0.0f);
    KxVector3 to{0.0f, 2.0f, 0.0f, 0.0f};
    const KxVector3 up{0.0f, 1.0f, 0.0f, 0.0f};
    KxVector3 next = up;
    EXPECT_EQ(g.collideWorld(&r, g.mMotionParam.sub(6), {0.0f, 1.0f, 0.0f, 0.0f}, up, to, next), 0x40u);
    expectNearVector(to, {0.0f, 2.0f, 0.0f, 0.0f}, "a miss keeps the position");
    // A hit on a collision object reflects off the record's second normal.
    const KxVector3 d{1.0f, -2.0f, 0.0f, 0.0f};
    to = {1.0f, -1.0f, 0.0f, 0.0f};
    next = d;
    EXPECT_EQ(g.collideWorld(&r, g.mMotionParam.sub(6), {0.0f, 1.0f, 0.0f, 0.0f}, d, to, next), 0x30u);
    expectNearVector(next, {-1.0f, -2.0f, 0.0f, 0.0f}, "reflected off +x");
    expectNearVector(to, {0.6f, 0.0f, 0.0f, 0.0f}, "0.1 along the second normal");
    ASSERT_EQ(mpOwner->mBounceMaterials.size(), 1u);
    EXPECT_EQ(mpOwner->mBounceMaterials[0], 0x55u);
    // The final hit: the owner's material answer names the child's material.
    mpOwner->mpObject = nullptr;
    to = {0.0f, -1.0f, 0.0f, 0.0f};
    const KxVector3 down{0.0f, -2.0f, 0.0f, 0.0f};
    next = down;
    EXPECT_EQ(g.collideWorld(&r, g.mMotionParam.sub(6), {0.0f, 1.0f, 0.0f, 0.0f}, down, to, next), 0x10u);
    EXPECT_EQ(r.mLife & 3, 3);
    ASSERT_EQ(mpOwner->mFinalMaterials.size(), 1u);
    const std::vector<uCollisionTestChild*> started = children();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0]->mMaterialFlag, 0x55u) << "bounce child: the owner's bounce material";
    EXPECT_EQ(started[1]->mMaterialFlag, 0x66u) << "final child: the owner's final-hit material";
}

}  // namespace
