#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "camera_fixture/CameraFixture.h"
#include "app/unit/uCoord.h"
#include "core/object/KxDefineClass.h"
#include "core/io/KxMemoryStream.h"
#include "render/camera/rCameraList.h"
#include "render/camera/uMotionCamera.h"

// A placed unit for cameras to follow.
class uCameraListTestPlace : public uCoord {
    KX_DECLARE_CLASS(uCameraListTestPlace)
};
KX_DEFINE_CLASS(uCameraListTestPlace, uCoord, 0);

namespace {

struct ObjectDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectDeleter>;

using kxfixture::LcmCut;

// A cut of `frames` frames whose eye x runs from `base` by one a frame.
LcmCut runningCut(u32 frames, f32 base) {
    LcmCut cut;
    cut.frameCount = frames;
    cut.eye.kind = 3;
    const f32 last = static_cast<f32>(frames - 1);
    cut.eye.keys = kxfixture::vectorKeys({{base, 0, 0, frames - 1}, {base + last, 0, 0, 0}});
    cut.target = kxfixture::constantTrack(0, 0, -100, 0);
    cut.rotation = kxfixture::constantTrack(0, 0, 0, 1);
    cut.fov.kind = 3;
    cut.fov.keys = kxfixture::floatKeys({{30, 0}});
    return cut;
}

Owned<rCameraList> loadList(std::vector<u8> bytes, bool* loaded = nullptr) {
    Owned<rCameraList> list(kxNew<rCameraList>());
    KxMemoryStream stream;
    stream.attach(bytes.data(), static_cast<u32>(bytes.size()), KxMemoryStream::READABLE);
    const bool ok = list->load(stream);
    if (loaded != nullptr) *loaded = ok;
    return list;
}

class MotionCameraTest : public ::testing::Test {
protected:
    void play(const std::vector<std::optional<LcmCut>>& cuts) {
        bool loaded = false;
        mpList = loadList(kxfixture::writeLcm(cuts), &loaded);
        ASSERT_TRUE(loaded);
        mpCamera->setCameraList(mpList.get());
    }
    // The eye x the camera shows after each of `count` moves.
    std::vector<f32> shown(u32 count) {
        std::vector<f32> xs;
        for (u32 i = 0; i < count; ++i) {
            mpCamera->move();
            xs.push_back(mpCamera->mCameraPos.x);
        }
        return xs;
    }
    void TearDown() override { mpCamera->setCameraList(nullptr); }

