// The program's systems started in the viewer area with an effect playing
// the sample list of the particle kinds for 30 fixed steps (kx_effect_check,
// run headless as a child process): the held frame is compared with the
// picture computed from the same list played here, with a resource manager
// over the same data folder, so that the entries bind the pattern image
// they name as the program's do (its frames take part in the random draws
// and give the sprites' texel rectangles). Each billboard, light-weight
// billboard and size billboard is a quad about its blended position: a
// billboard of size s spans 4 c s / 64 world units a corner of c units (a
// rectangle of t texels: t / 8 units either side), the rectangle its
// pattern frame's, turned by its angle in the camera's plane; a size
// billboard spans the whole world units of its raw width and height, turned
// by its angle too; a strip particle is a sprite, as a billboard, at each
// of its points and its sub-sprites in the gaps; a polygon particle is the
// quad its generator writes, its world corners projected. The polygons
// orbit the emitter: each lies on the list's tilted circle. Each quad's colour, lit by
// the viewer's lights as the viewer quad is, is blended by its alpha (the
// fade of its age) over what the quads before it left, rounded to the
// target's 8 bits (the sample's texture is white). Compared are the pixels
// of the background and of the quads on top; pixels on a quad's edge are
// not. The line kinds' list is run too: its streaks are the strips the
// generators prepare for the draw, their points projected.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/resource/sResource.h"
#include "core/io/KxMemoryStream.h"
#include "app/support/ProgramRun.h"
#include "effect_fixture/Effect2DFixture.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/effect/sEffect.h"
#include "fx/effect2d/cEffect2DEmitter.h"
#include "fx/effect2d/cEffect2DParticle.h"
#include "fx/effect2d/rEffect2D.h"
#include "fx/effect2d/uEffect2D.h"
#include "fx/particle/ParticleKindRoutines.h"
#include "fx/particle/cParticleGenerator.h"
#include "fx/particle/generators/BillboardRecords.h"
#include "fx/particle/generators/cParticleGeneratorBillboard.h"
#include "fx/particle/generators/cParticleGeneratorLineBase.h"
#include "fx/particle/generators/cParticleGeneratorPolygon.h"
#include "fx/particle/generators/cParticleGeneratorModel.h"
#include "fx/particle/generators/cParticleGeneratorTrail.h"
#include "game/program/aViewer.h"
#include "game/screen/sAppEffect.h"
#include "platform/gpu/SwapChain.h"
#include "programs/EffectCheckScene.h"
#include "render/camera/uFreeCamera.h"
#include "render/support/LightHarmonics.h"
#include "render/texture/rTexture.h"
#include "sampledata/EffectSamples.h"

namespace {

constexpr const char* kEffectProgram = "kx_effect_check";
constexpr u32 kEffectWidth = 1280;
constexpr u32 kEffectHeight = 720;
constexpr u32 kEffectRunFrames = 40;
// Pixels closer than this to a quad's edge may or may not be covered.
constexpr f32 kEffectEdgeMargin = 1.0f;

std::string effectFramePath(const std::string& shots, u32 frame) {
    char name[32];
    std::snprintf(name, sizeof(name), "/frame_%05u.png", frame);
    return shots + name;
}

// A quad on the screen: corners in pixels (top left, top right, bottom
// right, bottom left order around it) and its lit colour.
struct EffectQuad {
    std::array<f32, 8> mCorners;
    std::array<f32, 3> mColour;
    f32 mAlpha;
};

// The signed distance in pixels of (x, y) inside the convex quad (negative
// outside).
f32 effectQuadInside(const EffectQuad& q, f32 x, f32 y) {
    f32 inside = 1e30f, area = 0.0f;
    for (u32 i = 0; i < 4; ++i) {
        const u32 j = (i + 1) % 4;
        area += q.mCorners[2 * i] * q.mCorners[2 * j + 1] - q.mCorners[2 * j] * q.mCorners[2 * i + 1];
    }
    const f32 sign = area < 0.0f ? -1.0f : 1.0f;
    for (u32 i = 0; i < 4; ++i) {
        const u32 j = (i + 1) % 4;
        const f32 ex = q.mCorners[2 * j] - q.mCorners[2 * i], ey = q.mCorners[2 * j + 1] - q.mCorners[2 * i + 1];
        const f32 length = std::sqrt(ex * ex + ey * ey);
        if (length == 0.0f) return -1e30f;
        const f32 d = sign * (ex * (y - q.mCorners[2 * i + 1]) - ey * (x - q.mCorners[2 * i])) / length;
        inside = std::min(inside, d);
    }
    return inside;
}

// Whether (x, y) lies within the edge margin of the quad's bounding box.
bool effectNearQuad(const EffectQuad& q, f32 x, f32 y) {
    f32 x0 = q.mCorners[0], x1 = x0, y0 = q.mCorners[1], y1 = y0;
    for (u32 i = 1; i < 4; ++i) {
        x0 = std::min(x0, q.mCorners[2 * i]), x1 = std::max(x1, q.mCorners[2 * i]);
        y0 = std::min(y0, q.mCorners[2 * i + 1]), y1 = std::max(y1, q.mCorners[2 * i + 1]);
    }
    return x >= x0 - 2.0f * kEffectEdgeMargin && x <= x1 + 2.0f * kEffectEdgeMargin &&
           y >= y0 - 2.0f * kEffectEdgeMargin && y <= y1 + 2.0f * kEffectEdgeMargin;
}

// The viewer's camera and lights as the program sets them up.
class EffectPictureModel {
public:
    EffectPictureModel() {
        mCamera.mAspect = f32(kEffectWidth) / f32(kEffectHeight);
        mViewProjection = mCamera.getViewMatrix() * mCamera.getProjectionMatrix();
        KxVector3 direction = mCamera.mTargetPos - mCamera.mCameraPos;
        mNormal = direction * (-1.0f / std::sqrt(direction.dot(direction)));
        KxVector3 sun{aViewer::LIGHT_DIR[0], aViewer::LIGHT_DIR[1], aViewer::LIGHT_DIR[2]};
        sun = sun * (1.0f / std::sqrt(sun.dot(sun)));
        const f32 white[3] = {1.0f, 1.0f, 1.0f};
        mLights.addDirectional(white, sun);
        mLights.addHemisphere(white);
        for (u32 c = 0; c < 2; ++c) {
            mAxis[c] = std::sqrt(mViewProjection.m[0][c] * mViewProjection.m[0][c] +
                                 mViewProjection.m[1][c] * mViewProjection.m[1][c] +
                                 mViewProjection.m[2][c] * mViewProjection.m[2][c]);
        }
    }
    // The quad about `centre` of corner offsets (world units along the
    // camera's right and up axes) in the order top left, top right, bottom
    // right, bottom left.
    EffectQuad quad(const KxVector3& centre, const std::array<f32, 8>& offsets, u32 colour) const {
        EffectQuad q;
        q.mCorners = screenCorners(centre, offsets);
        lightQuad(q, colour);
        return q;
    }
    // The quad of four world corners in the same order.
    EffectQuad quad(const std::array<KxVector3, 4>& corners, u32 colour) const {
        EffectQuad q;
        for (u32 i = 0; i < 4; ++i) {
            const std::array<f32, 8> at = screenCorners(corners[i], {});
            q.mCorners[2 * i] = at[0];
            q.mCorners[2 * i + 1] = at[1];
        }
        lightQuad(q, colour);
        return q;
    }
    // The screen point of a world point.
    std::array<f32, 2> point(const KxVector3& p) const {
        const std::array<f32, 8> at = screenCorners(p, {});
        return {at[0], at[1]};
    }

private:
    std::array<f32, 8> screenCorners(const KxVector3& centre, const std::array<f32, 8>& offsets) const {
        f32 clip[4];
        for (u32 c = 0; c < 4; ++c) {
            clip[c] = centre.x * mViewProjection.m[0][c] + centre.y * mViewProjection.m[1][c] +
                      centre.z * mViewProjection.m[2][c] + mViewProjection.m[3][c];
        }
        std::array<f32, 8> corners;
        for (u32 i = 0; i < 4; ++i) {
            const f32 x = (clip[0] + offsets[2 * i] * mAxis[0]) / clip[3];
            const f32 y = (clip[1] + offsets[2 * i + 1] * mAxis[1]) / clip[3];
            corners[2 * i] = (x + 1.0f) * 0.5f * f32(kEffectWidth);
            corners[2 * i + 1] = (1.0f - y) * 0.5f * f32(kEffectHeight);
        }
        return corners;
    }
    void lightQuad(EffectQuad& q, u32 colour) const {
        for (u32 k = 0; k < 3; ++k) {
            const f32 vertex = f32(colour >> (8 * k) & 0xFF) / 255.0f;
            q.mColour[k] = std::clamp(vertex * mLights.evaluate(k, mNormal), 0.0f, 1.0f) * 255.0f;
        }
        q.mAlpha = f32(colour >> 24) / 255.0f;
    }

