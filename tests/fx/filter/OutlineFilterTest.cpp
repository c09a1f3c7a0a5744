// The outline filter: its block words, the working textures its type
// keeps, and pictures of a stencil-marked box outlined by the stencil pass
// and the screen-space detection on the headless device.
#include <gtest/gtest.h>

#include <vector>

#include "app/unit/sUnit.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/filter/uOutlineFilter.h"
#include "fx/support/FilterFrameFixture.h"
#include "render/objects/DrawTexture.h"

// A unit of the outline draw mode that notes how it was asked to draw.
class uOutlineProbe : public cUnit {
    KX_DECLARE_CLASS(uOutlineProbe)

public:
    uOutlineProbe() { setDrawMode(uOutlineFilter::OUTLINE_DRAW_MODE); }
    void draw(cDraw& draw) override {
        ++mDraws;
        mPassMask = draw.getPassMask();
        mMirrored = (draw.getState().mFixed.mRasterWord & cDraw::RASTER_MIRRORED) != 0;
        mpTarget = draw.getState().mTargets.mpColour[0];
    }
    u32 mDraws = 0;
    u32 mPassMask = 0;
    bool mMirrored = false;
    const void* mpTarget = nullptr;
};

KX_DEFINE_CLASS(uOutlineProbe, cUnit, 0);

