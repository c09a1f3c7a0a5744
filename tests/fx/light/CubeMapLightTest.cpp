// The cube-map lights: their class bits, the coefficients a cube texture
// gives them, and how each shape fades its harmonics at an object's sphere.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/resource/sResource.h"
#include "core/io/KxMemoryStream.h"
#include "core/property/KxPropertyList.h"
#include "fx/effect/rEffectList.h"
#include "fx/light/uCubeMapLights.h"
#include "fx/support/SceneLookupFixture.h"
#include "render/texture/rTexture.h"
#include "texture/TextureWriter.h"

namespace {

KxSphere at(f32 x, f32 y, f32 z, f32 r) { return {{x, y, z}, r}; }

class CubeMapLightTest : public SceneLookupTest {
protected:
    void SetUp() override {
        SceneLookupTest::SetUp();
        float coefficients[27] = {};
        for (int i = 0; i < 27; ++i) coefficients[i] = 1.0f + float(i);
        nTextureFixture::Tex tex;
        tex.kind = 6;
        tex.version = nTextureFixture::kVersionSrgb;
        tex.width = tex.height = 4;
        tex.faces.assign(6, {nTextureFixture::makeLevel(4, 4, 1, 4)});
        tex.cubeData = nTextureFixture::shCubeData(coefficients);
        std::vector<uint8_t> bytes = nTextureFixture::writeTex(tex);
        KxMemoryStream stream;
        stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
        mpCube = kxNew<rTexture>();
        ASSERT_TRUE(mpCube->load(stream));
    }
    void TearDown() override {
        mUnits.clear();
        mpManager->release(mpCube);
        SceneLookupTest::TearDown();
    }
    // The light with the cube set, white, updated.
    template <class T>
    T* lit() {
        T* light = add<T>();
        light->setCubeMap(mpCube);
        light->update();
        return light;
    }
    // Record float 0 (red coefficient 0, 1 from the texture) at a sphere; -1
    // when the light gives nothing.
    f32 strength(uCubeMapLight* light, const KxSphere& sphere) {
        f32 record[36] = {};
        return light->computeSH(mDraw, sphere, record) ? record[0] : -1.0f;
    }
    rTexture* mpCube = nullptr;
};

TEST_F(CubeMapLightTest, EachClassIsApproximateWithoutKeysAndOnlyTheShapesAreLocal) {
    const struct {
        const char* name;
        bool local;
    } cases[] = {{"uCubeMapLight", false}, {"uPointCubeMapLight", true},
                 {"uCapsuleCubeMapLight", true}, {"uCuboidCubeMapLight", true}};
    for (const auto& c : cases) {
        KxDTI* record = uLight::DTI.findByName(c.name);
        ASSERT_NE(record, nullptr) << c.name;
        uLight* light = dynamic_cast<uLight*>(record->newInstance());
        ASSERT_NE(dynamic_cast<uCubeMapLight*>(light), nullptr) << c.name;
        EXPECT_EQ(light->getAttr() & 0xFF, 0x02u) << c.name;
        EXPECT_EQ(light->getType(), 0u) << c.name;
        EXPECT_EQ(light->isLocal(), c.local) << c.name;
        const u32 half = light->getHalf();
        light->move();
        light->update();
        EXPECT_EQ(light->getHalf(), half) << c.name << " never flips";
        EXPECT_EQ(light->mKeyA | light->mKeyB, 0u) << c.name;
        kxDelete(light);
    }
}

TEST_F(CubeMapLightTest, TheTextureFillsTheFactorsAndTheColourScalesThem) {
    uCubeMapLight* light = add<uCubeMapLight>();
    light->mColor = {2.0f, 0.5f, 1.0f, 0.0f};
    EXPECT_EQ(strength(light, at(0, 0, 0, 1)), -1.0f) << "no texture, nothing, whatever the colour";
    light->FactorR[2].w = 7.0f;
    light->setCubeMap(mpCube);
    EXPECT_EQ(light->getCubeMap(), mpCube);
    EXPECT_EQ(mpCube->getRefCount(), 2);
    EXPECT_FLOAT_EQ(light->FactorR[0].x, 1.0f);
    EXPECT_FLOAT_EQ(light->FactorR[2].x, 9.0f);
    EXPECT_FLOAT_EQ(light->FactorR[2].w, 7.0f) << "floats 9-11 keep their values";
    EXPECT_FLOAT_EQ(light->FactorG[0].x, 10.0f);
    EXPECT_FLOAT_EQ(light->FactorB[2].x, 27.0f);
    f32 record[36] = {};
    ASSERT_TRUE(light->computeSH(mDraw, at(0, 0, 0, 1), record));
    EXPECT_FLOAT_EQ(record[0], 2.0f);
    EXPECT_FLOAT_EQ(record[11], 14.0f);
    EXPECT_FLOAT_EQ(record[12], 5.0f);
    EXPECT_FLOAT_EQ(record[32], 27.0f);

    light->FactorR[0].x = 42.0f;
    light->setCubeMap(mpCube);
    EXPECT_FLOAT_EQ(light->FactorR[0].x, 42.0f) << "the texture already held keeps the edits";
    // A resource that is not a texture gives no coefficients: the old ones go.
    rEffectList* notTexture = kxNew<rEffectList>();
    light->setCubeMap(notTexture);
    EXPECT_EQ(mpCube->getRefCount(), 1);
    for (const KxVector4* row : {light->FactorR, light->FactorG, light->FactorB}) {
        for (u32 k = 0; k < 3; ++k) EXPECT_EQ(row[k].x + row[k].y + row[k].z + row[k].w, 0.0f) << k;
    }
    EXPECT_EQ(strength(light, at(0, 0, 0, 1)), 0.0f);
    light->setCubeMap(nullptr);
    mpManager->release(notTexture);
    EXPECT_EQ(strength(light, at(0, 0, 0, 1)), -1.0f);
}

TEST_F(CubeMapLightTest, PointAndCapsuleFadeFromStartToEnd) {
    uPointCubeMapLight* point = lit<uPointCubeMapLight>();
    uCapsuleCubeMapLight* capsule = add<uCapsuleCubeMapLight>();
    capsule->mPosA = {0, 0, 0, 0};
    capsule->mPosB = {0, 1000, 0, 0};
    capsule->setCubeMap(mpCube);
    capsule->update();
    const struct {
        KxSphere object;
        f32 point, capsule;
    } cases[] = {
        {at(110, 0, 0, 10), 1.0f, 1.0f},
        {at(1560, 0, 0, 10), 0.5f, 0.5f},
        {at(3010, 0, 0, 10), 0.0f, 0.0f},
        {at(3100, 0, 0, 10), -1.0f, -1.0f},
        {at(1560, 1000, 0, 10), 0.39897f, 0.5f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(strength(point, c.object), c.point, 1e-4f) << c.object.pos.x << " " << c.object.pos.y;
        EXPECT_NEAR(strength(capsule, c.object), c.capsule, 1e-4f) << c.object.pos.x << " " << c.object.pos.y;
    }
    EXPECT_FLOAT_EQ(point->getLightSphere().r, 3000.0f);
    point->mStart = point->mEnd = 500.0f;
    EXPECT_FLOAT_EQ(strength(point, at(500, 0, 0, 0)), 1.0f) << "an end at the start is a step";
    EXPECT_FLOAT_EQ(strength(point, at(501, 0, 0, 0)), -1.0f);
}

TEST_F(CubeMapLightTest, CuboidFadesAcrossItsBox) {
    uCuboidCubeMapLight* box = lit<uCuboidCubeMapLight>();
    const struct {
        KxSphere object;
        f32 a;
    } cases[] = {
        {at(0, 0, 0, 100), 1.0f},    {at(450, 0, 0, 100), 0.5f}, {at(0, 0, -500, 0), 0.0f},
        {at(0, 600, 0, 0), 0.0f},    {at(-400, 400, 0, 0), 1.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(strength(box, c.object), c.a, 1e-4f) << c.object.pos.x << " " << c.object.pos.y << " "
                                                         << c.object.pos.z;
    }
    EXPECT_NEAR(box->getLightSphere().r, std::sqrt(3.0f) * 500.0f, 1e-2f);
    EXPECT_FLOAT_EQ(box->getInverseBoxMatrix().m[0][0], 1.0f / 500.0f);

    box->mFade.mDecayStart = {1.0f, 1.0f, 1.0f, 0.0f};
    box->update();
    EXPECT_FLOAT_EQ(strength(box, at(499, 0, 0, 0)), 1.0f) << "a fade starting at the face is a step";
    EXPECT_FLOAT_EQ(strength(box, at(501, 0, 0, 0)), 0.0f);
    EXPECT_TRUE(std::isfinite(box->mFade.mDecayFactor.x));
}

TEST_F(CubeMapLightTest, AdjustCenterMakesTheBoxSymmetricWithoutMovingIt) {
    const struct {
        KxVector3 angle;
        KxVector3 up;  // the box's y axis in the world
    } cases[] = {{{0, 0, 0, 0}, {0, 1, 0, 0}}, {{1.5707964f, 0, 0, 0}, {0, 0, 1, 0}}};
    for (const auto& c : cases) {
        uCuboidCubeMapLight* box = lit<uCuboidCubeMapLight>();
        box->setAngle(c.angle);
        box->mFade.mCenter = {10, 20, 30, 0};
        box->mFade.mTopFace = 600.0f;
        box->mFade.mBottomFace = 400.0f;
        box->update();
        const f32 before = strength(box, at(10 + 540 * c.up.x, 20 + 540 * c.up.y, 30 + 540 * c.up.z, 0));
        box->adjustCenter();
        EXPECT_NEAR(box->mFade.mCenter.x, 10 + 100 * c.up.x, 1e-3f);
        EXPECT_NEAR(box->mFade.mCenter.y, 20 + 100 * c.up.y, 1e-3f);
        EXPECT_NEAR(box->mFade.mCenter.z, 30 + 100 * c.up.z, 1e-3f);
        EXPECT_FLOAT_EQ(box->mFade.mTopFace, 500.0f);
        EXPECT_FLOAT_EQ(box->mFade.mBottomFace, 500.0f);
        box->update();
        EXPECT_NEAR(strength(box, at(10 + 540 * c.up.x, 20 + 540 * c.up.y, 30 + 540 * c.up.z, 0)), before, 1e-4f);
        EXPECT_NEAR(before, 0.6f, 1e-4f) << "540 up is 0.88 of the half height from the centre";
    }
}

TEST_F(CubeMapLightTest, TheBoxEditsThroughItsPropertiesAndTheAngleIsNotSaved) {
    uCuboidCubeMapLight* box = lit<uCuboidCubeMapLight>();
    KxPropertyList list;
    box->buildPropertyList(list);
    for (const char* name : {"mpCubeMap", "FactorR", "FactorG", "FactorB", "mCenter", "mQuat", "mTopFace",
                             "mRightFace", "mDecayStart"}) {
        EXPECT_NE(list.findByName(name), nullptr) << name;
    }
    KxProperty* angle = list.findByName("mAngle");
    ASSERT_NE(angle, nullptr);
    EXPECT_NE(angle->mAttr & KX_PROP_TRANSIENT, 0u);
    box->mFade.mLeftFace = 700.0f;
    box->mFade.mRightFace = 300.0f;
    KxProperty* adjust = list.findByName("Adjust center");
    ASSERT_NE(adjust, nullptr);
    adjust->fireEvent();
    EXPECT_NEAR(box->mFade.mCenter.x, -200.0f, 1e-3f);
    EXPECT_FLOAT_EQ(box->mFade.mLeftFace, 500.0f);
}

}  // namespace
