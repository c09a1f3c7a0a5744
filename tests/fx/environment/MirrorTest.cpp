// The planar mirror: its settings and culling shapes, the placed plane with
// a parent that dies, the reflected camera's near distance and culling
// volume, the blur taps, and on the headless device the reflection of a red
// quad in front of it, read back from the surface at the pixels the
// reflection puts it on (the picture is written).
#include "fx/environment/uMirror.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/resource/sResource.h"
#include "app/unit/sUnit.h"
#include "app/unit/uCoord.h"
#include "core/math/KxMatrix44.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "platform/gpu/SwapChain.h"
#include "render/objects/DrawTexture.h"
#include "render/support/LitQuadUnit.h"
#include "render/support/PrimitivePictureFixture.h"
#include "fx/support/ScreenPictureSupport.h"
#include "render/texture/rRenderTargetTexture.h"

// A unit drawn in mirror renders that asks the culling volume about points:
// in front of the mirror within the view through it, behind it, and beside it.
class uMirrorCullProbe : public cUnit {
    KX_DECLARE_CLASS(uMirrorCullProbe)

public:
    uMirrorCullProbe() { setDrawMode(uMirror::REFLECTION_PASS); }
    void draw(cDraw& draw) override {
        for (u32 i = 0; i < 3; ++i) {
            const f32 sphere[4] = {mPoints[i].x, mPoints[i].y, mPoints[i].z, 0.01f};
            mResults[i] = draw.cullSphere(sphere);
        }
        mKey = draw.getViewKey();
        mWinding = draw.getState().mFixed.mRasterWord & cDraw::RASTER_MIRRORED;
        ++mDraws;
    }
    KxVector3 mPoints[3] = {{0.2f, 0.1f, 1.0f}, {0.0f, 0.0f, -1.0f}, {6.0f, 0.0f, 1.0f}};
    s32 mResults[3] = {7, 7, 7};
    u64 mKey = 0;
    u32 mWinding = 0;
    u32 mDraws = 0;
};

KX_DEFINE_CLASS(uMirrorCullProbe, cUnit, 0);

