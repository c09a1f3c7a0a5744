#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "PhysicsCollideShapes.h"
#include "physics/rigid/nPhysicsContact.h"

namespace {

namespace nct = nPhysicsCollideTest;
using nPhysics::ShapeSlot;

struct CollideThreadsPair {
    ShapeSlot mA;
    ShapeSlot mB;
    KxVector4 mMotionA;
    KxVector4 mMotionB;
};

struct CollideThreadsResult {
    nPhysics::Contact mContact;
    nPhysics::Contact mSwept;
    bool mHit = false;
    bool mSweptHit = false;
};

ShapeSlot collideThreadsShape(std::mt19937& rng, u32 kind) {
    std::uniform_real_distribution<f32> place(-1.0f, 1.0f);
    std::uniform_real_distribution<f32> size(0.3f, 1.0f);
    const KxVector3 c{place(rng), place(rng), place(rng), 0.0f};
    const KxVector3 d = KxVector3{place(rng), place(rng), place(rng), 0.0f} * size(rng);
    switch (kind) {
        case nPhysics::nShapeKind::SPHERE:
            return nct::sphere(c.x, c.y, c.z, size(rng));
        case nPhysics::nShapeKind::CAPSULE:
            return nct::capsule(c - d, c + d, size(rng));
        case nPhysics::nShapeKind::CYLINDER:
            return nct::cylinder(c - d, c + d, size(rng));
        case nPhysics::nShapeKind::BOX:
            return nct::box(nct::orientedBox(c, {size(rng), size(rng), size(rng), 0.0f}, d.normalized(), place(rng)));
        case nPhysics::nShapeKind::TRIANGLE:
            return nct::triangle(c * 2.0f, c + d * 3.0f, c - d.cross(c) * 3.0f, static_cast<u32>(rng()) & 0x7E);
        default:
            return nct::segment(c - d * 2.0f, c + d * 2.0f);
    }
}

// Every filled entry of the table, over and over.
std::vector<CollideThreadsPair> collideThreadsPairs(u32 count) {
    using namespace nPhysics::nShapeKind;
    const u32 kinds[][2] = {{SPHERE, SPHERE},   {SPHERE, CAPSULE},   {SPHERE, CYLINDER},   {SPHERE, BOX},
                            {SPHERE, TRIANGLE}, {CAPSULE, CAPSULE},  {CAPSULE, CYLINDER},  {CAPSULE, BOX},
                            {CAPSULE, TRIANGLE}, {CYLINDER, CYLINDER}, {CYLINDER, BOX},      {CYLINDER, TRIANGLE},
                            {BOX, BOX},         {BOX, TRIANGLE},     {SEGMENT, SPHERE},    {SEGMENT, CAPSULE},
                            {SEGMENT, CYLINDER}, {SEGMENT, BOX}};
    std::mt19937 rng(1730);
    std::uniform_real_distribution<f32> move(-3.0f, 3.0f);
    std::vector<CollideThreadsPair> pairs(count);
    for (u32 i = 0; i < count; ++i) {
        const u32* k = kinds[i % (sizeof(kinds) / sizeof(kinds[0]))];
        pairs[i].mA = collideThreadsShape(rng, k[0]);
        pairs[i].mB = collideThreadsShape(rng, k[1]);
        pairs[i].mMotionA = {move(rng), move(rng), move(rng), 0.0f};
        if (k[1] != TRIANGLE) pairs[i].mMotionB = {move(rng), move(rng), move(rng), 0.0f};
    }
    return pairs;
}

void collideThreadsRun(const std::vector<CollideThreadsPair>& pairs, std::vector<CollideThreadsResult>& out) {
    out.assign(pairs.size(), CollideThreadsResult{});
    for (size_t i = 0; i < pairs.size(); ++i) {
        const CollideThreadsPair& p = pairs[i];
        out[i].mHit = nPhysics::collide(p.mA, p.mB, out[i].mContact);
        if (p.mA.mKind != nPhysics::nShapeKind::SEGMENT) {
            out[i].mSweptHit = nPhysics::collideSwept(p.mA, p.mMotionA, p.mB, p.mMotionB, out[i].mSwept);
        }
    }
}

bool collideThreadsSame(const CollideThreadsResult& a, const CollideThreadsResult& b) {
    return a.mHit == b.mHit && a.mSweptHit == b.mSweptHit &&
           std::memcmp(&a.mContact, &b.mContact, sizeof(a.mContact)) == 0 &&
           std::memcmp(&a.mSwept, &b.mSwept, sizeof(a.mSwept)) == 0;
}

}  // namespace

// The routines keep no state: four threads at once give one thread's bits.
TEST(nPhysicsCollideThreads, FourThreadsGiveOneThreadsBits) {
    const std::vector<CollideThreadsPair> pairs = collideThreadsPairs(1800);
    std::vector<CollideThreadsResult> alone;
    collideThreadsRun(pairs, alone);
    std::vector<CollideThreadsResult> results[4];
    std::vector<std::thread> threads;
    for (auto& r : results) threads.emplace_back([&pairs, &r] { collideThreadsRun(pairs, r); });
    for (auto& t : threads) t.join();
    u32 hits = 0;
    for (size_t i = 0; i < pairs.size(); ++i) {
        hits += alone[i].mHit ? 1 : 0;
        if (alone[i].mHit) {
            EXPECT_TRUE(nct::allFinite(alone[i].mContact)) << "pair " << i;
        }
        if (alone[i].mSweptHit) {
            EXPECT_TRUE(nct::allFinite(alone[i].mSwept)) << "swept pair " << i;
        }
        for (const auto& r : results) ASSERT_TRUE(collideThreadsSame(r[i], alone[i])) << "pair " << i;
    }
    EXPECT_GT(hits, 300u);
    EXPECT_LT(hits, 1700u);
}
