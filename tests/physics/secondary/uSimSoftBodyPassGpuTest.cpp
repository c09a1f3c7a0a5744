// The soft body's pose, ring-initialisation, interpolation and integration
// passes drawn on the headless device and read back against CPU twins of
// their programs (the formulas documented in the programs' sources), with
// what each pass records: its order, the variant and the wind switches.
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

namespace {

using nModelFixture::DwmFile;
using nModelFixture::DwmLevel;
constexpr u32 ROWS = 2;
constexpr u32 TEXELS = 32 * ROWS;

struct Texel {
    f32 v[4];
};

// Byte offset of texel `texel` of level texture `k` in the level's bytes.
size_t texelOffset(u32 k, u32 texel) {
    size_t offset = 0;
    for (u32 i = 0; i < k; ++i) offset += size_t(ROWS) * rDeformWeightMap::textureRowBytes(i);
    return offset + size_t(texel) * rDeformWeightMap::textureRowBytes(k) / 32;
}

void setTexel(DwmLevel& level, u32 k, u32 texel, const Texel& value) {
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

f32 fromHalf(u16 h) {
    const u32 sign = (h >> 15) & 1, exponent = (h >> 10) & 31, mantissa = h & 1023;
    f32 magnitude = exponent == 0 ? std::ldexp(f32(mantissa), -24) : std::ldexp(f32(mantissa | 1024), s32(exponent) - 25);
    return sign != 0 ? -magnitude : magnitude;
}

Texel getTexel(const DwmLevel& level, u32 k, u32 texel) {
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

KxVector3 through(const KxVector3& p, const KxMatrix44& m) { return kxTransformPoint(p, m); }

std::vector<Texel> texelsOf(const std::vector<u8>& bytes) {
    std::vector<Texel> out(bytes.size() / 16);
    std::memcpy(out.data(), bytes.data(), out.size() * 16);
    return out;
}

void expectTexelsNear(const std::vector<Texel>& actual, const std::vector<Texel>& expected, f32 tolerance) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        for (u32 c = 0; c < 4; ++c) ASSERT_NEAR(actual[i].v[c], expected[i].v[c], tolerance) << "texel " << i << ", " << c;
}

}  // namespace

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

TEST_F(SoftBodyPassTest, TheTargetPoseEqualsItsTwinForEveryVariant) {
    struct Case {
        const char* name;
        bool rigid, eight;
    };
    for (const Case& c : {Case{"four weights", false, false}, Case{"eight weights", false, true}, Case{"rigid", true, false}}) {
        SCOPED_TRACE(c.name);
        DwmFile file = nModelFixture::softStrip(ROWS);
        DwmLevel& level = file.levels[0];
        for (u32 t = 0; t < TEXELS; ++t) {
            // Two joints shared by the texel's position along the strip.
            const f32 share = f32(t % 32) / 31.0f;
            setTexel(level, 9, t, {{1.0f - share, share, 0.0f, 0.0f}});
            setTexel(level, 12, t, {{0.0f, 1.0f, 0.0f, 0.0f}});
            // Eight weights: joint 1 again at a quarter, joint 0 at half.
            if (c.eight) setTexel(level, 11, t, {{1.125f, 0.25f, 0.0f, 0.0f}});
        }
        uModel* target = makeTarget(c.rigid ? nModelFixture::cube() : nModelFixture::skinnedArm());
        ASSERT_NE(target, nullptr);
        target->mPos = {0.5f, 1.0f, -2.0f, 0.0f};
        target->updateLocalMatrix();
        target->updateWorldMatrix();
        if (!c.rigid) target->getJoint(1)->mWorldMatrix = KxMatrix44::rotationZ(0.7f) * target->getJoint(1)->mWorldMatrix;
        uSimSoftBody* body = makeBody(file, target);
        ASSERT_NE(body, nullptr);
        body->mUse8Weight = c.eight;
        EXPECT_EQ(body->getPoseVariant(), c.rigid ? nSoftBodyShader::VARIANT_RIGID
                                          : c.eight ? nSoftBodyShader::VARIANT_EIGHT_WEIGHTS
                                                    : nSoftBodyShader::VARIANT_FOUR_WEIGHTS);
        beginFrame();
        body->drawTargetPose(mDraw, 0, uSimSoftBody::POSE_INITIALISE);
        endFrame();
        const uSimSoftBody::Level* record = body->getLevel(0);
        expectTexelsNear(read(record->mpTargetPosTexture), poseTwin(level, *target, target->worldMatrix(), c.eight), 1e-4f);
        // Two runs read back bit for bit alike.
        const std::vector<Texel> first = read(record->mpTargetAuxTexture);
        beginFrame();
        body->drawTargetPose(mDraw, 0, uSimSoftBody::POSE_INITIALISE);
        endFrame();
        const std::vector<Texel> second = read(record->mpTargetAuxTexture);
        EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(Texel)), 0);
    }
}

