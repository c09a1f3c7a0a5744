#pragma once
// A physics system over a collision manager that holds the generated floor
// mesh (8 x 8 unit quads in y = 0 from (0, 0, 0) to (8, 0, 8)), with the
// step's static contact sets and helpers that place body shapes and boxes.
#include <bit>
#include <vector>

#include "PhysicsWorld.h"
#include "model_fixture/CollisionWriter.h"
#include "physics/rigid/nPhysicsBroadPhase.h"
#include "physics/rigid/nPhysicsStaticContacts.h"
#include "physics/static/SbcScene.h"

struct PhysicsFloorScene {
    explicit PhysicsFloorScene(u32 processors = 2)
        : mFloor(makeSbcMeshResource(nModelFixture::sbcFile(nModelFixture::sbcFloorGrid(8)))),
          mCollision(sCollision::create()),
          mWorld(processors) {
        mFloorHandle = s32(mCollision->registSbc(mFloor.get(), -1, 0, true, false));
        mCollision->update();
        mSets.resize(system().slotNum());
        for (nPhysics::StaticContacts& set : mSets) set.clear();
        system().setStaticContacts(mSets.data());
    }

    nPhysics::System& system() { return mWorld.system(); }

    // One shape in the slot's world list, with every type and attribute.
    nPhysics::BodyShapeList& placeShape(u32 slot, const nPhysics::ShapeSlot& shape) {
        nPhysics::BodyShapeList& list = system().worldShapes(slot);
        list = nPhysics::BodyShapeList{};
        list.mShapeNum = 1;
        list.mTypeMask = nPhysics::BodyShapeList::RESET_TYPE_MASK;
        list.mAttributeMask = nPhysics::BodyShapeList::RESET_ATTRIBUTE_MASK;
        list.mShapes[0] = shape;
        list.mShapes[0].mWord = slot;
        list.mShapes[0].bounds(list.mBoundsMax, list.mBoundsMin);
        return list;
    }
    nPhysics::BodyShapeList& placeSphere(u32 slot, f32 x, f32 y, f32 z, f32 radius) {
        nPhysics::ShapeSlot sphere;
        sphere.setSphere({{x, y, z}, radius});
        return placeShape(slot, sphere);
    }
    // The slot's box record: its world list's bounds, slot and flags.
    nPhysics::BoxRecord boxOf(u32 slot, u32 flags) {
        const nPhysics::BodyShapeList& list = system().worldShapes(slot);
        nPhysics::BoxRecord box;
        box.mMax = {list.mBoundsMax.x, list.mBoundsMax.y, list.mBoundsMax.z, std::bit_cast<f32>(slot)};
        box.mMin = {list.mBoundsMin.x, list.mBoundsMin.y, list.mBoundsMin.z, std::bit_cast<f32>(flags)};
        return box;
    }

    // The resource outlives the manager, the manager the physics system.
    SbcOwned<rCollision> mFloor;
    SbcOwned<sCollision> mCollision;
    PhysicsWorld mWorld;
    s32 mFloorHandle = -1;
    std::vector<nPhysics::StaticContacts> mSets;
};
