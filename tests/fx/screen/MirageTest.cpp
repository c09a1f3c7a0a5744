// The mirage unit: its property list, the noise scroll and its wrap, the
// composite's priority and the heat model's rows, the targets its type and
// quality make, and what a draw records: nothing without the scene copy or
// in its own refraction pass, the section branch only for a refracting
// type; on the headless device, the composite without an offset drawing
// the scene copy back pixel for pixel, and the refraction pass drawing its
// units only beyond the near distance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/unit/sUnit.h"
#include "core/io/KxMemoryStream.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/screen/uMirage.h"
#include "fx/support/FilterFrameFixture.h"
#include "fx/support/ScreenPictureSupport.h"
#include "fx/support/ScreenUnitFrameFixture.h"
#include "render/material/DrawMaterial.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"
#include "render/texture/rRenderTargetTexture.h"
#include "render/support/MaterialBlocks.h"
#include "render/texture/rTexture.h"
#include "texture/TextureWriter.h"

namespace {

TEST(Mirage, DefaultsAndPropertiesInTheirOrder) {
    uMirage mirage;
    EXPECT_EQ(mirage.getDrawMode(), 1u);
    EXPECT_EQ(mirage.mNear, 5000.0f);
    EXPECT_EQ(mirage.mNoiseDir.y, -1.0f);
    EXPECT_TRUE(std::signbit(mirage.mNoiseDir.x) && std::signbit(mirage.mNoiseDir.z) && std::signbit(mirage.mNoiseDir.w));
    EXPECT_EQ(mirage.getType(), 0u);
    EXPECT_EQ(mirage.mpRefractionMap, nullptr) << "no targets before a type";
    KxPropertyList list;
    mirage.buildPropertyList(list);
    const struct {
        const char* name;
        u32 flags;  // the serialiser's and accessor bits
    } expected[] = {{"mMinAltitude", 0},  {"mMinThresholdAltitude", 0}, {"mMaxThresholdAltitude", 0},
                    {"mMaxAltitude", 0},  {"mNear", 0},                 {"mFar", 0},
                    {"mRefraction", 0},   {"mQuality", KX_PROP_ACCESSOR}, {"mType", KX_PROP_ACCESSOR},
                    {"mBlurDispersion", 0}, {"mRefractConst", 0},       {"mHeatHeight", 0},
                    {"mpHeatModel", KX_PROP_ACCESSOR}, {"mHeatModelScl", 0}, {"mHeatModelRot", 0},
                    {"mHeatModelPos", 0}, {"mNoise", 0},                {"mpNoiseTexture", 0},
                    {"mNoiseOffset", 0},  {"mNoiseDir", 0},             {"mNoiseSpeed", 0},
                    {"mNoiseScale", 0},   {"mBias", 0},                 {"mDepthBlend", 0},
                    {"mDepth", 0},        {"mpRefractionMap", 0x30000}, {"mpHeatDepth", 0x30000},
                    {"mCurrentOffset", 0x30000}, {"mDebug", 0x20000}};
    const u32 first = list.count() - u32(std::size(expected));
    for (u32 i = 0; i < std::size(expected); ++i) {
        const KxProperty* property = list.get(s32(first + i));
        EXPECT_STREQ(property->mName, expected[i].name) << i;
        EXPECT_EQ(property->mAttr & 0x830000u, expected[i].flags) << expected[i].name;
    }
}

TEST(Mirage, TheNoiseScrollsWrapsAndStopsWithoutItsTexture) {
    rTexture texture;
    uMirage mirage;
    mirage.move();
    EXPECT_EQ(mirage.mCurrentOffset.y, 0.0f) << "no noise texture: no scroll";
    mirage.mpNoiseTexture = &texture;
    mirage.mNoiseSpeed = 0.5f;
    mirage.mNoiseDir = {1.0f, -1.0f, 0.5f, 7.0f};
    mirage.mDeltaTime = 2.0f;
    mirage.mCurrentOffset = {0.05f, 0.0f, -0.99f, 3.0f};
    mirage.move();
    EXPECT_FLOAT_EQ(mirage.mCurrentOffset.x, -1.0f) << "1.05 wraps to -1";
    EXPECT_FLOAT_EQ(mirage.mCurrentOffset.y, -1.0f) << "-1 itself stays";
    EXPECT_FLOAT_EQ(mirage.mCurrentOffset.z, -0.49f);
    EXPECT_EQ(mirage.mCurrentOffset.w, 0.0f);
    mirage.move();
    EXPECT_FLOAT_EQ(mirage.mCurrentOffset.y, 1.0f) << "below -1 wraps to 1";
    mirage.mCurrentOffset.x = std::numeric_limits<f32>::quiet_NaN();
    mirage.move();
    EXPECT_EQ(mirage.mCurrentOffset.x, 1.0f) << "not a number becomes 1";

    mirage.mNoiseSpeed = 0.0f;
    mirage.mNoiseOffset = {0.25f, -0.5f, 1.5f, 0.0f};
    mirage.move();
    mirage.move();
    EXPECT_EQ(mirage.mCurrentOffset.x, 0.25f) << "pinned to the offset";
    EXPECT_EQ(mirage.mCurrentOffset.y, -0.5f);
    EXPECT_EQ(mirage.mCurrentOffset.z, -1.0f) << "and wrapped";
    mirage.mNoise = false;
    mirage.mNoiseOffset.x = 0.75f;
    mirage.move();
    EXPECT_EQ(mirage.mCurrentOffset.x, 0.25f);
    mirage.mpNoiseTexture = nullptr;
}

TEST(Mirage, CompositePriorityAndHeatModelRows) {
    const struct {
        f32 nearDistance;
        s32 priority;
    } cases[] = {{5000.0f, -20484096}, {0.5f, -4096}, {0.0f, -4096}, {-10.0f, -4096}, {1.9f, -8192},
                 {1e9f, -4096 * 32768}, {std::numeric_limits<f32>::quiet_NaN(), -4096}};
    for (const auto& c : cases) EXPECT_EQ(uMirage::compositePriority(c.nearDistance), c.priority) << c.nearDistance;
    EXPECT_EQ(u32(uMirage::compositePriority(5000.0f)) & 0x7FFFFFFu, 113733632u) << "in the 27-bit field";

    f32 rows[12];
    uMirage::heatModelRows({2, 3, 4, 0}, {0, 0, 0, 0}, {10, 20, 30, 0}, rows);
    const f32 scaled[12] = {2, 0, 0, 10, 0, 3, 0, 20, 0, 0, 4, 30};
    for (u32 i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(rows[i], scaled[i]) << i;
    // A quarter turn about y takes z to x; then about x, y to z.
    const f32 half = 1.5707964f;
    uMirage::heatModelRows({1, 1, 1, 0}, {0, half, 0, 0}, {0, 0, 0, 0}, rows);
    EXPECT_NEAR(rows[2], 1.0f, 1e-6f);
    EXPECT_NEAR(rows[8], -1.0f, 1e-6f);
    uMirage::heatModelRows({1, 1, 1, 0}, {half, 0, 0, 0}, {0, 0, 0, 0}, rows);
    EXPECT_NEAR(rows[9], 1.0f, 1e-6f);
    EXPECT_NEAR(rows[6], -1.0f, 1e-6f);
    // Z first, then x: (1, 0, 0) turns to y, then y to z.
    uMirage::heatModelRows({1, 1, 1, 0}, {half, 0, half, 0}, {0, 0, 0, 0}, rows);
    EXPECT_NEAR(rows[0], 0.0f, 1e-6f);
    EXPECT_NEAR(rows[4], 0.0f, 1e-6f);
    EXPECT_NEAR(rows[8], 1.0f, 1e-6f);
}

// ---- Targets and draws on the headless device ----

class MirageDrawTest : public ScreenUnitFrameTest {
protected:
    void SetUp() override {
        ScreenUnitFrameTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mpCopy = makeTexture(kSize, kSize, 7, nDraw::kUsageRenderTarget);
        mScene.mResultTextures[uMirage::COMPOSITE_SCENE_TARGET] = mpCopy;
    }
    void TearDown() override {
        if (!IsSkipped()) {
            mScene.mResultTextures[uMirage::COMPOSITE_SCENE_TARGET] = nullptr;
            if (mpCopy != nullptr) mpCopy->release();
        }
        ScreenUnitFrameTest::TearDown();
    }
    struct Size {
        u32 w, h;
        bool operator==(const Size&) const = default;
    };
    static Size sizeOf(const nDraw::Texture* texture) {
        return texture != nullptr ? Size{texture->getWidth(), texture->getHeight()} : Size{0, 0};
    }
    struct Recorded {
        std::vector<std::string> branches;
        u32 key = 0;
    };
    Recorded drawOnce(uMirage& mirage, u16 passMask) {
        beginUnitFrame(passMask);
        mirage.draw(mDraw);
        Recorded out{branchNames(), mDraw.getCurrentKey()};
        endUnitFrame();
        return out;
    }

    nDraw::Texture* mpCopy = nullptr;
};

TEST_F(MirageDrawTest, TypesAndQualitiesMakeTheirTargets) {
    auto* mirage = addUnit<uMirage>();
    mirage->setQuality(2);
    EXPECT_EQ(mirage->mpRefractionMap, nullptr) << "type 0 makes nothing";
    mirage->setType(2);
    ASSERT_NE(mirage->mpRefractionMap, nullptr);
    EXPECT_EQ(sizeOf(mirage->mpRefractionMap), (Size{480, 270}));
    EXPECT_EQ(mirage->getDepthTarget()->getFormat(), 15u);
    EXPECT_EQ(sizeOf(mirage->getSectionTarget()), (Size{480, 270}));
    EXPECT_EQ(sizeOf(mirage->getBlurTarget()), (Size{480, 270}));
    EXPECT_EQ(mirage->mpHeatDepth, nullptr);

    nDraw::Texture* map = mirage->mpRefractionMap;
    mirage->setType(2);
    EXPECT_EQ(mirage->mpRefractionMap, map) << "the current type again keeps the targets";
    mirage->setType(5);
    EXPECT_EQ(mirage->getType(), 5u);
    EXPECT_EQ(mirage->mpRefractionMap, map) << "an unknown type keeps the previous targets";
    mirage->setType(2);
    mirage->setQuality(1);
    EXPECT_EQ(sizeOf(mirage->mpRefractionMap), (Size{960, 540})) << "a new quality remakes all four";
    EXPECT_EQ(sizeOf(mirage->getDepthTarget()), (Size{960, 540}));
    EXPECT_EQ(sizeOf(mirage->getSectionTarget()), (Size{960, 540}));
    EXPECT_EQ(sizeOf(mirage->getBlurTarget()), (Size{960, 540}));
    EXPECT_EQ(mirage->getType(), 2u);

    mirage->setType(3);
    EXPECT_EQ(mirage->getBlurTarget(), nullptr);
    EXPECT_EQ(sizeOf(mirage->mpHeatDepth), (Size{960, 540}));
    mirage->setQuality(7);
    EXPECT_EQ(sizeOf(mirage->mpHeatDepth), (Size{1920, 1080})) << "other qualities are full size";
    mirage->setType(0);
    for (const nDraw::Texture* texture : {mirage->mpRefractionMap, mirage->getDepthTarget(), mirage->getSectionTarget(),
                                          mirage->getBlurTarget(), mirage->mpHeatDepth})
        EXPECT_EQ(texture, nullptr);
}

TEST_F(MirageDrawTest, DrawsTheCompositeAtItsPriorityAndTheSectionOnlyForARefractingType) {
    auto* mirage = addUnit<uMirage>();
    const u32 composite = 17u << 27 | 113733632u;
    mirage->mRefraction = true;
    Recorded drawn = drawOnce(*mirage, 1);
    EXPECT_TRUE(drawn.branches.empty()) << "type 0 draws no section";
    EXPECT_EQ(drawn.key, composite);
    mirage->setType(1);
    EXPECT_EQ(drawOnce(*mirage, 1).branches, (std::vector<std::string>{"Mirage Section"}));
    mirage->setType(2);
    EXPECT_EQ(drawOnce(*mirage, 1).branches, (std::vector<std::string>{"Mirage Section"})) << "the blur inside it";
    mirage->mRefraction = false;
    EXPECT_TRUE(drawOnce(*mirage, 1).branches.empty());

    mirage->mRefraction = true;
    mirage->mNear = 0.5f;
    drawn = drawOnce(*mirage, 0x801);
    EXPECT_TRUE(drawn.branches.empty()) << "its own refraction pass";
    EXPECT_NE(drawn.key, 17u << 27 | (0x8000000u - 4096u));
    mScene.mResultTextures[uMirage::COMPOSITE_SCENE_TARGET] = nullptr;
    drawn = drawOnce(*mirage, 1);
    EXPECT_TRUE(drawn.branches.empty()) << "no scene copy";
    EXPECT_NE(drawn.key >> 27, 17u);
    mScene.mResultTextures[uMirage::COMPOSITE_SCENE_TARGET] = mpCopy;
    EXPECT_EQ(drawOnce(*mirage, 1).key, 17u << 27 | (0x8000000u - 4096u));
}

// What the model hook saw: the model and the world rows bound for it.
struct HeatModelDraws {
    static inline cResource* sModel = nullptr;
    static inline u32 sCalls = 0;
    static inline f32 sRows[12] = {};
    static void record(cDraw& draw, cResource* model) {
        sModel = model;
        ++sCalls;
        if (const auto* rows = static_cast<const f32*>(draw.getSlot(381).mpValue)) std::memcpy(sRows, rows, sizeof(sRows));
    }
};

TEST_F(MirageDrawTest, AHeatModelDrawsItsDepthThroughTheModelHook) {
    auto* mirage = addUnit<uMirage>();
    mirage->setType(3);
    mirage->mHeatModelPos = {5.0f, 6.0f, 7.0f, 0.0f};
    uMirage::setModelDrawHook(&HeatModelDraws::record);
    HeatModelDraws::sCalls = 0;
    EXPECT_TRUE(drawOnce(*mirage, 1).branches.empty()) << "no model";
    cResource* model = mpManager->getResource(&rRenderTargetTexture::DTI, "system\\filter\\KfTempSceneTexture", 1);
    ASSERT_NE(model, nullptr);
    mirage->setHeatModel(model);
    mpManager->release(model);
    EXPECT_EQ(drawOnce(*mirage, 1).branches, (std::vector<std::string>{"Heat depth"}));
    EXPECT_EQ(HeatModelDraws::sCalls, 1u);
    EXPECT_EQ(HeatModelDraws::sModel, model);
    EXPECT_EQ(HeatModelDraws::sRows[3], 5.0f);
    EXPECT_EQ(HeatModelDraws::sRows[7], 6.0f);
    EXPECT_EQ(HeatModelDraws::sRows[10], 1.0f);
    mirage->setType(1);
    EXPECT_TRUE(drawOnce(*mirage, 1).branches.empty()) << "type 1 has no heat depth";
    uMirage::setModelDrawHook(nullptr);
    mirage->setHeatModel(nullptr);
}

TEST_F(MirageDrawTest, TheCompositeSwitchesFollowTheSettings) {
    auto* mirage = addUnit<uMirage>();
    auto valueOf = [&](u32 slot) { return mDraw.getSlot(slot).mWord & 0xFFF; };
    beginTargetFrame(kItems);
    mirage->mRefraction = true;
    mirage->mNoise = false;
    mirage->bindCompositeOptions(mDraw);
    EXPECT_EQ(valueOf(2685), 2686u) << "refraction";
    EXPECT_EQ(valueOf(2683), 2683u) << "but no map under type 0";
    EXPECT_EQ(valueOf(2687), 2687u);
    EXPECT_EQ(valueOf(2692), 2693u) << "the screen mask, not the heat depth";
    EXPECT_EQ(mDraw.getSlot(1017).mpValue, nullptr);
    mirage->setType(3);
    mirage->mRefraction = false;
    mirage->mDepthBlend = true;
    mirage->bindCompositeOptions(mDraw);
    EXPECT_EQ(valueOf(2685), 2685u);
    EXPECT_EQ(valueOf(2683), 2683u);
    EXPECT_EQ(valueOf(2689), 2690u);
    EXPECT_EQ(valueOf(2692), 2692u);
    EXPECT_EQ(mDraw.getSlot(1017).mpValue, mirage->mpHeatDepth);
    mirage->mRefraction = true;
    mirage->bindCompositeOptions(mDraw);
    EXPECT_EQ(valueOf(2683), 2684u) << "with its map";
    render().endFrame();
}

// ---- The composite's picture ----

// A mirage drawn under a viewer's camera at mEye looking along -z, a square
// perspective of 90 degrees from 0.1 to 100, which puts its near distance
// inside the depth range; at view distance d the pixel's clip point (cx,
// cy) lies at (cx d, cy d, -d) from the eye.
class cViewedMirage : public uMirage {
public:
    static KxMatrix44 projection() {
        KxMatrix44 projection;
        projection.setPerspectiveFovRH(0.1f, 100.0f, 1.5707964f, 1.0f);
        return projection;
    }
    // The device depth of a point at view distance d.
    static f32 depthAt(f32 d) {
        const KxMatrix44 p = projection();
        return (-d * p.m[2][2] + p.m[3][2]) / (-d * p.m[2][3] + p.m[3][3]);
    }
    void draw(cDraw& draw) override {
        const f32 view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -mEye.x, -mEye.y, -mEye.z, 1};
        f32 words[16];
        std::memcpy(words, projection().m, sizeof(words));
        draw.setCamera(view, words, draw.getViewport(), 1.0f);
        uMirage::draw(draw);
    }
    // Haze everywhere in height, so that only the distance limits it.
    void openBand() {
        mMinAltitude = mMinThresholdAltitude = -1000.0f;
        mMaxThresholdAltitude = mMaxAltitude = 1000.0f;
    }
    KxVector3 mEye{0.0f, 0.0f, 0.0f, 0.0f};
};

// The heat model the picture tests draw in place of a model resource: the
// rectangle x -2..2, y 1..5 at z = -5 in the rigid model vertex.
struct HeatPlate {
    static void draw(cDraw& draw, cResource*) {
        struct Vertex {
            f32 x, y, z;
            u32 normal, tangent;
            f32 u, v;
        } const vertices[4] = {{-2, 5, -5, 0, 0, 0, 0}, {-2, 1, -5, 0, 0, 0, 1}, {2, 5, -5, 0, 0, 1, 0}, {2, 1, -5, 0, 0, 1, 1}};
        static_assert(sizeof(Vertex) == 28);
        draw.setStreamLayout(0, draw.identityOf(3140));
        draw.setTopology(4);
        draw.beginDraw();
        if (void* memory = draw.allocVertices(4, sizeof(Vertex))) std::memcpy(memory, vertices, sizeof(vertices));
        draw.endDraw();
    }
    // Whether pixel (x, y) of n x n lies inside the plate's picture under
    // the camera at (0, 2, 0), by `margin` pixels; -1 on its edge.
    static s32 covers(u32 x, u32 y, u32 n, f32 margin) {
        const f32 px = f32(x) + 0.5f, py = f32(y) + 0.5f;
        auto pixelX = [n](f32 wx) { return (wx / 5.0f + 1.0f) * 0.5f * f32(n); };
        auto pixelY = [n](f32 wy) { return (1.0f - (wy - 2.0f) / 5.0f) * 0.5f * f32(n); };
        const f32 x0 = pixelX(-2), x1 = pixelX(2), y0 = pixelY(5), y1 = pixelY(1);
        if (px > x0 + margin && px < x1 - margin && py > y0 + margin && py < y1 - margin) return 1;
        if (px < x0 - margin || px > x1 + margin || py < y0 - margin || py > y1 + margin) return 0;
        return -1;
    }
};

class MiragePictureTest : public FilterFrameTest {
protected:
    u32 frameSide() const override { return 32; }
    void SetUp() override {
        FilterFrameTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mpSceneCopy = makeTarget(mSide, mSide);
        mScene.mColorTargets[uMirage::COMPOSITE_SCENE_TARGET][0] = mpColour;
        mScene.mResultTextures[uMirage::COMPOSITE_SCENE_TARGET] = mpSceneCopy;
        setSceneDistances([](u32, u32) { return 10.0f; });
    }
    void TearDown() override {
        if (!IsSkipped()) {
            mScene.mColorTargets[uMirage::COMPOSITE_SCENE_TARGET][0] = nullptr;
            mScene.mResultTextures[uMirage::COMPOSITE_SCENE_TARGET] = nullptr;
            mScene.mpReadDepth = mpDepth;
            for (nDraw::Texture* texture : {mpSceneCopy, mpSceneDepth}) {
                if (texture != nullptr) texture->release();
            }
        }
        FilterFrameTest::TearDown();
    }
    // The scene depth of a view distance per pixel.
    void setSceneDistances(const std::function<f32(u32, u32)>& distance) {
        mDistances.assign(size_t(mSide) * mSide, 0.0f);
        std::vector<f32> depths(mDistances.size());
        for (u32 y = 0; y < mSide; ++y) {
            for (u32 x = 0; x < mSide; ++x) {
                mDistances[size_t(y) * mSide + x] = distance(x, y);
                depths[size_t(y) * mSide + x] = cViewedMirage::depthAt(distance(x, y));
            }
        }
        if (mpSceneDepth != nullptr) mpSceneDepth->release();
        mpSceneDepth = nDraw::allocate<nDraw::Texture>(mSide, mSide, 1u, 1u, 14u, 0u, 0u,
                                                       static_cast<nDraw::Texture*>(nullptr),
                                                       static_cast<const void*>(depths.data()));
        ASSERT_NE(mpSceneDepth, nullptr);
        mScene.mpReadDepth = mpSceneDepth;
    }
    // The scene point's altitude behind pixel row y for a camera at height h.
    f32 altitudeAt(u32 x, u32 y, f32 h) const {
        const f32 cy = 1.0f - (f32(y) + 0.5f) * 2.0f / f32(mSide);
        return h + cy * mDistances[size_t(y) * mSide + x];
    }
    // A picture with a different colour in every pixel.
    static u32 picture(u32 x, u32 y) { return 0xFF000000u | (x * 8) | (y * 8) << 8 | ((x ^ y) * 8) << 16; }
    // Channel k of the picture read bilinearly at texel (tx, ty), clamped.
    f32 pictureAt(f32 tx, f32 ty, u32 k) const {
        const f32 fx = std::floor(tx), fy = std::floor(ty);
        auto texel = [&](f32 ix, f32 iy) {
            const u32 x = u32(std::clamp(s32(ix), 0, s32(mSide) - 1)), y = u32(std::clamp(s32(iy), 0, s32(mSide) - 1));
            return f32(picture(x, y) >> (8 * k) & 0xFF);
        };
        const f32 ax = tx - fx, ay = ty - fy;
        return (texel(fx, fy) * (1 - ax) + texel(fx + 1, fy) * ax) * (1 - ay) +
               (texel(fx, fy + 1) * (1 - ax) + texel(fx + 1, fy + 1) * ax) * ay;
    }
    // The window depth the mask passes pack into a pixel's four bytes.
    static f32 packedDepth(const u8* p) {
        return f32(p[0]) / 255.0f + f32(p[1]) / 65025.0f + f32(p[2]) / 16581375.0f + f32(p[3]) / 4228250625.0f;
    }
    u32 pixel(const std::vector<u8>& frame, u32 x, u32 y) const {
        u32 got;
        std::memcpy(&got, &frame[(size_t(y) * mSide + x) * 4], 4);
        return got;
    }
    // The pixels of the frame that differ from the picture.
    u32 changedPixels(const std::vector<u8>& frame) const {
        u32 changed = 0;
        for (u32 y = 0; y < mSide; ++y) {
            for (u32 x = 0; x < mSide; ++x) changed += pixel(frame, x, y) != picture(x, y);
        }
        return changed;
    }
    // The frame against the picture moved by `shift` texels in u and v times
    // each pixel's weight: pixels of weight 0 must be the picture exactly,
    // the others its bilinear read within two steps. A weight of -1 marks a
    // pixel on a limit, which is not compared.
    struct Comparison {
        u32 hazed = 0, wrongHazed = 0, unchanged = 0, wrongUnchanged = 0;
    };
    Comparison compare(const std::vector<u8>& frame, f32 shift, const std::function<f32(u32, u32)>& weight) const {
        Comparison c;
        for (u32 y = 0; y < mSide; ++y) {
            for (u32 x = 0; x < mSide; ++x) {
                const f32 w = weight(x, y);
                if (w < 0.0f) continue;
                if (w == 0.0f) {
                    ++c.unchanged;
                    c.wrongUnchanged += pixel(frame, x, y) != picture(x, y);
                    continue;
                }
                ++c.hazed;
                bool wrong = false;
                for (u32 k = 0; k < 3; ++k) {
                    const f32 expected = pictureAt(f32(x) + shift * w, f32(y) + shift * w, k);
                    wrong |= std::fabs(f32(frame[(size_t(y) * mSide + x) * 4 + k]) - expected) > 2.0f;
                }
                c.wrongHazed += wrong;
            }
        }
        return c;
    }
    nDraw::Texture* mpSceneCopy = nullptr;
    nDraw::Texture* mpSceneDepth = nullptr;
    std::vector<f32> mDistances;
};

TEST_F(MiragePictureTest, WithoutAnOffsetTheCompositeIsTheSceneCopyPixelForPixel) {
    cViewedMirage mirage;
    mirage.openBand();
    mirage.mNear = 1.0f;
    mirage.mRefractConst = 0.0f;
    mirage.mNoise = false;
    std::vector<u8> frame = drawFrame(&MiragePictureTest::picture, mirage);
    ASSERT_EQ(frame.size(), size_t(mSide) * mSide * 4);
    EXPECT_EQ(changedPixels(frame), 0u) << "no noise";

    // The fixture's volume noise, in the version of the package's sRGB switch.
    rTexture noise;
    for (const auto& file : nTextureFixture::systemFilterTextures(nTextureFixture::kVersionSrgb)) {
        if (std::string(file.name) != "VolumeNoise.tex") continue;
        KxMemoryStream stream;
        stream.attach(const_cast<u8*>(file.bytes.data()), u32(file.bytes.size()), KxMemoryStream::READABLE);
        ASSERT_TRUE(noise.load(stream));
    }
    ASSERT_NE(noise.getTexture(), nullptr);
    cResource* const loaded = mirage.mpNoiseTexture;
    mirage.mpNoiseTexture = &noise;
    mirage.mNoise = true;
    mirage.mBias = 0.0f;
    frame = drawFrame(&MiragePictureTest::picture, mirage);
    ASSERT_EQ(frame.size(), size_t(mSide) * mSide * 4);
    EXPECT_EQ(changedPixels(frame), 0u) << "noise without a bias";
    mirage.mBias = 0.5f;
    frame = drawFrame(&MiragePictureTest::picture, mirage);
    ASSERT_EQ(frame.size(), size_t(mSide) * mSide * 4);
    EXPECT_GT(changedPixels(frame), mSide * mSide / 4) << "a biased noise moves the picture";
    mirage.mFar = 5.0f;
    frame = drawFrame(&MiragePictureTest::picture, mirage);
    ASSERT_EQ(frame.size(), size_t(mSide) * mSide * 4);
    EXPECT_EQ(changedPixels(frame), 0u) << "the scene beyond the far distance";
    mirage.mpNoiseTexture = loaded;
    noise.setTexture(nullptr);
}

// The refraction map is cleared to white where no unit refracts: the read
// point moves by 0.5 x the constant in u and v, a whole number of texels
// here, so the moved picture is exact (clamped to the frame's edge).
TEST_F(MiragePictureTest, AZeroRefractionConstantKeepsTheCopyAndAnotherMovesIt) {
    cViewedMirage mirage;
    mirage.openBand();
    mirage.mNear = 1.0f;
    mirage.mNoise = false;
    mirage.mRefraction = true;
    mirage.setType(uMirage::TYPE_REFRACTION);
    ASSERT_NE(mirage.mpRefractionMap, nullptr);
    mirage.mRefractConst = 0.0f;
    std::vector<u8> frame = drawFrame(&MiragePictureTest::picture, mirage);
    ASSERT_EQ(frame.size(), size_t(mSide) * mSide * 4);
    EXPECT_EQ(changedPixels(frame), 0u);

    const u32 shift = 2;
    mirage.mRefractConst = 2.0f * f32(shift) / f32(mSide);
    frame = drawFrame(&MiragePictureTest::picture, mirage);
    ASSERT_EQ(frame.size(), size_t(mSide) * mSide * 4);
    u32 wrong = 0;
    for (u32 y = 0; y < mSide; ++y) {
        for (u32 x = 0; x < mSide; ++x)
            wrong += pixel(frame, x, y) != picture(std::min(x + shift, mSide - 1), std::min(y + shift, mSide - 1));
    }
    EXPECT_EQ(wrong, 0u);

    // The section pass packs the near plane's depth over the whole viewport.
    const std::vector<u8> section = readBack(mirage.getSectionTarget()->getHandle(), 0, mSide * 4, mSide);
    ASSERT_EQ(section.size(), size_t(mSide) * mSide * 4);
    u32 unmarked = 0;
    for (size_t i = 0; i < section.size(); i += 4)
        unmarked += std::fabs(packedDepth(&section[i]) - cViewedMirage::depthAt(mirage.mNear)) > 1e-5f;
    EXPECT_EQ(unmarked, 0u);
}

// Haze over a hot plate: a scene nearer than the effect in the left
// quarter, a wall 10 away in the middle and one beyond the far distance on
// the right, under a camera 2 high; the band fades in from altitude 0 to 4
// and stops at 6. The refraction map moves the read point by 2 texels
// times the weight the package computes; everything of weight 0 stays as
// it was.
TEST_F(MiragePictureTest, TheHazeKeepsToItsAltitudeBandAndDistanceRange) {
    cViewedMirage mirage;
    mirage.mEye = {0.0f, 2.0f, 0.0f, 0.0f};
    mirage.mNear = 1.0f;
    mirage.mFar = 40.0f;
    mirage.mMinAltitude = 0.0f;
    mirage.mMinThresholdAltitude = 4.0f;
    mirage.mMaxThresholdAltitude = mirage.mMaxAltitude = 6.0f;
    mirage.mNoise = false;
    mirage.mRefraction = true;
    mirage.setType(uMirage::TYPE_REFRACTION);
    const f32 shift = 2.0f;
    mirage.mRefractConst = 2.0f * shift / f32(mSide);
    setSceneDistances([this](u32 x, u32) { return x < mSide / 4 ? 0.5f : x < mSide * 3 / 4 ? 10.0f : 60.0f; });
    // The weight, -1 within a hundredth of a band limit.
    auto weightAt = [&](u32 x, u32 y) {
        const f32 a = altitudeAt(x, y, mirage.mEye.y);
        for (const f32 limit : {mirage.mMinAltitude, mirage.mMinThresholdAltitude, mirage.mMaxAltitude}) {
            if (std::fabs(a - limit) < 0.01f) return -1.0f;
        }
        return nScreenPicture::mirageWeight(mirage, mDistances[size_t(y) * mSide + x], a, 1.0f);
    };
    u32 ramp = 0;
    for (u32 y = 0; y < mSide; ++y) ramp += weightAt(mSide / 2, y) > 0.0f && weightAt(mSide / 2, y) < 1.0f;
    ASSERT_GE(ramp, 2u) << "rows inside the fade";
    std::vector<u8> frame = drawFrame(&MiragePictureTest::picture, mirage);
    ASSERT_EQ(frame.size(), size_t(mSide) * mSide * 4);
    writePicture(frame, "mirage_band.png");
    Comparison c = compare(frame, shift, weightAt);
    EXPECT_GT(c.hazed, mSide * 2);
    EXPECT_EQ(c.wrongHazed, 0u);
    EXPECT_GT(c.unchanged, mSide * mSide / 2);
    EXPECT_EQ(c.wrongUnchanged, 0u) << "below, above, nearer and farther than the haze";

    // The depth blend fades the haze in over 20 behind the near distance.
    mirage.mDepthBlend = true;
    mirage.mDepth = 20.0f;
    frame = drawFrame(&MiragePictureTest::picture, mirage);
    ASSERT_EQ(frame.size(), size_t(mSide) * mSide * 4);
    c = compare(frame, shift, weightAt);
    EXPECT_GT(c.hazed, mSide * 2);
    EXPECT_EQ(c.wrongHazed, 0u) << "at 0.45 of the weight";
    EXPECT_EQ(c.wrongUnchanged, 0u);
}

// A heat model limits the haze to where it lies in front of the scene: its
// depth pass packs the plate's depth into the heat depth inside its
// rectangle, the clear (1, 0, 0, 1) elsewhere, and the composite compares
// it with the scene's.
TEST_F(MiragePictureTest, AHeatModelLimitsTheHazeToItsCover) {
    cViewedMirage mirage;
    mirage.mEye = {0.0f, 2.0f, 0.0f, 0.0f};
    mirage.openBand();
    mirage.mNear = 1.0f;
    mirage.mNoise = false;
    mirage.mRefraction = true;
    mirage.setType(uMirage::TYPE_HEAT_MODEL);
    const f32 shift = 2.0f;
    mirage.mRefractConst = 2.0f * shift / f32(mSide);
    cResource* model = mpManager->getResource(&rRenderTargetTexture::DTI, "system\\filter\\KfTempSceneTexture", 1);
    ASSERT_NE(model, nullptr);
    mirage.setHeatModel(model);
    mpManager->release(model);
    uMirage::setModelDrawHook(&HeatPlate::draw);
    const std::vector<u8> frame = drawFrame(&MiragePictureTest::picture, mirage);
    uMirage::setModelDrawHook(nullptr);
    ASSERT_EQ(frame.size(), size_t(mSide) * mSide * 4);

    const std::vector<u8> heat = readBack(mirage.mpHeatDepth->getHandle(), 0, mSide * 4, mSide);
    ASSERT_EQ(heat.size(), size_t(mSide) * mSide * 4);
    u32 inside = 0, wrongInside = 0, wrongOutside = 0;
    for (u32 y = 0; y < mSide; ++y) {
        for (u32 x = 0; x < mSide; ++x) {
            const u8* p = &heat[(size_t(y) * mSide + x) * 4];
            const s32 covered = HeatPlate::covers(x, y, mSide, 0.5f);
            if (covered == 1) {
                ++inside;
                wrongInside += std::fabs(packedDepth(p) - cViewedMirage::depthAt(5.0f)) > 1e-5f;
            } else if (covered == 0) {
                wrongOutside += p[0] != 255 || p[1] != 0 || p[2] != 0 || p[3] != 255;
            }
        }
    }
    EXPECT_GT(inside, mSide * mSide / 8);
    EXPECT_EQ(wrongInside, 0u);
    EXPECT_EQ(wrongOutside, 0u);

    const Comparison c = compare(frame, shift, [&](u32 x, u32 y) {
        const s32 covered = HeatPlate::covers(x, y, mSide, 0.5f);
        return covered < 0 ? -1.0f : nScreenPicture::mirageWeight(mirage, 10.0f, 0.0f, f32(covered));
    });
    EXPECT_EQ(c.hazed, inside);
    EXPECT_EQ(c.wrongHazed, 0u);
    EXPECT_EQ(c.wrongUnchanged, 0u) << "outside the plate";
    mirage.setHeatModel(nullptr);
}

}  // namespace

