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
#include "physics/secondary/rDeformWeightMap.h"
#include "physics/secondary/uSimSoftBody.h"
#include "render/objects/DrawTexture.h"

namespace nSoftBodyPassTest {

using nModelFixture::DwmFile;
using nModelFixture::DwmLevel;
constexpr u32 ROWS = 2;
constexpr u32 TEXELS = 32 * ROWS;

struct Texel {
    f32 v[4];
};

// Byte offset of texel `texel` of level texture `k` in the level's bytes.
inline size_t texelOffset(u32 k, u32 texel) {
    size_t offset = 0;
    for (u32 i = 0; i < k; ++i) offset += size_t(ROWS) * rDeformWeightMap::textureRowBytes(i);
    return offset + size_t(texel) * rDeformWeightMap::textureRowBytes(k) / 32;
}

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

inline f32 fromHalf(u16 h) {
    const u32 sign = (h >> 15) & 1, exponent = (h >> 10) & 31, mantissa = h & 1023;
    f32 magnitude = exponent == 0 ? std::ldexp(f32(mantissa), -24) : std::ldexp(f32(mantissa | 1024), s32(exponent) - 25);
    return sign != 0 ? -magnitude : magnitude;
}

inline Texel getTexel(const DwmLevel& level, u32 k, u32 texel) {
    const u8* at = level.texels.data() + texelOffset(k, texel);
    Texel out{};
    if (rDeformWeightMap::textureFormat(k) == rDeformWeightMap::FORMAT_RGBA32F) {
        std::memcpy(out.v, at, 16);
        return out;
    }
    for (u32 c = 0; c < 4; ++c) {
        u16 half;
        std::memcpy(&half, at + 2 * c, 2);
        out.v[c] = fromHalf(half);
    }
    return out;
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


inline KxVector3 xyzOf(const Texel& t) { return {t.v[0], t.v[1], t.v[2], 0.0f}; }

// The relaxation program's twin for constraint group `group`.
inline std::vector<Texel> relaxTwin(const std::vector<Texel>& current, const std::vector<Texel>& target, const DwmLevel& level,
                             u32 group, f32 alpha, f32 weightOffset) {
    std::vector<Texel> out = current;
    for (u32 t = 0; t < TEXELS; ++t) {
        const Texel& x = current[t];
        if (!(x.v[3] > 0.0f)) {
            out[t] = {{target[t].v[0], target[t].v[1], target[t].v[2], x.v[3]}};
            continue;
        }
        const Texel c = getTexel(level, 1 + group, t);
        const f32 k = std::clamp(c.v[3] + weightOffset, 0.0f, 1.0f);
        const s32 dc = s32(std::round(c.v[0])), dr = s32(std::round(c.v[1]));
        const s32 oc = s32(t % 32) + dc, orow = s32(t / 32) + dr;
        if (!(k > 0.0f) || (dc == 0 && dr == 0) || oc < 0 || oc >= 32 || orow < 0 || orow >= s32(ROWS)) continue;
        const Texel& y = current[u32(orow) * 32 + u32(oc)];
        const f32 total = x.v[3] + std::max(y.v[3], 0.0f);
        const KxVector3 d = xyzOf(y) - xyzOf(x);
        const f32 l = d.length();
        if (!(l > 0.0f) || !(total > 0.0f)) continue;
        const KxVector3 p = xyzOf(x) + d * ((l - c.v[2]) / l * (x.v[3] / total) * alpha * k);
        out[t] = {{p.x, p.y, p.z, x.v[3]}};
    }
    return out;
}

// The collision program's twin for spheres only (centre, radius + size).
inline std::vector<Texel> sphereTwin(const std::vector<Texel>& current, const KxVector3& centre, f32 radius) {
    std::vector<Texel> out = current;
    for (u32 t = 0; t < TEXELS; ++t) {
        if (!(current[t].v[3] > 0.0f)) continue;
        const KxVector3 d = xyzOf(current[t]) - centre;
        const f32 l = d.length();
        if (!(l < radius)) continue;
        const KxVector3 p = l > 0.0f ? centre + d * (radius / l) : centre + KxVector3{0.0f, radius, 0.0f, 0.0f};
        out[t] = {{p.x, p.y, p.z, current[t].v[3]}};
    }
    return out;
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

