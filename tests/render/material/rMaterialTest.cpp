// The material resource: a generated file with one material of every class
// loaded through the resource manager, its textures, baked curve, flags and
// animation; the materials cloned, animated and bound on a headless context;
// and the refusal of damaged files.
#include <gtest/gtest.h>

#include <cstring>

#include "core/io/KxMemoryStream.h"
#include "render/material/DrawAnimation.h"
#include "render/material/rMaterial.h"
#include "render/support/DrawContextFixture.h"
#include "render/support/MaterialFiles.h"
#include "texture/TextureWriter.h"

namespace {

using nDraw::Material;

class MaterialFileTest : public DrawContextTest {
protected:
    void SetUp() override {
        DrawContextTest::SetUp();
        std::filesystem::create_directories(mDir.host("nativeDX11x64/tex"));
        std::filesystem::create_directories(mDir.host("nativeDX11x64/mat"));
        nTextureFixture::Rtex target;
        target.width = 8;
        target.height = 8;
        writeFile("nativeDX11x64/tex/target.rtex", nTextureFixture::writeRtex(target));
        prepareDraws(mDraw);
    }
    static bool loadImage(rMaterial& resource, std::vector<u8> image) {
        KxMemoryStream stream;
        stream.attach(image.data(), u32(image.size()), KxMemoryStream::READABLE);
        return resource.load(stream) && resource.postLoad();
    }
    std::vector<u8> sampleImage() const { return nShaderPackage::writeMaterialFile(nMaterialTest::sampleMaterialFile(*mpShader)); }
    rMaterial* loadSample() {
        writeFile("nativeDX11x64/mat/sample.mrl", sampleImage());
        return static_cast<rMaterial*>(mpManager->getResource(&rMaterial::DTI, "mat\\sample", sResource::OPTION_SYNC));
    }
};

template <class T>
void put(std::vector<u8>& image, size_t at, T value) {
    std::memcpy(image.data() + at, &value, sizeof(T));
}
template <class T>
T get(const std::vector<u8>& image, size_t at) {
    T value;
    std::memcpy(&value, image.data() + at, sizeof(T));
    return value;
}

TEST_F(MaterialFileTest, AGeneratedFileLoadsOneMaterialOfEveryClass) {
    rMaterial* resource = loadSample();
    ASSERT_NE(resource, nullptr);
    ASSERT_TRUE(resource->isLoaded());
    const std::vector<KxDTI*> classes = nMaterialTest::materialClasses();
    ASSERT_EQ(resource->getMaterialCount(), classes.size());
    EXPECT_EQ(resource->getTextureCount(), 2u);
    for (u32 i = 0; i < classes.size(); ++i) {
        Material* material = resource->getMaterial(i);
        ASSERT_NE(material, nullptr) << i;
        EXPECT_EQ(material->getDTI(), classes[i]);
        EXPECT_EQ(resource->findMaterial(("m" + std::to_string(i)).c_str()), material);
        EXPECT_EQ(material->getBlendState(), defaultOf(399).mpValue);
        EXPECT_EQ(material->getBaseColor().w, 1.0f);
        EXPECT_EQ(material->mRenderFlags >> 26 & 31, 12u);
        EXPECT_NE(material->mRenderFlags & Material::RF_FOG, 0u);
        EXPECT_EQ(material->mRenderFlags >> 9 & 7, 7u) << "alpha test off: comparison 7";
    }
    EXPECT_EQ(resource->findMaterial("no such material"), mpShader->getDefaultMaterial());
    EXPECT_EQ(resource->getMaterial(99), nullptr);
    // Textures: the resource's, the baked curve, and the package default.
    Material* first = resource->getMaterial(0);
    nDraw::Texture* target = first->getTexture(0x386);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->getWidth(), 8u);
    cResource* targetResource = resource->findTextureResource(target);
    ASSERT_NE(targetResource, nullptr);
    EXPECT_STREQ(targetResource->getPath(), nMaterialTest::kTargetPath);
    nDraw::Texture* baked = first->getTexture(0x390);
    ASSERT_NE(baked, nullptr);
    EXPECT_EQ(resource->findTextureResource(baked), nullptr);
    const std::vector<u8> bytes = readBack(baked->getHandle(), 0, 16, 1);
    ASSERT_EQ(bytes.size(), 16u);
    f32 values[4];
    std::memcpy(values, bytes.data(), 16);
    EXPECT_EQ((std::vector<f32>(values, values + 4)), (std::vector<f32>{0, 0.5f, 1.0f, 1.5f}));
    EXPECT_EQ(first->findParameter(3, 0x391)->getObject(), defaultOf(0x391).mpValue);
    EXPECT_EQ(first->getReferenceIdentity(0x300), mpShader->getIdentity(0x2A0));
    EXPECT_EQ(first->findParameter(2, 0x301)->getObject(), defaultOf(404).mpValue);
    mpManager->release(resource);
}