// A unit of the refraction pass (mask 0x800): two quads facing the camera
// at the origin through a material of the model technique, over the left
// half of the view 2 away and over the right half 8 away, both windings.
class uTestRefractionQuads : public cUnit {
    KX_DECLARE_CLASS(uTestRefractionQuads)

public:
    uTestRefractionQuads() { setDrawMode(0x800); }
    void draw(cDraw& draw) override {
        draw.setMaterialSelector(12);
        draw.beginMaterial(mpMaterial);
        draw.setStreamLayout(0, draw.identityOf(3140));
        draw.setTopology(3);
        for (const f32 d : {2.0f, 8.0f}) {
            // At view distance d the view's half width is d (a quarter turn).
            const f32 x0 = d < 5.0f ? -d : 0.0f, x1 = d < 5.0f ? 0.0f : d;
            const f32 corners[4][3] = {{x0, -d, -d}, {x1, -d, -d}, {x1, d, -d}, {x0, d, -d}};
            draw.beginDraw();
            if (auto* out = static_cast<u8*>(draw.allocVertices(12, 28))) {
                for (const u32 k : {0u, 1u, 2u, 0u, 2u, 3u, 0u, 2u, 1u, 0u, 3u, 2u}) {
                    const s8 normal[4] = {0, 0, 127, 0}, tangent[4] = {127, 0, 0, 0};
                    const f32 coord[2] = {};
                    std::memcpy(out, corners[k], 12);
                    std::memcpy(out + 12, normal, 4);
                    std::memcpy(out + 16, tangent, 4);
                    std::memcpy(out + 20, coord, 8);
                    out += 28;
                }
            }
            draw.endDraw();
        }
        draw.endMaterial();
    }
    nDraw::Material* mpMaterial = nullptr;
};