    uFreeCamera mCamera;
    KxMatrix44 mViewProjection;
    KxVector3 mNormal;
    LightHarmonics mLights;
    f32 mAxis[2] = {};
};

// The corners (left, top) .. (right, bottom) in the order top left, top
// right, bottom right, bottom left, turned by `angle` in the camera's plane.
std::array<f32, 8> effectTurnedCorners(f32 left, f32 top, f32 right, f32 bottom, f32 angle) {
    const f32 cs = std::cos(angle), sn = std::sin(angle);
    const f32 corners[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    std::array<f32, 8> offsets;
    for (u32 i = 0; i < 4; ++i) {
        offsets[2 * i] = corners[i][0] * cs - corners[i][1] * sn;
        offsets[2 * i + 1] = corners[i][0] * sn + corners[i][1] * cs;
    }
    return offsets;
}

u32 effectBlendColour(u32 p, u32 c, s32 k) {
    u32 out = 0;
    for (u32 shift = 0; shift < 32; shift += 8) {
        const s32 a = s32(p >> shift & 0xFF), b = s32(c >> shift & 0xFF);
        out |= u32(a + (b - a) * k / 256) << shift;
    }
    return out;
}

KxVector3 effectBlendPosition(const cParticleNodeBase& n, f32 f) {
    const KxVector3& p = n.mPos[billboardPreviousSlot(n)];
    return p + (n.mPos[billboardCurrentSlot(n)] - p) * f;
}

// The quads of the sample list after its steps, in draw order.
struct EffectPicture {
    std::vector<EffectQuad> mQuads;
};

// The texel width and height of a sprite's pattern frame blended between
// its last two updates; the 64-texel default without a pattern image.
std::array<f32, 2> effectSpriteRect(const cParticleGenerator& g, const cParticlePatternState& pattern, f32 previous,
                                    f32 current) {
    const auto* anim = static_cast<const rEffectAnim*>(particleEntryResource(g.mpEntry, rEffectList::SLOT_ANIMATION));
    if (anim == nullptr) return {64.0f, 64.0f};
    rEffectAnim::Frame frame{};
    EXPECT_TRUE(anim->getFrame(pattern.mPattern, particlePatternFrameForDraw(pattern, previous, current, g.mSubFrame), frame));
    return {f32(frame.mW), f32(frame.mH)};
}

// The quad of a sprite of a `rect` texel rectangle about `centre`: corners
// of rect / 8 units of 4 texels, 4 x units x size / 64 world units out.
EffectQuad effectSpriteQuad(const EffectPictureModel& model, const KxVector3& centre, const std::array<f32, 2>& rect,
                            f32 size, f32 rotation, u32 colour) {
    // The vertex keeps the size in 8.8 and the angle in 4096ths of a turn.
    const f32 world = std::trunc(size * 256.0f) / 256.0f * 4.0f / 64.0f;
    const f32 halfX = f32(s32(rect[0]) >> 3) * world, halfY = f32(s32(rect[1]) >> 3) * world;
    const f32 angle = f32(s32(std::trunc(rotation * 651.8986f)) & 0xFFF) * (6.28318530718f / 4096.0f);
    return model.quad(centre, effectTurnedCorners(-halfX, halfY, halfX, -halfY, angle), colour);
}

void effectAddBillboards(EffectPicture& out, const EffectPictureModel& model, const cParticleGenerator& g) {
    const f32 f = g.mSubFrame;
    for (const cParticleNodeBase* n = g.getLiveHead(); n != nullptr; n = n->mpNext) {
        const auto& p = *static_cast<const cBillboardRecord*>(n);
        const u32 c = billboardCurrentSlot(p), q = billboardPreviousSlot(p);
        const f32 size = p.mShape[q][0] + (p.mShape[c][0] - p.mShape[q][0]) * f;
        const f32 rotation = p.mShape[q][1] + (p.mShape[c][1] - p.mShape[q][1]) * f;
        const std::array<f32, 2> rect = effectSpriteRect(g, p.mPattern, p.mShape[q][3], p.mShape[c][3]);
        out.mQuads.push_back(effectSpriteQuad(model, effectBlendPosition(p, f), rect, size, rotation,
                                              effectBlendColour(p.mColor[q], p.mColor[c], s32(g.mSubFrame256))));
    }
}

void effectAddSizeBillboards(EffectPicture& out, const EffectPictureModel& model, const cParticleGenerator& g) {
    const f32 f = g.mSubFrame;
    for (const cParticleNodeBase* n = g.getLiveHead(); n != nullptr; n = n->mpNext) {
        const auto& p = *static_cast<const cSizeBillboardRecord*>(n);
        const u32 c = billboardCurrentSlot(p), q = billboardPreviousSlot(p);
        const f32 rw = (p.mSize[q][2] + (p.mSize[c][2] - p.mSize[q][2]) * f) * g.mUniformScale;
        const f32 rh = (p.mSize[q][3] + (p.mSize[c][3] - p.mSize[q][3]) * f) * g.mUniformScale;
        const f32 x = f32(s32(std::trunc(rw)) >> 1), y = f32(s32(std::trunc(rh)) >> 1);
        // The vertex keeps the angle in 4096ths of a turn, in 16 signed bits.
        const f32 rotation = p.mRotation[q] + (p.mRotation[c] - p.mRotation[q]) * f;
        const f32 angle = f32(s16(s32(std::trunc(rotation * 651.8986f)))) * (6.28318530718f / 4096.0f);
        out.mQuads.push_back(model.quad(effectBlendPosition(p, f), effectTurnedCorners(-x, y, x, -y, angle),
                                        effectBlendColour(p.mColor[q], p.mColor[c], s32(g.mSubFrame256))));
    }
}

// A strip particle's sprites: one at each of its points (blended between
// the last two updates) and its sub-sprites evenly spaced in every gap, the
// colour ramping from colour A at the first point to colour B at the last
// (the sample's gradient); a sub-sprite blends its gap's end colours.
void effectAddStripSprites(EffectPicture& out, const EffectPictureModel& model, const cParticleGenerator& g) {
    const f32 f = g.mSubFrame;
    const s32 k = s32(g.mSubFrame256);
    for (const cParticleNodeBase* n = g.getLiveHead(); n != nullptr; n = n->mpNext) {
        const auto& p = *static_cast<const cBillboardStripRecord*>(n);
        EXPECT_EQ(p.getGradientMode(), 1u) << "the sample strip ramps its colour";
        const u32 c = billboardCurrentSlot(p), q = billboardPreviousSlot(p);
        const u32 m = p.getStripPointCount();
        std::vector<KxVector4> points(m);
        if (m < 2 || g.interpolateHistoryPoints16(n, points.data(), m) != m) continue;
        const u32 a = effectBlendColour(p.mColorPairSlot[q][0], p.mColorPairSlot[c][0], k);
        const u32 b = effectBlendColour(p.mColorPairSlot[q][1], p.mColorPairSlot[c][1], k);
        const f32 size = p.mShape[q][0] + (p.mShape[c][0] - p.mShape[q][0]) * f;
        const f32 rotation = p.mShape[q][1] + (p.mShape[c][1] - p.mShape[q][1]) * f;
        const std::array<f32, 2> rect = effectSpriteRect(g, p.mPattern, p.mShape[q][3], p.mShape[c][3]);
        const auto pointColour = [&](u32 j) {
            return effectBlendColour(a, b, j + 1 >= m ? 256 : s32(std::trunc(f32(j) / f32(m - 1) * 256.0f)));
        };
        const auto add = [&](const KxVector4& at, u32 colour) {
            if ((colour >> 24) != 0) out.mQuads.push_back(effectSpriteQuad(model, {at.x, at.y, at.z, 0.0f}, rect, size, rotation, colour));
        };
        const u32 sub = p.mStripSubSprites;
        for (u32 j = 0; j < m; ++j) {
            add(points[j], pointColour(j));
            for (u32 t = 1; j + 1 < m && t <= sub; ++t) {
                const f32 u = f32(t) / f32(sub + 1);
                const KxVector4 at = points[j] * (1.0f - u) + points[j + 1] * u;
                add(at, effectBlendColour(pointColour(j), pointColour(j + 1), s32(u * 256.0f)));
            }
        }
    }
}

// The polygons' quads as their generator writes them for the draw (world
// corners in the order (-w, h), (w, h), (-w, -h), (w, -h)); every particle
// lies on the list's orbit: the circle of its radius about the emitter in
// the plane tilted about x.
void effectAddOrbitingPolygons(EffectPicture& out, const EffectPictureModel& model, const cParticleGenerator& g) {
    const auto& polygons = static_cast<const cParticleGeneratorPolygon&>(g);
    const KxVector3 emitter{nEffectCheckScene::SCENE_POSITION[0], nEffectCheckScene::SCENE_POSITION[1],
                            nEffectCheckScene::SCENE_POSITION[2], 0.0f};
    const f32 tilt = nSampleData::kParticleKindsOrbitTilt;
    const KxVector3 normal{0.0f, std::cos(tilt), std::sin(tilt), 0.0f};
    u32 count = 0;
    for (const cParticleNodeBase* n = g.getLiveHead(); n != nullptr; n = n->mpNext, ++count) {
        // The orbit's centre is the particle's base: born at the emitter, unmoved.
        const KxVector3 centre = g.getMotionRecord(n->mIndex)->mFourth;
        EXPECT_NEAR((centre - emitter).length(), 0.0f, 1e-3f) << "polygon " << count;
        const KxVector3 offset = n->mPos[billboardCurrentSlot(*n)] - centre;
        EXPECT_NEAR(offset.length(), nSampleData::kParticleKindsOrbitRadius, 1e-3f) << "polygon " << count;
        EXPECT_NEAR(std::abs(offset.dot(normal)), 0.0f, 1e-3f) << "polygon " << count << " off the orbit's plane";
        cPolygonVertex vertices[4];
        if (!polygons.writeParticleQuad(reinterpret_cast<u8*>(vertices), *n, 256)) continue;
        std::array<KxVector3, 4> corners;
        const u32 order[4] = {0, 1, 3, 2};
        for (u32 i = 0; i < 4; ++i) {
            const f32* p = vertices[order[i]].mPosition;
            corners[i] = {p[0], p[1], p[2], 0.0f};
        }
        out.mQuads.push_back(model.quad(corners, vertices[0].mColor));
    }
    EXPECT_GT(count, 20u) << "orbiting polygons";
}

// Plays the sample list at `path` here as the program does, its resources
// bound by a manager over the working directory's data folder, and hands
// the list and the played effect to `take`.
template <class Take>
void effectPlaySample(const char* path, Take&& take) {
    sEffect* system = kxNew<sEffect>();
    sResource* resources = kxNew<sResource>();
    std::vector<u8> bytes = nEffectCheckScene::readList(path);
    rEffectList* list = kxNew<rEffectList>();
    uEffect* effect = kxNew<uEffect>();
    EXPECT_TRUE(nEffectCheckScene::loadList(*list, bytes)) << path;
    nEffectCheckScene::startEffect(*effect, *list);
    nEffectCheckScene::playSteps(*effect);
    take(*list, *effect);
    effect->setEffectList(nullptr);
    kxDelete(effect);
    kxDelete(list);
    kxDelete(resources);
    kxDelete(system);
}

// The quads of the played sample list of the particle kinds.
void effectAddSampleQuads(EffectPicture& picture, const uEffect& effect) {
    const EffectPictureModel model;
    u32 n = 0;
    for (const cParticleManager* m = effect.getGeneratorList(); m != nullptr; m = m->mpNext, ++n) {
        const auto& g = *static_cast<const cParticleGenerator*>(m);
        if (n == 2) {
            effectAddStripSprites(picture, model, g);
        } else if (n == 3) {
            effectAddSizeBillboards(picture, model, g);
        } else if (n == 4) {
            effectAddOrbitingPolygons(picture, model, g);
        } else {
            effectAddBillboards(picture, model, g);
        }
    }
    EXPECT_EQ(n, 5u) << "one generator of each kind";
}

// The sample list of the particle kinds played here, and its picture.
EffectPicture effectSamplePicture() {
    EffectPicture picture;
    effectPlaySample(nEffectCheckScene::LIST_PATH, [&](const rEffectList& list, uEffect& effect) {
        for (u32 i = 0; i < list.getListNum(); ++i) {
            EXPECT_NE(list.getEntryState(i)->mpResource[rEffectList::SLOT_ANIMATION], nullptr)
                << "entry " << i << "'s pattern image";
        }
        effectAddSampleQuads(picture, effect);
    });
    return picture;
}

class EffectProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (access(nProgramRun::programPath(kEffectProgram).c_str(), X_OK) != 0) FAIL() << kEffectProgram << " is not built";
        const std::string program = nProgramRun::programPath(kEffectProgram);
        const std::string data = program.substr(0, program.rfind('/') + 1) + "data/nativeDX11x64";
        const std::error_code error = nProgramRun::copyDataFolder(data, mDir.host("nativeDX11x64"));
        ASSERT_FALSE(error) << data << ": " << error.message();
    }
    // The last presented frame of a headless run; `name` keeps runs apart.
    std::string run(const std::vector<std::string>& own = {}, const std::string& name = "shots") {
        const std::string shots = mDir.host(name);
        std::filesystem::create_directories(shots);
        std::vector<std::string> arguments = {"--headless", "--frames", std::to_string(kEffectRunFrames),
                                              "--capture", shots};
        arguments.insert(arguments.end(), own.begin(), own.end());
        ChildProcess child = nProgramRun::startProgram(kEffectProgram, mDir, arguments, mDir.host("errors.txt"), false);
        EXPECT_TRUE(child.started());
        EXPECT_EQ(child.waitFor(120000), 0);
        u32 last = 0;
        while (std::filesystem::exists(effectFramePath(shots, last + 1))) ++last;
        EXPECT_GE(last, kEffectRunFrames) << "every frame of the run is presented";
        return effectFramePath(shots, last);
    }
    // What `make` returns run in the copied data folder, as the program
    // reads it.
    template <class Make>
    auto inDataFolder(Make&& make) {
        const std::filesystem::path here = std::filesystem::current_path();
        std::filesystem::current_path(mDir.host(""));
        auto made = make();
        std::filesystem::current_path(here);
        return made;
    }
    ScratchDir mDir;
};