    Owned<rCameraList> mpList;
    Owned<uMotionCamera> mpCamera{kxNew<uMotionCamera>()};
};

TEST_F(MotionCameraTest, ACutPlaysToItsLastFrameAndStaysThere) {
    play({runningCut(60, 0)});
    const std::vector<f32> xs = shown(62);
    for (u32 i = 0; i < 60; ++i) EXPECT_FLOAT_EQ(xs[i], static_cast<f32>(i)) << i;
    EXPECT_FLOAT_EQ(xs[61], 59.0f);
    EXPECT_FLOAT_EQ(mpCamera->mFrame, 59.0f);
    EXPECT_FLOAT_EQ(mpCamera->mFov, 30.0f);
    EXPECT_FLOAT_EQ(mpCamera->mCameraUp.y, 1.0f);
    EXPECT_FLOAT_EQ(mpCamera->getCutLength(), 60.0f);
}

TEST_F(MotionCameraTest, ARepeatingCutWrapsAndGoesOnWithTheNextCutThenCutZero) {
    play({runningCut(60, 0), std::nullopt, runningCut(60, 1000)});
    mpCamera->mCut = 0;
    mpCamera->mRepeat = true;
    std::vector<f32> xs = shown(60);
    EXPECT_FLOAT_EQ(xs[58], 58.0f);
    // Cut 1 is empty, so after cut 0 comes cut 0 again.
    EXPECT_FLOAT_EQ(xs[59], 0.0f);
    mpCamera->mCut = 2;
    mpCamera->mFrame = -5.0f;
    xs = shown(60);
    EXPECT_FLOAT_EQ(xs[0], 1000.0f);
    EXPECT_FLOAT_EQ(xs[59], 0.0f);
    EXPECT_EQ(mpCamera->mCut, 0u);
    mpCamera->mCutRepeat = true;
    mpCamera->mFrame = 58.0f;
    xs = shown(2);
    EXPECT_FLOAT_EQ(xs[1], 0.0f);
    EXPECT_EQ(mpCamera->mCut, 0u);
}

TEST_F(MotionCameraTest, MissingAndOneFrameCutsLeaveTheCameraWhereItIs) {
    LcmCut empty = runningCut(60, 500);
    empty.frameCount = 0;  // counts as one frame
    play({empty, runningCut(1, 700)});
    const KxVector3 before = mpCamera->mCameraPos;
    for (u32 cut : {0u, 1u, 7u}) {
        mpCamera->mCut = cut;
        mpCamera->move();
        EXPECT_FLOAT_EQ(mpCamera->mCameraPos.x, before.x) << cut;
    }
    EXPECT_FLOAT_EQ(mpCamera->getCutLength(), 0.0f);
}

TEST_F(MotionCameraTest, TheFieldOfViewIsClampedAndMaySpanTheWidth) {
    mpCamera->mFov = 30.0f;
    mpCamera->mZoom = -40.0f;
    KxMatrix44 expected;
    expected.setPerspectiveFovRH(16.0f, 2000000.0f, 0.01f * uCamera::DEGREES_TO_RADIANS, 1.0f);
    EXPECT_FLOAT_EQ(mpCamera->getProjectionMatrix().m[1][1], expected.m[1][1]);
    mpCamera->mFov = 170.0f;
    mpCamera->mZoom = 20.0f;
    expected.setPerspectiveFovRH(16.0f, 2000000.0f, 179.99f * uCamera::DEGREES_TO_RADIANS, 1.0f);
    EXPECT_FLOAT_EQ(mpCamera->getProjectionMatrix().m[1][1], expected.m[1][1]);
    mpCamera->mFov = 60.0f;
    mpCamera->mZoom = 0.0f;
    mpCamera->mAspect = 2.0f;
    mpCamera->mFovType = 1;
    expected.setPerspectiveFovRH(16.0f, 2000000.0f, 60.0f * uCamera::DEGREES_TO_RADIANS, 2.0f);
    const KxMatrix44 p = mpCamera->getProjectionMatrix();
    EXPECT_FLOAT_EQ(p.m[0][0], expected.m[1][1]);
    EXPECT_FLOAT_EQ(p.m[1][1], 2.0f * expected.m[1][1]);
}

TEST_F(MotionCameraTest, RollTurnsTheRightAxisOntoTheUpAxisAndAParentStopsTranslation) {
    mpCamera->mCameraPos = {0, 0, 0, 0};
    mpCamera->mTargetPos = {0, 0, -100, 0};
    const KxMatrix44 plain = mpCamera->getViewMatrix();
    mpCamera->mRoll = 90.0f;
    const KxMatrix44 rolled = mpCamera->getViewMatrix();
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(rolled.m[r][0], plain.m[r][1], 1e-6f) << r;
    Owned<uCameraListTestPlace> parent(kxNew<uCameraListTestPlace>());
    mpCamera->setParent(parent.get(), -1);
    mpCamera->translate({10, 0, 0, 0});
    EXPECT_FLOAT_EQ(mpCamera->mCameraPos.x, 0.0f);
}

TEST(CameraListTest, TracksAreEvaluatedAtAnyFrameAndBadFilesAreRefused) {
    bool loaded = false;
    Owned<rCameraList> list = loadList(kxfixture::writeLcm({runningCut(60, 0)}), &loaded);
    ASSERT_TRUE(loaded);
    EXPECT_FLOAT_EQ(list->evalCutEye(0, 30.0f).x, 30.0f);
    EXPECT_FLOAT_EQ(list->evalCutEye(0, 10.5f).x, 10.5f);
    EXPECT_FLOAT_EQ(list->evalCutTarget(0, 5.0f).z, -100.0f);
    EXPECT_FLOAT_EQ(list->evalCutFov(0, 5.0f), 30.0f);
    EXPECT_FLOAT_EQ(list->evalCutFov(3, 5.0f), 0.0f);

    loadList(kxfixture::writeLcm({runningCut(60, 0)}, 4), &loaded);
    EXPECT_FALSE(loaded);
    std::vector<u8> bytes = kxfixture::writeLcm({runningCut(60, 0)});
    bytes[0] = 'X';
    loadList(bytes, &loaded);
    EXPECT_FALSE(loaded);
    // A cut or key offset outside the image refuses the file.
    bytes = kxfixture::writeLcm({runningCut(60, 0)});
    bytes[8] = 0xF0;
    loadList(bytes, &loaded);
    EXPECT_FALSE(loaded);
    bytes = kxfixture::writeLcm({runningCut(60, 0)});
    const u64 cut = bytes[8] | bytes[9] << 8;
    bytes[cut + 48 + 16 + 2] = 0x7F;
    loadList(bytes, &loaded);
    EXPECT_FALSE(loaded);
}

TEST(CameraListTest, KeyWalksWithoutAnEndingKeyStopAtTheImagesEnd) {
    LcmCut cut = runningCut(60, 0);
    // Keys of ten frames each and no key of duration 0; the image ends after them.
    cut.fov.keys = kxfixture::floatKeys({{10, 10}, {20, 10}});
    cut.eye.keys.clear();
    cut.eye = kxfixture::constantTrack(1, 2, 3, 0);
    bool loaded = false;
    Owned<rCameraList> list = loadList(kxfixture::writeLcm({cut}), &loaded);
    ASSERT_TRUE(loaded);
    EXPECT_FLOAT_EQ(list->evalCutFov(0, 5.0f), 15.0f);
    EXPECT_FLOAT_EQ(list->evalCutFov(0, 1000.0f), 20.0f);
    EXPECT_FLOAT_EQ(list->evalCutEye(0, 1000.0f).y, 2.0f);
}

}  // namespace
