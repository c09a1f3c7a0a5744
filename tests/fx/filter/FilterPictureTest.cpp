// Screen filters drawn on the headless device with the root archive's
// programs over a 16 x 16 frame cleared to a known colour (sRGB off, so
// the shaders work on the stored bytes): the colour correction's graded
// frame and the image plane's fade, turn, move and blend types, compared
// with values computed from the filters' rules. The graded frame and the
// half-way fade are written as PNG files for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/math/KxColor.h"
#include "fx/filter/FilterSlots.h"
#include "fx/filter/uColorCorrectFilter.h"
#include "fx/filter/uImagePlaneFilter.h"
#include "fx/support/FilterSceneFixture.h"
#include "platform/gpu/SwapChain.h"
#include "render/device/sRender.h"
#include "render/support/QuadrantTexture.h"
#include "render/texture/rTexture.h"

namespace {

constexpr u32 kPictureSide = FilterSceneTest::kFilterSide;

class FilterPictureTest : public FilterSceneTest {
protected:
    void SetUp() override {
        FilterSceneTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        render().mSRGBEnable = false;
    }
    void TearDown() override {
        render().mSRGBEnable = true;
        FilterSceneTest::TearDown();
    }

    // One frame: the target cleared to `clear` (bytes R, G, B), then
    // `filter` drawn in a camera branch; the frame's RGBA rows.
    // With `encoded` the frame is an sRGB one, which holds linear values:
    // the clear gives the linear form of the displayed bytes `clear`.
    std::vector<u8> drawFrame(const u8 (&clear)[3], uFilter& filter, bool encoded = false) {
        beginRenderFrame();
        beginContext();
        f32 colour[4] = {f32(clear[0]) / 255.0f, f32(clear[1]) / 255.0f, f32(clear[2]) / 255.0f, 1.0f};
        for (u32 k = 0; encoded && k < 3; ++k) {
            colour[k] = colour[k] <= 0.04045f ? colour[k] / 12.92f : std::pow((colour[k] + 0.055f) / 1.055f, 2.4f);
        }
        mDraw.clear(0x1, colour, 1.0f, 0);
        mDraw.setScene(&mScene);
        filter.draw(mDraw);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the filter's program is found";
        EXPECT_EQ(mDraw.getStackDepth(), 0u);
        render().setFrameItems(render().getParity(), mDraw.getItems(), mDraw.getItemCount());
        render().endFrame();
        return readBack(mpColour->getHandle(), 0, kPictureSide * 4, kPictureSide);
    }
    static u32 at(const std::vector<u8>& rgba, u32 x, u32 y, u32 k) { return rgba[(size_t(y) * kPictureSide + x) * 4 + k]; }
    static void writePicture(const std::vector<u8>& rgba, const char* name) {
        const char* folder = std::getenv("KX_TEST_TMP");
        const std::string path = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/" + name;
        EXPECT_TRUE(nGpu::writePng(path, nGpu::Image{kPictureSide, kPictureSide, rgba})) << path;
    }
};

TEST_F(FilterPictureTest, CorrectorsGradeTheFrame) {
    uColorCorrectFilter filter;
    filter.mCorrector[0].mType = cCorrectorParam::KIND_ADD;
    filter.mCorrector[0].mFactor = {0.1f, 0.2f, 0.3f, 0.0f};
    filter.mCorrector[1].mType = cCorrectorParam::KIND_GAIN;
    filter.mCorrector[1].mFactor = {2.0f, 3.0f, 4.0f, 0.0f};
    filter.move();
    const u8 clear[3] = {64, 32, 26};
    const std::vector<u8> picture = drawFrame(clear, filter);
    ASSERT_EQ(picture.size(), size_t(kPictureSide) * kPictureSide * 4);
    writePicture(picture, "filter_graded_frame.png");
    // ((64 / 255 + 0.1) x 2, (32 / 255 + 0.2) x 3, (26 / 255 + 0.3) x 4) clamped.
    const u32 expected[3] = {179, 249, 255};
    for (u32 y : {0u, 7u, 15u}) {
        for (u32 x : {0u, 8u, 15u}) {
            for (u32 k = 0; k < 3; ++k) EXPECT_NEAR(at(picture, x, y, k), expected[k], 1.0) << x << ", " << y << " channel " << k;
        }
    }
}

TEST_F(FilterPictureTest, GammaFollowsTheStrength) {
    uColorCorrectFilter filter;
    filter.mParam.mGamma = {2.0f, 1.0f, 0.5f, 0.0f};
    const u8 clear[3] = {64, 128, 192};
    const std::vector<u8> picture = drawFrame(clear, filter);
    ASSERT_FALSE(picture.empty());
    for (u32 k = 0; k < 3; ++k) {
        const f32 gamma = k == 0 ? 2.0f : k == 1 ? 1.0f : 0.5f;
        const f32 expected = std::pow(f32(clear[k]) / 255.0f, 1.0f / gamma) * 255.0f;
        EXPECT_NEAR(at(picture, 5, 5, k), expected, 1.0) << k;
    }
}

TEST_F(FilterPictureTest, ToneCurvesGradeEachChannelByItsOwnCurve) {
    // A straight curve (one segment: its slopes are its rise) and a bent one
    // through (0.5, 0.8); the expectation is the engine's own evaluation.
    KxHermiteCurve straight = cColorCorrectParam::identityCurve();
    straight.value[0] = 0.25f;
    straight.value[1] = 0.75f;
    KxHermiteCurve bent = cColorCorrectParam::identityCurve();
    bent.key[1] = 0.5f;
    bent.value[1] = 0.8f;
    struct Case {
        const char* what;
        bool red, green, blue;  // which channels get the curve
        const KxHermiteCurve* curve;
    };
    const Case cases[] = {
        {"all channels straight", true, true, true, &straight},
        {"green alone bent", false, true, false, &bent},
        {"red and blue bent", true, false, true, &bent},
    };
    const u8 clear[3] = {64, 128, 192};
    for (const Case& c : cases) {
        uColorCorrectFilter filter;
        const bool chosen[3] = {c.red, c.green, c.blue};
        KxHermiteCurve* curves[3] = {&filter.mParam.mToneCurveR, &filter.mParam.mToneCurveG, &filter.mParam.mToneCurveB};
        for (u32 k = 0; k < 3; ++k) {
            if (chosen[k]) *curves[k] = *c.curve;
        }
        const std::vector<u8> picture = drawFrame(clear, filter);
        ASSERT_FALSE(picture.empty());
        if (c.curve == &bent && c.green) writePicture(picture, "filter_tone_curve_frame.png");
        for (u32 k = 0; k < 3; ++k) {
            const f32 x = f32(clear[k]) / 255.0f;
            const f32 expected = (chosen[k] ? c.curve->evaluate(x) : x) * 255.0f;
            EXPECT_NEAR(at(picture, 9, 6, k), expected, 1.5) << c.what << " channel " << k;
        }
    }
}

TEST_F(FilterPictureTest, CurvesWithoutAToneTableAreLeftOut) {
    // The table could not be made: the gamma still grades, the frame is not
    // read through a missing table.
    uColorCorrectFilter filter;
    filter.mParam.releaseTextures();
    KxHermiteCurve bent = cColorCorrectParam::identityCurve();
    bent.key[1] = 0.5f;
    bent.value[1] = 0.8f;
    filter.mParam.mToneCurveR = bent;
    filter.mParam.mGamma = {1.0f, 2.0f, 1.0f, 0.0f};
    const u8 clear[3] = {64, 128, 192};
    const std::vector<u8> picture = drawFrame(clear, filter);
    ASSERT_FALSE(picture.empty());
    const f32 expected[3] = {64.0f, std::sqrt(128.0f / 255.0f) * 255.0f, 192.0f};
    for (u32 k = 0; k < 3; ++k) EXPECT_NEAR(at(picture, 2, 2, k), expected[k], 1.0) << k;
}

TEST_F(FilterPictureTest, VolumeTableLooksUpTheColour) {
    // A 2 x 2 x 2 table that inverts: entry (r, g, b) holds (1 - r, 1 - g, 1 - b).
    std::vector<u32> texels;
    for (u32 b = 0; b < 2; ++b) {
        for (u32 g = 0; g < 2; ++g) {
            for (u32 r = 0; r < 2; ++r) texels.push_back(0xFF000000u | (1 - b) * 0xFF0000u | (1 - g) * 0xFF00u | (1 - r) * 0xFFu);
        }
    }
    nDraw::Texture* table = nDraw::Texture::construct3D(2, 2, 2, 1, 1, nPictureTest::kFormatRGBA8, 0, 0, nullptr, texels.data());
    ASSERT_NE(table, nullptr);
    rTexture volume;
    volume.setTexture(table);
    struct Case {
        u32 quality;
        u32 expected[3];
    };
    // Nearest entries for 64, 128, 192: 0, 1, 1; trilinear: 255 less the
    // byte. sRGB frames hold linear values: the table is indexed by the
    // displayed colour and the frame holds the linear form of its result.
    const Case cases[] = {{0, {255, 0, 0}}, {1, {191, 127, 63}}};
    const u8 clear[3] = {64, 128, 192};
    for (bool srgb : {false, true}) {
        render().mSRGBEnable = srgb;
        nDraw::Texture* plain[2] = {mpColour, mpCopy};
        if (srgb) {
            // Frame and copy as sRGB targets, cleared to the linear values whose
            // encoded bytes are `clear`.
            mpColour = nDraw::allocate<nDraw::Texture>(kPictureSide, kPictureSide, 1u, 1u, 9u, u32(nDraw::kUsageRenderTarget), 0u,
                                                       static_cast<nDraw::Texture*>(nullptr), static_cast<const void*>(nullptr));
            mpCopy = nDraw::allocate<nDraw::Texture>(kPictureSide, kPictureSide, 1u, 1u, 9u, u32(nDraw::kUsageRenderTarget), 0u,
                                                     static_cast<nDraw::Texture*>(nullptr), static_cast<const void*>(nullptr));
            mScene.mColorTargets[22][0] = mScene.mpMainTarget = mpColour;
            mScene.mResultTextures[22] = mpCopy;
        }
        for (const Case& c : cases) {
            uColorCorrectFilter filter;
            filter.mParam.setVolumeTexture(&volume);
            filter.mParam.mVolumeInterpolateQuality = c.quality;
            const std::vector<u8> picture = drawFrame(clear, filter, srgb);
            filter.mParam.setVolumeTexture(nullptr);
            ASSERT_FALSE(picture.empty());
            for (u32 k = 0; k < 3; ++k) {
                const f32 shown = f32(c.expected[k]) / 255.0f;
                const f32 stored = srgb ? (shown <= 0.04045f ? shown / 12.92f : std::pow((shown + 0.055f) / 1.055f, 2.4f)) : shown;
                EXPECT_NEAR(at(picture, 4, 11, k), stored * 255.0f, 1.5) << (srgb ? "sRGB " : "") << c.quality << " channel " << k;
            }
        }
        if (srgb) {
            mpColour->release();
            mpCopy->release();
            mpColour = plain[0];
            mpCopy = plain[1];
            mScene.mColorTargets[22][0] = mScene.mpMainTarget = mpColour;
            mScene.mResultTextures[22] = mpCopy;
        }
    }
    render().mSRGBEnable = false;
    volume.setTexture(nullptr);
}

// A screen pass of the shared filter shader over the offset quad, as the
// noise and occlusion filters draw it, with the work at its default.
class cOffsetQuadProbe : public uFilter {
public:
    void draw(cDraw& draw) override {
        if (!draw.pushState(false)) return;
        applyPass(draw);
        setScreenPassStates(draw, nFilterSlots::BLEND_DEFAULT, kxDefaultBlendFactor.toWord());
        draw.setTexture(nFilterSlots::SOURCE_TEXTURE, mpSource);
        draw.setTechnique(draw.identityOf(nFilterSlots::FILTER_SHADER), 0);
        draw.setViewport(draw.getViewport());
        draw.drawOffsetScreenQuad(mShift, 0.0f, mColour, 0.0f, 0.0f, 1.0f, 1.0f);
        draw.popState(false);
    }
    nDraw::Texture* mpSource = nullptr;
    f32 mShift = 0.0f;
    u32 mColour = 0;
};

TEST_F(FilterPictureTest, OffsetQuadIsShiftedAndTinted) {
    // Quadrants red, green (top), blue, white (bottom).
    const u32 quadrants[4] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF};
    nDraw::Texture* source = nPictureTest::makeQuadrantTexture(kPictureSide, quadrants);
    ASSERT_NE(source, nullptr);
    cOffsetQuadProbe probe;
    probe.mpSource = source;
    // Half a clip unit left: the quad covers frame x 0 to 0.75, its second
    // coordinates 0 to 1 across it; the colour halves every channel.
    probe.mShift = 0.5f;
    probe.mColour = 0xFF808080;
    const u8 clear[3] = {10, 20, 30};
    const std::vector<u8> picture = drawFrame(clear, probe);
    source->release();
    ASSERT_FALSE(picture.empty());
    struct Case {
        const char* what;
        u32 x, y;
        u32 expected[3];
    };
    const Case cases[] = {
        {"top left: red", 0, 3, {128, 0, 0}},        // quad u 0.28
        {"top right of the quad: green", 8, 3, {0, 128, 0}},  // quad u 0.78
        {"bottom right of the quad: white", 8, 12, {128, 128, 128}},
        {"beyond the shifted quad: the frame", 14, 8, {10, 20, 30}},
    };
    for (const Case& c : cases) {
        for (u32 k = 0; k < 3; ++k) EXPECT_NEAR(at(picture, c.x, c.y, k), c.expected[k], 1.0) << c.what << " channel " << k;
    }
}

