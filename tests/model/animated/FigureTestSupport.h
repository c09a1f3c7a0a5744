#pragma once
// What the motion tests play on: the generated figure (seven joints with
// symmetric arms and hands) as an animated model, with the generated
// figure motions in motion-list slot 0, and a few comparisons of poses.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/support/FileTestSupport.h"
#include "model/animated/uModel.h"
#include "model/resource/rModel.h"
#include "model/resource/rMotionList.h"
#include "model/support/ModelTestSupport.h"
#include "model_fixture/ModelWriter.h"
#include "model_fixture/MotionWriter.h"

class FigureTest : public ModelTest {
protected:
    // Figure joints by number (= index).
    static constexpr u32 HIPS = 0, SPINE = 1, LEFT_ARM = 2, RIGHT_ARM = 3, LEFT_HAND = 4, HEAD = 6;
    // The figure motions by entry (slot 0).
    static constexpr u32 WALK = 0, HOLD = 1, TURN = 2, POSE = 3, LIFT = 4, STRETCH = 5, CLIMB = 6, ENDLESS = 7, AIM = 8;

    void SetUp() override {
        ModelTest::SetUp();
        writeNative("model\\figure", "mod", nModelFixture::writeModel(nModelFixture::figure()));
        mpModel = request("model\\figure");
        ASSERT_NE(mpModel, nullptr);
        const std::vector<u8> bytes = nModelFixture::writeMotionList(nModelFixture::figureMotions());
        std::filesystem::create_directories(mDir.host("resource/motion"));
        writeHostFile(mDir.host("resource/motion/figure.lmt"), std::string(bytes.begin(), bytes.end()));
        mpList = static_cast<rMotionList*>(
            mpManager->getResource(&rMotionList::DTI, "motion\\figure", sResource::OPTION_SYNC));
        ASSERT_NE(mpList, nullptr);
        mpUnit = makeFigure();
    }
    void TearDown() override {
        for (uModel* unit : mUnits) kxDelete(unit);
        if (mpList != nullptr) mpManager->release(mpList);
        if (mpModel != nullptr) mpManager->release(mpModel);
        ModelTest::TearDown();
    }

    uModel* makeFigure() {
        uModel* unit = kxNew<uModel>();
        mUnits.push_back(unit);
        unit->setModel(mpModel);
        unit->setMotionList(mpList, 0);
        return unit;
    }
    uModel::Joint& joint(u32 no) { return *mpUnit->findJoint(no); }
    uModel::Motion& layer(u32 index) { return mpUnit->getMotionLayer(index); }
    void moves(u32 count) {
        for (u32 i = 0; i < count; ++i) mpUnit->move();
    }

    rModel* mpModel = nullptr;
    rMotionList* mpList = nullptr;
    uModel* mpUnit = nullptr;
    std::vector<uModel*> mUnits;
};

inline KxQuaternion aboutY(f32 angle) { return {0.0f, std::sin(angle / 2), 0.0f, std::cos(angle / 2)}; }
inline KxQuaternion aboutZ(f32 angle) { return {0.0f, 0.0f, std::sin(angle / 2), std::cos(angle / 2)}; }
inline constexpr f32 kQuarter = 1.5707964f;

// Two rotations are the same when their quaternions agree up to sign.
inline ::testing::AssertionResult sameRotation(const KxQuaternion& a, const KxQuaternion& b, f32 tolerance = 1e-5f) {
    const f32 dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (std::fabs(std::fabs(dot) - 1.0f) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

inline ::testing::AssertionResult sameVector(const KxVector3& a, const KxVector3& b, f32 tolerance = 1e-4f) {
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

inline KxVector3 positionOf(const KxMatrix44& m) { return {m.m[3][0], m.m[3][1], m.m[3][2], 0.0f}; }
