#pragma once
// What the IK tests run on: generated limbs loaded through the resource
// manager, animated model units on them, and IK units deleted at the end.
#include <array>
#include <cmath>
#include <vector>

#include "model_fixture/ConstraintSerialWriter.h"
#include "physics/constraint/ConstraintTestSupport.h"
#include "physics/constraint/rCnsIK.h"
#include "physics/constraint/uCnsIK.h"

inline KxVector3 ikVec(f32 x, f32 y, f32 z) { return {x, y, z, 0.0f}; }

inline KxVector3 worldPosition(const uModel* model, u32 jointNo) {
    const KxMatrix44& m = model->findJoint(jointNo)->mWorldMatrix;
    return ikVec(m.m[3][0], m.m[3][1], m.m[3][2]);
}

inline ::testing::AssertionResult ikNear3(const KxVector3& a, const KxVector3& b, f32 tolerance = 1e-4f) {
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

inline bool allFinite(const uModel* model) {
    for (u32 i = 0; i < model->getJointNum(); ++i) {
        for (const auto& row : model->getJoint(i)->mWorldMatrix.m) {
            for (f32 v : row) {
                if (!std::isfinite(v)) return false;
            }
        }
    }
    return true;
}

class IKTest : public ConstraintTest {
protected:
    void TearDown() override {
        for (uCnsIK* unit : mIKs) kxDelete(unit);
        for (rCnsIK* resource : mResources) mpManager->release(resource);
        ConstraintTest::TearDown();
    }
    rModel* loadLimb(const char* path, const std::vector<std::array<float, 3>>& offsets) {
        writeNative(path, "mod", nModelFixture::writeModel(nModelFixture::limbChain(offsets)));
        rModel* model = request(path);
        if (model != nullptr) mModels.push_back(model);
        return model;
    }
    // A limb of two bones of 10 along -Y (joints 0-2).
    uModel* makeLeg() {
        if (mpLeg == nullptr) mpLeg = loadLimb("model\\leg", {{0, -10, 0}, {0, -10, 0}});
        return mpLeg != nullptr ? makeUnit(mpLeg) : nullptr;
    }
    uCnsIK* makeIK() {
        uCnsIK* unit = kxNew<uCnsIK>();
        mIKs.push_back(unit);
        return unit;
    }
    // An IK unit on the model's first `count` joints.
    uCnsIK* makeChain(uModel* model, u32 count) {
        uCnsIK* unit = makeIK();
        unit->attachModel(model);
        unit->setJoints(model->getJoint(0), count);
        return unit;
    }
    // An IK unit on the leg's three joints, the leg evaluated, marked solved:
    // its children then write the records' matrices.
    uCnsIK* makeSolvedLegIK(uModel* leg, bool useScale) {
        uCnsIK* unit = makeIK();
        for (s32 j = 0; j < 3; ++j) unit->getJointInfo(u32(j)).setJointNo(j);
        unit->setModel(leg);
        update(leg);
        unit->mSolved = true;
        unit->mUseScale = useScale;
        return unit;
    }
    // The resource's "ik" file loaded through the resource manager.
    rCnsIK* requestIK(const char* path, rCnsIK& filled) {
        writeNative(path, "ik", nModelFixture::ikFile(&filled));
        auto* resource = static_cast<rCnsIK*>(mpManager->getResource(&rCnsIK::DTI, path, sResource::OPTION_SYNC));
        if (resource != nullptr) mResources.push_back(resource);
        return resource;
    }
    static void update(uModel* model) {
        model->updateLocalMatrix();
        model->updateWorldMatrix();
    }

    rModel* mpLeg = nullptr;
    std::vector<uCnsIK*> mIKs;
    std::vector<rCnsIK*> mResources;
};