TEST_F(SoftBodyPassTest, TheIntegrationUnderGravityWindAndARayEqualsItsTwin) {
    DwmFile file = nModelFixture::softStrip(ROWS);
    uModel* target = makeTarget(nModelFixture::skinnedArm());
    ASSERT_NE(target, nullptr);
    uSimSoftBody* body = makeBody(file, target);
    ASSERT_NE(body, nullptr);
    body->mDetailedWind = true;
    body->mWindDir = {0.0f, 0.0f, 1.0f, 0.0f};
    body->mWindPower = 20.0f;
    body->mPointWind[0] = {1.5f, -0.1f, -0.5f, 1.0f};
    body->mPointWindPower[0] = 300.0f;
    body->mSbRayStartPos0 = {1.0f, 0.0f, -5.0f, 0.0f};
    body->mSbRayDirection0 = {0.0f, 0.0f, 1.0f, 0.0f};
    body->mSbRayRadius0 = 1.0f;
    body->mSbRayPower0 = 500.0f;
    body->mSbRayAttenuator0 = 0.1f;
    beginFrame();
    body->drawTargetPose(mDraw, 0, uSimSoftBody::POSE_INITIALISE);
    body->initPositions(mDraw, 0);
    endFrame();
    // As a step records it: the integration reads the pose pass's blocks.
    beginFrame();
    body->drawTargetPose(mDraw, 0, uSimSoftBody::POSE_STEP);
    body->integrate(mDraw, 0);
    endFrame();
    const uSimSoftBody::Level* record = body->getLevel(0);
    const std::vector<Texel> start = read(record->mpRingTexture[0]);
    EXPECT_EQ(std::memcmp(start.data(), read(record->mpRingTexture[1]).data(), start.size() * sizeof(Texel)), 0)
        << "the ring starts alike";
    // The ring starts at the target pose, with the initial texture's w.
    const std::vector<Texel> pose = read(record->mpTargetPosTexture);
    for (u32 t = 0; t < TEXELS; ++t) {
        const Texel init = getTexel(file.levels[0], 0, t);
        ASSERT_EQ(start[t].v[0], pose[t].v[0]);
        ASSERT_EQ(start[t].v[1], pose[t].v[1]);
        ASSERT_EQ(start[t].v[3], init.v[3]);
    }
    // The twin, in the target's (identity) base frame: no velocity yet.
    const f32 h2 = body->mTimeStepSq;
    std::vector<Texel> expected(TEXELS);
    std::vector<Texel> trace(TEXELS);
    for (u32 t = 0; t < TEXELS; ++t) {
        const KxVector3 x{start[t].v[0], start[t].v[1], start[t].v[2], 0.0f};
        KxVector3 a = KxVector3{body->mGravity[0], body->mGravity[1], body->mGravity[2], 0.0f} +
                      KxVector3{0.0f, 0.0f, 1.0f, 0.0f} * 20.0f;
        const KxVector3 d = x - KxVector3{1.5f, -0.1f, -0.5f, 0.0f};
        if (d.length() < 1.0f) a = a + d * (300.0f * (1.0f - d.length()) / d.length());
        const f32 along = x.z + 5.0f;
        const f32 e = KxVector3{x.x - 1.0f, x.y, 0.0f, 0.0f}.length();
        if (e < 1.0f) a = a + KxVector3{0.0f, 0.0f, 1.0f, 0.0f} * (500.0f * (1.0f - e) / (1.0f + 0.1f * along));
        const f32 mobility = getTexel(file.levels[0], 13, t).v[3];
        const KxVector3 next = x + a * (h2 * mobility);
        expected[t] = {{next.x, next.y, next.z, start[t].v[3]}};
        trace[t] = {{(next - x).length() / std::sqrt(h2), getTexel(file.levels[0], 13, t).v[2], 0.0f, 0.0f}};
    }
    const std::vector<Texel> next = read(record->mpRingTexture[2]);
    expectTexelsNear(next, expected, 1e-4f);
    expectTexelsNear(read(body->mpSoundTraceTex[0]), trace, 1e-3f);
    // The ring turned as a step turns it; a draw without a step half a
    // frame later carries the last step on, and a texel that would end
    // farther than the target's diameter from its target pose shows the pose.
    uSimSoftBody::Level* turned = const_cast<uSimSoftBody::Level*>(record);
    turned->mRingIndex[0] = 1, turned->mRingIndex[1] = 2, turned->mRingIndex[2] = 0;
    body->mElapsed = 0.5f;
    target->mWorldSphere.w = 0.205f;
    beginFrame();
    body->drawTargetPose(mDraw, 0, uSimSoftBody::POSE_NO_STEP);
    body->interpolatePositions(mDraw, 0);
    endFrame();
    std::vector<Texel> display(TEXELS);
    u32 shownAsPose = 0;
    for (u32 t = 0; t < TEXELS; ++t) {
        const KxVector3 c{next[t].v[0], next[t].v[1], next[t].v[2], 0.0f};
        const KxVector3 p = c + (c - KxVector3{start[t].v[0], start[t].v[1], start[t].v[2], 0.0f}) * (0.5f * 0.95f);
        const KxVector3 goal{pose[t].v[0], pose[t].v[1], pose[t].v[2], 0.0f};
        const KxVector3 shown = (p - goal).length() > 0.41f ? goal : p;
        shownAsPose += (p - goal).length() > 0.41f;
        display[t] = {{shown.x, shown.y, shown.z, next[t].v[3]}};
    }
    EXPECT_GT(shownAsPose, 0u);
    EXPECT_LT(shownAsPose, 32u) << "some free texels carry on";
    expectTexelsNear(read(record->mpDrawPosTexture), display, 1e-4f);
}

