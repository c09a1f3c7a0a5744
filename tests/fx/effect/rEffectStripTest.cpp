// The effect strip: bodies checked at load, and the evaluation routines
// plain, on no model, skinned on the model fixture's arm and riding rigidly
// on one of its joints.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "fx/effect/rEffectStrip.h"
#include "fx/support/EffectFileFixture.h"
#include "model_fixture/ModelWriter.h"

namespace {

using nEffectFixture::StripPart;
using nEffectFixture::StripVertex;

KxMatrix44 matrixOf(const nModelFixture::Matrix& values) {
    KxMatrix44 m;
    std::memcpy(m.m, values.data(), sizeof m.m);
    return m;
}
KxMatrix44 moved(f32 x, f32 y, f32 z) { return matrixOf(nModelFixture::translation(x, y, z)); }

// The arm of the model fixture (joint numbers 10, 20, 30 at indices 0-2),
// posed by the test, with `jointNum` of its joints.
class ArmModel : public cEffectStripModel {
public:
    explicit ArmModel(u32 jointNum) : mJointNum(jointNum) {
        const nModelFixture::Model arm = nModelFixture::arm();
        for (u32 i = 0; i < 3; ++i) {
            mNumbers[i] = arm.joints[i].no;
            mInverse[i] = matrixOf(arm.joints[i].inverse);
            mWorld[i] = matrixOf(arm.joints[i].local);
        }
    }
    u32 getJointNum() const override { return mJointNum; }
    const KxMatrix44& getJointWorld(u32 index) const override { return mWorld[index]; }
    const KxMatrix44& getInverseBind(u32 index) const override { return mInverse[index]; }
    u32 remapJoint(u32 number) const override {
        for (u32 i = 0; i < mJointNum; ++i)
            if (mNumbers[i] == number) return i;
        return 255;
    }
    KxVector3 getQuantOrigin() const override { return {0.5f, 0.0f, 0.0f, 0.0f}; }
    f32 getQuantExtent() const override { return 2.0f; }
    const KxMatrix44& getAttachMatrix(u32 effectJoint) const override {
        const u32 index = remapJoint(effectJoint);
        return index < mJointNum ? mWorld[index] : mOwn;
    }