TEST_F(EffectProgramTest, TheSampleListsHeldFrameMatchesThePictureComputedFromItsParticles) {
    const std::string path = run();
    u32 width = 0, height = 0;
    const std::vector<unsigned char> frame = nProgramRun::pngPixels(path, &width, &height);
    ASSERT_EQ(width, kEffectWidth);
    ASSERT_EQ(height, kEffectHeight);
    // A person can look at it in the test folder.
    const char* folder = std::getenv("KX_TEST_TMP");
    const std::string written =
        std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/effect_sample_list.png";
    std::filesystem::copy_file(path, written, std::filesystem::copy_options::overwrite_existing);

    // The picture from the particles the data gives after the steps; the
    // quads sit in the working directory's data folder the program read.
    const EffectPicture picture = inDataFolder(effectSamplePicture);
    ASSERT_GT(picture.mQuads.size(), 30u);

    size_t compared = 0, covered = 0, differing = 0;
    // The computed picture beside it, the pixels not compared in black.
    std::vector<u8> computed(size_t(kEffectWidth) * kEffectHeight * 4, 0);
    for (u32 y = 0; y < kEffectHeight; ++y) {
        for (u32 x = 0; x < kEffectWidth; ++x) {
            const f32 px = f32(x) + 0.5f, py = f32(y) + 0.5f;
            size_t top = picture.mQuads.size();
            std::array<f32, 3> colour;
            for (u32 k = 0; k < 3; ++k) colour[k] = f32(aViewer::CLEAR_COLOR >> (8 * k) & 0xFF);
            bool edge = false;
            for (size_t i = 0; i < picture.mQuads.size(); ++i) {
                if (!effectNearQuad(picture.mQuads[i], px, py)) continue;
                const f32 d = effectQuadInside(picture.mQuads[i], px, py);
                edge = edge || std::abs(d) < kEffectEdgeMargin;
                if (d < kEffectEdgeMargin) continue;
                top = i;
                const EffectQuad& q = picture.mQuads[i];
                // The target keeps 8 bits a channel: each blend's result is stored rounded.
                for (u32 k = 0; k < 3; ++k) colour[k] = std::round(q.mColour[k] * q.mAlpha + colour[k] * (1.0f - q.mAlpha));
            }
            if (edge) continue;
            const bool none = top == picture.mQuads.size();
            ++compared;
            computed[(size_t(y) * kEffectWidth + x) * 4 + 3] = 255;
            covered += !none;
            for (u32 k = 0; k < 3; ++k) {
                const f32 expected = colour[k];
                const f32 got = f32(frame[(size_t(y) * kEffectWidth + x) * 4 + k]);
                differing += std::abs(got - expected) > 2.0f;
                computed[(size_t(y) * kEffectWidth + x) * 4 + k] = u8(std::lround(expected));
            }
        }
    }
    const std::string computedPath = written.substr(0, written.rfind('/')) + "/effect_sample_list_computed.png";
    EXPECT_TRUE(nGpu::writePng(computedPath, nGpu::Image{kEffectWidth, kEffectHeight, computed})) << computedPath;
    EXPECT_GT(covered, 1000u) << "particle pixels compared";
    EXPECT_GT(compared, size_t(kEffectWidth) * kEffectHeight * 9 / 10);
    EXPECT_EQ(differing, 0u) << "channels off the computed picture, of " << compared << " pixels";
}