TEST_F(SoftBodyPassTest, PassesRecordInOrderAndADrawWithoutAStepLeavesTheRing) {
    uModel* target = makeTarget(nModelFixture::skinnedArm());
    ASSERT_NE(target, nullptr);
    uSimSoftBody* body = makeBody(nModelFixture::softStrip(ROWS), target);
    ASSERT_NE(body, nullptr);
    beginFrame();
    body->drawTargetPose(mDraw, 0, uSimSoftBody::POSE_INITIALISE);
    body->initPositions(mDraw, 0);
    EXPECT_EQ(body->mPassNo, 4u) << "the pose and three ring initialisations";
    endFrame();
    const uSimSoftBody::Level* record = body->getLevel(0);
    const std::vector<Texel> ring = read(record->mpRingTexture[1]);
    // A draw without a step: the pose and the interpolation, which carries
    // the still ring on as it is; the ring is untouched.
    body->mPassNo = 0;
    body->mElapsed = 0.5f;
    beginFrame();
    body->drawTargetPose(mDraw, 0, uSimSoftBody::POSE_NO_STEP);
    body->interpolatePositions(mDraw, 0);
    endFrame();
    EXPECT_EQ(body->mPassNo, 2u);
    expectTexelsNear(read(record->mpDrawPosTexture), ring, 1e-6f);
    EXPECT_EQ(std::memcmp(ring.data(), read(record->mpRingTexture[1]).data(), ring.size() * sizeof(Texel)), 0);
    // The pass number orders the sort items, on scene target 1.
    beginFrame();
    body->mPassNo = 7;
    body->drawTargetPose(mDraw, 0, uSimSoftBody::POSE_NO_STEP);
    ASSERT_GT(mDraw.getItemCount(), 0u);
    const u32 pose = mDraw.getItem(mDraw.getItemCount() - 1)->mKey;
    body->interpolatePositions(mDraw, 0);
    const u32 interpolation = mDraw.getItem(mDraw.getItemCount() - 1)->mKey;
    EXPECT_EQ(pose >> 27, 1u);
    EXPECT_EQ((interpolation & 0x7FFFFFF) - (pose & 0x7FFFFFF), 1u);
    endFrame();
}

TEST_F(SoftBodyPassTest, MissingInputsRecordNothing) {
    uModel* target = makeTarget(nModelFixture::skinnedArm());
    ASSERT_NE(target, nullptr);
    uSimSoftBody* body = makeBody(nModelFixture::softStrip(ROWS), target);
    ASSERT_NE(body, nullptr);
    beginFrame();
    const u32 before = mDraw.getItemCount();
    for (u32 level : {1u, 5u}) {
        body->drawTargetPose(mDraw, level, uSimSoftBody::POSE_STEP);
        body->initPositions(mDraw, level);
        body->interpolatePositions(mDraw, level);
        body->integrate(mDraw, level);
    }
    EXPECT_EQ(mDraw.getItemCount(), before);
    EXPECT_EQ(body->mPassNo, 0u);
    endFrame();
}
