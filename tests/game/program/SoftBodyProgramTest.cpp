// The program's systems started in the viewer area with the sample soft
// body (kx_softbody_check, run headless as a child process, one fixed step
// a frame): the strip, pinned at its top row, hangs over its sphere, and
// its last presented frame shows it where a CPU run of the same programs
// puts it. The computed picture is the strip's triangles through the
// check's camera, each model vertex at its texel's twin position; the
// frame's strip pixels are those off the clear colour. Pixels farther than
// two from the computed outline must agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/support/ProgramRun.h"
#include "game/program/aViewer.h"
#include "physics/secondary/SoftBodyTwin.h"
#include "programs/SoftBodyCheckScene.h"
#include "render/camera/uFreeCamera.h"

namespace {

using nSoftBodyPassTest::Texel;

constexpr const char* kSoftBodyProgram = "kx_softbody_check";
constexpr u32 kSoftBodyWidth = 1280;
constexpr u32 kSoftBodyHeight = 720;
constexpr u32 kSoftBodyFrames = 120;
constexpr u32 kSoftBodyOutline = 2;
constexpr f32 kSoftBodyGravity = -98.0f;
constexpr f32 kSoftBodyVertexSize = 0.02f;

using SoftBodyMask = std::vector<u8>;

std::string softBodyFramePath(const std::string& shots, u32 frame) {
    char name[32];
    std::snprintf(name, sizeof(name), "/frame_%05u.png", frame);
    return shots + name;
}

// The pixels the strip covers with its vertices at `positions`, seen by the
// check's camera.
SoftBodyMask softBodyPicture(const std::vector<Texel>& positions) {
    uFreeCamera camera;
    using namespace nSoftBodyCheckScene;
    camera.mCameraPos = {CAMERA_POS[0], CAMERA_POS[1], CAMERA_POS[2], 0.0f};
    camera.mTargetPos = {CAMERA_TARGET[0], CAMERA_TARGET[1], CAMERA_TARGET[2], 0.0f};
    camera.mNearPlane = CAMERA_NEAR;
    camera.mFarPlane = CAMERA_FAR;
    camera.mAspect = f32(kSoftBodyWidth) / f32(kSoftBodyHeight);
    const KxMatrix44 m = camera.getViewMatrix() * camera.getProjectionMatrix();
    std::vector<std::array<f32, 2>> screen(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        const f32* p = positions[i].v;
        f32 clip[4];
        for (u32 c = 0; c < 4; ++c) clip[c] = p[0] * m.m[0][c] + p[1] * m.m[1][c] + p[2] * m.m[2][c] + m.m[3][c];
        screen[i] = {(clip[0] / clip[3] + 1.0f) * 0.5f * f32(kSoftBodyWidth), (1.0f - clip[1] / clip[3]) * 0.5f * f32(kSoftBodyHeight)};
    }
    SoftBodyMask mask(size_t(kSoftBodyWidth) * kSoftBodyHeight, 0);
    const auto fill = [&](u32 a, u32 b, u32 c) {
        const auto edge = [](const std::array<f32, 2>& p, const std::array<f32, 2>& q, f32 x, f32 y) {
            return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0]);
        };
        const f32 x0 = std::min({screen[a][0], screen[b][0], screen[c][0]}), x1 = std::max({screen[a][0], screen[b][0], screen[c][0]});
        const f32 y0 = std::min({screen[a][1], screen[b][1], screen[c][1]}), y1 = std::max({screen[a][1], screen[b][1], screen[c][1]});
        for (s32 y = std::max(s32(y0), 0); y <= std::min(s32(y1), s32(kSoftBodyHeight) - 1); ++y) {
            for (s32 x = std::max(s32(x0), 0); x <= std::min(s32(x1), s32(kSoftBodyWidth) - 1); ++x) {
                const f32 px = f32(x) + 0.5f, py = f32(y) + 0.5f;
                const f32 e0 = edge(screen[a], screen[b], px, py), e1 = edge(screen[b], screen[c], px, py);
                const f32 e2 = edge(screen[c], screen[a], px, py);
                if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) mask[size_t(y) * kSoftBodyWidth + x] = 1;
            }
        }
    };
    // Model vertex 32 r + c takes texel (c, r); two triangles a cell.
    for (u32 r = 0; r + 1 < nSoftBodyPassTest::ROWS; ++r) {
        for (u32 c = 0; c + 1 < 32; ++c) {
            const u32 a = r * 32 + c;
            fill(a, a + 32, a + 33);
            fill(a, a + 33, a + 1);
        }
    }
    return mask;
}

// The frame's pixels off the viewer's clear colour.
SoftBodyMask softBodyDrawn(const std::vector<unsigned char>& rgba) {
    SoftBodyMask mask(size_t(kSoftBodyWidth) * kSoftBodyHeight, 0);
    for (size_t i = 0; i < mask.size(); ++i) {
        for (u32 k = 0; k < 3; ++k) {
            const s32 clear = s32(aViewer::CLEAR_COLOR >> (8 * k) & 0xFF);
            if (std::abs(s32(rgba[i * 4 + k]) - clear) > 24) mask[i] = 1;
        }
    }
    return mask;
}

