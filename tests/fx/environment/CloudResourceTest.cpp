// The cloud resource ("cld"): files from the cloud writer loaded, refused,
// saved back and loaded again.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fx/environment/rCloud.h"
#include "fx/support/EffectFileFixture.h"
#include "texture/CloudWriter.h"

namespace {

using CloudResourceTest = EffectFileTest;

std::vector<uint8_t> whiteTex() {
    nTextureFixture::Tex tex;
    tex.width = tex.height = 8;
    tex.faces.resize(1);
    tex.faces[0].push_back(nTextureFixture::makeLevel(8, 8, 1, 4));
    return nTextureFixture::writeTex(tex);
}

// A cloud whose every field differs from the defaults, puffs past the count included.
nTextureFixture::Cloud unusualCloud() {
    nTextureFixture::Cloud cloud;
    cloud.seed = 1234;
    cloud.is30Fps = 1;
    cloud.oriented = 1;
    cloud.mirrorFlags = 3;
    for (int i = 0; i < 16; ++i) {
        const float f = float(i + 1);
        nTextureFixture::CloudPuff puff;
        puff.position[0] = f, puff.position[1] = -f, puff.position[2] = 2 * f;
        puff.velocity[0] = 0.5f * f, puff.velocity[2] = -0.25f * f;
        puff.size = 10 * f;
        puff.startTime = uint16_t(100 * i);
        puff.texRect[0] = uint16_t(i), puff.texRect[1] = 2, puff.texRect[2] = 64, puff.texRect[3] = uint16_t(32 + i);
        puff.angle[1] = 15 * f;
        puff.rotationOrder = uint32_t(i % 6);
        puff.widthScale = 1.5f + f;
        cloud.puffs.push_back(puff);
    }
    cloud.puffNum = 5;
    cloud.positionSpread = 3, cloud.velocitySpread = 4, cloud.sizeSpread = 5;
    cloud.startTimeSpread = 77;
    cloud.spareVector[0] = 9, cloud.spareVector[2] = -9;
    cloud.fadeRate = 0.02f, cloud.spareValue = 6, cloud.growthRate = 0.5f;
    cloud.shownTime = 1800;
    cloud.shaderValue[0] = 1, cloud.shaderValue[1] = -2;
    cloud.sunScale[0] = 0.5f, cloud.sunScale[1] = 0.4f, cloud.sunScale[2] = 0.3f;
    cloud.color[0][1] = 7;
    cloud.color[1][3] = 9;
    return cloud;
}

TEST_F(CloudResourceTest, ADefaultCloudSavesItsLayoutAndEveryFieldComesBack) {
    rCloud original;
    EXPECT_EQ(original.getAttr(), 16u);
    EXPECT_STREQ(original.getExtension(), "cld");
    const std::vector<uint8_t> file = saved(original);
    EXPECT_EQ(file.size(), 1207u);
    EXPECT_EQ(file, nTextureFixture::writeCloud({})) << "the writer's defaults are the resource's";

    const std::vector<uint8_t> unusual = nTextureFixture::writeCloud(unusualCloud());
    rCloud other;
    ASSERT_TRUE(loadBytes(other, unusual));
    EXPECT_EQ(other.mSeed, 1234);
    EXPECT_EQ(other.mPuffNum, 5u);
    EXPECT_EQ(other.mMirrorFlags, 3u);
    EXPECT_EQ(other.mPosition[15].z, 32.0f) << "entries past the count are kept";
    EXPECT_EQ(other.mPosition[15].w, 0.0f);
    EXPECT_EQ(other.mStartTime[15], 1500u);
    EXPECT_EQ(other.mTexRect[15][3], 47u);
    EXPECT_EQ(other.mAngle[3].y, 60.0f);
    EXPECT_EQ(other.mRotationOrder[11], 5u);
    EXPECT_EQ(other.mWidthScale[0], 2.5f);
    EXPECT_EQ(other.mStartTimeSpread, 77u);
    EXPECT_EQ(other.mSpareVector.z, -9.0f);
    EXPECT_EQ(other.mSpareValue, 6.0f);
    EXPECT_EQ(other.mShownTime, 1800u);
    EXPECT_EQ(other.mSunScale[2], 0.3f);
    EXPECT_EQ(other.mColor[0].g, 7u);
    EXPECT_EQ(other.mColor[1].a, 9u);
    // Every field is saved, so equal bytes mean equal fields.
    EXPECT_EQ(saved(other), unusual);
    ASSERT_TRUE(loadBytes(other, file));
    EXPECT_EQ(saved(other), file);
    EXPECT_EQ(other.mpTexture, nullptr);
}

TEST_F(CloudResourceTest, WrongHeadersShortFilesAndCountsPastTheTablesAreRefusedAndKeepTheFields) {
    const std::vector<uint8_t> whole = nTextureFixture::writeCloud(unusualCloud());
    auto with = [](auto change) {
        nTextureFixture::Cloud cloud = unusualCloud();
        change(cloud);
        return nTextureFixture::writeCloud(cloud);
    };
    const std::vector<uint8_t> cases[] = {
        with([](auto& c) { c.version = 1; }),
        with([](auto& c) { c.version = 3; }),
        with([](auto& c) { c.magic = 0x434C5544; }),  // "DULC"
        with([](auto& c) { c.puffNum = 17; }),
        with([](auto& c) { c.puffNum = 255; }),
        {whole.begin(), whole.begin() + 6},
        {whole.begin(), whole.begin() + 600},
        {whole.begin(), whole.begin() + 1206},  // the path's NUL missing
    };
    for (const std::vector<uint8_t>& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        rCloud cloud;
        cloud.mShownTime = 5;
        EXPECT_FALSE(loadBytes(cloud, bytes));
        EXPECT_EQ(cloud.mShownTime, 5u);
        EXPECT_EQ(cloud.mPuffNum, 0u);
        EXPECT_EQ(cloud.mPosition[0].x, 0.0f);
    }
    rCloud sixteen;
    EXPECT_TRUE(loadBytes(sixteen, with([](auto& c) { c.puffNum = 16; })));
    EXPECT_EQ(sixteen.mPuffNum, 16u);
}

TEST_F(CloudResourceTest, TheTextureComesFromTheManagerAndALongPathEndsTheFile) {
    writeData("cloud\\c1.tex", whiteTex());
    nTextureFixture::Cloud textured;
    textured.texture = "cloud\\c1";
    rCloud cloud;
    ASSERT_TRUE(loadBytes(cloud, nTextureFixture::writeCloud(textured)));
    ASSERT_NE(cloud.mpTexture, nullptr);
    EXPECT_STREQ(cloud.mpTexture->getPath(), "cloud\\c1");
    const std::vector<uint8_t> file = saved(cloud);
    EXPECT_EQ(file.size(), 1215u);
    EXPECT_EQ(file, nTextureFixture::writeCloud(textured));

    cResource* held = cloud.mpTexture;
    mpManager->addRef(held);
    nTextureFixture::Cloud refused = textured;
    refused.version = 3;
    EXPECT_FALSE(loadBytes(cloud, nTextureFixture::writeCloud(refused)));
    EXPECT_EQ(cloud.mpTexture, nullptr) << "dropped before the header is read";
    EXPECT_EQ(held->getRefCount(), 1);
    mpManager->release(held);

    // The path is the last field: a long one is cut, nothing after it to lose.
    // (The manager's paths hold fewer characters, so no texture answers.)
    nTextureFixture::Cloud longPath = unusualCloud();
    longPath.texture = std::string(300, 'a');
    ASSERT_TRUE(loadBytes(cloud, nTextureFixture::writeCloud(longPath)));
    EXPECT_EQ(cloud.mpTexture, nullptr);
    EXPECT_EQ(cloud.mColor[1].a, 9u);
    EXPECT_EQ(cloud.mShownTime, 1800u);

    // Paths out of the data roots are the manager's to refuse.
    textured.texture = "..\\..\\etc\\passwd";
    ASSERT_TRUE(loadBytes(cloud, nTextureFixture::writeCloud(textured)));
    EXPECT_EQ(cloud.mpTexture, nullptr);
}

}  // namespace
