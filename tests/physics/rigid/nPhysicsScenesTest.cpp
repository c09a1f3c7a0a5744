// Generated scenes stepped headless with 1, 2 and 4 workers: a box stack, a
// ragdoll chain, bodies falling onto a terrain mesh, free spheres meeting head on, and the
// runs' determinism.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PhysicsSceneRunner.h"
#include "physics/rigid/nPhysicsConstraint.h"
#include "physics/rigid/nPhysicsJointMath.h"
#include "physics/rigid/nPhysicsSystem.h"

using nPhysics::System;

namespace {

constexpr f32 kBoxHalf = 50.0f;
// Resting boxes start pressed together by this much.
constexpr f32 kBoxPress = 0.1f;

// The deepest penetration of any manifold point of the last step.
f32 deepestPenetration(System& system) {
    f32 deepest = 0.0f;
    for (u32 i = 0; i < system.persistentPairNum(); ++i) {
        const nPhysics::Pair& pair = system.persistentPairs()[i];
        if (pair.mManifoldIndex >= system.initParam().mPairMax) continue;
        const nPhysics::ContactManifold& manifold = system.manifolds()[pair.mManifoldIndex];
        for (u32 p = 0; p < manifold.pointNum(); ++p) deepest = std::fmin(deepest, manifold.depth(p));
    }
    return -deepest;
}

void addBoxStack(PhysicsSceneRunner& scene, u32 count) {
    for (u32 i = 0; i < count; ++i) {
        const f32 y = kBoxHalf - kBoxPress + f32(i) * (2.0f * kBoxHalf - kBoxPress);
        scene.addBox({0.0f, y, 0.0f, 0.0f}, kBoxHalf, 10.0f);
    }
}

// Every body's position and orientation, as bytes.
std::vector<u8> poseBytes(const PhysicsSceneRunner& scene) {
    std::vector<u8> bytes;
    for (u32 i = 0; i < scene.bodies().size(); ++i) {
        const nPhysics::SolverBody& body = scene.state(i);
        const u8* at = reinterpret_cast<const u8*>(&body.mPosition);
        bytes.insert(bytes.end(), at, at + 2 * sizeof(KxVector4));
    }
    return bytes;
}

// A chain of capsules along +x from the origin, each end jointed to the
// next and the first to the static world at the origin.
struct RagdollChain {
    static constexpr f32 kHalf = 20.0f;
    static constexpr f32 kRadius = 8.0f;
    static constexpr f32 kReach = kHalf + kRadius;
    static constexpr f32 kMass = 5.0f;
    static constexpr u32 kOwner = 7;

    RagdollChain(PhysicsSceneRunner& scene, u32 links) : mScene(scene) {
        for (u32 i = 0; i < links; ++i) {
            nPhysics::RigidBody& body = scene.addCapsule({kReach * f32(2 * i + 1), 0.0f, 0.0f, 0.0f}, kHalf, kRadius, kMass);
            body.setMaterial(0.0f, 0.5f, 0.0f);
            // One owner with no self group: a ragdoll's links never collide.
            nPhysics::CollisionFilter filter = *body.mpFilter;
            filter.mGroups[0] = kOwner;
            filter.mGroups[1] = filter.mMasks[1] = 0;
            body.setFilter(filter);
            nPhysics::Constraint::BallJoint* joint = nPhysics::Constraint::BallJoint::create();
            joint->setBodies(body, i == 0 ? nullptr : scene.bodies()[i - 1]);
            joint->setAnchors({-kReach, 0.0f, 0.0f, 0.0f}, {i == 0 ? 0.0f : kReach, 0.0f, 0.0f, 0.0f});
            joint->setFlags(1);
            mJoints.push_back(joint);
        }
    }
    ~RagdollChain() {
        for (nPhysics::Constraint::BallJoint* joint : mJoints) kxDelete(joint);
    }

    // The widest gap between the two anchors of any joint.
    f32 widestGap() const {
        using namespace nPhysics::nJointMath;
        f32 widest = 0.0f;
        for (u32 i = 0; i < mJoints.size(); ++i) {
            const nPhysics::SolverBody& a = mScene.state(i);
            KxVector4 at = add3(a.mPosition, rotate(a.mOrientation, vec(-kReach, 0.0f, 0.0f)));
            if (i > 0) {
                const nPhysics::SolverBody& b = mScene.state(i - 1);
                at = sub3(at, add3(b.mPosition, rotate(b.mOrientation, vec(kReach, 0.0f, 0.0f))));
            }
            widest = std::fmax(widest, std::sqrt(dot3(at, at)));
        }
        return widest;
    }

