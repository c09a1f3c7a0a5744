#pragma once
// A physics system whose bodies are plain boxes: their world bounds are what
// the broad phase reads until body preparation writes them each step.
#include <bit>
#include <cstring>
#include <random>
#include <vector>

#include <algorithm>

#include "physics/rigid/PhysicsWorld.h"
#include "physics/rigid/nPhysicsBroadPhase.h"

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
        system().stepPairs();
    }
    // The keys of the pairs of all `bodyNum` first slots whose boxes overlap
    // once quantised, found by testing every pair; all must be in the world box.
    std::vector<u32> scannedPairKeys(u32 bodyNum) {
        std::vector<nPhysics::BoxRecord> boxes(bodyNum);
        std::vector<nPhysics::Proxy> proxies(bodyNum);
        std::vector<u32> out(bodyNum);
        for (u32 slot = 0; slot < bodyNum; ++slot) {
            const nPhysics::BodyShapeList& shapes = system().worldShapes(slot);
            boxes[slot] = {shapes.mBoundsMax, shapes.mBoundsMin, {}};
            boxes[slot].mMax.w = std::bit_cast<f32>(slot);
        }
        nPhysics::QuantiseJob quantise;
        quantise.mpBoxes = boxes.data();
        quantise.mBoxNum = bodyNum;
        quantise.mOrigin = system().tuning().mWorldCentre;
        quantise.mInverseExtent = system().tuning().mWorldInverseExtent;
        quantise.mpProxies = proxies.data();
        quantise.mpOutOfBox = out.data();
        nPhysics::quantiseBodies(quantise);
        std::vector<u32> keys;
        for (u32 i = 0; i < quantise.mProxyNum; ++i) {
            for (u32 j = i + 1; j < quantise.mProxyNum; ++j) {
                if (nPhysics::proxiesOverlap(proxies[i], proxies[j])) {
                    keys.push_back(nPhysics::pairKey(proxies[i].mSlot, proxies[j].mSlot));
                }
            }
        }
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    std::vector<u32> pairKeys() {
        std::vector<u32> keys;
        for (u32 i = 0; i < system().persistentPairNum(); ++i) keys.push_back(system().persistentPairs()[i].mKey);
        return keys;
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