namespace {

// Whether the frame's pixel at the screen point differs from the clear colour.
bool drawnAt(const std::vector<unsigned char>& frame, const std::array<f32, 2>& at, int beyond = 8) {
    const size_t i = (size_t(at[1]) * kEffectWidth + size_t(at[0])) * 4;
    for (u32 k = 0; k < 3; ++k) {
        if (std::abs(int(frame[i + k]) - int(aViewer::CLEAR_COLOR >> (8 * k) & 0xFF)) > beyond) return true;
    }
    return false;
}

// The scene's point `x` right of and `y` above the emitter, on screen.
std::array<f32, 2> scenePoint(const EffectPictureModel& model, f32 x, f32 y) {
    const f32* at = nEffectCheckScene::SCENE_POSITION;
    return model.point(KxVector3{at[0] + x, at[1] + y, at[2], 0.0f});
}

std::vector<unsigned char> heldFrame(const std::string& path) {
    u32 width = 0, height = 0;
    std::vector<unsigned char> frame = nProgramRun::pngPixels(path, &width, &height);
    EXPECT_EQ(width, kEffectWidth);
    EXPECT_EQ(height, kEffectHeight);
    if (width != kEffectWidth || height != kEffectHeight) frame.clear();
    return frame;
}

// The farthest drawn pixel from the emitter on its row, in pixels.
f32 ringReach(const std::vector<unsigned char>& frame, const EffectPictureModel& model) {
    const std::array<f32, 2> centre = scenePoint(model, 0.0f, 0.0f);
    f32 reach = 0.0f;
    for (u32 x = 0; x < kEffectWidth; ++x) {
        if (drawnAt(frame, {f32(x), centre[1]})) reach = std::max(reach, std::fabs(f32(x) - centre[0]));
    }
    return reach;
}

}  // namespace

TEST_F(EffectProgramTest, TheSampleSpheresAndRunesShowAndTheSampleRingGrows) {
    const EffectPictureModel model;
    using namespace nSampleData;
    const std::vector<unsigned char> spheres =
        heldFrame(run({"--list", "nativeDX11x64/effect/sample/prim_model_spheres.efl"}, "spheres"));
    ASSERT_FALSE(spheres.empty());
    EXPECT_TRUE(drawnAt(spheres, scenePoint(model, 0.0f, kPrimModelSphereOffset))) << "the planet";
    EXPECT_TRUE(drawnAt(spheres, scenePoint(model, 0.0f, -kPrimModelSphereOffset))) << "the bubble";
    EXPECT_TRUE(drawnAt(spheres, scenePoint(model, kPrimModelRuneRadius + 0.1f, 0.0f))) << "the runes";
    EXPECT_TRUE(drawnAt(spheres, scenePoint(model, 0.0f, 0.0f))) << "the ball";
    EXPECT_FALSE(drawnAt(spheres, scenePoint(model, 0.47f, 0.0f))) << "between the ball and the runes";
    EXPECT_FALSE(drawnAt(spheres, scenePoint(model, 0.0f, 2.0f))) << "above the planet";

    // The shock rings grow by kPrimModelRingGrowth a step.
    const std::string rings = "nativeDX11x64/effect/sample/prim_model_kinds.efl";
    const std::vector<unsigned char> early = heldFrame(run({"--list", rings, "--steps", "4"}, "early"));
    const std::vector<unsigned char> late = heldFrame(run({"--list", rings, "--steps", "12"}, "late"));
    ASSERT_FALSE(early.empty());
    ASSERT_FALSE(late.empty());
    const f32 unit = std::fabs(scenePoint(model, 1.0f, 0.0f)[0] - scenePoint(model, 0.0f, 0.0f)[0]);
    const f32 grown = ringReach(late, model) - ringReach(early, model);
    EXPECT_NEAR(grown, 8.0f * kPrimModelRingGrowth * unit, 0.25f * 8.0f * kPrimModelRingGrowth * unit + 2.0f)
        << "pixels a world unit: " << unit;
}

