#pragma once
// A headless physics scene for tests and benchmarks: bodies, shapes and
// joints are set up through the game-side operations, an optional static
// "sbc" mesh lies in the collision manager, and frames run the main
// system's protocol, so `advance` steps the scene at 60 steps a second.
#include <memory>
#include <vector>

#include "PhysicsWorld.h"
#include "model_fixture/CollisionWriter.h"
#include "physics/collision/sCollision.h"
#include "physics/static/SbcScene.h"

class PhysicsSceneRunner {
public:
    // `mesh` may be empty (no part): the scene then has no static world.
    explicit PhysicsSceneRunner(u32 processors, const nPhysics::System::InitParam& param = {},
                                const nModelFixture::SbcMesh* mesh = nullptr)
        : mCollision(sCollision::create()) {
        if (mesh != nullptr) {
            mMesh = makeSbcMeshResource(nModelFixture::sbcFile(*mesh));
            mCollision->registSbc(mMesh.get(), -1, 0, true, false);
            mCollision->update();
        }
        mpWorld = std::make_unique<PhysicsWorld>(processors, param);
    }
    ~PhysicsSceneRunner() { mpWorld.reset(); }

    nPhysics::System& system() { return mpWorld->system(); }
    PhysicsWorld& world() { return *mpWorld; }

    // An active body of `mass` with one shape centred on its position.
    nPhysics::RigidBody& addBody(const KxVector4& position, const nPhysics::ShapeSlot& shape, f32 mass,
                                 const KxVector4& inverseInertia) {
        nPhysics::RigidBody& body = *system().acquireBody();
        body.setLocalShapes(&shape, 1);
        body.setMass(mass);
        body.setLocalInverseInertia({inverseInertia.x, 0.0f, 0.0f, 0.0f}, {0.0f, inverseInertia.y, 0.0f, 0.0f},
                                    {0.0f, 0.0f, inverseInertia.z, 0.0f});
        body.setRequestedPosition(position);
        mBodies.push_back(&body);
        return body;
    }
    nPhysics::RigidBody& addBox(const KxVector4& position, f32 half, f32 mass) {
        nPhysics::ShapeSlot shape;
        KxOBB box;
        box.coord = KxMatrix44::identity();
        box.extent = {half, half, half};
        shape.setBox(box);
        const f32 inverse = 3.0f / (2.0f * mass * half * half);
        return addBody(position, shape, mass, {inverse, inverse, inverse, 0.0f});
    }
    nPhysics::RigidBody& addSphere(const KxVector4& position, f32 radius, f32 mass) {
        nPhysics::ShapeSlot shape;
        shape.setSphere({{0.0f, 0.0f, 0.0f}, radius});
        const f32 inverse = 5.0f / (2.0f * mass * radius * radius);
        return addBody(position, shape, mass, {inverse, inverse, inverse, 0.0f});
    }
    // Along x, from -half to +half.
    nPhysics::RigidBody& addCapsule(const KxVector4& position, f32 half, f32 radius, f32 mass) {
        nPhysics::ShapeSlot shape;
        shape.setCapsule({{-half, 0.0f, 0.0f}, {half, 0.0f, 0.0f}, radius});
        const f32 length = 2.0f * (half + radius);
        const f32 across = 12.0f / (mass * (length * length + 3.0f * radius * radius));
        return addBody(position, shape, mass, {2.5f / (mass * radius * radius), across, across, 0.0f});
    }

    // One frame of the protocol: requests, the physics thread's steps, the exchange.
    void frame() { mpWorld->frame(); }
    void frames(u32 count) {
        for (u32 i = 0; i < count; ++i) frame();
    }

    const std::vector<nPhysics::RigidBody*>& bodies() const { return mBodies; }
    const nPhysics::SolverBody& state(u32 index) const { return *mBodies[index]->mpSolverBody; }
    bool asleep(u32 index) const { return (mBodies[index]->mpFlags->mFlags & nPhysics::nBodyFlag::ASLEEP) != 0; }

private:
    SbcOwned<rCollision> mMesh;
    SbcOwned<sCollision> mCollision;
    std::unique_ptr<PhysicsWorld> mpWorld;
    std::vector<nPhysics::RigidBody*> mBodies;
};

// The mesh's corners scaled: x and z about (cx, cz) by `across`, y by `up`.
inline nModelFixture::SbcMesh scaledPhysicsMesh(nModelFixture::SbcMesh mesh, f32 cx, f32 cz, f32 across, f32 up) {
    for (nModelFixture::SbcPartIn& part : mesh.parts) {
        for (nModelFixture::SbcTriangleIn& triangle : part.triangles) {
            for (u32 corner = 0; corner < 3; ++corner) {
                triangle.corners[corner * 3 + 0] = (triangle.corners[corner * 3 + 0] - cx) * across;
                triangle.corners[corner * 3 + 1] *= up;
                triangle.corners[corner * 3 + 2] = (triangle.corners[corner * 3 + 2] - cz) * across;
            }
        }
    }
    return mesh;
}

// A floor of n x n quads of `size` units in y = 0, centred on the origin.
inline nModelFixture::SbcMesh physicsFloorMesh(u32 quads, f32 size) {
    const f32 centre = 0.5f * f32(quads);
    return scaledPhysicsMesh(nModelFixture::sbcFloorGrid(quads), centre, centre, size, 1.0f);
}