TEST_F(FilterPictureTest, CrossFadeLaysTheCaptureOverTheFrameByItsOpacity) {
    // The capture is made from the primary scene's final picture: one colour here.
    constexpr u32 kFinalPicture = 24;
    const u32 colour = 0xFF7828C8;  // (200, 40, 120)
    const u32 uniform[4] = {colour, colour, colour, colour};
    nDraw::Texture* picture = nPictureTest::makeQuadrantTexture(kPictureSide, uniform);
    ASSERT_NE(picture, nullptr);
    nDraw::Scene* primary = render().mpPrimaryScene;
    mScene.mColorTargets[kFinalPicture][0] = picture;
    render().mpPrimaryScene = &mScene;
    uCrossFadeFilter fade;
    fade.capture();
    beginRenderFrame();
    beginContext();
    render().captureFrameCaches(mDraw);
    render().setFrameItems(render().getParity(), mDraw.getItems(), mDraw.getItemCount());
    render().endFrame();
    render().mpPrimaryScene = primary;
    mScene.mColorTargets[kFinalPicture][0] = nullptr;
    picture->release();
    ASSERT_EQ(render().getFrameCacheState(uCrossFadeFilter::MAIN_CAPTURE), u32(sRender::CACHE_CAPTURED));

    const u8 clear[3] = {20, 220, 60};
    const f32 captured[3] = {200, 40, 120};
    for (f32 blend : {1.0f, 0.5f}) {
        fade.mBlend = blend;
        const std::vector<u8> frame = drawFrame(clear, fade);
        ASSERT_FALSE(frame.empty());
        // 0.5 gives the factor byte 127.
        const f32 a = blend == 1.0f ? 1.0f : 127.0f / 255.0f;
        for (u32 k = 0; k < 3; ++k) EXPECT_NEAR(at(frame, 7, 9, k), captured[k] * a + clear[k] * (1 - a), 1.5) << blend << " channel " << k;
    }
}