namespace {

// A streak's segment on the screen: its ends in pixels and their colours
// as the draw writes them, and which strip (entry and particle) it is of.
struct EffectSegment {
    std::array<f32, 2> mFrom, mTo;
    u32 mFromColour, mToColour;
    u32 mEntry, mStrip;
};

// The distance in pixels of (x, y) from the segment, and how far along it
// the nearest point lies (0 to 1).
f32 effectSegmentDistance(const EffectSegment& s, f32 x, f32 y, f32& along) {
    const f32 dx = s.mTo[0] - s.mFrom[0], dy = s.mTo[1] - s.mFrom[1];
    const f32 length2 = dx * dx + dy * dy;
    along = length2 > 0.0f ? std::clamp(((x - s.mFrom[0]) * dx + (y - s.mFrom[1]) * dy) / length2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(x - s.mFrom[0] - dx * along, y - s.mFrom[1] - dy * along);
}

// The streaks of the played line list: every live particle's strip as its
// generator prepares it for the draw, its points projected.
std::vector<EffectSegment> effectLineSegments(const uEffect& effect) {
    const EffectPictureModel model;
    std::vector<EffectSegment> segments;
    u32 entry = 0, strip = 0;
    for (const cParticleManager* m = effect.getGeneratorList(); m != nullptr; m = m->mpNext, ++entry) {
        const auto& g = *static_cast<const cParticleGeneratorLineBase*>(m);
        std::vector<u8> scratch(g.stripScratchBytes());
        const bool attached = g.drawsAttachedStrips();
        for (const cParticleNodeBase* n = g.getLiveHead(); n != nullptr; n = n->mpNext, ++strip) {
            // The effect is drawn fully shown: alpha 256.
            const u32 count = g.prepareDrawnStrip(n, scratch.data(), scratch.size(), attached, 256);
            const auto* points = reinterpret_cast<const cStripPoint*>(scratch.data());
            const auto at = [&](u32 i) {
                const f32* p = points[i].mPosition;
                return model.point(KxVector3{p[0], p[1], p[2], 0.0f});
            };
            for (u32 i = 0; i + 1 < count; ++i) {
                segments.push_back({at(i), at(i + 1), points[i].mColor, points[i + 1].mColor, entry, strip});
            }
        }
    }
    EXPECT_EQ(entry, 4u) << "one generator of each line kind";
    return segments;
}

}  // namespace

TEST_F(EffectProgramTest, TheSampleLinesStreaksShowAlongTheParticlesPathsAndNowhereElse) {
    const std::string list = "nativeDX11x64/effect/sample/line_kinds.efl";
    const std::vector<unsigned char> frame = heldFrame(run({"--list", list}, "lines"));
    ASSERT_FALSE(frame.empty());
    const std::vector<EffectSegment> segments = inDataFolder([&] {
        std::vector<EffectSegment> out;
        effectPlaySample(list.c_str(), [&](const rEffectList&, uEffect& effect) { out = effectLineSegments(effect); });
        return out;
    });
    ASSERT_GT(segments.size(), 40u);
    // Every drawn pixel lies on a streak: within 1.5 pixels of a segment.
    f32 x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const EffectSegment& s : segments) {
        for (const auto& p : {s.mFrom, s.mTo}) {
            x0 = std::min(x0, p[0]), x1 = std::max(x1, p[0]), y0 = std::min(y0, p[1]), y1 = std::max(y1, p[1]);
        }
    }
    u32 offPath = 0, drawnPixels = 0;
    for (u32 y = 0; y < kEffectHeight; ++y) {
        for (u32 x = 0; x < kEffectWidth; ++x) {
            const f32 px = f32(x) + 0.5f, py = f32(y) + 0.5f;
            if (!drawnAt(frame, {px, py}, 2)) continue;
            ++drawnPixels;
            bool near = false;
            if (px >= x0 - 2.0f && px <= x1 + 2.0f && py >= y0 - 2.0f && py <= y1 + 2.0f) {
                for (const EffectSegment& s : segments) {
                    f32 t = 0.0f;
                    if (effectSegmentDistance(s, px, py, t) <= 1.5f) {
                        near = true;
                        break;
                    }
                }
            }
            offPath += !near;
        }
    }
    EXPECT_EQ(offPath, 0u) << "pixels drawn away from every particle's path, of " << drawnPixels;
    // Every stretch of a streak whose colour shows (alpha at least one
    // half) is drawn: one of the pixels about each half-pixel step along it.
    u32 steps = 0, missing = 0;
    std::array<u32, 4> perEntry{};
    for (const EffectSegment& s : segments) {
        const f32 length = std::hypot(s.mTo[0] - s.mFrom[0], s.mTo[1] - s.mFrom[1]);
        for (f32 d = 0.5f; d + 0.5f < length; d += 0.5f) {
            const f32 t = d / length;
            if ((effectBlendColour(s.mFromColour, s.mToColour, s32(t * 256.0f)) >> 24) < 128) continue;
            const f32 px = s.mFrom[0] + (s.mTo[0] - s.mFrom[0]) * t, py = s.mFrom[1] + (s.mTo[1] - s.mFrom[1]) * t;
            bool shown = false;
            for (const f32 ox : {-0.5f, 0.5f}) {
                for (const f32 oy : {-0.5f, 0.5f}) shown = shown || drawnAt(frame, {px + ox, py + oy});
            }
            ++steps;
            ++perEntry[s.mEntry];
            missing += !shown;
        }
    }
    EXPECT_GT(steps, 200u) << "steps along the streaks";
    EXPECT_EQ(missing, 0u) << "steps along a streak with nothing drawn, of " << steps;
    for (u32 e = 0; e < 4; ++e) EXPECT_GT(perEntry[e], 10u) << "steps along the streaks of entry " << e;
}

namespace {

// A screen pixel's channels.
std::array<int, 3> effectPixel(const std::vector<unsigned char>& frame, f32 x, f32 y) {
    const size_t i = (size_t(y) * kEffectWidth + size_t(x)) * 4;
    return {frame[i], frame[i + 1], frame[i + 2]};
}

// Where the played polyline list's ropes run (each chain's first to last
// point, on screen) and how far its particles reach from the emitter.
struct EffectRopes {
    std::vector<EffectSegment> mRopes;
    f32 mReach = 0.0f;  // world units, the farthest particle of either entry
};

EffectRopes effectRopes(const uEffect& effect) {
    const EffectPictureModel model;
    const KxVector3 emitter{nEffectCheckScene::SCENE_POSITION[0], nEffectCheckScene::SCENE_POSITION[1],
                            nEffectCheckScene::SCENE_POSITION[2], 0.0f};
    EffectRopes out;
    u32 entry = 0, strip = 0;
    for (const cParticleManager* m = effect.getGeneratorList(); m != nullptr; m = m->mpNext, ++entry) {
        const auto& g = *static_cast<const cParticleGenerator*>(m);
        for (const cParticleNodeBase* n = g.getLiveHead(); n != nullptr; n = n->mpNext, ++strip) {
            for (const KxVector3& p : n->mPos) out.mReach = std::max(out.mReach, (p - emitter).length());
            if (entry != 1 || g.mpStripTrackers == nullptr || n->mIndex >= g.mCapacity) continue;
            const cParticlePointSet& set = g.mpStripTrackers[n->mIndex];
            if (set.mpPoints == nullptr || set.mCount < 2) continue;
            const KxVector4& a = set.mpPoints[0];
            const KxVector4& b = set.mpPoints[set.mCount - 1];
            out.mRopes.push_back(
                {model.point({a.x, a.y, a.z, 0.0f}), model.point({b.x, b.y, b.z, 0.0f}), 0, 0, entry, strip});
        }
    }
    EXPECT_EQ(entry, 2u) << "the trail and the rope entries";
    return out;
}

}  // namespace