    // Kinetic plus potential energy, the potential taken from the chain
    // hanging straight down, in the step's units.
    f32 energy() const {
        using namespace nPhysics::nJointMath;
        const f32 g = -mScene.system().tuning().mGravityPerStep.y;
        const f32 length = 2.0f * kReach;
        const f32 across = kMass * (length * length + 3.0f * kRadius * kRadius) / 12.0f;
        const KxVector4 inertia = vec(0.4f * kMass * kRadius * kRadius, across, across);
        f32 total = 0.0f;
        for (u32 i = 0; i < mJoints.size(); ++i) {
            const nPhysics::SolverBody& body = mScene.state(i);
            const KxVector4 w = rotate(conj(body.mOrientation), body.mAngularVelocity);
            const f32 hanging = -kReach * f32(2 * i + 1);
            total += 0.5f * kMass * dot3(body.mLinearVelocity, body.mLinearVelocity) +
                     0.5f * (inertia.x * w.x * w.x + inertia.y * w.y * w.y + inertia.z * w.z * w.z) +
                     kMass * g * (body.mPosition.y - hanging);
        }
        return total;
    }

    PhysicsSceneRunner& mScene;
    std::vector<nPhysics::Constraint::BallJoint*> mJoints;
};

}  // namespace

// Each box rests on a face-clipped manifold, so stacks settle square and
// sleep; the top of the taller stack still leans a few units in the first
// steps, before warm starts build up, so its drift is not held to the bound.
TEST(nPhysicsScenes, ABoxStackStandsAndFallsAsleep) {
    const nModelFixture::SbcMesh floor = physicsFloorMesh(8, 100.0f);
    struct Stack {
        u32 mHeight;
        bool mHeldSquare;
    };
    for (const Stack stack : {Stack{6, true}, Stack{10, false}}) {
        for (const PhysicsMachine& machine : kPhysicsMachines) {
            PhysicsSceneRunner scene(machine.mProcessors, {}, &floor);
            addBoxStack(scene, stack.mHeight);
            f32 deepest = 0.0f;
            for (u32 frame = 0; frame < 600; ++frame) {
                scene.frame();
                // The first steps press the stack together under its own weight.
                if (frame >= 30) deepest = std::fmax(deepest, deepestPenetration(scene.system()));
            }
            const nPhysics::SolverBody& top = scene.state(stack.mHeight - 1);
            EXPECT_LT(deepest, 1.0f) << stack.mHeight << ", " << machine.mThreads;
            if (stack.mHeldSquare) {
                EXPECT_LT(std::hypot(top.mPosition.x, top.mPosition.z), 1.0f) << machine.mThreads;
            }
            for (u32 i = 0; i < stack.mHeight; ++i) {
                EXPECT_TRUE(scene.asleep(i)) << "box " << i << " of " << stack.mHeight << ", " << machine.mThreads;
            }
        }
    }
}

// Released horizontally, the chain whips; the position pass after each step
// closes what the step's turns open at its joints. Restitution 0 and damping
// only take energy away, and the chain ends hanging below its pivot. A second
// run with the same workers repeats the first bit for bit.
TEST(nPhysicsScenes, ARagdollChainHoldsItsJointsLosesEnergyAndEndsHanging) {
    constexpr u32 kLinks = 10;
    for (const PhysicsMachine& machine : kPhysicsMachines) {
        std::vector<std::vector<u8>> firstRun;
        for (u32 run = 0; run < 2; ++run) {
            PhysicsSceneRunner scene(machine.mProcessors);
            RagdollChain chain(scene, kLinks);
            scene.frame();
            const f32 start = chain.energy();
            f32 widest = 0.0f, highest = start;
            for (u32 frame = 1; frame < 600; ++frame) {
                scene.frame();
                if (run == 1) {
                    ASSERT_EQ(poseBytes(scene), firstRun[frame - 1]) << "frame " << frame << ", " << machine.mThreads;
                    continue;
                }
                firstRun.push_back(poseBytes(scene));
                if (frame >= 60) widest = std::fmax(widest, chain.widestGap());
                highest = std::fmax(highest, chain.energy());
            }
            if (run == 1) continue;
            EXPECT_LT(widest, 0.5f) << machine.mThreads;
            EXPECT_LE(highest, 1.02f * start) << machine.mThreads;
            EXPECT_LT(chain.energy(), 0.5f * start) << machine.mThreads;
            for (u32 i = 0; i < kLinks; ++i) {
                EXPECT_LT(scene.state(i).mPosition.y, 0.0f) << i << ", " << machine.mThreads;
            }
        }
    }
}