TEST_F(MaterialFileTest, LoadedMaterialsCloneAnimateBindAndDraw) {
    rMaterial* resource = loadSample();
    ASSERT_NE(resource, nullptr);
    // The animated first material: its clone plays the auto-play clip.
    Material* clone = resource->getMaterial(0)->clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getAnimation(0), 0);
    EXPECT_TRUE(clone->hasAnimatedConstants());
    clone->updateAnimation(6);
    clone->updateAnimation(0);
    EXPECT_NEAR(clone->getConstantData(0x222)[0], 0.6f, 1e-6f);
    EXPECT_EQ(clone->getTexture(0x386), resource->getMaterial(0)->getTexture(0x390)) << "swapped to the curve";
    EXPECT_EQ(clone->findParameter(2, 0x301)->getObject(), defaultOf(413).mpValue);
    EXPECT_NEAR(resource->getMaterial(0)->getConstantData(0x222)[0], 0.5f, 1e-6f) << "the loaded one is untouched";
    clone->release();
    // Every class binds with its pass count on a context without a scene.
    const std::vector<u32> passes = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3};
    for (u32 i = 0; i < resource->getMaterialCount(); ++i) {
        Material* copy = resource->getMaterial(i)->clone();
        copy->updateAnimation(0);
        EXPECT_EQ(copy->begin(&mDraw, 12), passes[i]) << copy->getDTI()->getName();
        EXPECT_EQ(mDraw.getState().mTechnique, copy->getTechniqueId());
        copy->release();
    }
    // The null material's record draws with the generated program.
    const f32 red[4] = {1, 0, 0, 1};
    mDraw.beginMaterial(resource->getMaterial(1));
    EXPECT_TRUE(drawQuad(mDraw, -1, 1, 1, -1, red));
    mDraw.endMaterial();
    EXPECT_EQ(mDraw.getItemCount(), 1u);
    mpManager->release(resource);
}

TEST_F(MaterialFileTest, RecordFlagsBecomeRenderFlags) {
    nShaderPackage::MaterialFile file = nMaterialTest::sampleMaterialFile(*mpShader);
    file.materials.resize(1);
    file.materials[0].word32 = 0x2D708005;
    file.materials[0].word28 = 0x40000000;  // fog clear, option bit 0
    rMaterial resource;
    ASSERT_TRUE(loadImage(resource, nShaderPackage::writeMaterialFile(file)));
    Material* material = resource.getMaterial(0);
    EXPECT_EQ(material->mRenderFlags, 0x36A02705u);
    EXPECT_EQ(material->mOptions, Material::OPT_EXTRA_PASS);
    EXPECT_EQ(material->mParameterWord & Material::PW_SCENE_17, 0u);
    EXPECT_EQ(material->getStencilRef(), 5);
}

// A curve's texels come from its baked values, one float a texel: a level
// chain that needs more bytes than the values hold bakes no texture.
TEST_F(MaterialFileTest, ACurveWhoseLevelsOutgrowItsValuesBakesNoTexture) {
    std::vector<u8> image = sampleImage();
    const size_t curve = get<u64>(image, 24) + 152 + 24;
    put<u32>(image, curve + 8, rMaterial::CURVE_MAX);
    put<u32>(image, curve + 12, 1);
    rMaterial whole;
    ASSERT_TRUE(loadImage(whole, image));
    EXPECT_NE(whole.getTableTexture(1), nullptr) << "512 texels of one level fit";
    put<u32>(image, curve + 12, 2);
    rMaterial chained;
    ASSERT_TRUE(loadImage(chained, image));
    EXPECT_EQ(chained.getTableTexture(1), nullptr) << "a second level of 256 texels does not";
}

TEST_F(MaterialFileTest, DamagedFilesAreRefusedBeforeAnythingIsBuilt) {
    const std::vector<u8> sample = sampleImage();
    const size_t textures = get<u64>(sample, 24);
    const size_t records = get<u64>(sample, 32);
    const size_t entries = get<u64>(sample, records + 56);
    const size_t animation = get<u64>(sample, records + 64);
    struct Case {
        const char* what;
        size_t at;
        u32 word;
    };
    const Case cases[] = {
        {"the magic", 0, 0x004C5257},
        {"the version", 4, 35},
        {"another package", 16, 0x12345678},
        {"a material count past the file", 8, 1000},
        {"a texture count past the file", 12, 0x10000},
        {"a texture table past the file", 24, 0x7FFFFFF0},
        {"a material table past the file", 32, 0x7FFFFFF0},
        {"a parameter block past the file", records + 12, 0x7FFFFFF0},
        {"parameter entries past the file", records + 56, 0x7FFFFFF0},
        {"more parameters than a material holds", records + 28, (1u << 29) | 600},
        {"more entries than the block holds", records + 28, (1u << 29) | 100},
        {"a parameter of kind 7", entries, 7},
        {"constant data past the block", entries + 8, 0x7FFFFFF0},
        {"a texture index past the table", entries + 24 + 8, 3},
        {"a curve of no texels", textures + 152 + 32, 0},
        {"a curve of 513 texels", textures + 152 + 32, 513},
        {"levels past the curve's chain", textures + 152 + 36, 4},
        {"an animation past the file", records + 64, 0x7FFFFFF0},
        {"a clip count past the block", animation, 100000},
        {"a track count past the block", animation + 16 + 4, 0xFFFFFFFC},
        {"render-flag bits 23-24 of 3", records + 32, 3u << 29},
        {"an unknown class", records, 0x1234567},
        {"an unknown blend state", records + 16, 0xFFFFF18F},
        {"an unknown parameter", entries + 16, 0xFFFFF222},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<u8> image = sample;
        put<u32>(image, c.at, c.word);
        rMaterial resource;
        EXPECT_FALSE(loadImage(resource, image));
        EXPECT_EQ(resource.getMaterial(0), nullptr) << "no half-built material";
    }
    // A path without its terminator, and one leaving the data roots.
    for (const char* path : {"", "..\\..\\outside"}) {
        SCOPED_TRACE(path);
        std::vector<u8> image = sample;
        if (*path == 0) {
            std::memset(image.data() + textures + 24, 'a', 128);
            rMaterial resource;
            EXPECT_FALSE(loadImage(resource, image));
            continue;
        }
        std::memset(image.data() + textures + 24, 0, 128);
        std::memcpy(image.data() + textures + 24, path, std::strlen(path));
        rMaterial resource;
        ASSERT_TRUE(loadImage(resource, image)) << "a texture the manager refuses is null";
        EXPECT_EQ(resource.getMaterial(0)->getTexture(0x386), nullptr);
    }
    rMaterial resource;
    EXPECT_EQ(resource.findMaterial("m0"), mpShader->getDefaultMaterial()) << "nothing loaded";
    EXPECT_TRUE(loadImage(resource, sample));
}