KX_DEFINE_CLASS(uTestRefractionQuads, cUnit, 0);

namespace {

// The refraction pass draws its units clipped at the near distance (the
// model clip value against the section mask): the quad nearer than the
// near distance leaves the map's white clear, the one beyond it draws.
TEST_F(MiragePictureTest, TheRefractionPassDrawsItsUnitsOnlyBeyondTheNearDistance) {
    struct UnitsDelete {
        void operator()(sUnit* units) const { kxDelete(units); }
    };
    std::unique_ptr<sUnit, UnitsDelete> units(kxNew<sUnit>());
    units->getMoveLine(0).setDraw(true);
    std::vector<f32> settings(44, 0.0f);
    settings[0] = 0.5f, settings[1] = 0.25f, settings[12] = 1.0f;
    nMaterialTest::ParameterBlock block;
    block.addConstants(0x222, settings);
    auto* material = nDraw::allocate<nDraw::Material>(mDraw.identityOf(2938));
    ASSERT_NE(material, nullptr);
    ASSERT_TRUE(block.buildInto(*material));
    auto* quads = kxNew<uTestRefractionQuads>();
    quads->mpMaterial = material;
    quads->setBeFlag(cUnit::BE_ALIVE);
    quads->setDraw(true);
    quads->setShown(true);
    ASSERT_TRUE(units->addUnit(0, quads, 0));

    cViewedMirage mirage;
    mirage.openBand();
    mirage.mNear = 5.0f;
    mirage.mNoise = false;
    mirage.mRefraction = true;
    mirage.setType(uMirage::TYPE_REFRACTION);
    ASSERT_NE(mirage.mpRefractionMap, nullptr);
    mirage.mRefractConst = 0.0f;
    const std::vector<u8> frame = drawFrame(&MiragePictureTest::picture, mirage);
    ASSERT_EQ(frame.size(), size_t(mSide) * mSide * 4);
    const u32 w = mirage.mpRefractionMap->getWidth(), h = mirage.mpRefractionMap->getHeight();
    const std::vector<u8> map = readBack(mirage.mpRefractionMap->getHandle(), 0, w * 4, h);
    ASSERT_EQ(map.size(), size_t(w) * h * 4);
    u32 nearClear = 0, farDrawn = 0;
    for (u32 y = 0; y < h; ++y) {
        for (u32 x = 0; x < w; ++x) {
            if (x + 1 >= w / 2 && x <= w / 2) continue;  // the seam
            const u8* p = &map[(size_t(y) * w + x) * 4];
            const bool white = p[0] == 255 && p[1] == 255 && p[2] == 255 && p[3] == 255;
            if (x < w / 2) nearClear += white;
            else farDrawn += !white;
        }
    }
    EXPECT_EQ(nearClear, (w / 2 - 1) * h) << "nearer than the near distance: dropped";
    EXPECT_EQ(farDrawn, (w - w / 2 - 1) * h) << "beyond it: drawn";
    units.reset();
    material->release();
}

}  // namespace
