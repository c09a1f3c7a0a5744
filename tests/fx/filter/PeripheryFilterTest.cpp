// The depth of field's sprite grid and block, the noise scrolling, the
// haze block and variants, the settings-only fog filters through the
// object serialiser, the chromatic aberration's pyramid viewports, the
// placement of the tangent blur and the edge anti-aliasing, and generated
// frames drawn through the lens filters and the edge anti-aliasing on the
// headless device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "app/resource/sResource.h"
#include "core/io/KxMemoryStream.h"
#include "core/property/KxPropertyList.h"
#include "core/serial/KxObjectSerializer.h"
#include "fx/filter/uChromaticAberrationFilter.h"
#include "fx/filter/uColorFogFilter.h"
#include "fx/filter/uDOFFilter.h"
#include "fx/filter/uEdgeAntiAliasingFilter.h"
#include "fx/filter/uFishEyeFilter.h"
#include "fx/filter/uHazeFilter.h"
#include "fx/filter/uNoiseFogFilter.h"
#include "fx/filter/uTangentBlurFilter.h"
#include "fx/support/FilterFrameFixture.h"
#include "render/camera/sCamera.h"
#include "render/camera/uFreeCamera.h"
#include "render/objects/DrawTexture.h"
#include "render/scene/sScene.h"
#include "render/texture/rTexture.h"
#include "texture/TextureWriter.h"

