#pragma once
// What the constraint tests run on: generated jointTree models loaded
// through the resource manager, animated model units on them, and a
// constraint kind of the tests that logs its joint updates and reads a
// joint of its choice.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/animated/FigureTestSupport.h"  // sameVector
#include "model/animated/uModel.h"
#include "model/resource/rModel.h"
#include "model_fixture/ModelWriter.h"
#include "physics/MatrixCompare.h"
#include "physics/constraint/uConstraint.h"
#include "model/support/ModelTestSupport.h"

// A constraint of the tests; it keeps uConstraint's class record.
class uLogConstraint : public uConstraint {
public:
    void updateJoint(uModel::Joint* joint, uModel*) override {
        if (mpLog != nullptr) mpLog->push_back({this, joint});
    }
    u32 getDependJointNum() override { return mpRead != nullptr ? 1 : 0; }
    uModel::Joint* getDependJoint(u32 index) override { return index == 0 ? mpRead : nullptr; }
    cResource* getResource() override { return nullptr; }
    void unlink() override {
        ++mUnlinks;
        detachJoint();
    }

    std::vector<std::pair<uConstraint*, uModel::Joint*>>* mpLog = nullptr;
    uModel::Joint* mpRead = nullptr;
    u32 mUnlinks = 0;
};

class ConstraintTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        mpTree = loadTree("model\\tree16", 16);
        ASSERT_NE(mpTree, nullptr);
    }
    void TearDown() override {
        for (uModel* unit : mUnits) kxDelete(unit);
        for (rModel* model : mModels) mpManager->release(model);
        ModelTest::TearDown();
    }
    rModel* loadTree(const char* path, u32 joints) {
        writeNative(path, "mod", nModelFixture::writeModel(nModelFixture::jointTree(joints)));
        rModel* model = request(path);
        if (model != nullptr) mModels.push_back(model);
        return model;
    }
    uModel* makeUnit(rModel* model) {
        uModel* unit = kxNew<uModel>();
        mUnits.push_back(unit);
        unit->setModel(model);
        return unit;
    }
    // Deletes a unit made by makeUnit before the end of the test.
    void deleteUnit(uModel* unit) {
        std::erase(mUnits, unit);
        kxDelete(unit);
    }

    rModel* mpTree = nullptr;
    std::vector<rModel*> mModels;
    std::vector<uModel*> mUnits;
};

inline ::testing::AssertionResult sameRows(const KxMatrix44& a, const KxMatrix44& b, f32 tolerance = 1e-5f) {
    return sameMatrix(a, b, tolerance);
}

inline constexpr f32 kDegree = 0.017453292f;
inline constexpr f32 kQuarterTurn = 1.5707964f;

inline KxVector3 matrixRow(const KxMatrix44& m, int r) { return {m.m[r][0], m.m[r][1], m.m[r][2], 0.0f}; }

// A turn of `angle` radians about Z as a joint's local rotation.
inline KxQuaternion turnZ(f32 angle) { return {0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f)}; }

// A rotation about Z with a translation, rows scaled by `scale`.
inline KxMatrix44 turnedAt(f32 angle, const KxVector3& at, f32 scale = 1.0f) {
    KxMatrix44 m = KxMatrix44::rotationZ(angle);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m.m[r][c] *= scale;
    m.m[3][0] = at.x;
    m.m[3][1] = at.y;
    m.m[3][2] = at.z;
    return m;
}

// A constraint test on a posed tree unit, with the world matrix of a joint
// as animated (`constraint` disabled) and as constrained, and constraint
// resources requested through the manager and released at the end.
class PosedConstraintTest : public ConstraintTest {
protected:
    void SetUp() override {
        ConstraintTest::SetUp();
        mpModelUnit = placed(mpTree, {0.0f, 0.0f, 0.0f, 0.0f});
    }
    void TearDown() override {
        for (uConstraint* unit : mConstraints) kxDelete(unit);
        for (cResource* resource : mResources) mpManager->release(resource);
        ConstraintTest::TearDown();
    }
    uModel* placed(rModel* model, const KxVector3& position) {
        uModel* unit = makeUnit(model);
        unit->setBeFlag(cUnit::BE_ALIVE);
        unit->mPos = position;
        unit->updateLocalMatrix();
        unit->updateWorldMatrix();
        return unit;
    }
    template <class T>
    T* make() {
        auto* unit = static_cast<T*>(T::DTI.newInstance());
        if (unit != nullptr) mConstraints.push_back(unit);
        return unit;
    }
    template <class T>
    T* requestFile(const char* path, const char* extension, const std::vector<u8>& bytes) {
        writeNative(path, extension, bytes);
        cResource* resource = mpManager->getResource(&T::DTI, path, sResource::OPTION_SYNC);
        if (resource == nullptr) return nullptr;
        mResources.push_back(resource);
        return (resource->getState() & cResource::STATE_FAILED) != 0 ? nullptr : static_cast<T*>(resource);
    }
    KxMatrix44 constrained(uModel* model, u32 jointNo) {
        model->updateWorldMatrix();
        return model->findJoint(jointNo)->mWorldMatrix;
    }
    KxMatrix44 animated(uModel* model, uConstraint& unit, u32 jointNo) {
        const bool enabled = unit.mEnable;
        unit.mEnable = false;
        const KxMatrix44 m = constrained(model, jointNo);
        unit.mEnable = enabled;
        return m;
    }

    uModel* mpModelUnit = nullptr;
    std::vector<uConstraint*> mConstraints;
    std::vector<cResource*> mResources;
};