class ImagePlanePictureTest : public FilterPictureTest {
protected:
    // Quadrants red, green, blue, white; opaque.
    static constexpr u32 kQuadrants[4] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF};
    void SetUp() override {
        FilterPictureTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mpImage = nPictureTest::makeQuadrantTexture(kPictureSide, kQuadrants);
        mTexture.setTexture(mpImage);
        mPlane.setTexture(&mTexture);
        ASSERT_EQ(mPlane.getTexture(), &mTexture);
    }
    void TearDown() override {
        mPlane.setTexture(nullptr);
        mTexture.setTexture(nullptr);
        FilterPictureTest::TearDown();
    }
    // The quadrant colour's channel k (0-255) at frame pixel (x, y) of a
    // plane that maps frame coordinates to texture coordinates by `uv`.
    static u32 quadrantChannel(f32 u, f32 v, u32 k) {
        const u32 column = u32(u * kPictureSide), row = u32(v * kPictureSide);
        return kQuadrants[nPictureTest::quadrantOf(kPictureSide, column, row)] >> (8 * k) & 0xFF;
    }

    nDraw::Texture* mpImage = nullptr;
    rTexture mTexture;
    uImagePlaneFilter mPlane;
};

TEST_F(ImagePlanePictureTest, TurnedAndMovedPlanesSampleTheirTransform) {
    const u8 clear[3] = {0, 0, 0};
    struct Case {
        const char* what;
        f32 angle, posX;
        // Pixel centres to look at.
        u32 x, y;
    };
    const Case cases[] = {
        {"plain, top left", 0, 0, 3, 3},
        {"plain, bottom right", 0, 0, 12, 12},
        // The frame's top right shows the texture's bottom right: uv (0.75, 0.75).
        {"quarter turn", 90, 0, 12, 4},
        {"quarter turn, bottom left", 90, 0, 4, 12},
        // Half a frame right: frame x 0.75 samples texture x 0.25.
        {"moved right", 0, 0.5f, 12, 4},
    };
    for (const Case& c : cases) {
        mPlane.mAngle = c.angle;
        mPlane.mPos = {c.posX, 0.0f};
        const std::vector<u8> picture = drawFrame(clear, mPlane);
        ASSERT_FALSE(picture.empty());
        const f32 px = (f32(c.x) + 0.5f) / kPictureSide, py = (f32(c.y) + 0.5f) / kPictureSide;
        const KxMatrix44 m = mPlane.makeTransform(1.0f);
        const f32 u = px * m.m[0][0] + py * m.m[1][0] + m.m[3][0], v = px * m.m[0][1] + py * m.m[1][1] + m.m[3][1];
        for (u32 k = 0; k < 3; ++k) EXPECT_NEAR(at(picture, c.x, c.y, k), quadrantChannel(u, v, k), 1.0) << c.what << " channel " << k;
    }
}

