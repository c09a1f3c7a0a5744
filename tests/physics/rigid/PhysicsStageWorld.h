#pragma once
// A physics system whose bodies are plain boxes: their world bounds are what
// the broad phase reads until body preparation writes them each step.
#include <bit>
#include <cstring>
#include <random>
#include <vector>

#include "physics/rigid/PhysicsWorld.h"

class PhysicsStageWorld {
public:
    explicit PhysicsStageWorld(u32 processors, const nPhysics::System::InitParam& param = {})
        : mWorld(processors, param) {}

    nPhysics::System& system() { return mWorld.system(); }

    // A body of its own owner that pairs with every other body.
    u32 addBox(const KxVector4& lo, const KxVector4& hi) {
        nPhysics::RigidBody* body = system().acquireBody();
        const u32 slot = body->mHandle;
        setBox(slot, lo, hi);
        nPhysics::CollisionFilter& filter = system().filter(slot);
        filter = nPhysics::CollisionFilter{};
        filter.mGroups[0] = slot + 1;
        filter.mGroups[2] = filter.mGroups[3] = filter.mMasks[2] = filter.mMasks[3] = 1;
        return slot;
    }
    void setBox(u32 slot, const KxVector4& lo, const KxVector4& hi) {
        nPhysics::BodyShapeList& shapes = system().worldShapes(slot);
        shapes.mBoundsMin = lo;
        shapes.mBoundsMax = hi;
    }
    // Requests applied, then one step on the calling thread.
    void step() {
        system().applyRequests();
        system().step();
    }
    // The persistent pair list as bytes.
    std::vector<u8> pairBytes() {
        std::vector<u8> bytes(system().persistentPairNum() * sizeof(nPhysics::Pair));
        if (!bytes.empty()) std::memcpy(bytes.data(), system().persistentPairs(), bytes.size());
        return bytes;
    }

private:
    PhysicsWorld mWorld;
};

// A field of boxes that a body touches a few others in.
inline void addPhysicsStageField(PhysicsStageWorld& world, u32 bodyNum, u32 seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<f32> place(-80.0f, 80.0f);
    std::uniform_real_distribution<f32> size(0.5f, 20.0f);
    for (u32 i = 0; i < bodyNum; ++i) {
        const KxVector4 lo{place(random), place(random) * 0.5f, place(random), 0.0f};
        world.addBox(lo, {lo.x + size(random), lo.y + size(random), lo.z + size(random), 0.0f});
    }
}
