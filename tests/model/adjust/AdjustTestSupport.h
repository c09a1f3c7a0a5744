#pragma once
// What the joint-adjustment tests run on: generated limbs and legs as
// animated models playing a generated pose motion whose tracks carry the
// joint types, poles and goals, and comparisons of the evaluated joints.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/support/FileTestSupport.h"
#include "model/animated/uModel.h"
#include "model/resource/rModel.h"
#include "model/resource/rMotionList.h"
#include "model/support/ModelTestSupport.h"
#include "model_fixture/ModelWriter.h"
#include "model_fixture/MotionWriter.h"

using Channels = std::vector<nModelFixture::PoseChannel>;
using Offsets = std::vector<std::array<float, 3>>;

class AdjustTest : public ModelTest {
protected:
    void TearDown() override {
        for (uModel* unit : mUnits) kxDelete(unit);
        for (rMotionList* list : mLists) mpManager->release(list);
        for (rModel* model : mModels) mpManager->release(model);
        ModelTest::TearDown();
    }

    // The model as an animated unit playing a pose motion of the channels.
    // The unit is not moved yet.
    uModel* rig(const nModelFixture::Model& model, const Channels& channels) {
        const std::string name = "adjust" + std::to_string(mModels.size());
        writeNative("model\\" + name, "mod", nModelFixture::writeModel(model));
        rModel* resource = request(("model\\" + name).c_str());
        EXPECT_NE(resource, nullptr);
        if (resource == nullptr) return nullptr;
        mModels.push_back(resource);
        const std::vector<u8> bytes = nModelFixture::writeMotionList(nModelFixture::poseMotion(channels));
        std::filesystem::create_directories(mDir.host("resource/motion"));
        writeHostFile(mDir.host("resource/motion/" + name + ".lmt"), std::string(bytes.begin(), bytes.end()));
        auto* list = static_cast<rMotionList*>(
            mpManager->getResource(&rMotionList::DTI, ("motion\\" + name).c_str(), sResource::OPTION_SYNC));
        EXPECT_NE(list, nullptr);
        if (list == nullptr) return nullptr;
        mLists.push_back(list);
        uModel* unit = kxNew<uModel>();
        mUnits.push_back(unit);
        unit->setModel(resource);
        unit->setMotionList(list, 0);
        EXPECT_TRUE(unit->playMotion(0, 0.0f, 0.0f, 1.0f, 0));
        return unit;
    }
    uModel* limb(const Offsets& offsets, const Channels& channels) {
        return rig(nModelFixture::limbChain(offsets), channels);
    }

    std::vector<rModel*> mModels;
    std::vector<rMotionList*> mLists;
    std::vector<uModel*> mUnits;
};

inline KxVector3 vec(f32 x, f32 y, f32 z) { return {x, y, z, 0.0f}; }
inline KxVector3 worldPosition(uModel* unit, u32 no) {
    const KxMatrix44& m = unit->findJoint(no)->mWorldMatrix;
    return {m.m[3][0], m.m[3][1], m.m[3][2], 0.0f};
}
inline KxVector3 axisOf(const KxMatrix44& m, int axis) { return {m.m[axis][0], m.m[axis][1], m.m[axis][2], 0.0f}; }
inline KxVector3 worldAxis(uModel* unit, u32 no, int axis) { return axisOf(unit->findJoint(no)->mWorldMatrix, axis); }
inline f32 distance(const KxVector3& a, const KxVector3& b) { return (a - b).length(); }

inline ::testing::AssertionResult near3(const KxVector3& a, const KxVector3& b, f32 tolerance = 2e-3f) {
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

inline ::testing::AssertionResult nearQuat(const KxQuaternion& a, const KxQuaternion& b, f32 tolerance = 2e-3f) {
    const f32 d[4] = {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
    for (f32 v : d) {
        if (!(std::fabs(v) <= tolerance)) {
            return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w
                                                 << ") vs (" << b.x << ", " << b.y << ", " << b.z << ", " << b.w << ")";
        }
    }
    return ::testing::AssertionSuccess();
}
