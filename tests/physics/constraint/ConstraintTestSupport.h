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

inline KxVector3 matrixRow(const KxMatrix44& m, int r) { return {m.m[r][0], m.m[r][1], m.m[r][2], 0.0f}; }
