#pragma once
// What the soft-body pass and step tests run on: the generated strip's
// texels read and written in the file's formats, read-backs of the
// simulation targets, and units on generated models under the model-draw
// fixture's headless device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "geometry/shape/KxMatrixOps.h"
#include "model/animated/uModel.h"
#include "model/support/ModelDrawFixture.h"
#include "model_fixture/DeformWeightMapWriter.h"
#include "physics/secondary/SoftBodyShader.h"
#include "physics/secondary/SoftBodyTwin.h"
#include "physics/secondary/rDeformWeightMap.h"
#include "physics/secondary/uSimSoftBody.h"
#include "render/objects/DrawTexture.h"

namespace nSoftBodyPassTest {

inline void setTexel(DwmLevel& level, u32 k, u32 texel, const Texel& value) {
    u8* at = level.texels.data() + texelOffset(k, texel);
    if (rDeformWeightMap::textureFormat(k) == rDeformWeightMap::FORMAT_RGBA32F) {
        std::memcpy(at, value.v, 16);
        return;
    }
    for (u32 c = 0; c < 4; ++c) {
        const u16 half = nModelFixture::halfOf(value.v[c]);
        std::memcpy(at + 2 * c, &half, 2);
    }
}

inline KxVector3 through(const KxVector3& p, const KxMatrix44& m) { return kxTransformPoint(p, m); }

inline std::vector<Texel> texelsOf(const std::vector<u8>& bytes) {
    std::vector<Texel> out(bytes.size() / 16);
    std::memcpy(out.data(), bytes.data(), out.size() * 16);
    return out;
}

inline void expectTexelsNear(const std::vector<Texel>& actual, const std::vector<Texel>& expected, f32 tolerance) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        for (u32 c = 0; c < 4; ++c) ASSERT_NEAR(actual[i].v[c], expected[i].v[c], tolerance) << "texel " << i << ", " << c;
}


}  // namespace nSoftBodyPassTest

using namespace nSoftBodyPassTest;

class SoftBodyPassTest : public ModelDrawFixture {
protected:
    void TearDown() override {
        for (uSimSoftBody* body : mBodies) kxDelete(body);
        for (cResource* map : mMaps) mpManager->release(map);
        ModelDrawFixture::TearDown();
    }
    uModel* makeTarget(const nModelFixture::Model& model) {
        rModel* resource = loadModel(("model\\softpass" + std::to_string(mSerial++)).c_str(), model);
        if (resource == nullptr) return nullptr;
        auto* unit = kxNew<uModel>();
        mUnits.push_back(unit);
        unit->setBeFlag(cUnit::BE_ALIVE);
        unit->setModel(resource);
        unit->move();
        return unit;
    }
    uSimSoftBody* makeBody(const DwmFile& file, uModel* target) {
        const std::string name = "softbody/pass" + std::to_string(mMaps.size());
        const std::filesystem::path host = std::filesystem::path(mModelRoot) / (name + ".dwm");
        std::filesystem::create_directories(host.parent_path());
        const std::vector<u8> bytes = nModelFixture::writeDwm(file);
        writeHostFile(host.string(), std::string(bytes.begin(), bytes.end()));
        const std::string resource = mModelFolder + "\\softbody\\pass" + std::to_string(mMaps.size());
        auto* map = static_cast<rDeformWeightMap*>(
            mpManager->getResource(&rDeformWeightMap::DTI, resource.c_str(), sResource::OPTION_SYNC));
        EXPECT_NE(map, nullptr);
        if (map == nullptr) return nullptr;
        mMaps.push_back(map);
        auto* body = kxNew<uSimSoftBody>();
        mBodies.push_back(body);
        body->setBeFlag(cUnit::BE_ALIVE);
        body->setResWeightMap(map);
        body->attachTarget(target);
        EXPECT_TRUE(body->isSimulationReady());
        return body;
    }
    std::vector<Texel> read(nDraw::Texture* texture) { return texelsOf(readBack(texture->getHandle(), 0, 32 * 16, ROWS)); }
    // The pose pass's twin: the rest position skinned by the target's
    // joints (inverse bind times world) and taken into the base frame.
    std::vector<Texel> poseTwin(const DwmLevel& level, uModel& target, const KxMatrix44& base, bool eight) {
        std::vector<Texel> out(TEXELS);
        const rModel* model = target.getModel();
        for (u32 t = 0; t < TEXELS; ++t) {
            const Texel rest = getTexel(level, 10, t);
            const KxVector3 p{rest.v[0], rest.v[1], rest.v[2], 0.0f};
            KxVector3 world = through(p, target.worldMatrix());
            if (target.getJointNum() != 0) {
                const Texel w = getTexel(level, 9, t), j = getTexel(level, 12, t), high = getTexel(level, 11, t);
                KxVector3 sum{};
                f32 total = 0.0f;
                const auto add = [&](u32 joint, f32 weight) {
                    joint = std::min(joint, target.getJointNum() - 1);
                    const KxMatrix44 skin = model->mpInverseMatrix[joint] * target.getJoint(joint)->mWorldMatrix;
                    sum = sum + through(p, skin) * weight;
                    total += weight;
                };
                for (u32 i = 0; i < 4; ++i) add(u32(j.v[i] + 0.5f), w.v[i]);
                for (u32 i = 0; eight && i < 4; ++i) add(u32(std::floor(high.v[i])), (high.v[i] - std::floor(high.v[i])) * 2.0f);
                if (total > 0.0f) world = sum * (1.0f / total);
            }
            const KxVector3 local = through(world, kxInverseOrIdentity(base));
            out[t] = {{local.x, local.y, local.z, 1.0f}};
        }
        return out;
    }

    std::vector<uSimSoftBody*> mBodies;
    std::vector<cResource*> mMaps;
    u32 mSerial = 0;
};