namespace {

TEST(MirrorTest, DefaultsFarClampAndCullingShapes) {
    uMirror mirror;
    EXPECT_EQ(mirror.getDrawMode(), 1u);
    EXPECT_EQ(mirror.getFar(), 1000.0f);
    mirror.setFar(0.5f);
    EXPECT_EQ(mirror.getFar(), 1.0f);
    mirror.setFar(250.0f);
    EXPECT_EQ(mirror.getFar(), 250.0f);
    const KxVector4& plane = mirror.getPlane();
    EXPECT_EQ(plane.z, 1.0f);
    EXPECT_EQ(plane.w, 0.0f);
    // The reflection about z = 0 turns z round.
    EXPECT_FLOAT_EQ(mirror.getReflection().m[2][2], -1.0f);
    EXPECT_FLOAT_EQ(mirror.getReflection().m[0][0], 1.0f);
    mirror.move();
    f32 sphere[4], box[19];
    mirror.getCullShapes(sphere, box);
    EXPECT_NEAR(sphere[3], 141.42f, 0.01f);
    EXPECT_EQ(box[16], 50.0f);
    EXPECT_EQ(box[17], 50.0f);
    EXPECT_EQ(box[18], 0.0f);
    EXPECT_EQ(box[15], 1.0f) << "the world matrix comes first";
}

TEST(MirrorTest, PropertiesInOrderWithTheirFlags) {
    uMirror mirror;
    KxPropertyList list;
    mirror.buildPropertyList(list);
    struct Row {
        const char* name;
        u32 flags;
    };
    const Row rows[] = {{"mPos", 0x4000000},     {"mAngle", 0x820000},     {"mQuat", 0x4000000},
                        {"mpParent", 0x100000},  {"mParentNo", 0},         {"mReflection", 0x10000},
                        {"mWmat", 0x10000},      {"mDrawDist", 0x800000},  {"mClearColor", 0x800000},
                        {"mRectSize", 0x800000}, {"mFar", 0x800000},       {"mpRTTex", 0x800000},
                        {"mBlur", 0},            {"mDisp", 0},             {"mMSAA", 0}};
    const KxProperty* first = list.findByName("mPos");
    ASSERT_NE(first, nullptr);
    for (const Row& row : rows) {
        const KxProperty* property = list.findByName(row.name);
        ASSERT_NE(property, nullptr) << row.name;
        EXPECT_EQ(property->mAttr & row.flags, row.flags) << row.name;
    }
    list.findByName("mFar")->setF32(0.25f);
    EXPECT_EQ(mirror.getFar(), 1.0f) << "the property goes through the setter";
}

TEST(MirrorTest, OnlyRenderTargetTexturesAreTaken) {
    uMirror mirror;
    rTexture plain;
    mirror.setRTTex(&plain);
    EXPECT_EQ(mirror.getRTTex(), nullptr);
    mirror.setRTTex(nullptr);
    EXPECT_EQ(mirror.getRTTex(), nullptr);
    mirror.updateTargets();
    EXPECT_EQ(mirror.getDepthStencil(), nullptr);
    mirror.setParent(&plain);
    EXPECT_EQ(mirror.getParent(), nullptr) << "a resource is no placed unit";
}

TEST(MirrorTest, AnglesReadBackAndTurnTheNormal) {
    uMirror mirror;
    const KxVector3 angles{0.3f, -0.7f, 1.1f, 0.0f};
    mirror.setAngle(angles);
    const KxVector3 back = mirror.getAngle();
    EXPECT_NEAR(back.x, angles.x, 1e-5f);
    EXPECT_NEAR(back.y, angles.y, 1e-5f);
    EXPECT_NEAR(back.z, angles.z, 1e-5f);
    // A half turn about y makes the mirror face -z through a shifted centre.
    mirror.setAngle({0.0f, 3.14159265f, 0.0f, 0.0f});
    mirror.mPos = {0.0f, 0.0f, 5.0f, 0.0f};
    mirror.move();
    EXPECT_NEAR(mirror.getPlane().z, -1.0f, 1e-6f);
    EXPECT_NEAR(mirror.getPlane().w, 5.0f, 1e-5f);
}

TEST(MirrorTest, APlacedParentCarriesTheMirrorAndADeadOneIsDropped) {
    uMirror mirror;
    mirror.mPos = {1.0f, 0.0f, 0.0f, 0.0f};
    uCoord parent;
    parent.setBeFlag(cUnit::BE_ALIVE);
    parent.mPos = {0.0f, 10.0f, 0.0f, 0.0f};
    parent.updateLocalMatrix();
    parent.updateWorldMatrix();
    mirror.setParent(&parent);
    mirror.move();
    EXPECT_FLOAT_EQ(mirror.getWorldPos().x, 1.0f);
    EXPECT_FLOAT_EQ(mirror.getWorldPos().y, 10.0f);
    EXPECT_FLOAT_EQ(mirror.getPlane().w, 0.0f);
    parent.setBeFlag(cUnit::BE_NEW);
    mirror.move();
    EXPECT_EQ(mirror.getParent(), &parent) << "a new parent is kept";
    parent.setBeFlag(cUnit::BE_DELETE_REQUESTED);
    mirror.move();
    EXPECT_EQ(mirror.getParent(), nullptr);
    EXPECT_FLOAT_EQ(mirror.getWorldPos().y, 0.0f);
    {
        uCoord gone;
        mirror.setParent(&gone);
    }
    EXPECT_EQ(mirror.getParent(), nullptr) << "the reference forgets a deleted parent";
    mirror.move();
}

TEST(MirrorTest, BlurWeightsAndTheirBlock) {
    f32 weights[uMirror::BLUR_TAPS];
    uMirror::blurWeights(1.0f, weights);
    const f32 total = 1.0f + 2.0f * (std::exp(-1.0f) + std::exp(-4.0f) + std::exp(-9.0f) + std::exp(-16.0f));
    EXPECT_FLOAT_EQ(weights[4], 1.0f / total);
    EXPECT_FLOAT_EQ(weights[3], std::exp(-1.0f) / total);
    EXPECT_FLOAT_EQ(weights[8], std::exp(-16.0f) / total);
    f32 sum = 0.0f;
    for (const f32 w : weights) sum += w;
    EXPECT_NEAR(sum, 1.0f, 1e-6f);
    f32 weak[uMirror::BLUR_TAPS];
    uMirror::blurWeights(0.25f, weak);
    EXPECT_EQ(std::memcmp(weak, weights, sizeof(weak)), 0) << "a strength below 1 is 1";
    std::vector<f32> block(uMirror::BLUR_BLOCK_WORDS, -1.0f);
    uMirror::writeBlurConstants(block.data(), weights, 64.0f);
    EXPECT_EQ(block[0], 0.0f);
    EXPECT_EQ(block[3], 1.0f);
    EXPECT_EQ(block[4], -4.0f / 64.0f);
    EXPECT_EQ(block[4 + 4 * 8], 4.0f / 64.0f);
    EXPECT_EQ(block[48 + 4 * 4], weights[4]);
    EXPECT_EQ(block[5], -1.0f) << "the other words are not written";
}

// The headless device: a 64 x 64 frame of the primitive fixture, a camera
// looking down the mirror's normal at its centre, and a red quad drawn
// only in mirror renders.
class MirrorPictureTest : public PrimitivePictureFixture {
protected:
    static constexpr u32 kRed = 0xFF0000FF;  // bytes R, G, B, A
    static constexpr f32 kFov = 3.14159265f / 2.0f;