// Pixels where the two pictures disagree farther than kSoftBodyOutline from the
// computed picture's outline.
u32 softBodyOffOutline(const SoftBodyMask& frame, const SoftBodyMask& computed) {
    u32 off = 0;
    for (s32 y = 0; y < s32(kSoftBodyHeight); ++y) {
        for (s32 x = 0; x < s32(kSoftBodyWidth); ++x) {
            const u8 want = computed[size_t(y) * kSoftBodyWidth + x];
            if (frame[size_t(y) * kSoftBodyWidth + x] == want) continue;
            bool nearEdge = false;
            for (s32 dy = -s32(kSoftBodyOutline); dy <= s32(kSoftBodyOutline) && !nearEdge; ++dy) {
                for (s32 dx = -s32(kSoftBodyOutline); dx <= s32(kSoftBodyOutline) && !nearEdge; ++dx) {
                    const s32 u = x + dx, v = y + dy;
                    nearEdge = u >= 0 && v >= 0 && u < s32(kSoftBodyWidth) && v < s32(kSoftBodyHeight) && computed[size_t(v) * kSoftBodyWidth + u] != want;
                }
            }
            off += !nearEdge;
        }
    }
    return off;
}

u32 softBodyCount(const SoftBodyMask& mask) { return u32(std::count(mask.begin(), mask.end(), u8(1))); }

}  // namespace

TEST(SoftBodyProgramTest, TheSampleStripDrapesOverItsSphereWhereTheCpuRunOfItsProgramsPutsIt) {
    const std::string program = nProgramRun::programPath(kSoftBodyProgram);
    ASSERT_EQ(access(program.c_str(), X_OK), 0) << kSoftBodyProgram << " is not built";
    ScratchDir dir;
    const std::string data = program.substr(0, program.rfind('/') + 1) + "data/nativeDX11x64";
    const std::error_code error = nProgramRun::copyDataFolder(data, dir.host("nativeDX11x64"));
    ASSERT_FALSE(error) << data << ": " << error.message();
    const std::string shots = dir.host("shots");
    std::filesystem::create_directories(shots);
    ChildProcess child = nProgramRun::startProgram(
        kSoftBodyProgram, dir, {"--headless", "--frames", std::to_string(kSoftBodyFrames), "--fixed-step", "--capture", shots},
        dir.host("errors.txt"));
    ASSERT_TRUE(child.started());
    ASSERT_EQ(child.waitFor(120000), 0);
    u32 last = 0;
    while (std::filesystem::exists(softBodyFramePath(shots, last + 1))) ++last;
    ASSERT_GE(last, kSoftBodyFrames) << "every frame of the run is presented";
    const std::vector<unsigned char> rgba = nProgramRun::pngPixels(softBodyFramePath(shots, last));
    ASSERT_EQ(rgba.size(), size_t(kSoftBodyWidth) * kSoftBodyHeight * 4);

    // The twin has settled long before the run's last frame, which is
    // about as many steps in: the picture is the same whichever it shows.
    const nModelFixture::SoftBodySample sample = nModelFixture::sampleSoftBody();
    const std::vector<Texel> start = nSoftBodyPassTest::sampleTwinStart(sample);
    const std::vector<Texel> hung = nSoftBodyPassTest::sampleTwinRun(sample, start, kSoftBodyFrames, kSoftBodyGravity, kSoftBodyVertexSize);
    const SoftBodyMask computed = softBodyPicture(hung);
    EXPECT_EQ(computed, softBodyPicture(nSoftBodyPassTest::sampleTwinRun(sample, start, 2 * kSoftBodyFrames, kSoftBodyGravity, kSoftBodyVertexSize)));
    // It drapes: some vertices rest on the sphere.
    const KxVector3 centre{sample.sphereCentre[0], sample.sphereCentre[1], sample.sphereCentre[2], 0.0f};
    u32 draped = 0;
    for (const Texel& t : hung) draped += (nSoftBodyPassTest::xyzOf(t) - centre).length() < sample.sphereRadius + 2.0f * kSoftBodyVertexSize;
    EXPECT_GT(draped, 0u);

    const SoftBodyMask frame = softBodyDrawn(rgba);
    EXPECT_GT(softBodyCount(computed), 10000u) << "the strip fills a band of the frame";
    EXPECT_EQ(softBodyOffOutline(frame, computed), 0u) << "pixels off the computed strip's outline, of " << softBodyCount(frame) << " drawn";
    // The frame is of the simulated strip and not of its rest pose.
    EXPECT_GT(softBodyOffOutline(frame, softBodyPicture(start)), 0u);
    const char* folder = std::getenv("KX_TEST_TMP");
    std::filesystem::copy_file(softBodyFramePath(shots, last), std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/softbody_frame.png",
                               std::filesystem::copy_options::overwrite_existing);
}