TEST_F(EffectProgramTest, TheSampleRopesShowFromTheirParticlesToTheEmitter) {
    const std::string list = "nativeDX11x64/effect/sample/polyline_kinds.efl";
    const std::vector<unsigned char> frame = heldFrame(run({"--list", list}, "ropes"));
    ASSERT_FALSE(frame.empty());
    const EffectRopes ropes = inDataFolder([&] {
        EffectRopes out;
        effectPlaySample(list.c_str(), [&](const rEffectList&, uEffect& effect) { out = effectRopes(effect); });
        return out;
    });
    ASSERT_GT(ropes.mRopes.size(), 10u);
    // The rope is yellow (blue well below red and green); the trails under
    // it white.
    const auto yellow = [](const std::array<int, 3>& c) { return c[2] + 40 < c[0] && c[2] + 40 < c[1]; };
    const EffectPictureModel model;
    const std::array<f32, 2> centre = scenePoint(model, 0.0f, 0.0f);
    const f32 unit = std::fabs(scenePoint(model, 1.0f, 0.0f)[0] - centre[0]);
    // Along every rope, away from its ends, the rope shows.
    u32 steps = 0, missing = 0;
    f32 ropeLeft = centre[0], ropeRight = centre[0];
    for (const EffectSegment& r : ropes.mRopes) {
        ropeLeft = std::min({ropeLeft, r.mFrom[0], r.mTo[0]}), ropeRight = std::max({ropeRight, r.mFrom[0], r.mTo[0]});
        const f32 length = std::hypot(r.mTo[0] - r.mFrom[0], r.mTo[1] - r.mFrom[1]);
        for (f32 d = 3.0f; d + 3.0f < length; d += 1.0f) {
            const f32 t = d / length;
            ++steps;
            const f32 px = r.mFrom[0] + (r.mTo[0] - r.mFrom[0]) * t, py = r.mFrom[1] + (r.mTo[1] - r.mFrom[1]) * t;
            missing += !yellow(effectPixel(frame, px, py));
        }
    }
    EXPECT_GT(steps, 100u) << "steps along the ropes";
    EXPECT_EQ(missing, 0u) << "steps along a rope not in its colour, of " << steps;
    // The rope's colour shows nowhere past the ropes, nor farther across
    // than a rope's width; nothing is drawn farther than a trail's width
    // from the particles' line.
    const f32 ropeAcross = nSampleData::kPolylineRopeWidth * unit + 2.0f;
    const f32 trailAcross = nSampleData::kPolylineTrailWidth * unit + 2.0f;
    u32 strayRope = 0, strayDrawn = 0, ropePixels = 0;
    for (u32 y = 0; y < kEffectHeight; ++y) {
        for (u32 x = 0; x < kEffectWidth; ++x) {
            const f32 px = f32(x) + 0.5f, py = f32(y) + 0.5f;
            const std::array<int, 3> c = effectPixel(frame, px, py);
            const bool onRopes =
                px >= ropeLeft - 3.0f && px <= ropeRight + 3.0f && std::fabs(py - centre[1]) <= ropeAcross;
            const bool onTrails = std::fabs(px - centre[0]) <= ropes.mReach * unit + trailAcross &&
                                  std::fabs(py - centre[1]) <= trailAcross;
            ropePixels += yellow(c);
            strayRope += yellow(c) && !onRopes;
            strayDrawn += drawnAt(frame, {px, py}, 2) && !onTrails;
        }
    }
    EXPECT_GT(ropePixels, 100u);
    EXPECT_EQ(strayRope, 0u) << "rope-coloured pixels away from the ropes";
    EXPECT_EQ(strayDrawn, 0u) << "pixels drawn away from the particles' ribbons";
}

}  // namespace

namespace {

// A model particle of the played list on the screen: its centre and the
// radius in pixels of the sphere round its largest box (half side 1 at its
// scale), and whether its box shows at least a few pixels across.
struct EffectModelSpot {
    std::array<f32, 2> mAt;
    f32 mRadius;
    bool mShown;
};

std::vector<EffectModelSpot> effectModelSpots(const uEffect& effect, u32 entryWanted) {
    const EffectPictureModel model;
    const f32 unit = std::fabs(scenePoint(model, 1.0f, 0.0f)[0] - scenePoint(model, 0.0f, 0.0f)[0]);
    std::vector<EffectModelSpot> spots;
    u32 entry = 0;
    for (const cParticleManager* m = effect.getGeneratorList(); m != nullptr; m = m->mpNext, ++entry) {
        if (entry != entryWanted) continue;
        const auto& g = *static_cast<const cParticleGeneratorModel*>(m);
        for (const cParticleNodeBase* n = g.getLiveHead(); n != nullptr; n = n->mpNext) {
            const auto& p = *static_cast<const cModelRecord*>(n);
            const KxVector3 scale = g.lerpParticleScale(p);
            const f32 largest = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
            // The smallest box (half side 0.25) seen edge on still spans this
            // many pixels either side of its centre.
            const f32 smallest = 0.25f * std::min({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)}) * unit;
            const bool opaque = (g.lerpParticleColor(p) >> 24) >= 128;
            spots.push_back({model.point(g.lerpParticlePosition(p)), 1.7320508f * largest * unit + 2.0f,
                             opaque && smallest >= 1.5f});
        }
    }
    return spots;
}

}  // namespace

TEST_F(EffectProgramTest, TheSampleModelsShowWhereTheirParticlesAre) {
    const std::string list = "nativeDX11x64/effect/sample/model_kinds.efl";
    const std::vector<unsigned char> frame = heldFrame(run({"--list", list}, "models"));
    ASSERT_FALSE(frame.empty());
    const std::vector<EffectModelSpot> spots = inDataFolder([&] {
        std::vector<EffectModelSpot> out;
        effectPlaySample(list.c_str(), [&](const rEffectList&, uEffect& effect) { out = effectModelSpots(effect, 0); });
        return out;
    });
    ASSERT_GT(spots.size(), 10u) << "generator-drawn model particles";
    // Every box large and opaque enough shows at its particle's place.
    u32 shown = 0, missing = 0;
    for (const EffectModelSpot& s : spots) {
        if (!s.mShown) continue;
        ++shown;
        missing += !drawnAt(frame, s.mAt, 2);
    }
    EXPECT_GT(shown, 5u) << "boxes of a few pixels";
    EXPECT_EQ(missing, 0u) << "particles with nothing drawn at their place, of " << shown;
    // On the generator's side of the emitter nothing is drawn away from its
    // boxes (the unit-mode boxes fall on the other side).
    const std::array<f32, 2> centre = scenePoint(EffectPictureModel(), 0.0f, 0.0f);
    u32 drawn = 0, stray = 0;
    for (u32 y = 0; y < kEffectHeight; ++y) {
        for (u32 x = 0; f32(x) + 0.5f < centre[0] && x < kEffectWidth; ++x) {
            const f32 px = f32(x) + 0.5f, py = f32(y) + 0.5f;
            if (!drawnAt(frame, {px, py}, 2)) continue;
            ++drawn;
            bool near = false;
            for (const EffectModelSpot& s : spots) near = near || std::hypot(px - s.mAt[0], py - s.mAt[1]) <= s.mRadius;
            stray += !near;
        }
    }
    EXPECT_GT(drawn, 100u);
    EXPECT_EQ(stray, 0u) << "pixels drawn away from every box, of " << drawn;
    // The unit-mode boxes show on the other side, along the emitter's row.
    f32 reach = 0.0f;
    for (const EffectModelSpot& s : spots) reach = std::max(reach, s.mAt[0] + s.mRadius);
    u32 units = 0;
    for (u32 x = u32(reach) + 1; x < kEffectWidth; ++x) units += drawnAt(frame, {f32(x) + 0.5f, centre[1]}, 2);
    EXPECT_GT(units, 20u) << "pixels of the unit-mode boxes on the emitter's row";
}