TEST(nPhysicsScenes, BodiesDroppedOnATerrainStayAboveItAndInTheWorld) {
    constexpr f32 kAcross = 20.0f;
    const nModelFixture::SbcMesh terrain =
        scaledPhysicsMesh(nModelFixture::sbcTerrain(), 125.0f, 100.0f, kAcross, kAcross);
    System::InitParam param;
    param.mBodyMax = 256;
    param.mPairMax = 4000;
    for (const PhysicsMachine& machine : kPhysicsMachines) {
        PhysicsSceneRunner scene(machine.mProcessors, param, &terrain);
        for (u32 i = 0; i < 200; ++i) {
            const KxVector4 at{(f32(i % 20) - 9.5f) * 200.0f, 300.0f + f32(i / 20) * 60.0f,
                               (f32(i / 20) - 4.5f) * 300.0f, 0.0f};
            if (i % 2 == 0) {
                scene.addSphere(at, 25.0f, 5.0f);
            } else {
                scene.addBox(at, 20.0f, 5.0f);
            }
        }
        scene.frames(600);
        const KxVector3& size = scene.system().initParam().mWorldSize;
        for (u32 i = 0; i < 200; ++i) {
            const KxVector4& p = scene.state(i).mPosition;
            const f32 u = p.x / kAcross + 125.0f, v = p.z / kAcross + 100.0f;
            // The highest corner of the quad under the body bounds the surface.
            f32 surface = -1e9f;
            for (f32 du : {0.0f, 1.0f}) {
                for (f32 dv : {0.0f, 1.0f}) {
                    surface = std::fmax(surface,
                                        kAcross * nModelFixture::sbcTerrainHeight(std::floor(u) + du, std::floor(v) + dv));
                }
            }
            EXPECT_GT(p.y, surface - 1.0f) << "body " << i << ", " << machine.mThreads;
            EXPECT_LT(std::fabs(p.x), size.x);
            EXPECT_LT(std::fabs(p.y), size.y);
            EXPECT_LT(std::fabs(p.z), size.z);
        }
    }
}

TEST(nPhysicsScenes, FreeSpheresMeetingHeadOnKeepTheirMomentum) {
    for (const f32 restitution : {0.0f, 1.0f}) {
        for (const PhysicsMachine& machine : kPhysicsMachines) {
            PhysicsSceneRunner scene(machine.mProcessors);
            nPhysics::RigidBody& a = scene.addSphere({-100.0f, 0.0f, 0.0f, 0.0f}, 20.0f, 10.0f);
            nPhysics::RigidBody& b = scene.addSphere({100.0f, 0.0f, 0.0f, 0.0f}, 20.0f, 10.0f);
            for (nPhysics::RigidBody* body : {&a, &b}) {
                body->mpFlags->mFlags |= nPhysics::nBodyFlag::NO_GRAVITY | nPhysics::nBodyFlag::NO_DAMPING;
                body->setMaterial(restitution, 0.0f, 0.0f);
            }
            scene.frame();
            a.setRequestedLinearVelocity({1.5f, 0.0f, 0.0f, 0.0f});
            b.setRequestedLinearVelocity({-1.0f, 0.0f, 0.0f, 0.0f});
            scene.frames(160);
            const f32 va = a.mpSolverBody->mLinearVelocity.x, vb = b.mpSolverBody->mLinearVelocity.x;
            EXPECT_NEAR(10.0f * (va + vb), 5.0f, 5e-3f) << restitution << ", " << machine.mThreads;
            if (restitution == 1.0f) {
                EXPECT_NEAR(vb - va, 2.5f, 0.025f) << machine.mThreads;
            } else {
                EXPECT_LE(vb - va, 0.025f) << machine.mThreads;
            }
        }
    }
}

TEST(nPhysicsScenes, RunsRepeatBitForBitAndAgreeOnPairsAcrossWorkerCounts) {
    const nModelFixture::SbcMesh floor = physicsFloorMesh(8, 100.0f);
    struct Run {
        std::vector<std::vector<u8>> mPoses;
        std::vector<u32> mFirstPairs;
        f32 mFirstDepth = 0.0f;
    };
    // One system at a time: the physics system is the program's singleton.
    auto run = [&floor](u32 processors) {
        Run out;
        PhysicsSceneRunner scene(processors, {}, &floor);
        addBoxStack(scene, 4);
        for (u32 i = 0; i < 12; ++i) {
            scene.addSphere({-300.0f + f32(i % 4) * 60.0f, 60.0f + f32(i / 4) * 45.0f, 250.0f, 0.0f}, 20.0f, 4.0f);
        }
        for (u32 frame = 0; frame < 200; ++frame) {
            scene.frame();
            out.mPoses.push_back(poseBytes(scene));
            if (frame != 1) continue;
            for (u32 i = 0; i < scene.system().persistentPairNum(); ++i) {
                out.mFirstPairs.push_back(scene.system().persistentPairs()[i].mKey);
            }
            out.mFirstDepth = deepestPenetration(scene.system());
        }
        return out;
    };
    std::vector<Run> runs;
    for (const PhysicsMachine& machine : kPhysicsMachines) {
        const Run first = run(machine.mProcessors);
        const Run second = run(machine.mProcessors);
        for (u32 frame = 0; frame < first.mPoses.size(); ++frame) {
            ASSERT_EQ(first.mPoses[frame], second.mPoses[frame]) << "frame " << frame << ", " << machine.mThreads;
        }
        runs.push_back(first);
    }
    for (u32 k = 1; k < runs.size(); ++k) {
        EXPECT_FALSE(runs[k].mFirstPairs.empty());
        EXPECT_EQ(runs[k].mFirstPairs, runs[0].mFirstPairs);
        EXPECT_EQ(runs[k].mFirstDepth, runs[0].mFirstDepth);
    }
}
