// The sky's resources ("sky", "stc"): files from the sky writer loaded,
// refused, saved back and loaded again.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fx/environment/rSky.h"
#include "fx/environment/rStarCatalog.h"
#include "fx/support/EffectFileFixture.h"
#include "texture/SkyWriter.h"

namespace {

using SkyResourceTest = EffectFileTest;

TEST_F(SkyResourceTest, ADefaultSkySavesItsLayoutAndLoadsBackEveryField) {
    rSky original;
    const std::vector<uint8_t> file = saved(original);
    // 116 bytes of fields, an empty path, 120 bytes, an empty path.
    EXPECT_EQ(file.size(), 238u);
    EXPECT_EQ(file, nTextureFixture::writeSky({})) << "the writer's defaults are the sky's";

    nTextureFixture::Sky changed;
    changed.sunColor[1] = 3.5f;
    changed.sunLongitude = 90;
    changed.place[2] = 6000.0f;
    changed.starrySkyColor[3][2] = 0.25f;
    changed.earthshine = 0.5f;
    rSky other;
    ASSERT_TRUE(loadBytes(other, nTextureFixture::writeSky(changed)));
    EXPECT_EQ(other.mSunColor.y, 3.5f);
    EXPECT_EQ(other.mSunLongitude, 90u);
    EXPECT_EQ(other.mEarthRadius, 6000.0f);
    EXPECT_EQ(other.mStarrySkyColor[3].z, 0.25f);
    EXPECT_EQ(other.mEarthshine, 0.5f);
    // Every field is saved, so equal bytes mean equal fields.
    ASSERT_TRUE(loadBytes(other, file));
    EXPECT_EQ(saved(other), file);
    EXPECT_EQ(other.mSunColor.y, original.mSunColor.y);
    EXPECT_EQ(other.mEarthshine, original.mEarthshine);
    EXPECT_EQ(other.mpSunTexture, nullptr);
    EXPECT_EQ(other.mpMoonTexture, nullptr);
}

TEST_F(SkyResourceTest, WrongHeadersAndShortFilesAreRefusedAndKeepTheFields) {
    nTextureFixture::Sky five, seven, zeroMagic;
    five.version = 5;
    seven.version = 7;
    zeroMagic.magic = 0x00594B53;  // "SKY" and a zero byte
    nTextureFixture::Sky far;
    far.sunLongitude = 45;
    const std::vector<uint8_t> whole = nTextureFixture::writeSky(far);
    const std::vector<uint8_t> cases[] = {
        nTextureFixture::writeSky(five),
        nTextureFixture::writeSky(seven),
        nTextureFixture::writeSky(zeroMagic),
        {whole.begin(), whole.begin() + 6},
        {whole.begin(), whole.begin() + 116},  // the sun path's NUL missing
        {whole.begin(), whole.begin() + 200},
        {whole.begin(), whole.end() - 1},  // the moon path's NUL missing
    };
    for (const std::vector<uint8_t>& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        rSky sky;
        sky.mLatitude = -10.0f;
        EXPECT_FALSE(loadBytes(sky, bytes));
        EXPECT_EQ(sky.mLatitude, -10.0f);
        EXPECT_EQ(sky.mSunLongitude, 0u);
    }
}

TEST_F(SkyResourceTest, TexturesComeFromTheManagerAndASecondLoadDropsTheEarlierOnes) {
    nTextureFixture::Sky textured;
    textured.sunTexture = "tex\\white";
    textured.moonTexture = "tex\\white";
    rSky sky;
    ASSERT_TRUE(loadBytes(sky, nTextureFixture::writeSky(textured)));
    ASSERT_NE(sky.mpSunTexture, nullptr);
    EXPECT_EQ(sky.mpMoonTexture, sky.mpSunTexture);
    EXPECT_EQ(sky.mpSunTexture->getRefCount(), 2);
    EXPECT_STREQ(sky.mpSunTexture->getPath(), "tex\\white");
    EXPECT_EQ(saved(sky), nTextureFixture::writeSky(textured)) << "the paths are written back";

    cResource* held = sky.mpSunTexture;
    mpManager->addRef(held);
    ASSERT_TRUE(loadBytes(sky, nTextureFixture::writeSky({})));
    EXPECT_EQ(sky.mpSunTexture, nullptr);
    EXPECT_EQ(held->getRefCount(), 1) << "both earlier references dropped";

    ASSERT_TRUE(loadBytes(sky, nTextureFixture::writeSky(textured)));
    nTextureFixture::Sky refused = textured;
    refused.version = 7;
    EXPECT_FALSE(loadBytes(sky, nTextureFixture::writeSky(refused)));
    EXPECT_EQ(sky.mpSunTexture, nullptr) << "dropped before the header is read";
    EXPECT_EQ(held->getRefCount(), 1);

    // Paths out of the data roots are the manager's to refuse.
    nTextureFixture::Sky escaping;
    escaping.sunTexture = "..\\..\\etc\\passwd";
    ASSERT_TRUE(loadBytes(sky, nTextureFixture::writeSky(escaping)));
    EXPECT_EQ(sky.mpSunTexture, nullptr);
    mpManager->release(held);
}

TEST_F(SkyResourceTest, RayleighInverseScalesByTheFourthPowerOfTheWaveLength) {
    rSky sky;
    const KxVector4 inverse = sky.getRayleighInverse();
    const f32 blue = 0.01f / 0.00093280536f;
    EXPECT_NEAR(inverse.z, blue, 1e-3f);
    EXPECT_NEAR(inverse.x, blue * std::pow(650.0f / 475.0f, 4.0f), 1e-2f);
    EXPECT_NEAR(inverse.y, blue * std::pow(570.0f / 475.0f, 4.0f), 1e-2f);
    EXPECT_EQ(inverse.w, 0.0f);
}

TEST_F(SkyResourceTest, CatalogsLoadTheirRecordsAndRefuseCountsPastTheFile) {
    const std::vector<nTextureFixture::Star> two = {{0.5f, -0.25f, 5800.0f, 2.0f}, {1.0f, 0.75f, 12000.0f, 0.5f}};
    const std::vector<uint8_t> file = nTextureFixture::writeStarCatalog(two);
    rStarCatalog catalog;
    ASSERT_TRUE(loadBytes(catalog, file));
    ASSERT_EQ(catalog.getStarNum(), 2u);
    EXPECT_EQ(catalog.getStar(1)->mDeclination, 0.75f);
    EXPECT_EQ(catalog.getStar(1)->mTemperature, 12000.0f);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(catalog.getStar(0)) % 16, 0u);
    EXPECT_EQ(catalog.getStar(2), nullptr) << "no star past the catalog's end";
    EXPECT_EQ(saved(catalog), file);

    ASSERT_TRUE(loadBytes(catalog, nTextureFixture::writeStarCatalog({})));
    EXPECT_EQ(catalog.getStarNum(), 0u);
    EXPECT_EQ(saved(catalog).size(), 12u);

    auto withCount = [&](u32 count) {
        std::vector<uint8_t> bytes = file;
        std::memcpy(bytes.data() + 8, &count, 4);
        return bytes;
    };
    const std::vector<uint8_t> refused[] = {
        nTextureFixture::writeStarCatalog(two, 1),
        {file.begin(), file.begin() + 8},
        {file.begin(), file.end() - 1},
        withCount(3),
        withCount(0x10000000),  // 16 x N wraps to 0 in 32 bits
        withCount(0xFFFFFFFF),
    };
    for (const std::vector<uint8_t>& bytes : refused) {
        SCOPED_TRACE(bytes.size());
        ASSERT_TRUE(loadBytes(catalog, file));
        EXPECT_FALSE(loadBytes(catalog, bytes));
        EXPECT_EQ(catalog.getStarNum(), 0u) << "the earlier stars are gone";
        EXPECT_EQ(saved(catalog).size(), 12u);
    }
}

}  // namespace