namespace {

TEST(DofSpriteTest, GridViewportsAndTheRampLimit) {
    struct Case {
        u32 width, height, points, rows;
        cDraw::Rect viewports[4];
    };
    const Case cases[] = {
        {1920, 1080, 960, 540, {{0, 0, 960, 540}, {960, 0, 1920, 540}, {0, 810, 480, 1080}, {960, 810, 1440, 1080}}},
        {1919, 1080, 959, 540, {{0, 0, 959, 540}, {959, 0, 1918, 540}, {0, 810, 479, 1080}, {959, 810, 1438, 1080}}},
        // Wider than twice the ramp: no more points than the ramp holds.
        {8194, 16, 4096, 8, {{0, 0, 4097, 8}, {4097, 0, 8194, 8}, {0, 12, 2048, 16}, {4097, 12, 6145, 16}}},
    };
    for (const Case& c : cases) {
        const uDOFFilter::SpriteGrid grid = uDOFFilter::spriteGrid(c.width, c.height);
        EXPECT_EQ(grid.mPointsPerRow, c.points) << c.width;
        EXPECT_EQ(grid.mRows, c.rows) << c.width;
        for (u32 i = 0; i < 4; ++i) EXPECT_EQ(grid.mViewports[i], c.viewports[i]) << c.width << " " << i;
    }
}

TEST(DofSpriteTest, BlockWordsGuardTheRanges) {
    uDOFFilter filter;
    filter.mBlurSize = 2.0f;
    std::vector<f32> block(uDOFFilter::FILTER_BLOCK_WORDS, 7.0f);
    filter.writeSpriteWords(block.data(), uDOFFilter::Focus{0.5f, 0.5f, 0.5f});
    EXPECT_EQ(block[188 / 4], -10000.0f) << "near equal to the focus";
    EXPECT_EQ(block[192 / 4], 10000.0f);
    EXPECT_EQ(block[176 / 4], 1.0f);
    EXPECT_EQ(block[184 / 4], 12.0f);
    EXPECT_EQ(block[156 / 4], 0.5f);
    for (u32 i = 208 / 4; i < 224 / 4; ++i) EXPECT_EQ(block[i], 0.0f);
    EXPECT_EQ(block[160 / 4], 7.0f) << "the near and far depths are not the sprites' words";
}

TEST(NoiseScrollTest, SpeedDirectionAndWrap) {
    cNoiseScroll scroll;
    scroll.mDirection = KxVector4{0.0f, -1.0f, 0.0f, 0.0f};
    scroll.mUVWOffset.y = -0.99f;
    scroll.step(0.005f, 0.0f, 1.0f);
    EXPECT_NEAR(scroll.mUVWOffset.y, -0.995f, 1e-6f);
    scroll.step(0.005f, 0.0f, 1.0f);
    EXPECT_NEAR(scroll.mUVWOffset.y, -1.0f, 1e-6f);
    scroll.step(0.005f, 0.0f, 1.0f);
    EXPECT_EQ(scroll.mUVWOffset.y, 1.0f) << "below -1 wraps to 1";
    struct Case {
        f32 start, expected;
    };
    for (const Case& c : {Case{1.0f, 1.0f}, Case{1.0001f, -1.0f}, Case{-1.0f, -1.0f}, Case{-1.0001f, 1.0f}}) {
        cNoiseScroll still;
        still.mDirection = KxVector4{};
        still.mUVWOffset.x = c.start;
        still.step(0.0f, 0.0f, 1.0f);
        EXPECT_EQ(still.mUVWOffset.x, c.expected) << c.start;
    }
    // The camera term: 1280 units of travel at move scale 1 move by 1 (and wrap).
    cNoiseScroll moved;
    moved.mDirection = KxVector4{};
    moved.mCamera = KxVector3{640.0f, 0.0f, 0.0f, 0.0f};
    moved.step(0.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(moved.mUVWOffset.x, 0.5f);
    EXPECT_EQ(moved.mPreviousCamera.x, 640.0f);
    moved.step(0.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(moved.mUVWOffset.x, 0.5f) << "no travel since the last step";
}

TEST(HazeFilterTest, BlockAtTheDefaultsAndVariants) {
    uHazeFilter haze;
    EXPECT_EQ(haze.mPriority, 4128u);
    EXPECT_EQ(haze.mScroll.mDirection.y, -1.0f);
    f32 words[uHazeFilter::HAZE_BLOCK_WORDS];
    haze.hazeWords(words);
    EXPECT_EQ(words[0], 1000.0f);
    EXPECT_FLOAT_EQ(words[1], 1.0f / 29000.0f);
    EXPECT_EQ(words[2], 100.0f);
    EXPECT_FLOAT_EQ(words[3], -0.01f);
    EXPECT_EQ(words[7], 1.0f);
    EXPECT_FLOAT_EQ(words[8], 0.05f);
    haze.mHeightEnd = haze.mHeightStart;
    haze.hazeWords(words);
    EXPECT_EQ(words[3], 0.0f) << "a range of width 0";
    struct Case {
        bool invert, depth;
        u32 work;
    };
    for (const Case& c : {Case{false, false, 2214}, Case{true, false, 2215}, Case{false, true, 2216},
                          Case{true, true, 2216}}) {
        haze.mInvSrc = c.invert;
        haze.mSrcZ = c.depth;
        EXPECT_EQ(haze.pixelWork(), c.work) << c.invert << c.depth;
    }
}

// Saves `filter` and reads it back into a fresh object of its class.
template <class Filter>
Filter* roundTrip(Filter& filter) {
    KxMemoryStream saved;
    KxObjectSerializer writer;
    writer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    if (!writer.writeBinary(&saved, 7, &filter, KxObjectSerializer::MODE_NORMAL, &Filter::DTI)) return nullptr;
    KxMemoryStream stream;
    stream.attach(const_cast<u8*>(saved.getBuffer()), saved.tell(), KxMemoryStream::READABLE);
    KxObjectSerializer reader;
    reader.init(KxObjectSerializer::DEFAULT_CAPACITY);
    return static_cast<Filter*>(reader.readBinary(&stream, 7, nullptr, &Filter::DTI));
}

TEST(FogSettingsFilterTest, SettingsRoundTripAndNothingIsDrawn) {
    uColorFogFilter fog;
    fog.mType = 3;
    fog.mColor = KxVector4{0.1f, 0.2f, 0.3f, 0.4f};
    fog.mEaseCurve = KxEaseCurve{0.25f, 0.75f};
    fog.mDensity = 0.5f;
    fog.mDepthStart = 1.0f;
    fog.mDepthEnd = 2.0f;
    fog.mHeightStart = 3.0f;
    fog.mHeightEnd = 4.0f;
    fog.mBlendStateType = 5;
    uColorFogFilter* fogRead = roundTrip(fog);
    ASSERT_NE(fogRead, nullptr);
    EXPECT_EQ(fogRead->mType, 3u);
    EXPECT_EQ(fogRead->mColor.w, 0.4f);
    EXPECT_EQ(fogRead->mEaseCurve.b, 0.75f);
    EXPECT_EQ(fogRead->mColor.x, 0.1f);
    EXPECT_EQ(fogRead->mEaseCurve.a, 0.25f);
    EXPECT_EQ(fogRead->mDensity, 0.5f);
    EXPECT_EQ(fogRead->mDepthStart, 1.0f);
    EXPECT_EQ(fogRead->mDepthEnd, 2.0f);
    EXPECT_EQ(fogRead->mHeightStart, 3.0f);
    EXPECT_EQ(fogRead->mHeightEnd, 4.0f);
    EXPECT_EQ(fogRead->mBlendStateType, 5u);
    kxDelete(fogRead);

    uLightScatteringFilter scattering;
    scattering.mMeiScattering = KxVector3{1.0f, 2.0f, 3.0f, 0.0f};
    scattering.mRaylieghScattering = KxVector3{4.0f, 5.0f, 6.0f, 0.0f};
    scattering.mSunColor = KxVector3{0.5f, 0.6f, 0.7f, 0.0f};
    scattering.mSunDir = KxVector3{0.0f, 1.0f, 0.0f, 0.0f};
    scattering.mMeiDirective = 0.9f;
    scattering.mBlendFactor = 0.25f;
    uLightScatteringFilter* read = roundTrip(scattering);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->mMeiScattering.z, 3.0f);
    EXPECT_EQ(read->mRaylieghScattering.x, 4.0f);
    EXPECT_EQ(read->mSunColor.y, 0.6f);
    EXPECT_EQ(read->mSunDir.y, 1.0f);
    EXPECT_EQ(read->mMeiDirective, 0.9f);
    EXPECT_EQ(read->mBlendFactor, 0.25f);
    EXPECT_EQ(read->mPriority, 23000u);
    kxDelete(read);

    uNoiseFogFilter noise;
    noise.mColor = KxVector4{0.5f, 0.25f, 0.125f, 1.0f};
    noise.mTexScale = 3.0f;
    noise.mBias = 0.75f;
    noise.mSpeed = 0.5f;
    noise.mMoveScale = 2.0f;
    noise.mDepthStart = 10.0f;
    noise.mDepthEnd = 20.0f;
    noise.mHeightStart = 30.0f;
    noise.mHeightEnd = -2.0f;
    noise.mScroll.mDirection = KxVector4{1.0f, 0.0f, 0.0f, 0.0f};
    uNoiseFogFilter* noiseRead = roundTrip(noise);
    ASSERT_NE(noiseRead, nullptr);
    EXPECT_EQ(noiseRead->mColor.y, 0.25f);
    EXPECT_EQ(noiseRead->mTexScale, 3.0f);
    EXPECT_EQ(noiseRead->mBias, 0.75f);
    EXPECT_EQ(noiseRead->mSpeed, 0.5f);
    EXPECT_EQ(noiseRead->mMoveScale, 2.0f);
    EXPECT_EQ(noiseRead->mDepthStart, 10.0f);
    EXPECT_EQ(noiseRead->mDepthEnd, 20.0f);
    EXPECT_EQ(noiseRead->mHeightStart, 30.0f);
    EXPECT_EQ(noiseRead->mHeightEnd, -2.0f);
    EXPECT_EQ(noiseRead->mScroll.mDirection.x, 1.0f);
    kxDelete(noiseRead);
}

TEST(ChromaticAberrationFilterTest, PyramidViewportsFollowTheViewport) {
    const cDraw::Rect viewport{320, 180, 960, 540};
    const cDraw::Rect expected[3] = {{320, 180, 960, 540}, {160, 90, 480, 270}, {80, 45, 240, 135}};
    for (u32 level = 0; level < 3; ++level) {
        EXPECT_EQ(uChromaticAberrationFilter::levelViewport(viewport, 1280, 720, 1280 >> level, 720 >> level),
                  expected[level])
            << level;
    }
    uChromaticAberrationFilter filter;
    f32 words[uChromaticAberrationFilter::LENS_BLOCK_WORDS];
    filter.mSoftness = 1.0f;
    filter.lensWords(0.25f, 0.75f, 0.25f, 0.75f, words);
    EXPECT_EQ(words[2], 0.5f);
    EXPECT_EQ(words[5], f32(-0.67));
    EXPECT_EQ(words[6], f32(-0.33));
    EXPECT_EQ(words[8], 3.0f);
    filter.mToneCurve = true;
    filter.mSampleCount = 0;
    EXPECT_FALSE(filter.usesToneMap()) << "no samples: no tone map";
    filter.mSampleCount = 2;
    EXPECT_TRUE(filter.usesToneMap());
}

TEST(EdgeAntiAliasingFilterTest, TypesAreClamped) {
    uEdgeAntiAliasingFilter filter;
    struct Case {
        s32 type;
        u32 detection, resolve;
    };
    for (const Case& c : {Case{-3, 2289, 2291}, Case{0, 2289, 2291}, Case{1, 2290, 2292}, Case{7, 2290, 2292}}) {
        filter.mEdgeDetectionType = c.type;
        filter.mAntiAliasingType = c.type;
        EXPECT_EQ(filter.detectionValue(), c.detection) << c.type;
        EXPECT_EQ(filter.resolveWork(), c.resolve) << c.type;
    }
    uTangentBlurFilter blur;
    for (u32 type : {0u, 1u, 5u}) {
        blur.mBlurType = type;
        EXPECT_EQ(blur.variant(), std::min(type, 1u));
    }
}

class PeripheryFrameTest : public FilterFrameTest {
protected:
    // The sort keys the filter's draws record in one frame.
    std::vector<u32> keysOf(cUnit& filter) {
        beginRenderFrame();
        beginContext();
        mDraw.setScene(&mScene);
        const u32 before = mDraw.getItemCount();
        filter.draw(mDraw);
        std::vector<u32> keys;
        for (u32 i = before; i < mDraw.getItemCount(); ++i) keys.push_back(mDraw.getItems()[i].mKey);
        render().endFrame();
        return keys;
    }
};

// The depth of field drawn after the frame is copied into the scene copy,
// which the sprites read.
class cCopiedDof : public uDOFFilter {
public:
    void draw(cDraw& draw) override {
        draw.copyTarget(draw.getScene()->getSceneCopy(nFilterSlots::SCENE_COPY_INDEX), 0, 0);
        uDOFFilter::draw(draw);
    }
    cResource* diaphragm() const { return mpDiaphragm; }
    void giveDiaphragm(cResource* texture) { sResource::getInstance()->hold(mpDiaphragm, texture); }
};

TEST_F(PeripheryFrameTest, SpritesSpreadABrightPixelIntoTheDiaphragm) {
    // Depth 0 everywhere with the focus at depth 0.5 and the near end at 0:
    // every sprite has the near amount 1 and the side 6 x blur size = 5
    // half-size pixels. One white 2 x 2 block (half-size cell (4, 4)) on
    // black.
    const u32 black[4] = {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u};
    nDraw::Texture* depth = nPictureTest::makeQuadrantTexture(kSide, black);
    ASSERT_NE(depth, nullptr);
    mScene.mpReadDepth = depth;
    sScene* scenes = kxNew<sScene>();
    sCamera* cameras = kxNew<sCamera>();
    uFreeCamera* eye = kxNew<uFreeCamera>();
    cameras->setViewportCamera(0, eye);
    cCopiedDof filter;
    filter.setGSDOF(true);
    filter.mBlurSize = 5.0f / 6.0f;
    filter.setFocal(-2.0f);
    filter.setFar(-1.0f);
    filter.setFocal(-0.5f);
    // The diaphragm of the system textures, in the package's version.
    rTexture diaphragm;
    for (auto& file : nTextureFixture::systemTextures(nTextureFixture::kVersionSrgb)) {
        if (std::strcmp(file.name, "diaphragm_MM.tex") != 0) continue;
        KxMemoryStream stream;
        stream.attach(file.bytes.data(), u32(file.bytes.size()), KxMemoryStream::READABLE);
        ASSERT_TRUE(diaphragm.load(stream));
    }
    filter.giveDiaphragm(&diaphragm);
    uDOFFilter switched;
    switched.setGSDOF(true);
    EXPECT_TRUE(keysOf(switched).empty()) << "no accumulation texture before the targets pass";
    filter.postMove();
    ASSERT_NE(filter.diaphragm(), nullptr) << "system\\texture\\diaphragm_MM";
    const std::vector<u8> picture =
        drawFrame([](u32 x, u32 y) { return x / 2 == 4 && y / 2 == 4 ? 0xFFFFFFFFu : 0xFF000000u; }, filter);
    ASSERT_FALSE(picture.empty());
    writePicture(picture, "filter_dof_sprites.png");
    // The texel of the diaphragm's top loaded level (the texture detail may
    // drop levels; each level is its own disc) under each of the five
    // corner coordinates (k + 0.5) / 5 of a sprite.
    ASSERT_NE(diaphragm.getTexture(), nullptr);
    const u32 side = diaphragm.getTexture()->getWidth();
    const std::vector<uint8_t> disc = nTextureFixture::diaphragmLevel(side);
    auto shape = [&](s32 dx, s32 dy) {
        const u32 tx = u32((f32(dx) + 2.5f) * 0.2f * f32(side)), ty = u32((f32(dy) + 2.5f) * 0.2f * f32(side));
        return disc[(size_t(ty) * side + tx) * 4] / 255.0f;
    };
    const s32 grid = s32(kSide / 2);
    u32 lit = 0;
    for (u32 y = 0; y < kSide; ++y) {
        for (u32 x = 0; x < kSide; ++x) {
            const s32 i = s32(x / 2), j = s32(y / 2);
            f32 weight = 0.0f, bright = 0.0f;
            for (s32 r = std::max(j - 2, 0); r <= std::min(j + 2, grid - 1); ++r) {
                for (s32 c = std::max(i - 2, 0); c <= std::min(i + 2, grid - 1); ++c) {
                    const f32 s = shape(i - c, j - r);
                    weight += s;
                    if (c == 4 && r == 4) bright += s;
                }
            }
            const f32 expected = weight > 0.0f ? bright / weight : 0.0f;
            lit += expected > 0.0f;
            for (u32 k = 0; k < 3; ++k) EXPECT_NEAR(at(picture, x, y, k), expected, 2.0f / 255.0f) << x << "," << y;
        }
    }
    // The disc cuts the corners of the 5 x 5 half-size pixels round the cell.
    EXPECT_EQ(lit, 21u * 4u);
    filter.giveDiaphragm(nullptr);
    diaphragm.setTexture(nullptr);
    cameras->setViewportCamera(0, nullptr);
    kxDelete(eye);
    kxDelete(cameras);
    kxDelete(scenes);
    mScene.mpReadDepth = mpDepth;
    depth->release();
}

TEST_F(PeripheryFrameTest, EveryFilterClassIsMadeByNameAndDraws) {
    const char* const names[] = {
        "uImagePlaneFilter", "uCrossFadeFilter", "uTVNoiseFilter", "uHazeFilter", "uVolumeNoiseFilter",
        "uNoiseFogFilter", "uColorFogFilter", "uLightScatteringFilter", "uFishEyeFilter", "uTangentBlurFilter",
        "uChromaticAberrationFilter", "uEdgeAntiAliasingFilter", "uToneMapControl", "uBloomFilter",
        "uColorCorrectFilter", "uDOFFilter", "uBokehFilter", "uMotionBlurFilter", "uOutlineFilter",
        "uAmbientOcclusionFilter", "uBlurFilter", "uRadialBlurFilter", "uGodRaysFilter", "uMultiBloomFilter",
        "uMultiColorCorrectFilter", "uMultiGodRaysFilter", "uMultiBlurFilter",
    };
    sScene* scenes = kxNew<sScene>();
    for (const char* name : names) {
        KxDTI* record = cUnit::DTI.findByName(name);
        ASSERT_NE(record, nullptr) << name;
        KxObject* object = record->newInstance();
        ASSERT_NE(object, nullptr) << name;
        auto* unit = static_cast<cUnit*>(object);
        EXPECT_EQ(unit->getDrawMode() & 1u, 1u) << name;
        unit->move();
        unit->update();
        unit->postMove();
        const std::vector<u8> picture = drawFrame([](u32, u32) { return 0xFF406080u; }, *unit);
        EXPECT_FALSE(picture.empty()) << name;
        kxDelete(object);
    }
    // The settings-only filters record nothing.
    uColorFogFilter fog;
    uLightScatteringFilter scattering;
    uNoiseFogFilter noise;
    for (cUnit* unit : {static_cast<cUnit*>(&fog), static_cast<cUnit*>(&scattering), static_cast<cUnit*>(&noise)}) {
        EXPECT_TRUE(keysOf(*unit).empty()) << unit->getDTI()->getName();
    }
    kxDelete(scenes);
}

TEST_F(PeripheryFrameTest, TheToneMapIsDrawnOnlyWithSamples) {
    // The tone map draws in stage 20; without samples the split reads no tone map.
    struct Case {
        bool curves;
        u32 samples;
        bool toneMap;
    };
    for (const Case& c : {Case{true, 0, false}, Case{true, 2, true}, Case{false, 2, false}}) {
        uChromaticAberrationFilter aberration;
        aberration.mToneCurve = c.curves;
        aberration.mSampleCount = c.samples;
        const std::vector<u32> keys = keysOf(aberration);
        ASSERT_FALSE(keys.empty());
        const bool toneMap = std::any_of(keys.begin(), keys.end(), [](u32 key) { return key >> 27 == 20; });
        EXPECT_EQ(toneMap, c.toneMap) << c.curves << " " << c.samples;
    }
}

TEST_F(PeripheryFrameTest, TangentBlurAndEdgeAntiAliasingDrawLastInTheirStages) {
    nDraw::Texture* tangents = makeTarget(kSide, kSide);
    nDraw::Texture* blurCopy = makeTarget(kSide, kSide);
    mScene.mpTanBuffer = tangents;
    mScene.mResultTextures[uTangentBlurFilter::BLUR_COPY_INDEX] = blurCopy;
    mScene.mResultTextures[uEdgeAntiAliasingFilter::TRANSPARENT_INDEX] = blurCopy;
    mScene.mColorTargets[uEdgeAntiAliasingFilter::TRANSPARENT_INDEX][0] = mpColour;
    const u32 last = (1u << 27) - 1;
    for (u16 pass : {u16(0), u16(5), u16(8)}) {
        uTangentBlurFilter blur;
        blur.mPass = pass;
        blur.mPriority = 134217726;
        const std::vector<u32> keys = keysOf(blur);
        ASSERT_FALSE(keys.empty()) << pass;
        for (u32 key : keys) EXPECT_EQ(key, 15u << 27 | last) << pass;
        uEdgeAntiAliasingFilter edges;
        edges.mPass = pass;
        for (u32 key : keysOf(edges)) EXPECT_EQ(key, 18u << 27 | last) << pass;
        edges.mEnableTransparent = false;
        edges.mPriority = 77;
        for (u32 key : keysOf(edges)) EXPECT_EQ(key >> 27, 14u) << pass;
    }
    // Without the tangent buffer or the blur copy: nothing.
    mScene.mpTanBuffer = nullptr;
    uTangentBlurFilter blur;
    EXPECT_TRUE(keysOf(blur).empty());
    mScene.mpTanBuffer = tangents;
    mScene.mResultTextures[uTangentBlurFilter::BLUR_COPY_INDEX] = nullptr;
    EXPECT_TRUE(keysOf(blur).empty());
    // Without the depth texture the edge anti-aliasing records nothing.
    mScene.mpReadDepth = nullptr;
    uEdgeAntiAliasingFilter edges;
    EXPECT_TRUE(keysOf(edges).empty());
    mScene.mpReadDepth = mpDepth;
    mScene.mResultTextures[uEdgeAntiAliasingFilter::TRANSPARENT_INDEX] = nullptr;
    mScene.mColorTargets[uEdgeAntiAliasingFilter::TRANSPARENT_INDEX][0] = nullptr;
    mScene.mpTanBuffer = nullptr;
    tangents->release();
    blurCopy->release();
}

TEST_F(PeripheryFrameTest, LensLawsAtZeroStrengthLeaveTheFrame) {
    const Picture checker = [](u32 x, u32 y) { return ((x / 2 + y / 3) & 1) != 0 ? 0xFF2080E0u : 0xFF10C030u; };
    uFishEyeFilter fish;
    fish.mCurvature = 0.0f;
    uHazeFilter haze;
    haze.mHazeScale = 0.0f;
    haze.mInvSrc = true;
    uChromaticAberrationFilter aberration;
    aberration.mDistortion = 0.0f;
    aberration.mSoftness = 0.0f;
    struct Case {
        const char* what;
        cUnit* filter;
    };
    for (const Case& c : {Case{"fish eye", &fish}, Case{"haze", &haze}, Case{"aberration", &aberration}}) {
        const std::vector<u8> picture = drawFrame(checker, *c.filter);
        ASSERT_FALSE(picture.empty()) << c.what;
        for (u32 y = 0; y < kSide; ++y) {
            for (u32 x = 0; x < kSide; ++x) {
                const u32 expected = checker(x, y);
                for (u32 k = 0; k < 3; ++k) {
                    ASSERT_EQ(picture[(size_t(y) * kSide + x) * 4 + k], u8(expected >> (8 * k)))
                        << c.what << " " << x << "," << y << " " << k;
                }
            }
        }
    }
}

TEST_F(PeripheryFrameTest, HazeFishEyeAndToneCurvesFollowTheirLaws) {
    const Picture checker = [](u32 x, u32 y) { return ((x / 2 + y / 3) & 1) != 0 ? 0xFF2080E0u : 0xFF10C030u; };
    auto channel = [&](s32 x, s32 y, u32 k) {
        x = std::clamp(x, 0, s32(kSide) - 1);
        y = std::clamp(y, 0, s32(kSide) - 1);
        return f32((checker(u32(x), u32(y)) >> (8 * k)) & 0xFF) / 255.0f;
    };
    // A bilinear read of the checker at texture point (u, v), edges clamped.
    auto sample = [&](f32 u, f32 v, u32 k) {
        const f32 x = u * f32(kSide) - 0.5f, y = v * f32(kSide) - 0.5f;
        const s32 x0 = s32(std::floor(x)), y0 = s32(std::floor(y));
        const f32 fx = x - f32(x0), fy = y - f32(y0);
        return (channel(x0, y0, k) * (1 - fx) + channel(x0 + 1, y0, k) * fx) * (1 - fy) +
               (channel(x0, y0 + 1, k) * (1 - fx) + channel(x0 + 1, y0 + 1, k) * fx) * fy;
    };
    // The haze without its noise texture reads n = -0.5 everywhere: with the
    // source inverted (no source: mask 1) and scale 2 / 16 the frame moves
    // by one pixel; through the plain source (no source: mask 0) it stays.
    uHazeFilter haze;
    haze.mHazeScale = 2.0f / f32(kSide);
    for (bool invert : {true, false}) {
        haze.mInvSrc = invert;
        const std::vector<u8> picture = drawFrame(checker, haze);
        ASSERT_FALSE(picture.empty());
        if (invert) writePicture(picture, "filter_haze.png");
        for (u32 y = 0; y < kSide; ++y) {
            for (u32 x = 0; x < kSide; ++x) {
                const s32 shift = invert ? 1 : 0;
                for (u32 k = 0; k < 3; ++k) {
                    EXPECT_NEAR(at(picture, x, y, k), channel(s32(x) - shift, s32(y) - shift, k), 1.0f / 255.0f)
                        << invert << " " << x << "," << y;
                }
            }
        }
    }
    // The fish eye at curvature 0.5.
    uFishEyeFilter fish;
    const std::vector<u8> bent = drawFrame(checker, fish);
    ASSERT_FALSE(bent.empty());
    writePicture(bent, "filter_fish_eye.png");
    for (u32 y = 0; y < kSide; ++y) {
        for (u32 x = 0; x < kSide; ++x) {
            const f32 rx = (f32(x) + 0.5f) / f32(kSide) - 0.5f, ry = (f32(y) + 0.5f) / f32(kSide) - 0.5f;
            const f32 bend = 1.0f + 0.5f * (4.0f * (rx * rx + ry * ry) - 1.0f);
            for (u32 k = 0; k < 3; ++k) {
                EXPECT_NEAR(at(bent, x, y, k), sample(0.5f + rx * bend, 0.5f + ry * bend, k), 2.0f / 255.0f)
                    << x << "," << y;
            }
        }
    }
    // The aberration's red tone curve falling from 1 to 0, the others the
    // identity, no distortion: red becomes 1 - red.
    uChromaticAberrationFilter aberration;
    aberration.mDistortion = 0.0f;
    aberration.mToneCurve = true;
    aberration.mToneCurveR.key[0] = 0.0f;
    aberration.mToneCurveR.value[0] = 1.0f;
    for (u32 i = 1; i < KxHermiteCurve::KEY_COUNT; ++i) {
        aberration.mToneCurveR.key[i] = 1.0f;
        aberration.mToneCurveR.value[i] = 0.0f;
    }
    const std::vector<u8> toned = drawFrame(checker, aberration);
    ASSERT_FALSE(toned.empty());
    writePicture(toned, "filter_chromatic_toned.png");
    for (u32 y = 0; y < kSide; ++y) {
        for (u32 x = 0; x < kSide; ++x) {
            const f32 expected[3] = {aberration.mToneCurveR.evaluate(channel(s32(x), s32(y), 0)),
                                     channel(s32(x), s32(y), 1), channel(s32(x), s32(y), 2)};
            for (u32 k = 0; k < 3; ++k) EXPECT_NEAR(at(toned, x, y, k), expected[k], 2.0f / 255.0f) << x << "," << y;
        }
    }
}

TEST_F(PeripheryFrameTest, TangentBlurAveragesAlongTheTangents) {
    // Vertical stripes and tangents along +x at velocity scale 2: type 0
    // averages the 5 pixels from x - 2 to x + 2, type 1 the 9 quarter steps
    // over the same span (edges clamped).
    const Picture stripes = [](u32 x, u32) { return (x / 3) % 2 != 0 ? 0xFFE0C0A0u : 0xFF201008u; };
    auto channel = [&](s32 x, u32 k) {
        x = std::clamp(x, 0, s32(kSide) - 1);
        return f32((stripes(u32(x), 0) >> (8 * k)) & 0xFF) / 255.0f;
    };
    auto sample = [&](f32 x, u32 k) {
        const s32 x0 = s32(std::floor(x));
        const f32 f = x - f32(x0);
        return channel(x0, k) * (1.0f - f) + channel(x0 + 1, k) * f;
    };
    std::vector<u32> tangentTexels(size_t(kSide) * kSide, 0xFF0080FFu);
    nDraw::Texture* tangents = nDraw::allocate<nDraw::Texture>(kSide, kSide, 1u, 1u, nPictureTest::kFormatRGBA8, 0u,
                                                               nPictureTest::kPlainTextureFlags,
                                                               static_cast<nDraw::Texture*>(nullptr),
                                                               static_cast<const void*>(tangentTexels.data()));
    ASSERT_NE(tangents, nullptr);
    nDraw::Texture* blurCopy = makeTarget(kSide, kSide);
    mScene.mpTanBuffer = tangents;
    mScene.mResultTextures[uTangentBlurFilter::BLUR_COPY_INDEX] = blurCopy;
    mScene.mColorTargets[uTangentBlurFilter::STAGE][0] = mpColour;
    uTangentBlurFilter blur;
    blur.mVelocityScale = 2.0f;
    for (u32 type : {0u, 1u}) {
        blur.mBlurType = type;
        const std::vector<u8> picture = drawFrame(stripes, blur);
        ASSERT_FALSE(picture.empty());
        if (type == 1) writePicture(picture, "filter_tangent_blur.png");
        const s32 taps = type == 0 ? 2 : 4;
        for (u32 y = 0; y < kSide; ++y) {
            for (u32 x = 0; x < kSide; ++x) {
                for (u32 k = 0; k < 3; ++k) {
                    f32 sum = 0.0f;
                    for (s32 i = -taps; i <= taps; ++i) sum += sample(f32(x) + 2.0f * f32(i) / f32(taps), k);
                    EXPECT_NEAR(at(picture, x, y, k), sum / f32(2 * taps + 1), 2.0f / 255.0f) << type << " " << x;
                }
            }
        }
    }
    mScene.mColorTargets[uTangentBlurFilter::STAGE][0] = nullptr;
    mScene.mResultTextures[uTangentBlurFilter::BLUR_COPY_INDEX] = nullptr;
    mScene.mpTanBuffer = nullptr;
    blurCopy->release();
    tangents->release();
}

TEST_F(PeripheryFrameTest, EdgeAntiAliasingSoftensADiagonalEdgeOnly) {
    // White above the diagonal, black below, the depth stepping with it.
    const auto above = [](u32 x, u32 y) { return x > y; };
    std::vector<u32> depthTexels(size_t(kSide) * kSide);
    for (u32 y = 0; y < kSide; ++y) {
        for (u32 x = 0; x < kSide; ++x) depthTexels[size_t(y) * kSide + x] = above(x, y) ? 0xFFFFFFFFu : 0xFF000000u;
    }
    nDraw::Texture* depth = nDraw::allocate<nDraw::Texture>(kSide, kSide, 1u, 1u, nPictureTest::kFormatRGBA8, 0u,
                                                            nPictureTest::kPlainTextureFlags,
                                                            static_cast<nDraw::Texture*>(nullptr),
                                                            static_cast<const void*>(depthTexels.data()));
    ASSERT_NE(depth, nullptr);
    mScene.mpReadDepth = depth;
    mScene.mResultTextures[uEdgeAntiAliasingFilter::OPAQUE_STAGE] = mpCopy;
    mScene.mColorTargets[uEdgeAntiAliasingFilter::OPAQUE_STAGE][0] = mpColour;
    const Picture picture = [&](u32 x, u32 y) { return above(x, y) ? 0xFFFFFFFFu : 0xFF000000u; };
    uEdgeAntiAliasingFilter filter;
    filter.mEnableTransparent = false;
    const std::vector<u8> smoothed = drawFrame(picture, filter);
    ASSERT_FALSE(smoothed.empty());
    writePicture(smoothed, "filter_edge_aa.png");
    // The law: a pixel with a depth step to a neighbour (weight 1) moves
    // halfway to the mean of its four neighbours; all others stay.
    auto value = [&](s32 x, s32 y) {
        x = std::clamp(x, 0, s32(kSide) - 1);
        y = std::clamp(y, 0, s32(kSide) - 1);
        return above(u32(x), u32(y)) ? 1.0f : 0.0f;
    };
    u32 intermediate = 0;
    for (s32 y = 0; y < s32(kSide); ++y) {
        for (s32 x = 0; x < s32(kSide); ++x) {
            const f32 c = value(x, y);
            const f32 n[4] = {value(x - 1, y), value(x + 1, y), value(x, y - 1), value(x, y + 1)};
            const bool edge = std::any_of(std::begin(n), std::end(n), [&](f32 v) { return v != c; });
            const f32 mean = (n[0] + n[1] + n[2] + n[3]) * 0.25f;
            const f32 expected = edge ? c + (mean - c) * 0.5f : c;
            EXPECT_NEAR(at(smoothed, u32(x), u32(y), 0), expected, 2.0f / 255.0f) << x << "," << y;
            intermediate += edge;
        }
    }
    EXPECT_GT(intermediate, 0u);
    // The weight view writes into its texture and leaves the frame.
    nDraw::Texture* weights = makeTarget(kSide, kSide);
    filter.setTempTexture(weights);
    filter.mCheckEdgeWeight = true;
    const std::vector<u8> untouched = drawFrame(picture, filter);
    ASSERT_FALSE(untouched.empty());
    for (u32 y = 0; y < kSide; ++y) {
        for (u32 x = 0; x < kSide; ++x) EXPECT_EQ(at(untouched, x, y, 0), value(s32(x), s32(y))) << x << "," << y;
    }
    filter.setTempTexture(nullptr);
    weights->release();
    mScene.mResultTextures[uEdgeAntiAliasingFilter::OPAQUE_STAGE] = nullptr;
    mScene.mColorTargets[uEdgeAntiAliasingFilter::OPAQUE_STAGE][0] = nullptr;
    mScene.mpReadDepth = mpDepth;
    depth->release();
}

}  // namespace