    void SetUp() override {
        PrimitivePictureFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        render().mSRGBEnable = false;
        mpUnits.reset(kxNew<sUnit>());
        mpUnits->getMoveLine(0).setDraw(true);
        mpQuad = addUnlitQuad(*mpUnits, kRed, 0.25f, {0.5f, 0.25f, 1.0f}, uMirror::REFLECTION_PASS);
        ASSERT_NE(mpQuad, nullptr);
        mpMirror = addUnit<uMirror>();
        mpMirror->mRectSize = {3.0f, 3.0f};
        mpMirror->mClearColor = {0, 0, 255, 255};
        mpTarget2 = kxNew<rRenderTargetTexture>();
        mpTarget2->setTexture(makeTexture(kSize, kSize, 7, nDraw::kUsageRenderTarget));
        mpMirror->setRTTex(mpTarget2);
        if (sResource* manager = sResource::getInstance()) manager->release(mpTarget2);
        mpMirror->updateTargets();
        mpMirror->move();
    }
    void TearDown() override {
        mUnits.clear();
        mpUnits.reset();
        render().mSRGBEnable = true;
        PrimitivePictureFixture::TearDown();
    }
    // The camera at `eye` looking at the origin (right-handed, 90 degrees).
    void setCamera(const KxVector3& eye) {
        KxMatrix44 view, projection;
        view.setLookAtRH(eye, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
        projection.setPerspectiveFovRH(0.1f, 100.0f, kFov, 1.0f);
        f32 viewWords[16], projectionWords[16];
        std::memcpy(viewWords, view.m, sizeof(viewWords));
        std::memcpy(projectionWords, projection.m, sizeof(projectionWords));
        mDraw.setCamera(viewWords, projectionWords, cDraw::Rect{0, 0, s32(kSize), s32(kSize)}, 2.0f);
    }
    void beginMirrorFrame(const KxVector3& eye) {
        render().beginFrame();
        render().openFrameReserve();
        render().closeFrameReserve();
        mPrimitive->beginFrame();
        mItems.assign(4 * kItems, nDraw::SortItem{});
        mDraw.beginFrame(mItems.data(), 4 * kItems);
        mDraw.setViewportNumber(0);
        mDraw.setPassMask(1);
        mDraw.setRenderTarget(mpTarget->getRenderTargetView(0), mpDepth->getDepthStencilView(0), 0);
        setCamera(eye);
        const f32 clear[4] = {kBackground, kBackground, kBackground, 1.0f};
        mDraw.clear(0x31, clear, 1.0f, 0);
    }
    // One frame from `eye` with the mirror drawn; the frame's RGBA rows.
    std::vector<u8> drawMirrorFrame(const KxVector3& eye) {
        beginMirrorFrame(eye);
        mpMirror->draw(mDraw);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the mirror's programs are found";
        EXPECT_EQ(mDraw.getStackDepth(), 0u);
        render().setFrameItems(render().getParity(), mDraw.getItems(), mDraw.getItemCount());
        render().endFrame();
        return readBack(mpTarget->getHandle(), 0, kSize * 4, kSize);
    }
    static u32 pixel(const std::vector<u8>& rgba, u32 x, u32 y) {
        const size_t i = (size_t(y) * kSize + x) * 4;
        return u32(rgba[i]) | u32(rgba[i + 1]) << 8 | u32(rgba[i + 2]) << 16 | u32(rgba[i + 3]) << 24;
    }
    static bool isRed(u32 c) { return (c & 0xFF) > 200 && (c >> 8 & 0xFF) < 50 && (c >> 16 & 0xFF) < 50; }
    static bool isBlue(u32 c) { return (c & 0xFF) < 50 && (c >> 8 & 0xFF) < 50 && (c >> 16 & 0xFF) > 200; }
    static bool isBackground(u32 c) { return (c & 0xFF) == 64 && (c >> 8 & 0xFF) == 64 && (c >> 16 & 0xFF) == 64; }
    static void writePicture(const std::vector<u8>& rgba, const char* name) {
        nScreenPicture::writePicture(rgba, kSize, kSize, name);
    }
    u32 branchCount() const { return nScreenPicture::branchCount(mDraw); }

    struct UnitsDelete {
        void operator()(sUnit* units) const { kxDelete(units); }
    };
    std::unique_ptr<sUnit, UnitsDelete> mpUnits;
    uTestLitQuad* mpQuad = nullptr;
    uMirror* mpMirror = nullptr;
    rRenderTargetTexture* mpTarget2 = nullptr;
};

// The quad at (0.5, 0.25, 1) has its image at (0.5, 0.25, -1), 3 from the
// camera at (0, 0, 2): pixel (32 + 32 x 0.5 / 3, 32 - 32 x 0.25 / 3) =
// (37.3, 29.3), 2.7 pixels each way. The 3 x 3 mirror spans pixels 8 to 56.
TEST_F(MirrorPictureTest, ARedQuadInFrontAppearsMirroredOnTheSurface) {
    ASSERT_NE(mpMirror->getDepthStencil(), nullptr);
    ASSERT_NE(mpMirror->getBlurTemp(), nullptr);
    // The package's last "Normal" element, written at the start of its field.
    const nDraw::VertexElement& normal = mpMirror->getNormalElement();
    EXPECT_EQ(nDraw::InputLayout::elementSize(normal), 4u);
    EXPECT_EQ(normal.getOffset(), 0u);
    const std::vector<u8> frame = drawMirrorFrame({0.0f, 0.0f, 2.0f});
    writePicture(frame, "mirror_scene.png");
    ASSERT_GE(branchCount(), 1u);
    EXPECT_STREQ(mDraw.getBranch(0)->mpName, "Mirror");
    for (const auto& at : {std::pair{37u, 29u}, std::pair{36u, 28u}, std::pair{39u, 31u}}) {
        EXPECT_TRUE(isRed(pixel(frame, at.first, at.second)))
            << at.first << "," << at.second << " " << std::hex << pixel(frame, at.first, at.second);
    }
    // Where the quad itself would be seen, and its mirror image across x.
    for (const auto& at : {std::pair{48u, 24u}, std::pair{27u, 29u}, std::pair{37u, 35u}}) {
        EXPECT_TRUE(isBlue(pixel(frame, at.first, at.second)))
            << at.first << "," << at.second << " " << std::hex << pixel(frame, at.first, at.second);
    }
    EXPECT_TRUE(isBackground(pixel(frame, 4, 4))) << "outside the rectangle";
    EXPECT_TRUE(isBackground(pixel(frame, 60, 32)));
    // The reflection texture holds the same picture.
    const std::vector<u8> reflection = readBack(mpTarget2->getTexture()->getHandle(), 0, kSize * 4, kSize);
    EXPECT_TRUE(isRed(pixel(reflection, 37, 29)));
    EXPECT_TRUE(isBlue(pixel(reflection, 20, 40)));
}

TEST_F(MirrorPictureTest, BehindThePlaneOrWithoutTargetsNothingIsDrawn) {
    struct Case {
        f32 z;
        u32 branches;
    };
    for (const Case& c : {Case{10.0f, 1}, Case{-10.0f, 0}, Case{-2.0f, 0}}) {
        const std::vector<u8> frame = drawMirrorFrame({0.0f, 0.0f, c.z});
        EXPECT_EQ(branchCount(), c.branches) << c.z;
        EXPECT_EQ(isBackground(pixel(frame, 32, 32)), c.branches == 0) << c.z;
    }
    rTexture plain;
    mpMirror->setRTTex(&plain);
    EXPECT_EQ(mpMirror->getRTTex(), mpTarget2) << "a plain texture leaves the old target in place";
    // A rectangle outside the view is not drawn either.
    mpMirror->mPos = {0.0f, 50.0f, 0.0f, 0.0f};
    mpMirror->move();
    drawMirrorFrame({0.0f, 0.0f, 2.0f});
    EXPECT_EQ(branchCount(), 0u);
    mpMirror->mPos = {};
    mpMirror->move();
    // A fresh mirror before its third move pass has no depth target yet.
    uMirror* fresh = addUnit<uMirror>();
    fresh->setRTTex(mpTarget2);
    beginMirrorFrame({0.0f, 0.0f, 2.0f});
    fresh->draw(mDraw);
    EXPECT_EQ(branchCount(), 0u);
    render().endFrame();
}

TEST_F(MirrorPictureTest, BeyondTheDrawDistanceTheSurfaceShowsTheClearColour) {
    mpMirror->mDrawDist = 1.0f;
    const std::vector<u8> frame = drawMirrorFrame({0.0f, 0.0f, 2.0f});
    EXPECT_TRUE(isBlue(pixel(frame, 37, 29))) << std::hex << pixel(frame, 37, 29);
    EXPECT_TRUE(isBlue(pixel(frame, 20, 40)));
}

TEST_F(MirrorPictureTest, TheBlurSpreadsTheQuadsEdges) {
    mpMirror->mBlur = 4.0f;
    const std::vector<u8> frame = drawMirrorFrame({0.0f, 0.0f, 2.0f});
    writePicture(frame, "mirror_blurred.png");
    const u32 centre = pixel(frame, 37, 29), edge = pixel(frame, 34, 29);
    EXPECT_GT(centre & 0xFF, 100u) << std::hex << centre;
    EXPECT_GT(edge >> 16 & 0xFF, 20u) << "blue spreads into the quad's edge " << std::hex << edge;
    EXPECT_GT(edge & 0xFF, 20u) << "and red out of it " << std::hex << edge;
}

TEST_F(MirrorPictureTest, MirrorRendersSeeOnlyTheVolumeThroughTheRectangle) {
    auto* probe = kxNew<uMirrorCullProbe>();
    probe->setBeFlag(cUnit::BE_ALIVE);
    probe->setDraw(true);
    probe->setShown(true);
    ASSERT_TRUE(mpUnits->addUnit(0, probe, 0));
    beginMirrorFrame({0.0f, 0.0f, 2.0f});
    const u64 key = mDraw.getViewKey();
    const u32 winding = mDraw.getState().mFixed.mRasterWord & cDraw::RASTER_MIRRORED;
    mDraw.invertWinding();
    EXPECT_NE(mDraw.getState().mFixed.mRasterWord & cDraw::RASTER_MIRRORED, winding);
    mDraw.invertWinding();
    EXPECT_EQ(mDraw.getState().mFixed.mRasterWord & cDraw::RASTER_MIRRORED, winding) << "twice restores it";
    uMirror::MirrorCamera camera;
    ASSERT_TRUE(mpMirror->computeCamera(mDraw, camera));
    EXPECT_NEAR(camera.mNear, 2.0f, 1e-4f) << "the corners lie 2 deep in the mirrored view";
    EXPECT_NEAR(camera.mMirrored.z, -2.0f, 1e-5f);
    mpMirror->draw(mDraw);
    render().endFrame();
    ASSERT_EQ(probe->mDraws, 1u);
    EXPECT_GE(probe->mResults[0], 0) << "in front, seen through the rectangle";
    EXPECT_EQ(probe->mResults[1], -1) << "behind the mirror";
    EXPECT_EQ(probe->mResults[2], -1) << "beside the rectangle's view";
    EXPECT_NE(probe->mKey, key) << "the view key is the mirror's";
    EXPECT_EQ(mDraw.getViewKey(), key) << "and is put back";
    EXPECT_NE(probe->mWinding, winding) << "the reflection draws with the winding inverted";
    EXPECT_EQ(mDraw.getState().mFixed.mRasterWord & cDraw::RASTER_MIRRORED, winding) << "and the camera's after it";
}

TEST_F(MirrorPictureTest, TheNearDistanceFollowsTheCameraDownToOne) {
    mpMirror->mRectSize = {100.0f, 100.0f};
    mpMirror->move();
    struct Case {
        f32 distance, nearClip;
    };
    for (const Case& c : {Case{5.0f, 5.0f}, Case{0.5f, 1.0f}, Case{30.0f, 30.0f}}) {
        beginMirrorFrame({0.0f, 0.0f, c.distance});
        uMirror::MirrorCamera camera;
        ASSERT_TRUE(mpMirror->computeCamera(mDraw, camera));
        EXPECT_NEAR(camera.mNear, c.nearClip, 1e-3f) << c.distance;
        EXPECT_NEAR(camera.mFar, c.nearClip + 1000.0f, 1e-2f) << c.distance;
        EXPECT_LT(camera.mProjection.m[2][3], -0.5f) << "right-handed as the camera is";
        render().endFrame();
    }
}

}  // namespace