// Conversion rewrites offsets as pointers in place: a range that two
// records, clips or tables share would be read a second time as offsets.
// And a state named by another object's identity would be bound as a state.
TEST_F(MaterialFileTest, FilesThatConversionWouldMisreadAreRefused) {
    const std::vector<u8> sample = sampleImage();
    const size_t records = get<u64>(sample, 32);
    const size_t second = records + 72;
    const u64 entries = get<u64>(sample, records + 56);
    const u64 animation = get<u64>(sample, records + 64);
    const u64 clip = animation + get<u64>(sample, animation + 8);
    const u64 track = get<u64>(sample, clip + 24);
    const u32 parameter = get<u32>(sample, entries + 16);
    struct Case {
        const char* what;
        size_t at;
        u64 value;
        bool wide;
    };
    const Case cases[] = {
        {"two materials with one animation", second + 64, animation, true},
        {"two materials with one parameter block", second + 56, entries, true},
        {"two tracks at one offset", clip + 24 + 8, track, true},
        {"a clip's identities over its tracks", clip + 8, track, true},
        {"a parameter as the blend state", records + 16, parameter, false},
        {"the depth state as the rasterizer", records + 24, get<u32>(sample, records + 20), false},
        {"a parameter as a state parameter", entries + 5 * 24 + 8, parameter, false},
        {"a constant buffer as a default texture", entries + 3 * 24 + 16, parameter, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<u8> image = sample;
        if (c.wide) {
            put<u64>(image, c.at, c.value);
        } else {
            put<u32>(image, c.at, u32(c.value));
        }
        rMaterial resource;
        EXPECT_FALSE(loadImage(resource, image));
        EXPECT_EQ(resource.getMaterial(0), nullptr) << "no half-built material";
    }
}

TEST(MaterialCurveTest, CurvesBakeByTheirType) {
    struct Case {
        u32 type;
        f32 p;
        std::vector<f32> expected;
    };
    const Case cases[] = {{0, 0.25f, {0.5f, 0.5f, 0.5f, 0.5f}},
                          {1, 0, {0, 0.5f, 1.0f, 1.5f}},
                          {2, 2, {0, 0.125f, 0.5f, 1.125f}},
                          {4, 0, {2, 2 * 0.2373046875f, 2 * 0.03125f, 2 * 0.0009765625f}}};
    for (const Case& c : cases) {
        rMaterial::Curve curve{c.type, 14, 4, 1, 0.0f, 2.0f, c.p, {}};
        f32 out[4];
        ASSERT_TRUE(rMaterial::bakeCurve(curve, out));
        for (u32 i = 0; i < 4; ++i) EXPECT_NEAR(out[i], c.expected[i], 1e-6f) << c.type << " " << i;
    }
    rMaterial::Curve other{1, 7, 4, 1, 0.0f, 2.0f, 0, {}};
    f32 out[4] = {9, 9, 9, 9};
    ASSERT_TRUE(rMaterial::bakeCurve(other, out));
    EXPECT_EQ(out[3], 0.0f) << "other formats are not baked";
    for (rMaterial::Curve bad : {rMaterial::Curve{6, 14, 4, 1, 0, 1, 0, {}}, rMaterial::Curve{1, 14, 0, 1, 0, 1, 0, {}},
                                 rMaterial::Curve{1, 14, 513, 1, 0, 1, 0, {}}, rMaterial::Curve{1, 14, 4, 4, 0, 1, 0, {}}}) {
        EXPECT_FALSE(rMaterial::bakeCurve(bad, out));
    }
}

}  // namespace
