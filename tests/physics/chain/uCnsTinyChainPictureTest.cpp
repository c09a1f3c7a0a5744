// The skinned two-bone arm with a tiny chain from its shoulder to its elbow,
// drawn on the headless device at 30 frames a second: the arm starts level,
// the free elbow node falls and swings the arm down about the shoulder. Frames
// 0, 15, 30, 45 and 60 are kept as PNG files; each equals the picture its
// own written joint matrices give: both bars, each the unit square of its
// joint, red on the clear colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/support/TestedMain.h"
#include "core/io/KxMemoryStream.h"
#include "model/support/SkinPictureFixture.h"
#include "model_fixture/ConstraintWriter.h"
#include "physics/chain/rCnsTinyChain.h"
#include "physics/chain/uCnsTinyChain.h"

namespace {

constexpr u32 kArmRed = 255;
constexpr u32 kClearRed = 64;
// Pixels closer than this to a bar's outline are not judged: the
// rasteriser's coverage of edge pixels is its own.
constexpr f32 kEdgeMargin = 1.5f;

struct ScreenPoint {
    f32 x, y;
};

// Signed distance of p from the edge a -> b, positive on its left.
f32 edgeDistance(const ScreenPoint& a, const ScreenPoint& b, const ScreenPoint& p) {
    const f32 dx = b.x - a.x, dy = b.y - a.y;
    const f32 length = std::sqrt(dx * dx + dy * dy);
    return length > 0.0f ? ((p.x - a.x) * dy - (p.y - a.y) * dx) / length : 0.0f;
}

class TinyChainPictureTest : public SkinPictureTest {
protected:
    void SetUp() override {
        SkinPictureTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mMain = makeTestedMain();
        mMain->mFps = 30.0f;
        mMain->mDeltaTime = 1.0f;
    }
    void TearDown() override {
        if (mpChain != nullptr) kxDelete(mpChain);
        if (mpResource != nullptr) mpManager->release(mpResource);
        SkinPictureTest::TearDown();
        mMain.reset();
    }

    // A tiny chain of two nodes on joints 0 and 1: the shoulder's node held
    // on its joint, the elbow's free under a gravity that swings a bar one
    // unit long about once in two seconds.
    uCnsTinyChain* elbowChain(uModel* unit) {
        nModelFixture::CtcSpec spec;
        nModelFixture::CtcGroup group = nModelFixture::ctcChain(0, 2);
        group.gravity = {0.0f, -9.8f, 0.0f};
        for (nModelFixture::CtcNode& node : group.nodes) node.r = 0.1f;
        spec.groups = {group};
        std::vector<u8> bytes = nModelFixture::ctcFile(spec);
        KxMemoryStream stream;
        stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
        const std::string path = mModelFolder + "\\tiny_chain_arm";
        mpResource =
            static_cast<rCnsTinyChain*>(mpManager->loadFromStream(stream, &rCnsTinyChain::DTI, path.c_str(), 2));
        if (mpResource == nullptr) return nullptr;
        mpChain = static_cast<uCnsTinyChain*>(uCnsTinyChain::DTI.newInstance());
        mpChain->attachModel(unit);
        mpChain->setResource(mpResource);
        return mpChain;
    }

    // Bar `index`'s corners on the screen: the unit square x 0..1, y -0.5..0.5
    // of its joint's space, in winding order.
    void barCorners(const uModel* unit, u32 index, ScreenPoint (&out)[4]) {
        const KxMatrix44& m = unit->getJoint(index)->mWorldMatrix;
        const f32 local[4][2] = {{0.0f, -0.5f}, {1.0f, -0.5f}, {1.0f, 0.5f}, {0.0f, 0.5f}};
        for (u32 k = 0; k < 4; ++k) {
            const f32 x = local[k][0], y = local[k][1];
            const KxVector3 world{x * m.m[0][0] + y * m.m[1][0] + m.m[3][0], x * m.m[0][1] + y * m.m[1][1] + m.m[3][1],
                                  x * m.m[0][2] + y * m.m[1][2] + m.m[3][2], 0.0f};
            KxVector4 screen;
            mDraw.projectToScreen(screen, world);
            out[k] = {screen.x, screen.y};
        }
    }

