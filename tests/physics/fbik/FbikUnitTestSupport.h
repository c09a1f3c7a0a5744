#pragma once
// What the full-body IK unit tests run on: the generated FBIK skeleton where
// the unit loads it, the generated human figure on move line 1, its
// parameter file through the resource manager, and units on line 2.
#include "model_fixture/FbikFigureWriter.h"
#include "physics/constraint/ConstraintTestSupport.h"
#include "physics/fbik/rFullbodyIKParam.h"
#include "physics/fbik/uFullbodyIKHuman2.h"

// A matrix with the given rotation rows placed at p.
inline KxMatrix44 fbikPlacedAt(const KxVector3& p, const KxMatrix44& rotation = KxMatrix44::identity()) {
    KxMatrix44 m = rotation;
    m.m[3][0] = p.x;
    m.m[3][1] = p.y;
    m.m[3][2] = p.z;
    m.m[3][3] = 1.0f;
    return m;
}

class FbikUnitTest : public PosedConstraintTest {
protected:
    void SetUp() override {
        PosedConstraintTest::SetUp();
        writeSkeleton(nModelFixture::fbikSkeleton());
        mpFigure = loadFigure();
        ASSERT_NE(mpFigure, nullptr);
        mpParam = loadParam("fbik\\human", nModelFixture::fbikHumanParam());
        ASSERT_NE(mpParam, nullptr);
    }
    void TearDown() override {
        for (uFullbodyIKHuman2* unit : mIK) kxDelete(unit);
        PosedConstraintTest::TearDown();
    }
    void writeSkeleton(const nModelFixture::Model& model) {
        writeNative(uFullbodyIKHuman2::SKELETON_PATH, "mod", nModelFixture::writeModel(model));
    }
    uModel* loadFigure() {
        writeNative("model\\fbikhuman", "mod", nModelFixture::writeModel(nModelFixture::fbikHumanFigure()));
        rModel* model = request("model\\fbikhuman");
        if (model == nullptr) return nullptr;
        mModels.push_back(model);
        uModel* figure = placed(model, {0.0f, 0.0f, 0.0f, 0.0f});
        figure->setMoveLine(1);
        return figure;
    }
    rFullbodyIKParam* loadParam(const char* path, const nModelFixture::FbikParamSpec& spec) {
        return requestFile<rFullbodyIKParam>(path, "fbp", nModelFixture::writeFbikParam(spec));
    }
    uFullbodyIKHuman2* makeIK(u32 moveLine = 2) {
        auto* unit = static_cast<uFullbodyIKHuman2*>(uFullbodyIKHuman2::DTI.newInstance());
        if (unit == nullptr) return nullptr;
        mIK.push_back(unit);
        unit->setMoveLine(moveLine);
        return unit;
    }
    // A unit bound to the figure through the parameter file, as its first update leaves it.
    uFullbodyIKHuman2* boundIK() {
        uFullbodyIKHuman2* unit = makeIK();
        unit->setTargetModel(mpFigure);
        unit->setResource(mpParam);
        unit->init();
        return unit;
    }
    // The figure's joint that the parameter file binds node n to.
    uModel::Joint* figureJoint(u32 node) const {
        return mpFigure->findJoint(u32(nModelFixture::fbikHumanParam().entries[node].jointNo));
    }

    uModel* mpFigure = nullptr;
    rFullbodyIKParam* mpParam = nullptr;
    std::vector<uFullbodyIKHuman2*> mIK;
};