namespace {

// The generated 2D effect of a sprite emitter and a strip emitter, written
// into the copied data folder beside the particle kinds' texture and
// pattern grid, which it draws.
constexpr const char* kEffect2DPath = "effect\\sample\\sprite_strip";
constexpr const char* kEffect2DFile = "nativeDX11x64/effect/sample/sprite_strip.e2d";
constexpr u32 kEffect2DFrames = 10;

// The game's 2D effects are laid out on its reference screen: the window
// scales their places by its size over it, and their sizes by the unit's
// size-adjust type (1 the width's quotient, 2 the height's, 3 the smaller).
struct Effect2DScreen {
    f32 mX = f32(kEffectWidth) / f32(sAppEffect::DEFAULT_SCREEN_WIDTH);
    f32 mY = f32(kEffectHeight) / f32(sAppEffect::DEFAULT_SCREEN_HEIGHT);
    f32 size(u32 type) const { return type == 1 ? mX : type == 2 ? mY : type == 3 ? std::min(mX, mY) : 1.0f; }
};

// A particle's value between its last two steps at the unit's step fraction.
f32 effect2DBlend(const f32 (&v)[2], const cEffect2DParticle& p, f32 t) {
    return v[p.previous()] + (v[p.current()] - v[p.previous()]) * t;
}

std::array<f32, 2> effect2DBlendPos(const cEffect2DParticle& p, f32 t) {
    const f32* a = p.mPos[p.previous()];
    const f32* b = p.mPos[p.current()];
    return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t};
}

// The quads the unit's live particles cover on the screen (pixels, y down)
// after its steps so far: each sprite its pattern cell about its pivot
// scaled by its scale keys, the strip the band of its width along its two
// points; colours and fades are the keys' (the texture is white).
std::vector<EffectQuad> effect2DQuads(const uEffect2D& unit, const Effect2DScreen& screen) {
    std::vector<EffectQuad> quads;
    const f32 t = unit.mTimeInterpolationRate;
    const s32 t8 = std::clamp(s32(t * 256.0f), 0, 256);
    const auto quadOf = [](const std::array<f32, 8>& corners, u32 colour) {
        EffectQuad q;
        q.mCorners = corners;
        for (u32 k = 0; k < 3; ++k) q.mColour[k] = f32(colour >> (8 * k) & 0xFF);
        q.mAlpha = f32(colour >> 24) / 255.0f;
        return q;
    };
    const f32 sizeScale = screen.size(unit.mStateWord >> uEffect2D::SIZE_ADJUST_SHIFT & 0xF);
    for (u32 i = 0; i < unit.mGeneratorNum; ++i) {
        cEffect2DEmitter& e = *unit.getEmitter(i);
        for (cEffect2DParticle* n = e.mpLiveHead; n != nullptr; n = n->mpNext) {
            const std::array<f32, 2> place = effect2DBlendPos(*n, t);
            const std::array<f32, 2> at = {place[0] * screen.mX, place[1] * screen.mY};
            if (e.mKind == 0) {
                const auto& p = static_cast<const cEffect2DSprite&>(*n);
                EXPECT_EQ(effect2DBlend(p.mRotation, p, t), 0.0f) << "the sample's sprites do not turn";
                rEffectAnim::Frame frame{};
                const auto* anim = static_cast<const rEffectAnim*>(e.mpEntryState->mpResource);
                EXPECT_TRUE(anim != nullptr && anim->getFrame(p.mPatternState >> 16, 0, frame));
                const f32 sx = effect2DBlend(p.mScaleX, p, t) * sizeScale, sy = effect2DBlend(p.mScaleY, p, t) * sizeScale;
                // The pivot is the cell's centre.
                const f32 hx = 0.5f * f32(frame.mW) * sx, hy = 0.5f * f32(frame.mH) * sy;
                const u32 colour = effectBlendColour(p.mColor[p.previous()], p.mColor[p.current()], t8);
                quads.push_back(quadOf({at[0] - hx, at[1] - hy, at[0] + hx, at[1] - hy, at[0] + hx, at[1] + hy, at[0] - hx,
                                        at[1] + hy},
                                       colour));
            } else {
                auto& p = static_cast<cEffect2DStrip&>(*n);
                EXPECT_EQ(p.mPointNum, 2u);
                const KxVector2* k0 = e.points(p, p.previous());
                const KxVector2* k1 = e.points(p, p.current());
                std::array<f32, 2> ends[2];
                for (u32 j = 0; j < 2; ++j) {
                    ends[j] = {(k0[j].x + (k1[j].x - k0[j].x) * t + place[0]) * screen.mX,
                               (k0[j].y + (k1[j].y - k0[j].y) * t + place[1]) * screen.mY};
                }
                const f32 dx = ends[1][0] - ends[0][0], dy = ends[1][1] - ends[0][1];
                const f32 length = std::hypot(dx, dy);
                if (length == 0.0f) continue;
                const f32 half = 0.5f * effect2DBlend(p.mWidth, p, t) * sizeScale;
                const f32 nx = -dy / length * half, ny = dx / length * half;
                const u32 colour = effectBlendColour(p.mColor[p.previous()][0], p.mColor[p.current()][0], t8);
                quads.push_back(quadOf({ends[0][0] + nx, ends[0][1] + ny, ends[1][0] + nx, ends[1][1] + ny, ends[1][0] - nx,
                                        ends[1][1] - ny, ends[0][0] - nx, ends[0][1] - ny},
                                       colour));
            }
        }
    }
    return quads;
}

template <class T>
bool effect2DLoad(T& resource, std::vector<u8>& bytes) {
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    return !bytes.empty() && resource.load(stream);
}

std::vector<u8> effect2DFileBytes(const std::string& path) {
    std::vector<u8> bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        u8 chunk[4096];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) != 0;) bytes.insert(bytes.end(), chunk, chunk + n);
        std::fclose(file);
    }
    return bytes;
}

// The pictures of the effect after each of `frames` updates, played here as
// the program plays it: one step an update at the program's frame rate,
// from the same files (the pattern grid gives the sprites' cells; a bare
// texture object stands in for the white texture, which no picture reads).
std::vector<std::vector<EffectQuad>> effect2DPictures(u32 frames, const Effect2DScreen& screen) {
    std::vector<std::vector<EffectQuad>> pictures;
    sEffect* system = kxNew<sEffect>();
    system->mEffectFps = 30.0f, system->mEffectFpsEnable = true;
    std::vector<u8> effectBytes = effect2DFileBytes(kEffect2DFile);
    std::vector<u8> animBytes = effect2DFileBytes("nativeDX11x64/effect/sample/particle_kinds.ean");
    rEffect2D* effect = kxNew<rEffect2D>();
    rEffectAnim* anim = kxNew<rEffectAnim>();
    rTexture* texture = kxNew<rTexture>();
    if (effect2DLoad(*effect, effectBytes) && effect2DLoad(*anim, animBytes)) {
        for (u32 n = 0; n < effect->getListNum(); ++n) {
            auto& state = const_cast<E2DEntryState&>(*effect->getEntryState(n));
            state.mFlags = 0, state.mpResource = anim, state.mpTexture[0] = texture;
        }
        uEffect2D* unit = kxNew<uEffect2D>();
        unit->setBeFlag(cUnit::BE_ALIVE);
        unit->mScreenPos = {nEffectCheckScene::SCREEN_POSITION_2D[0], nEffectCheckScene::SCREEN_POSITION_2D[1]};
        unit->setEffect2D(effect);
        EXPECT_TRUE(unit->isPlaying());
        EXPECT_EQ(unit->mGeneratorNum, 2u);
        for (u32 frame = 0; frame < frames && unit->isPlaying(); ++frame) {
            unit->mDeltaTime = 1.0f;
            unit->move();
            unit->update();
            pictures.push_back(effect2DQuads(*unit, screen));
        }
        kxDelete(unit);
        for (u32 n = 0; n < effect->getListNum(); ++n) {
            auto& state = const_cast<E2DEntryState&>(*effect->getEntryState(n));
            state.mpResource = nullptr, state.mpTexture[0] = nullptr;
        }
    } else {
        ADD_FAILURE() << "the effect or its pattern grid does not load";
    }
    kxDelete(texture);
    kxDelete(anim);
    kxDelete(effect);
    kxDelete(system);
    return pictures;
}

// Pixels off the computed picture (a channel more than 2 away), those
// compared (all but those within the edge margin of a quad's edge) and
// those of the quads among them; the computed picture, the pixels not
// compared in black, in `computed`.
struct Effect2DComparison {
    u32 mDiffering = 0, mCompared = 0, mCovered = 0;
};