namespace {

using Detector = uOutlineFilter::Detector;

TEST(OutlineFilterTest, BlockWordsFollowTheDetectorsAndColours) {
    uOutlineFilter filter;
    EXPECT_EQ(filter.mPass, 5);
    EXPECT_EQ(filter.getDrawMode(), 1u);
    filter.mDetector[1] = Detector{};
    filter.mDetector[1].mType = 2;
    filter.mDetector[1].mIDStart = 10;
    filter.mDetector[1].mIDEnd = 200;
    filter.mDetector[1].mDepthStart = 5.0f;
    filter.mDetector[1].mDepthEnd = 105.0f;
    filter.mDetector[2].mType = 4;
    filter.mDetector[3].mType = 1;
    filter.mColor[0] = {0.25f, 0.5f, 0.75f, 1.0f};
    filter.mColor[2] = {1.0f, 0.0f, 0.0f, 0.5f};
    filter.mGeometryThick = 3.0f;
    f32 words[uOutlineFilter::OUTLINE_BLOCK_WORDS];
    filter.outlineWords(720.0f, 2.0f, words);
    EXPECT_NEAR(words[4], 0.039216f, 1e-6f);
    EXPECT_NEAR(words[5], 0.784314f, 1e-6f);
    EXPECT_FLOAT_EQ(words[6], 5.0f);
    EXPECT_FLOAT_EQ(words[7], 0.01f);
    EXPECT_FLOAT_EQ(words[0], 0.0f);
    EXPECT_FLOAT_EQ(words[1], 1.0f) << "a range of 0-255 covers every stencil value";
    EXPECT_FLOAT_EQ(words[17], 0.01f) << "kind 2 passes its bias";
    EXPECT_FLOAT_EQ(words[18], 0.0f) << "kind 4 does not";
    EXPECT_FLOAT_EQ(words[19], 0.0f) << "nor kind 1";
    // One colour: members 24-35 repeat colour 0 though colour 2 differs.
    for (u32 i = 0; i < 4; ++i) {
        for (u32 k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(words[20 + 4 * i + k], words[20 + k]) << i << " " << k;
    }
    filter.mMultiColor = true;
    filter.outlineWords(720.0f, 2.0f, words);
    EXPECT_FLOAT_EQ(words[28], 1.0f);
    EXPECT_FLOAT_EQ(words[31], 0.5f);
    EXPECT_FLOAT_EQ(words[37], 1.0f / 10000.0f);
    EXPECT_FLOAT_EQ(words[39], 2.0f * 3.0f / (720.0f * 2.0f));
    f32 switches[uOutlineFilter::SWITCH_BLOCK_WORDS];
    filter.switchWords(switches);
    const f32 expected[8] = {0, 1, 0, 1, 0, 0, 1, 0};
    for (u32 i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(switches[i], expected[i]) << i;
    KxPropertyList list;
    filter.buildPropertyList(list);
    for (const char* name : {"mOutlineType", "mGeometryThick", "mGeometryIDTest", "mDetector", "mFadeEnable",
                             "mFadeStart", "mFadeEnd", "mFadeLimite", "mFilterType", "mFilterLevel", "mCompositeType",
                             "mMultiColor", "mColor"}) {
        EXPECT_NE(list.findByName(name), nullptr) << name;
    }
}

// A 16 x 16 frame: the box of stencil value 1 covers pixels 4-11 of both
// axes; the frame is a gradient.
constexpr u32 kBoxFirst = 4, kBoxLast = 11;
bool inBox(u32 x, u32 y) { return x >= kBoxFirst && x <= kBoxLast && y >= kBoxFirst && y <= kBoxLast; }
bool onBorder(u32 x, u32 y) {
    return inBox(x, y) && (x == kBoxFirst || x == kBoxLast || y == kBoxFirst || y == kBoxLast);
}
u32 gradient(u32 x, u32 y) { return 0xFF000000u | (x * 16u) | (y * 16u) << 8 | 0x40u << 16; }

class OutlineSceneTest : public FilterFrameTest {
protected:
    void SetUp() override {
        FilterFrameTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // A depth-stencil texture read as the frame target set reads its
        // own: a depth view and a stencil view over the one resource.
        constexpr u32 kDepthStencilFormat = 15;
        const u32 usage = u32(nDraw::kUsageDepthStencil);
        const u32 readable = nDraw::Texture::kFlagDepthShaderView;
        mpDepthStencil = nDraw::allocate<nDraw::Texture>(kSide, kSide, 1u, 1u, kDepthStencilFormat, usage, readable,
                                                         static_cast<nDraw::Texture*>(nullptr),
                                                         static_cast<const void*>(nullptr));
        ASSERT_NE(mpDepthStencil, nullptr);
        mpFlatDepth = nDraw::allocate<nDraw::Texture>(kSide, kSide, 1u, 1u, kDepthStencilFormat, usage, readable,
                                                      mpDepthStencil, static_cast<const void*>(nullptr));
        mpStencil = nDraw::allocate<nDraw::Texture>(kSide, kSide, 1u, 1u, kDepthStencilFormat, usage,
                                                    readable | kStencilView, mpDepthStencil,
                                                    static_cast<const void*>(nullptr));
        ASSERT_NE(mpFlatDepth, nullptr);
        ASSERT_NE(mpStencil, nullptr);
        markBox();
        mScene.mpStencilRO = mpStencil;
        mScene.mpReadDepth = mpFlatDepth;
    }
    void TearDown() override {
        mScene.mpStencilRO = nullptr;
        mScene.mpReadDepth = mpDepth;
        for (nDraw::Texture* texture : {mpStencil, mpFlatDepth, mpDepthStencil}) {
            if (texture != nullptr) texture->release();
        }
        FilterFrameTest::TearDown();
    }
    // One frame: depth 0 (view depth 0 through the identity camera) and
    // stencil 0 cleared, then a quad over the box writing stencil 1.
    void markBox() {
        using namespace nFilterSlots;
        beginRenderFrame();
        beginContext();
        mDraw.setRenderTarget(mpColour->getRenderTargetView(0), mpDepthStencil->getDepthStencilView(0), 0);
        const f32 none[4] = {};
        mDraw.clear(nDraw::ClearCommand::CLEAR_DEPTH | nDraw::ClearCommand::CLEAR_STENCIL, none, 0.0f, 0);
        mDraw.pushState(false);
        uFilter::setScreenPassStates(mDraw, BLEND_DEFAULT, 0xFFFFFFFFu);
        mDraw.setDepthStencilState(static_cast<nDraw::DepthStencilState*>(const_cast<void*>(mDraw.getDefault(kStencilWrite))));
        mDraw.setStencilReference(1);
        mDraw.setTexture(SOURCE_TEXTURE, mpCopy);
        mDraw.setTechnique(mDraw.identityOf(FILTER_SHADER), 0);
        mDraw.setViewport(cDraw::Rect{s32(kBoxFirst), s32(kBoxFirst), s32(kBoxLast + 1), s32(kBoxLast + 1)});
        mDraw.drawOffsetScreenQuad(0.0f, 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f, 1.0f, 1.0f);
        mDraw.popState(false);
        render().setFrameItems(render().getParity(), mDraw.getItems(), mDraw.getItemCount());
        render().endFrame();
    }
    // The GUI's stencil-writing state: no depth, stencil replaced always.
    static constexpr u32 kStencilWrite = 775;
    static constexpr u32 kStencilView = 0x10000;
    // Border pixels take `line` at `alpha` over the gradient, every other
    // pixel keeps the gradient.
    void expectOutline(const std::vector<u8>& picture, const KxVector4& line, const char* what, f32 alpha = 1.0f) {
        const f32 colour[3] = {line.x, line.y, line.z};
        for (u32 y = 0; y < kSide; ++y) {
            for (u32 x = 0; x < kSide; ++x) {
                for (u32 k = 0; k < 3; ++k) {
                    const f32 plain = f32((gradient(x, y) >> (8 * k)) & 0xFF) / 255.0f;
                    const f32 mixed = alpha * colour[k] + (1.0f - alpha) * plain;
                    EXPECT_NEAR(at(picture, x, y, k), onBorder(x, y) ? mixed : plain, 1.5f / 255.0f)
                        << what << " at (" << x << ", " << y << ") channel " << k;
                }
            }
        }
    }
    nDraw::Texture* mpDepthStencil = nullptr;
    nDraw::Texture* mpStencil = nullptr;
    nDraw::Texture* mpFlatDepth = nullptr;
};

// The stencil view reads back the stored values: 1 on the box, 0 elsewhere.
TEST_F(OutlineSceneTest, TheStencilViewHoldsTheMarkedBox) {
    uOutlineFilter filter;
    filter.setOutlineType(2);
    filter.mDetector[0].mType = 1;
    filter.mDetector[0].mIDStart = filter.mDetector[0].mIDEnd = 1;
    const std::vector<u8> one = drawFrame(gradient, filter);
    filter.mDetector[0].mIDStart = filter.mDetector[0].mIDEnd = 2;
    const std::vector<u8> two = drawFrame(gradient, filter);
    ASSERT_FALSE(one.empty());
    ASSERT_FALSE(two.empty());
    // Stencil 1 draws the white border; no pixel holds 2, so nothing changes.
    EXPECT_NEAR(at(one, kBoxFirst, 8, 1), 1.0f, 1.0f / 255.0f);
    EXPECT_NEAR(at(two, kBoxFirst, 8, 1), f32((gradient(kBoxFirst, 8) >> 8) & 0xFF) / 255.0f, 1.0f / 255.0f);
}

TEST_F(OutlineSceneTest, WorkingTexturesFollowTheOutlineType) {
    uOutlineFilter filter;
    EXPECT_EQ(filter.getTemp1(), nullptr);
    filter.setOutlineType(3);
    ASSERT_NE(filter.getTemp1(), nullptr);
    ASSERT_NE(filter.getTempMini2(), nullptr);
    EXPECT_EQ(filter.getTemp2()->getWidth(), kSide);
    EXPECT_EQ(filter.getTempMini1()->getWidth(), kSide / 2);
    EXPECT_EQ(filter.getTempMini2()->getHeight(), kSide / 2);
    filter.setOutlineType(4);
    EXPECT_NE(filter.getTemp1(), nullptr) << "made again for type 4";
    EXPECT_EQ(filter.getTemp1()->getWidth(), kSide);
    filter.setOutlineType(2);
    EXPECT_EQ(filter.getTemp1(), nullptr);
    EXPECT_EQ(filter.getTemp2(), nullptr);
    EXPECT_EQ(filter.getTempMini1(), nullptr);
    EXPECT_EQ(filter.getTempMini2(), nullptr);
    filter.setOutlineType(-1);
    EXPECT_EQ(filter.getTemp1(), nullptr);
}

TEST_F(OutlineSceneTest, TheBoxsStencilBorderTakesTheLineColour) {
    struct Case {
        const char* what;
        s32 type, kind, filterType, composite;
        const char* png;
        bool fade = false;
    };
    // Type 2 switches every detector on; detectors of range 0-255 find no
    // border, so only detector 0's range (1-255) outlines the box.
    const Case cases[] = {
        {"stencil pass", 2, 0, 0, 0, "filter_outline_stencil.png"},
        {"detection of kind 1", 3, 1, 0, 0, "filter_outline_detect.png"},
        {"detection of kind 3, gui blend", 3, 3, 0, 2, nullptr},
        // Fading from -1 to 1 with the limit below: half strength at depth 0.
        {"faded stencil pass", 2, 0, 0, 0, nullptr, true},
        {"faded detection", 3, 1, 0, 0, nullptr, true},
    };
    for (const Case& c : cases) {
        uOutlineFilter filter;
        filter.setOutlineType(c.type);
        filter.mDetector[0].mType = c.kind;
        filter.mDetector[0].mIDStart = 1;
        filter.mDetector[0].mDepthBias = 10.0f;  // no depth steps in the flat depth
        filter.mFilterType = c.filterType;
        filter.mCompositeType = c.composite;
        filter.mColor[0] = {1.0f, 0.0f, 0.0f, 1.0f};
        filter.mColor[1] = {0.0f, 1.0f, 0.0f, 1.0f};
        filter.mFadeEnable = c.fade;
        filter.mFadeStart = -1.0f;
        filter.mFadeEnd = 1.0f;
        filter.mFadeLimite = 0.25f;
        const std::vector<u8> picture = drawFrame(gradient, filter);
        ASSERT_FALSE(picture.empty()) << c.what;
        if (c.png != nullptr) writePicture(picture, c.png);
        expectOutline(picture, filter.mColor[0], c.what, c.fade ? 0.5f : 1.0f);
    }
}

TEST_F(OutlineSceneTest, DetectorsAllOffClearTheEdgesAndLeaveTheFrame) {
    uOutlineFilter filter;
    filter.setOutlineType(3);
    ASSERT_NE(filter.getTemp1(), nullptr);
    // Whatever the edge texture held before is cleared away.
    filter.mDetector[0].mType = 1;
    filter.mDetector[0].mIDStart = 1;
    drawFrame(gradient, filter);
    filter.mDetector[0].mType = 0;
    const std::vector<u8> picture = drawFrame(gradient, filter);
    ASSERT_FALSE(picture.empty());
    for (u32 y = 0; y < kSide; ++y) {
        for (u32 x = 0; x < kSide; ++x) {
            for (u32 k = 0; k < 3; ++k) {
                const f32 plain = f32((gradient(x, y) >> (8 * k)) & 0xFF) / 255.0f;
                EXPECT_NEAR(at(picture, x, y, k), plain, 1.0f / 255.0f) << "kept at " << x << ", " << y;
            }
        }
    }
    const std::vector<u8> edges = readBack(filter.getTemp1()->getHandle(), 0, kSide * 4, kSide);
    ASSERT_EQ(edges.size(), size_t(kSide) * kSide * 4);
    for (u8 byte : edges) ASSERT_EQ(byte, 0);
    // Types outside 1-5 draw nothing after the set-up, a detector on or not.
    for (s32 type : {0, 6, -2}) {
        uOutlineFilter other;
        other.setOutlineType(type);
        other.mDetector[0].mType = 1;
        other.mDetector[0].mIDStart = 1;
        const std::vector<u8> kept = drawFrame(gradient, other);
        ASSERT_FALSE(kept.empty());
        for (u32 i = 0; i < kSide * kSide; ++i) {
            ASSERT_EQ(kept[4 * i], u8(gradient(i % kSide, i / kSide))) << "type " << type << " pixel " << i;
        }
    }
}

TEST_F(OutlineSceneTest, SmoothedDetectionStillMarksTheBorder) {
    // Smoothing spreads the edge over a few pixels (two passes at full
    // size, one at half size): the border loses some of the frame, pixels
    // four away keep it.
    const s32 types[] = {1, 2, 3, 4};
    for (s32 type : types) {
        uOutlineFilter filter;
        filter.setOutlineType(3);
        filter.mDetector[0].mType = 1;
        filter.mDetector[0].mIDStart = 1;
        filter.mFilterType = type;
        filter.mFilterLevel = type < 3 ? 1 : 0;
        filter.mColor[0] = {1.0f, 0.0f, 0.0f, 1.0f};
        const std::vector<u8> picture = drawFrame(gradient, filter);
        ASSERT_FALSE(picture.empty()) << type;
        if (type == 3) writePicture(picture, "filter_outline_smoothed.png");
        // The line has no green: the border loses green, the middle keeps it.
        EXPECT_LT(at(picture, 4, 8, 1), 128.0f / 255.0f - 0.05f) << "type " << type;
        if (type < 3) {
            EXPECT_NEAR(at(picture, 8, 8, 1), 128.0f / 255.0f, 1.0f / 255.0f) << "type " << type;
        }
        for (u32 k = 0; k < 3; ++k) {
            const f32 plain = f32((gradient(0, 0) >> (8 * k)) & 0xFF) / 255.0f;
            EXPECT_NEAR(at(picture, 0, 0, k), plain, 1.0f / 255.0f) << "type " << type;
        }
    }
}

TEST_F(OutlineSceneTest, GeometryOutlinesDrawTheOutlineUnitsInsideOut) {
    struct UnitsDelete {
        void operator()(sUnit* units) const { kxDelete(units); }
    };
    std::unique_ptr<sUnit, UnitsDelete> units{kxNew<sUnit>()};
    units->getMoveLine(0).setDraw(true);
    uOutlineProbe* probe = kxNew<uOutlineProbe>();
    probe->setBeFlag(cUnit::BE_ALIVE);
    probe->setDraw(true);
    probe->setShown(true);
    ASSERT_TRUE(units->addUnit(0, probe, 0));
    struct Case {
        const char* what;
        s32 type;
        bool intoEdges;
    };
    // Type 1 draws them over the frame; a detector of kind 4 alone draws
    // them into the cleared edge texture, with no detection quad.
    const Case cases[] = {{"type 1", 1, false}, {"type 3, a geometry detector", 3, true}};
    for (const Case& c : cases) {
        uOutlineFilter filter;
        filter.setOutlineType(c.type);
        filter.mDetector[2].mType = Detector::KIND_GEOMETRY;
        probe->mDraws = 0;
        const std::vector<u8> picture = drawFrame(gradient, filter);
        ASSERT_FALSE(picture.empty()) << c.what;
        EXPECT_EQ(probe->mDraws, 1u) << c.what;
        EXPECT_EQ(probe->mPassMask, uOutlineFilter::OUTLINE_DRAW_MODE) << c.what;
        EXPECT_TRUE(probe->mMirrored) << c.what << ": faces swapped";
        EXPECT_EQ(mDraw.getState().mFixed.mRasterWord & cDraw::RASTER_MIRRORED, 0u) << c.what << ": and back";
        if (c.intoEdges) {
            ASSERT_NE(filter.getTemp1(), nullptr);
            EXPECT_EQ(probe->mpTarget, filter.getTemp1()->getRenderTargetView(0)) << c.what;
            // The probe draws nothing: the edge texture stays clear and the frame as it was.
            for (u32 y = 0; y < kSide; ++y) {
                for (u32 x = 0; x < kSide; ++x) {
                    const f32 plain = f32(gradient(x, y) & 0xFF) / 255.0f;
                    EXPECT_NEAR(at(picture, x, y, 0), plain, 1.0f / 255.0f) << c.what << " " << x << ", " << y;
                }
            }
        }
    }
}

}  // namespace
