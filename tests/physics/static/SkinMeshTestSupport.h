#pragma once
// The skinned collision tests' scene: the generated figure (joints numbered
// as their indices) as the owner, skinned meshes from the fixture writer read
// into resources, and the figure's joints placed by hand.
#include <gtest/gtest.h>

#include "model/animated/FigureTestSupport.h"
#include "model_fixture/SkinCollisionWriter.h"
#include "physics/collision/CollisionBlockTestSupport.h"
#include "physics/static/rDynamicSbc.h"
#include "physics/static/uDynamicSbc.h"

class SkinMeshTest : public FigureTest {
protected:
    void TearDown() override {
        for (uDynamicSbc* unit : mSkins) kxDelete(unit);
        for (rDynamicSbc* mesh : mMeshes) kxDelete(mesh);
        FigureTest::TearDown();
    }

    // The mesh read from its file; null (a failure added) when it is refused.
    rDynamicSbc* meshOf(const nModelFixture::DscMesh& mesh) {
        rDynamicSbc* resource = kxNew<rDynamicSbc>();
        mMeshes.push_back(resource);
        const std::vector<uint8_t> bytes = nModelFixture::dscFile(mesh);
        nCollisionBlockTest::Input input(bytes);
        if (!resource->read(input.bounded)) {
            ADD_FAILURE() << "the mesh is refused";
            return nullptr;
        }
        return resource;
    }
    // An alive, moving unit bound to the figure and `mesh`.
    uDynamicSbc* skinOf(rDynamicSbc* mesh) {
        uDynamicSbc* unit = kxNew<uDynamicSbc>();
        mSkins.push_back(unit);
        unit->setBeFlag(cUnit::BE_ALIVE);
        unit->setMove(true);
        unit->setOwner(mpUnit, mesh);
        return unit;
    }
    void placeJoint(u32 no, f32 x, f32 y, f32 z) {
        KxMatrix44& m = joint(no).mWorldMatrix;
        m = KxMatrix44::identity();
        m.m[3][0] = x;
        m.m[3][1] = y;
        m.m[3][2] = z;
    }

    std::vector<uDynamicSbc*> mSkins;
    std::vector<rDynamicSbc*> mMeshes;
};