Effect2DComparison effect2DCompare(const std::vector<unsigned char>& frame, const std::vector<EffectQuad>& quads,
                                   std::vector<u8>& computed) {
    Effect2DComparison out;
    computed.assign(size_t(kEffectWidth) * kEffectHeight * 4, 0);
    for (u32 y = 0; y < kEffectHeight; ++y) {
        for (u32 x = 0; x < kEffectWidth; ++x) {
            const f32 px = f32(x) + 0.5f, py = f32(y) + 0.5f;
            std::array<f32, 3> colour;
            for (u32 k = 0; k < 3; ++k) colour[k] = f32(aViewer::CLEAR_COLOR >> (8 * k) & 0xFF);
            bool edge = false, covered = false;
            for (const EffectQuad& q : quads) {
                if (!effectNearQuad(q, px, py)) continue;
                const f32 d = effectQuadInside(q, px, py);
                edge = edge || std::abs(d) < kEffectEdgeMargin;
                if (d < kEffectEdgeMargin) continue;
                covered = true;
                for (u32 k = 0; k < 3; ++k) colour[k] = std::round(q.mColour[k] * q.mAlpha + colour[k] * (1.0f - q.mAlpha));
            }
            if (edge) continue;
            ++out.mCompared;
            out.mCovered += covered;
            const size_t i = (size_t(y) * kEffectWidth + x) * 4;
            bool off = false;
            for (u32 k = 0; k < 3; ++k) {
                off = off || std::abs(f32(frame[i + k]) - colour[k]) > 2.0f;
                computed[i + k] = u8(colour[k]);
            }
            computed[i + 3] = 255;
            out.mDiffering += off;
        }
    }
    return out;
}

}  // namespace

TEST_F(EffectProgramTest, TheGeneratedSpriteAndStripEffectsFramesMatchThePicturesComputedFromItsData) {
    {
        const std::vector<uint8_t> bytes = nEffectFixture::spriteStripEffect2D(
            nSampleData::kParticleKindsList, nSampleData::kParticleKindsList);
        std::FILE* file = std::fopen(mDir.host(kEffect2DFile).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
        std::fclose(file);
    }
    const std::string last = run({"--effect2d", kEffect2DPath, "--fixed-step"}, "effect2d");
    const std::string shots = last.substr(0, last.rfind('/'));
    const std::vector<std::vector<EffectQuad>> pictures =
        inDataFolder([] { return effect2DPictures(kEffect2DFrames + 2, Effect2DScreen{}); });
    ASSERT_EQ(pictures.size(), kEffect2DFrames + 2);
    // The effect starts with the viewer area: its first frame is the first
    // with the area's clear colour in the corner, which no particle reaches.
    u32 first = 1;
    for (; first < kEffectRunFrames; ++first) {
        const std::vector<unsigned char> frame = heldFrame(effectFramePath(shots, first));
        ASSERT_FALSE(frame.empty());
        if (!drawnAt(frame, {0.0f, 0.0f}, 0)) break;
    }
    ASSERT_LT(first + kEffect2DFrames, kEffectRunFrames) << "the viewer area never showed";
    const char* folder = std::getenv("KX_TEST_TMP");
    const std::string kept = folder != nullptr && folder[0] != '\0' ? folder : "/tmp";
    for (u32 n = 1; n <= kEffect2DFrames; ++n) {
        const std::string path = effectFramePath(shots, first + n - 1);
        const std::vector<unsigned char> frame = heldFrame(path);
        ASSERT_FALSE(frame.empty()) << "frame " << n;
        // The frame is the picture of its own update, and not of the one
        // before or after it: the effect moves and fades every step.
        std::vector<u8> computed;
        const Effect2DComparison c = effect2DCompare(frame, pictures[n - 1], computed);
        EXPECT_EQ(c.mDiffering, 0u) << "frame " << n << ": pixels off its computed picture, of " << c.mCompared;
        EXPECT_GT(c.mCovered, 3000u) << "frame " << n << ": particle pixels compared";
        EXPECT_GT(c.mCompared, kEffectWidth * kEffectHeight * 99 / 100) << "frame " << n;
        for (const u32 other : {n - 1, n + 1}) {
            std::vector<u8> unused;
            if (other >= 1) EXPECT_GT(effect2DCompare(frame, pictures[other - 1], unused).mDiffering, 100u) << n << " as " << other;
        }
        EXPECT_TRUE(nGpu::writePng(kept + "/effect2d_computed_" + std::to_string(n) + ".png",
                                   nGpu::Image{kEffectWidth, kEffectHeight, computed}));
        std::filesystem::copy_file(path, kept + "/effect2d_frame_" + std::to_string(n) + ".png",
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

// The trails and the lens flare of their sample list: along every trail,
// away from its soft ends, the ribbon shows between neighbouring samples
// of the list played here; each flare element shows its colour at its
// place on the line from the light's screen point through the centre.
TEST_F(EffectProgramTest, TheSampleTrailsAndLensFlareShowWhereTheirDataPutsThem) {
    using namespace nSampleData;
    const std::string list = "nativeDX11x64/effect/sample/trail_flare.efl";
    const std::string path = run({"--list", list}, "trail_flare");
    const std::vector<unsigned char> frame = heldFrame(path);
    ASSERT_FALSE(frame.empty());
    const char* folder = std::getenv("KX_TEST_TMP");
    std::filesystem::copy_file(path, std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/effect_trail_flare.png",
                               std::filesystem::copy_options::overwrite_existing);
    const EffectPictureModel model;
    const std::vector<EffectSegment> chords = inDataFolder([&] {
        std::vector<EffectSegment> out;
        effectPlaySample(list.c_str(), [&](const rEffectList&, uEffect& effect) {
            const auto* trails = static_cast<const cParticleGeneratorTrail*>(effect.getGeneratorList());
            for (const cParticleNodeBase* n = trails->getLiveHead(); n != nullptr; n = n->mpNext) {
                const auto& p = *static_cast<const cTrailRecord*>(n);
                const u32 v = trails->validPoints(p);
                for (u32 k = 2; k + 3 < v; ++k) {
                    out.push_back({model.point(p.samples()[k]), model.point(p.samples()[k + 1]), 0, 0, 0, 0});
                }
            }
        });
        return out;
    });
    ASSERT_GT(chords.size(), 20u);
    u32 missing = 0;
    for (const EffectSegment& c : chords) {
        missing += !drawnAt(frame, {(c.mFrom[0] + c.mTo[0]) / 2, (c.mFrom[1] + c.mTo[1]) / 2});
    }
    EXPECT_EQ(missing, 0u) << "chords of " << chords.size() << " whose middle shows no ribbon";

    const std::array<f32, 2> light = scenePoint(model, 0.70710678f, 0.70710678f);
    for (u32 i = 0; i < 4; ++i) {
        const f32 along = kTrailFlarePlaces[i];
        const f32 x = light[0] + along * (f32(kEffectWidth) - 2.0f * light[0]);
        const f32 y = light[1] + along * (f32(kEffectHeight) - 2.0f * light[1]);
        const std::array<int, 3> got = effectPixel(frame, x, y);
        // Full channels of the element's colour stand 40 above its weak ones.
        for (u32 a = 0; a < 3; ++a) {
            for (u32 b = 0; b < 3; ++b) {
                const bool strong = (kTrailFlareColours[i] >> (8 * a) & 0xFF) == 0xFF;
                const bool weak = (kTrailFlareColours[i] >> (8 * b) & 0xFF) < 0x80;
                if (strong && weak) EXPECT_GT(got[a], got[b] + 40) << "element " << i << " at " << x << ", " << y;
            }
        }
        EXPECT_TRUE(drawnAt(frame, {x, y})) << "element " << i << " at " << x << ", " << y;
    }
}