    u32 mJointNum;
    u8 mNumbers[3];
    KxMatrix44 mInverse[3];
    KxMatrix44 mWorld[3];
    KxMatrix44 mOwn = moved(0, 0, 100);
};

StripVertex vertex(f32 x, f32 y, f32 z, u8 main = 20, u8 second = 30, u8 weight = 0) {
    StripVertex v;
    v.pos[0] = x, v.pos[1] = y, v.pos[2] = z;
    v.joints[0] = main;
    v.joints[1] = second;
    v.weights[0] = weight;
    return v;
}

void expectNear(const KxVector4& got, f32 x, f32 y, f32 z) {
    EXPECT_NEAR(got.x, x, 1e-5f);
    EXPECT_NEAR(got.y, y, 1e-5f);
    EXPECT_NEAR(got.z, z, 1e-5f);
    EXPECT_EQ(got.w, 0.0f);
}

using EffectStripTest = EffectFileTest;

TEST_F(EffectStripTest, VerticesFollowTheArmSkinnedOrRigidly) {
    StripPart part;
    part.vertices = {vertex(1.5f, 0.5f, 0.0f), vertex(1.5f, 0.5f, 0.0f, 20, 30, 51)};
    rEffectStrip strip;
    ASSERT_TRUE(loadBytes(strip, nEffectFixture::writeStrip({part}, 3)));
    ArmModel arm(3);
    arm.mWorld[1] = moved(3, 4, 5);
    arm.mWorld[2] = moved(-1, 0, 0);
    const KxVector4 scale{2.0f, 1.0f, 1.0f, 0.0f};
    const KxVector4 offset{0.0f, 0.0f, 1.0f, 0.0f};
    KxVector4 pos, normal;

    // Skinned: (v - origin) / extent = (0.5, 0.25, 0), through joint 20's
    // inverse bind (-1 in x) and world matrix, then x scaled after skinning.
    ASSERT_TRUE(strip.vertexPoint(&pos, &normal, 0, 0, scale, &arm, 20, offset));
    expectNear(pos, (-0.5f + 3) * 2, 0.25f + 4, 5);
    expectNear(normal, 0, 1, 0);
    // A fifth of the weight on joint 30 (inverse -2, world -1).
    ASSERT_TRUE(strip.vertexPoint(&pos, 0, 1, scale, &arm, 20));
    const f32 w = 51.0f / 255.0f;
    expectNear(pos, ((1 - w) * 2.5f + w * (0.5f - 2 - 1)) * 2, (1 - w) * 4.25f + w * 0.25f, (1 - w) * 5);

    // Fewer model joints than the strip's: the whole strip rides on the
    // attachment joint, scale and offset first.
    ArmModel shortArm(2);
    shortArm.mWorld[1] = moved(3, 4, 5);
    ASSERT_TRUE(strip.vertexPoint(&pos, &normal, 0, 0, scale, &shortArm, 20, offset));
    expectNear(pos, 1.5f * 2 + 3, 0.5f + 4, 1 + 5);
    // A joint the model lacks: its own matrix, and no offset for positions only.
    ASSERT_TRUE(strip.vertexPoint(&pos, 0, 0, scale, &shortArm, 30));
    expectNear(pos, 3, 0.5f, 100);

    // No model: the offset only where the routine takes one; plain never.
    EXPECT_FALSE(strip.vertexPoint(&pos, &normal, 0, 0, scale, nullptr, 20, offset));
    expectNear(pos, 3, 0.5f, 1);
    EXPECT_FALSE(strip.vertexPoint(&pos, 0, 0, scale, nullptr, 20));
    expectNear(pos, 3, 0.5f, 0);
    strip.vertexPoint(&pos, &normal, 0, 0, scale);
    expectNear(pos, 3, 0.5f, 0);

    // A strip built for no joints never skins.
    ASSERT_TRUE(loadBytes(strip, nEffectFixture::writeStrip({part}, 0)));
    ASSERT_TRUE(strip.vertexPoint(&pos, 0, 0, scale, &arm, 20));
    expectNear(pos, 3 + 3, 0.5f + 4, 5);
}

TEST_F(EffectStripTest, InterpolatingRoutines) {
    StripPart part;
    for (int i = 0; i < 4; ++i) part.vertices.push_back(vertex(f32(i), f32(i * i), 0.0f));
    part.vertices[1].normal[1] = -1.0f;
    part.triangles.push_back({0, 2, 3});
    rEffectStrip strip;
    ASSERT_TRUE(loadBytes(strip, nEffectFixture::writeStrip({StripPart{}, part}, 0)));
    const KxVector4 one{1.0f, 1.0f, 1.0f, 0.0f};
    KxVector4 pos, normal;
    const u32 pair[2] = {0, 2};
    strip.linearPoint(&pos, &normal, 1, pair, 0.25f, one);
    expectNear(pos, 0.5f, 1.0f, 0.0f);
    expectNear(normal, 0, 1, 0);
    const u32 opposed[2] = {0, 1};
    // A degenerate normal is returned unnormalised.
    strip.linearPoint(&pos, &normal, 1, opposed, 0.5f, one);
    expectNear(normal, 0, 0, 0);
    const u32 run[4] = {0, 1, 2, 3};
    // y = x^2 through four points: the cubic is exact.
    strip.cubicPoint(&pos, &normal, 1, run, 1, 0.5f, one);
    expectNear(pos, 1.5f, 2.25f, 0.0f);
    const u32 three[3] = {0, 1, 2};
    strip.hermitePoint(&pos, &normal, 1, three, 0.5f, one);
    // h00 = h01 = 0.5, h10 = 0.125, h11 = -0.125 at t = 0.5.
    expectNear(pos, 0.5f, 0.125f + 0.5f - 0.125f * 3, 0.0f);
    const f32 weights[3] = {0.5f, 0.25f, 0.25f};
    strip.trianglePoint(&pos, &normal, 1, 0, weights, one);
    expectNear(pos, 0.5f + 0.75f, 1.0f + 2.25f, 0.0f);
    KxVector4 all[4];
    ArmModel arm(3);
    EXPECT_TRUE(strip.gatherPart(all, 1, KxVector4{2, 2, 2, 0}, &arm, 10));
    expectNear(all[3], 6, 18, 0);
    EXPECT_EQ(strip.getPartVertexNum(1), 4u);
    EXPECT_EQ(strip.getPartTriangleNum(1), 1u);
    EXPECT_EQ(strip.getPartVertexNum(2), 0u);
}

TEST_F(EffectStripTest, MalformedBodiesAreRefusedAndTheStripKept) {
    StripPart part;
    part.vertices = {vertex(0, 0, 0), vertex(1, 0, 0), vertex(0, 1, 0)};
    part.triangles.push_back({0, 1, 2});
    const std::vector<uint8_t> good = nEffectFixture::writeStrip({part}, 2);
    rEffectStrip strip;
    ASSERT_TRUE(loadBytes(strip, good));
    KxPropertyList properties;
    strip.buildPropertyList(properties);
    EXPECT_EQ(properties.findByName("mTotalVertexNum")->getU32(), 3u);
    EXPECT_EQ(properties.findByName("mTotalIndexNum")->getU32(), 3u);
    EXPECT_EQ(properties.findByName("mJointNum")->getU32(), 2u);
    EXPECT_EQ(saved(strip), good);

    const auto patched = [&](size_t at, u32 value) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    const u32 partAt = 32 + 4;
    const std::vector<std::vector<uint8_t>> bad = {
        patched(8, 0),                                  // body size 0
        patched(8, u32(good.size() - 32 + 1)),          // past the stream
        patched(16, 0x40000000),                        // a part table past the body
        patched(32, u32(good.size() - 32 - 4)),         // a part past the body
        patched(partAt, 4),                             // a vertex count past the body
        patched(partAt + 4, 2),                         // a triangle count past the body
        patched(partAt + 8 + 3 * 32 + 2, 3),            // a triangle index past the part's vertices
        patched(4, 0x20080913),                         // version
        std::vector<uint8_t>(good.begin(), good.begin() + 20),
    };
    for (size_t i = 0; i < bad.size(); ++i) {
        EXPECT_FALSE(loadBytes(strip, bad[i])) << i;
        EXPECT_EQ(strip.mPartsNum, 1u) << i;
        EXPECT_EQ(strip.getPartTriangleNum(0), 1u) << i;
    }
    strip.unload();
    EXPECT_EQ(strip.mpData, nullptr);
    EXPECT_EQ(strip.mJointNum, 0u);
}

}  // namespace