TEST_F(ImagePlanePictureTest, FadeBlendsTheColourOverTheFrame) {
    // The screen fader's plane: a white image whose colour's alpha fades.
    const u32 white[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    nDraw::Texture* whiteImage = nPictureTest::makeQuadrantTexture(kPictureSide, white);
    mTexture.setTexture(whiteImage);
    mPlane.mColor = {0.0f, 0.0f, 0.0f, 0.5f};
    const u8 clear[3] = {200, 100, 50};
    const std::vector<u8> picture = drawFrame(clear, mPlane);
    ASSERT_FALSE(picture.empty());
    writePicture(picture, "image_plane_fade_half.png");
    for (u32 k = 0; k < 3; ++k) EXPECT_NEAR(at(picture, 8, 8, k), clear[k] * 0.5, 1.0) << k;
}

TEST_F(ImagePlanePictureTest, BlendTypesReadTheFrameOnlyFromSeven) {
    const u8 clear[3] = {128, 128, 128};
    // Pixel (3, 3) lies on the red quadrant: image (1, 0, 0), frame 128.
    const f32 b = 128.0f / 255.0f;
    struct Case {
        s32 type;
        u16 pass;
        f32 expected[3];
    };
    const Case cases[] = {
        {1, 5, {255, 0, 0}},                                  // alpha blend of an opaque image
        {2, 5, {255, 128, 128}},                              // additive
        {12, 5, {b * 255, 0, 0}},                             // darken: min(b, s)
        {13, 5, {255, 128, 128}},                             // lighten: max(b, s)
        {14, 5, {(1 - b) * 255, b * 255, b * 255}},           // difference
        {14, 1, {255, 0, 0}},                                 // pass 1: the default overwrite, no frame read
    };
    for (const Case& c : cases) {
        mPlane.mBlendType = c.type;
        mPlane.mPass = c.pass;
        if (c.pass == 1) mScene.mColorTargets[12][0] = mpColour;
        const std::vector<u8> picture = drawFrame(clear, mPlane);
        mScene.mColorTargets[12][0] = nullptr;
        ASSERT_FALSE(picture.empty());
        for (u32 k = 0; k < 3; ++k) EXPECT_NEAR(at(picture, 3, 3, k), c.expected[k], 1.5) << c.type << " channel " << k;
    }
}

TEST_F(ImagePlanePictureTest, CubeBackdropShowsTheFacesAroundTheCamera) {
    // Faces +x, -x, +y, -y, +z, -z, one colour each; the camera looks down +z
    // with +y up. The backdrop's rotation negates the view's x column, so
    // the frame's right shows the -x face; a quarter scale widens the view
    // to a fourfold tangent, putting the frame's edges on the side faces.
    const u32 faces[6] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF00FFFF, 0xFFFFFFFF, 0xFF808080};
    constexpr u32 kCubeSide = 4;
    std::vector<u32> texels;
    for (u32 colour : faces) texels.insert(texels.end(), kCubeSide * kCubeSide, colour);
    nDraw::Texture* cube = nDraw::allocate<nDraw::Texture>(
        kCubeSide, kCubeSide, 1u, 6u, nPictureTest::kFormatRGBA8, 0u, nPictureTest::kPlainTextureFlags | nDraw::Texture::kFlagCube,
        static_cast<nDraw::Texture*>(nullptr), static_cast<const void*>(texels.data()));
    ASSERT_NE(cube, nullptr);
    ASSERT_EQ(cube->getKind(), u32(nDraw::Texture::kKindCube));
    mTexture.setTexture(cube);
    mPlane.mScale = {0.25f, 0.25f};
    struct Case {
        const char* what;
        u32 x, y, face;
    };
    const Case cases[] = {{"centre", 8, 8, 4}, {"right", 15, 8, 1}, {"left", 0, 8, 0}, {"top", 8, 0, 2}, {"bottom", 8, 15, 3}};
    const u8 clear[3] = {128, 128, 128};
    const std::vector<u8> picture = drawFrame(clear, mPlane);
    ASSERT_FALSE(picture.empty());
    for (const Case& c : cases) {
        for (u32 k = 0; k < 3; ++k) EXPECT_NEAR(at(picture, c.x, c.y, k), faces[c.face] >> (8 * k) & 0xFF, 1.0) << c.what << " channel " << k;
    }
    // Mixed with the frame (variant 3): darken keeps the frame's 128 over the white face.
    mPlane.mBlendType = 12;
    const std::vector<u8> darkened = drawFrame(clear, mPlane);
    ASSERT_FALSE(darkened.empty());
    for (u32 k = 0; k < 3; ++k) EXPECT_NEAR(at(darkened, 8, 8, k), 128.0, 1.0) << "darkened channel " << k;
}

}  // namespace