    // The picture against the one the two bars' joint matrices give, on
    // every pixel at least kEdgeMargin inside a bar or outside both; the
    // counts of each kind judged.
    void expectBarsPicture(const std::vector<u8>& picture, const uModel* unit, u32 frame) {
        ScreenPoint bars[2][4];
        barCorners(unit, 0, bars[0]);
        barCorners(unit, 1, bars[1]);
        // Either winding: the sign of the first corner's turn.
        const auto inside = [&](const ScreenPoint (&q)[4], const ScreenPoint& p) {
            const f32 turn = edgeDistance(q[0], q[1], q[2]) >= 0.0f ? 1.0f : -1.0f;
            f32 nearest = 1e9f;
            for (u32 k = 0; k < 4; ++k) nearest = std::min(nearest, turn * edgeDistance(q[k], q[(k + 1) % 4], p));
            return nearest;  // > 0 inside, its distance from the nearest edge
        };
        u32 armPixels = 0, clearPixels = 0, wrong = 0;
        for (u32 y = 0; y < kSize; ++y) {
            for (u32 x = 0; x < kSize; ++x) {
                const ScreenPoint p{f32(x) + 0.5f, f32(y) + 0.5f};
                const f32 depth = std::max(inside(bars[0], p), inside(bars[1], p));
                if (std::fabs(depth) < kEdgeMargin) continue;
                const u32 expected = depth > 0.0f ? kArmRed : kClearRed;
                (depth > 0.0f ? armPixels : clearPixels) += 1;
                const u32 red = pixel(picture, x, y, 0);
                if (red + 2 < expected || red > expected + 2) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0u) << "frame " << frame;
        EXPECT_GT(armPixels, 80u) << "frame " << frame;
        EXPECT_GT(clearPixels, 1000u) << "frame " << frame;
    }

    TestedMainPtr mMain;
    rCnsTinyChain* mpResource = nullptr;
    uCnsTinyChain* mpChain = nullptr;
};

}  // namespace

TEST_F(TinyChainPictureTest, TheArmSwingsDownFromTheShoulderWhereItsJointMatricesPutIt) {
    rModel* model = loadModel("model\\tiny_chain_arm", skinnedArm());
    ASSERT_NE(model, nullptr);
    uModel* unit = kxNew<uModel>();
    mUnits.push_back(unit);
    unit->setBeFlag(cUnit::BE_ALIVE);
    unit->setModel(model);
    unit->setMaterial(makeMaterial(1.0f, 0.25f, 0.25f), 0);
    unit->setCacheMode(0);
    unit->mPos = KxVector3{-0.5f, 1.2f, 0.0f, 0.0f};
    unit->move();
    uCnsTinyChain* chain = elbowChain(unit);
    ASSERT_NE(chain, nullptr);

    f32 lowestElbow = 1.2f;
    for (u32 frame = 0; frame <= 60; ++frame) {
        chain->move();
        unit->move();
        const KxMatrix44& forearm = unit->getJoint(1)->mWorldMatrix;
        lowestElbow = std::min(lowestElbow, forearm.m[3][1]);
        if (frame % 15 != 0) continue;
        const std::vector<u8> picture = drawFrame(unit);
        ASSERT_EQ(picture.size(), size_t(kSize) * kSize * 4);
        keep(picture, frame, "tiny_chain_arm_frame_");
        expectBarsPicture(picture, unit, frame);
        // The elbow stays one bar's length from the held shoulder.
        const KxMatrix44& upper = unit->getJoint(0)->mWorldMatrix;
        const f32 dx = forearm.m[3][0] - upper.m[3][0], dy = forearm.m[3][1] - upper.m[3][1];
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 1.0f, 0.02f) << "frame " << frame;
        EXPECT_NEAR(upper.m[3][1], 1.2f, 1e-4f) << "frame " << frame;
    }
    // The arm swung down well below the level it started at.
    EXPECT_LT(lowestElbow, 1.2f - 0.8f);
}
