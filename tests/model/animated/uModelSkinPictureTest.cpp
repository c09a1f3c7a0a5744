// The generated two-bone arm on the headless device, skinned through the
// scene's joint palette while its looping motion turns the elbow: frames 0,
// 15 and 30 are read back (and kept as PNG files beside the test data) and
// checked where the evaluated joint matrices put the arm; the same arm
// drawn from the GPU skin update's textures gives the same pictures. The
// scene holds a white global light whose harmonics are the constant term
// alone, as a white hemisphere light's are, so the flat material shows its
// own colour. The frames are written into KX_TEST_TMP (or /tmp).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <filesystem>
#include <string>

#include "app/unit/cUnit.h"
#include "core/object/KxDefineClass.h"
#include "core/support/FileTestSupport.h"
#include "model/animated/uModel.h"
#include "core/io/KxMemoryStream.h"
#include "model/resource/rMotionList.h"
#include "physics/collision/sCollision.h"
#include "model/support/ModelDrawFixture.h"
#include "model_fixture/MotionWriter.h"
#include "platform/gpu/Context.h"
#include "platform/DesktopVideo.h"
#include "platform/gpu/SwapChain.h"
#include "render/device/sRender.h"
#include "render/scene/SceneUnits.h"
#include "render/scene/sScene.h"

// A white global light of the scene: the constant harmonic term alone,
// 2 sqrt(pi), which evaluates to 1 in every direction. It registers with the
// scene while it lives, as the light units do.
class uSkinTestLight : public cUnit, public cSceneLight {
    KX_DECLARE_CLASS(uSkinTestLight)

public:
    uSkinTestLight() {
        if (sScene* scene = sScene::getInstance()) scene->registerUnit(this);
    }
    ~uSkinTestLight() override {
        if (sScene* scene = sScene::getInstance()) scene->unregisterUnit(this);
    }
    void getSceneOrder(s32& kind, s32& order) override {
        kind = s32(sScene::KIND_GLOBAL_LIGHT);
        order = s32(255 - (getPriority() & 0xFF));
    }
    u32 getLightFlags() const override { return mLightFlags; }
    void setLightFlags(u32 flags) override { mLightFlags = flags; }
    u32 getLightGroup() const override { return 1; }
    u32 getLightShader() const override { return 0; }
    u32 getApproximateShader() const override { return 0; }
    KxSphere getLightSphere() const override { return {}; }
    rTexture* getCookie() const override { return nullptr; }
    bool computeHarmonics(cDraw&, const KxSphere&, f32 out[36]) override {
        const f32 constant = 2.0f * std::sqrt(3.14159265f);
        out[0] = out[12] = out[24] = constant;
        return true;
    }
    void setupLocalConstants(cDraw&, u32, bool, u32) override {}
    // Global: it never enters the scene's light tree.
    sScene::BvhHandle* getBvhHandle() override { return nullptr; }
    bool getBvhBox(sScene::Box&) override { return false; }
    bool entersTree() const override { return false; }

    u32 mLightFlags = 127u << 17 | cSceneLight::FLAG_HARMONICS;
};

KX_DEFINE_CLASS(uSkinTestLight, cUnit, 0);

namespace {

using namespace nModelFixture;

class SkinPictureTest : public ModelDrawFixture {
protected:
    static constexpr f32 kCameraZ = 3.0f;

    void SetUp() override {
        // On a desktop (Xvfb in CI) video starts on the desktop's driver
        // before the render device can start the offscreen one, so that the
        // walk can also be shown in a real window.
        std::string error;
        mOwnsVideo = startDesktopVideo(error);
        ASSERT_TRUE(error.empty()) << error;
        ModelDrawFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mpScene = kxNew<sScene>();
        ASSERT_NE(mpScene, nullptr);
        // The motion list loads from memory: a "resource" folder in the shared
        // data folder would move every other test's resource root into it.
        std::vector<u8> bytes = writeMotionList(armMotion());
        KxMemoryStream stream;
        stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
        const std::string path = mModelFolder + "\\arm";
        mpList = static_cast<rMotionList*>(mpManager->loadFromStream(stream, &rMotionList::DTI, path.c_str(), 2));
        ASSERT_NE(mpList, nullptr);
        mpLight = kxNew<uSkinTestLight>();
        ASSERT_NE(mpLight, nullptr);
        mpLight->setBeFlag(cUnit::BE_ALIVE);
        mpLight->setDraw(true);
        mpLight->setShown(true);
        mpLight->setDrawView(1);
        mpScene->update();
    }
    void TearDown() override {
        if (render().isFrameBegun()) render().endFrame();
        for (uBaseModel* unit : mUnits) kxDelete(unit);
        mUnits.clear();
        if (mpLight != nullptr) kxDelete(mpLight);
        if (mpList != nullptr) mpManager->release(mpList);
        for (rMotionList* list : mLists) mpManager->release(list);
        mLists.clear();
        if (mpScene != nullptr) kxDelete(mpScene);
        ModelDrawFixture::TearDown();
        if (mOwnsVideo) SDL_Quit();
    }
    nGpu::Config config() const override {
        nGpu::Config kept = ModelDrawFixture::config();
        kept.mKeepPresented = true;
        return kept;
    }
    // A visible window showing the frames, when there is a desktop.
    struct Window {
        SDL_Window* mpWindow = nullptr;
        nGpu::SwapChain* mpChain = nullptr;
        ~Window() {
            if (mpChain != nullptr) mpChain->release();
            if (mpWindow != nullptr) SDL_DestroyWindow(mpWindow);
        }
    };
    void openWindow(Window& window, const char* title) {
        if (!mOwnsVideo) return;
        window.mpWindow = SDL_CreateWindow(title, 0, 0, 4 * kSize, 4 * kSize, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        ASSERT_NE(window.mpWindow, nullptr) << SDL_GetError();
        nGpu::SwapChainDesc desc;
        desc.mBufferDesc.mWidth = kSize;
        desc.mBufferDesc.mHeight = kSize;
        desc.mBufferDesc.mFormat = 28;  // R8G8B8A8_UNORM, as the picture
        desc.mpOutputWindow = window.mpWindow;
        ASSERT_EQ(nGpu::SwapChain::create(device(), desc, &window.mpChain), nGpu::kOk);
    }
    // The last frame's picture presented in the window; the window's
    // framebuffer as it shows it (row 0 at the bottom), empty without one.
    nGpu::Image show(Window& window) {
        if (window.mpChain == nullptr) return {};
        nGpu::Texture2D* back = nullptr;
        EXPECT_EQ(window.mpChain->getBuffer(0, &back), nGpu::kOk);
        if (back == nullptr) return {};
        context().copyResource(back, mpTarget->getHandle());
        back->release();
        EXPECT_EQ(window.mpChain->present(0, 0), nGpu::kOk);
        return window.mpChain->lastWindowImage();
    }
    bool mOwnsVideo = false;
    std::vector<u8> drawFrame(uModel* unit) {
        beginFrame();
        setCamera(kCameraZ);
        unit->draw(mDraw);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the skinned program is found";
        return endFrame();
    }
    // The GPU skin update of `unit` in a frame of its own (the skin-update
    // viewport), then the frame that draws from its textures.
    std::vector<u8> drawUpdatedFrame(uModel* unit) {
        beginFrame(VIEWPORT_SKIN_UPDATE);
        unit->draw(mDraw);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the update programs are found";
        endFrame();
        return drawFrame(unit);
    }
    uModel* armUnit(rModel* model) {
        uModel* unit = kxNew<uModel>();
        mUnits.push_back(unit);
        unit->setBeFlag(cUnit::BE_ALIVE);
        unit->setModel(model);
        unit->setMotionList(mpList, 0);
        unit->setMaterial(makeMaterial(1.0f, 0.25f, 0.25f), 0);
        unit->setCacheMode(0);
        unit->mPos = KxVector3{-1.0f, -0.25f, 0.0f, 0.0f};
        EXPECT_TRUE(unit->playMotion(0, 0.0f, 0.0f, 1.0f, 0));
        return unit;
    }
    // The picture's pixel at the projection of `local` in joint `index`'s space.
    u32 pixelAt(const std::vector<u8>& picture, const uModel* unit, u32 index, KxVector3 local, u32 channel) {
        const KxMatrix44& m = unit->getJoint(index)->mWorldMatrix;
        const KxVector3 world{local.x * m.m[0][0] + local.y * m.m[1][0] + m.m[3][0],
                              local.x * m.m[0][1] + local.y * m.m[1][1] + m.m[3][1], m.m[3][2], 0.0f};
        KxVector4 screen;
        mDraw.projectToScreen(screen, world);
        const u32 x = u32(std::clamp(screen.x, 0.0f, f32(kSize - 1)));
        const u32 y = u32(std::clamp(screen.y, 0.0f, f32(kSize - 1)));
        return pixel(picture, x, y, channel);
    }
    void keep(const std::vector<u8>& picture, u32 frame, const char* name = "skinned_arm_frame_") {
        const char* folder = std::getenv("KX_TEST_TMP");
        const std::string place = folder != nullptr && folder[0] != '\0' ? folder : "/tmp";
        std::error_code ignored;
        std::filesystem::create_directories(place, ignored);
        const std::string file = place + "/" + name + std::to_string(frame) + ".png";
        EXPECT_TRUE(nGpu::writePng(file, nGpu::Image{kSize, kSize, picture}));
    }
    // A motion list loaded from memory under the models' folder.
    rMotionList* listOf(const MotionListSpec& motions, const char* name) {
        std::vector<u8> bytes = writeMotionList(motions);
        KxMemoryStream stream;
        stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
        const std::string path = mModelFolder + "\\" + name;
        auto* list = static_cast<rMotionList*>(mpManager->loadFromStream(stream, &rMotionList::DTI, path.c_str(), 2));
        if (list != nullptr) mLists.push_back(list);
        return list;
    }
    uModel* figureUnit(const char* path, rMotionList* list, ModelTestMaterial* material) {
        rModel* model = loadModel(path, skinnedLegs());
        if (model == nullptr || list == nullptr) return nullptr;
        uModel* unit = kxNew<uModel>();
        mUnits.push_back(unit);
        unit->setBeFlag(cUnit::BE_ALIVE);
        unit->setModel(model);
        unit->setMotionList(list, 0);
        unit->setMaterial(material, 0);
        unit->setCacheMode(0);
        EXPECT_TRUE(unit->playMotion(0, 0.0f, 0.0f, 1.0f, 0));
        return unit;
    }
    // A frame seen from `eye` towards `at`, drawing `units`.
    std::vector<u8> drawFrom(const KxVector3& eye, const KxVector3& at, const std::vector<uBaseModel*>& units) {
        beginFrame();
        KxMatrix44 view, projection;
        view.setLookAtRH(eye, at, {0.0f, 1.0f, 0.0f});
        projection.setPerspectiveFovRH(0.1f, 100.0f, 3.14159265f / 2.0f, 1.0f);
        f32 viewWords[16], projectionWords[16];
        std::memcpy(viewWords, view.m, sizeof(viewWords));
        std::memcpy(projectionWords, projection.m, sizeof(projectionWords));
        mDraw.setCamera(viewWords, projectionWords, cDraw::Rect{0, 0, s32(kSize), s32(kSize)}, (eye - at).length());
        for (uBaseModel* unit : units) unit->draw(mDraw);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u);
        return endFrame();
    }
    // The picture's pixel (all four channels) where `world` projects.
    u32 colourAt(const std::vector<u8>& picture, const KxVector3& world) {
        KxVector4 screen;
        mDraw.projectToScreen(screen, world);
        const u32 x = u32(std::clamp(screen.x, 0.0f, f32(kSize - 1)));
        const u32 y = u32(std::clamp(screen.y, 0.0f, f32(kSize - 1)));
        u32 rgba = 0;
        for (u32 k = 0; k < 4; ++k) rgba |= pixel(picture, x, y, k) << (8 * k);
        return rgba;
    }

    static constexpr u32 VIEWPORT_SKIN_UPDATE = 9;
    sScene* mpScene = nullptr;
    rMotionList* mpList = nullptr;
    uSkinTestLight* mpLight = nullptr;
    std::vector<rMotionList*> mLists;
};

KxVector3 jointAt(const uModel* unit, u32 index) {
    const KxMatrix44& m = unit->getJoint(index)->mWorldMatrix;
    return {m.m[3][0], m.m[3][1], m.m[3][2], 0.0f};
}
KxVector3 jointAxis(const uModel* unit, u32 index, u32 axis) {
    const KxMatrix44& m = unit->getJoint(index)->mWorldMatrix;
    return {m.m[axis][0], m.m[axis][1], m.m[axis][2], 0.0f};
}

// Two colours are the same within 2 in red, green and blue.
::testing::AssertionResult sameColour(u32 rgba, u32 expected) {
    for (u32 k = 0; k < 3; ++k) {
        if (std::abs(int((rgba >> (8 * k)) & 0xFF) - int((expected >> (8 * k)) & 0xFF)) > 2) {
            return ::testing::AssertionFailure() << std::hex << rgba << " vs " << expected;
        }
    }
    return ::testing::AssertionSuccess();
}
constexpr u32 kClearColour = 0xFF404040;

bool nearAxis(const KxVector3& a, const KxVector3& b) {
    return std::fabs(a.x - b.x) <= 1e-3f && std::fabs(a.y - b.y) <= 1e-3f && std::fabs(a.z - b.z) <= 1e-3f;
}

struct CollisionDelete {
    void operator()(sCollision* collision) const { kxDelete(collision); }
};

// Pixels of two pictures that differ by more than `tolerance` in a channel.
u32 differingPixels(const std::vector<u8>& a, const std::vector<u8>& b, u32 tolerance) {
    u32 count = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        bool differs = false;
        for (size_t k = 0; k < 4; ++k) differs |= std::abs(int(a[i + k]) - int(b[i + k])) > int(tolerance);
        count += differs;
    }
    return count;
}

// Pixels at least half way from the grey clear colour to the figure's green
// (a window's stretched copy blends the edges).
u32 greenPixels(const std::vector<u8>& picture) {
    u32 count = 0;
    for (size_t i = 0; i + 3 < picture.size(); i += 4) count += int(picture[i + 1]) - int(picture[i]) > 96;
    return count;
}

// Pixels whose red channel is near `red` and green near `green`.
u32 pixelsOf(const std::vector<u8>& picture, u32 red, u32 green) {
    u32 count = 0;
    for (size_t i = 0; i + 3 < picture.size(); i += 4) {
        count += std::abs(int(picture[i]) - int(red)) <= 2 && std::abs(int(picture[i + 1]) - int(green)) <= 2;
    }
    return count;
}

}  // namespace

TEST_F(SkinPictureTest, TheArmBendsItsElbowWithTheMotion) {
    rModel* model = loadModel("model\\arm", skinnedArm());
    ASSERT_NE(model, nullptr);
    uModel* unit = armUnit(model);
    // The flat material under the white light shows its red (255); the
    // clear colour's red is 64.
    constexpr u32 kArm = 255, kClearRed = 64;
    for (u32 frame = 0; frame <= 30; ++frame) {
        unit->move();
        if (frame % 15 != 0) continue;
        SCOPED_TRACE(frame);
        const std::vector<u8> picture = drawFrame(unit);
        ASSERT_EQ(picture.size(), size_t(kSize) * kSize * 4);
        keep(picture, frame);
        // The upper arm and the forearm where their joints put them.
        EXPECT_NEAR(pixelAt(picture, unit, 0, {0.5f, 0.0f, 0.0f, 0.0f}, 0), kArm, 2);
        EXPECT_NEAR(pixelAt(picture, unit, 1, {0.6f, 0.0f, 0.0f, 0.0f}, 0), kArm, 2);
        // Beyond the hand, and above the unbent elbow: clear.
        EXPECT_NEAR(pixelAt(picture, unit, 0, {2.6f, 0.0f, 0.0f, 0.0f}, 0), kClearRed, 2);
        if (frame == 30) {
            // The forearm stands up now: where it lay is clear.
            EXPECT_NEAR(pixelAt(picture, unit, 0, {1.8f, 0.0f, 0.0f, 0.0f}, 0), kClearRed, 2);
        } else {
            EXPECT_NEAR(pixelAt(picture, unit, 0, {1.0f, 0.9f, 0.0f, 0.0f}, 0), kClearRed, 2);
        }
    }
}

TEST_F(SkinPictureTest, PaletteAndGpuUpdatePathsDrawTheSamePicture) {
    // One resource with the extra vertex block: with the update off the
    // arm is skinned through the palette, with it on it is drawn from the
    // update's textures.
    rModel* model = loadModel("model\\arm_update", skinnedArm(true));
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->mpExtraOffsets, nullptr);
    uModel* palette = armUnit(model);
    uModel* updated = armUnit(model);
    updated->mIsRCNEnable = true;
    ASSERT_NE(updated->getSkinTexture(uModel::SKIN_POSITION), nullptr);
    // The palette path with the update's normals, and with the joint
    // attribute texture: their own programs, the same picture.
    uModel* tangents = armUnit(model);
    tangents->mIsRCNEnable = true;
    tangents->mIsFromTextureCalcTangent = true;
    uModel* attributed = armUnit(model);
    attributed->setShaderAttributes(true);
    for (u32 frame = 0; frame <= 30; ++frame) {
        for (uModel* unit : {palette, updated, tangents, attributed}) unit->move();
        if (frame % 15 != 0) continue;
        SCOPED_TRACE(frame);
        const std::vector<u8> expected = drawFrame(palette);
        const std::vector<u8> picture = drawUpdatedFrame(updated);
        EXPECT_EQ(differingPixels(drawUpdatedFrame(tangents), expected, 2), 0u) << "texture normals";
        EXPECT_EQ(differingPixels(drawFrame(attributed), expected, 2), 0u) << "joint attributes";
        ASSERT_EQ(picture.size(), expected.size());
        // The arm is there (255, 64, 64 over a 64 grey clear), in both.
        const u32 armPixels = pixelsOf(expected, 255, 64);
        EXPECT_GT(armPixels, kSize * kSize / 25) << "the palette path shows the arm";
        EXPECT_NEAR(f32(pixelsOf(picture, 255, 64)), f32(armPixels), 2.0f);
        EXPECT_EQ(differingPixels(picture, expected, 2), 0u);
        EXPECT_NEAR(pixelAt(picture, updated, 1, {0.6f, 0.0f, 0.0f, 0.0f}, 0), 255u, 2);
        keep(picture, frame, "skinned_arm_gpu_frame_");
    }
}

TEST_F(SkinPictureTest, GpuUpdateWritesSkinnedPositionsAndFaceNormalsAtTheVerticesTexels) {
    rModel* model = loadModel("model\\arm_update", skinnedArm(true));
    ASSERT_NE(model, nullptr);
    uModel* unit = armUnit(model);
    unit->mIsRCNEnable = true;
    for (u32 frame = 0; frame <= 30; ++frame) unit->move();
    beginFrame(VIEWPORT_SKIN_UPDATE);
    unit->draw(mDraw);
    endFrame();
    // Vertex i of the arm at texel (i, 0): corners of the forearm's quad
    // (vertices 4-7) are skinned by the elbow, turned a quarter about z.
    const std::vector<u8> raw = readBack(unit->getSkinTexture(uModel::SKIN_POSITION)->getHandle(), 0, 8 * 16, 1);
    const std::vector<u8> rawNormals = readBack(unit->getSkinTexture(uModel::SKIN_NORMAL)->getHandle(), 0, 8 * 16, 1);
    ASSERT_EQ(raw.size(), 8u * 16);
    ASSERT_EQ(rawNormals.size(), 8u * 16);
    const f32* texels = reinterpret_cast<const f32*>(raw.data());
    const f32* normals = reinterpret_cast<const f32*>(rawNormals.data());
    for (u32 i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // The bind position of vertex i, through its joint's skin matrix.
        const u32 joint = i / 4;
        const f32 x = f32(joint + (i & 1)), y = (i & 2) != 0 ? 0.5f : -0.5f;
        const KxMatrix44 skin = model->mpInverseMatrix[joint] * unit->getJoint(joint)->mWorldMatrix;
        EXPECT_NEAR(texels[i * 4 + 0], x * skin.m[0][0] + y * skin.m[1][0] + skin.m[3][0], 1e-4f);
        EXPECT_NEAR(texels[i * 4 + 1], x * skin.m[0][1] + y * skin.m[1][1] + skin.m[3][1], 1e-4f);
        EXPECT_NEAR(texels[i * 4 + 2], skin.m[3][2], 1e-4f);
        EXPECT_FLOAT_EQ(texels[i * 4 + 3], 1.0f);
        // The flat arm's faces all look along +z; each vertex sums the
        // normals of its faces (area-weighted, half a unit quad each).
        EXPECT_NEAR(normals[i * 4 + 0], 0.0f, 1e-3f);
        EXPECT_NEAR(normals[i * 4 + 1], 0.0f, 1e-3f);
        EXPECT_GT(normals[i * 4 + 2], 0.9f);
    }
}

TEST_F(SkinPictureTest, TheFigureWalksWithItsRootMotion) {
    // Seen from the side (+x): the walk carries the figure along +z while
    // its legs swing. Frames 0, 15 and 30 are kept.
    constexpr u32 kGreen = 0xFF40FF40;
    uModel* unit = figureUnit("model\\walker", listOf(legsWalk(), "walk"), makeMaterial(0.25f, 1.0f, 0.25f));
    ASSERT_NE(unit, nullptr);
    const KxVector3 eye{3.0f, 0.6f, 0.6f, 0.0f}, at{0.0f, 0.6f, 0.6f, 0.0f};
    Window window;
    openWindow(window, "Kx walking figure");
    KxVector3 start{};
    f32 firstSwing = 0.0f;
    for (u32 frame = 0; frame <= 30; ++frame) {
        SCOPED_TRACE(frame);
        unit->move();
        const std::vector<u8> picture = drawFrom(eye, at, {unit});
        // In a real window (under Xvfb) every walked frame is shown; the
        // window, four times the picture's size, shows as much of the
        // figure's colour.
        if (window.mpChain != nullptr) {
            const nGpu::Image shown = show(window);
            ASSERT_EQ(shown.mWidth, 4 * kSize);
            EXPECT_NEAR(f32(greenPixels(shown.mPixels)) / f32(greenPixels(picture)), 16.0f, 5.0f);
        }
        if (frame % 15 != 0) continue;
        keep(picture, frame, "walking_figure_frame_");
        const KxVector3 hips = jointAt(unit, 0);
        if (frame == 0) start = hips;
        // The hips' box and both feet where the joints put them.
        EXPECT_TRUE(sameColour(colourAt(picture, hips + KxVector3{0.0f, 0.1f, 0.0f, 0.0f}), kGreen));
        for (u32 sole : {4u, 8u}) {
            EXPECT_TRUE(sameColour(colourAt(picture, jointAt(unit, sole) + jointAxis(unit, sole, 1) * 0.04f), kGreen)) << sole;
        }
        // The legs swing: the left foot's lead over the hips changes sign
        // from the first to the last frame.
        const f32 swing = jointAt(unit, 4).z - hips.z;
        if (frame == 0) firstSwing = swing;
        if (frame == 30) {
            EXPECT_LT(swing * firstSwing, 0.0f);
        }
    }
    // Half the walk's 1.2 along z: where the hips stood is clear now.
    const KxVector3 hips = jointAt(unit, 0);
    EXPECT_NEAR(hips.z - start.z, 0.6f, 0.05f);
    const std::vector<u8> last = drawFrom(eye, at, {unit});
    EXPECT_TRUE(sameColour(colourAt(last, start + KxVector3{0.0f, 0.1f, 0.0f, 0.0f}), kClearColour));
}

TEST_F(SkinPictureTest, ContactFeetStandOnATiltedGroundTriangle) {
    // The ramp y = 0.2 z + 0.2 (normal up), drawn blue and, when the
    // collision system holds it, probed by the feet of legs whose soles
    // carry the contact types 3 and 4; the motion asks them below it.
    const std::array<f32, 3> a{-5, -0.8f, -5}, b{0, 1.2f, 5}, c{5, -0.8f, -5};
    const auto rampY = [](f32 z) { return 0.2f * z + 0.2f; };
    constexpr u32 kRed = 0xFF4040FF, kBlue = 0xFFFF4040;
    uBaseModel* ground = makeUnit(loadModel("model\\ramp", groundTriangle(a, b, c)), {makeMaterial(0.25f, 0.25f, 1.0f)});
    ASSERT_NE(ground, nullptr);
    ground->setCacheMode(0);
    const MotionListSpec pose = poseMotion({{1, {1, 0, 0, 0}, {0, 0, 0, 1}, 3},
                                            {3, {0.2f, 0.0f, 0.3f, 0}},
                                            {5, {-1, 0, 0, 0}, {0, 0, 0, 1}, 4},
                                            {7, {-0.2f, 0.0f, -0.2f, 0}}});
    const KxVector3 eye{1.8f, 1.4f, 0.0f, 0.0f}, at{0.0f, 0.2f, 0.0f, 0.0f};
    const KxVector3 up = KxVector3{0.0f, 1.0f, -0.2f, 0.0f}.normalized();
    for (bool probed : {true, false}) {
        SCOPED_TRACE(probed ? "on the ground" : "without collision");
        std::unique_ptr<sCollision, CollisionDelete> collision;
        if (probed) {
            collision.reset(kxNew<sCollision>());
            collision->registerTriangle({{a[0], a[1], a[2], 0.0f}, {b[0], b[1], b[2], 0.0f}, {c[0], c[1], c[2], 0.0f}});
        }
        uModel* legs = figureUnit(probed ? "model\\standing" : "model\\sunk", listOf(pose, probed ? "stand" : "sink"),
                                  makeMaterial(1.0f, 0.25f, 0.25f));
        ASSERT_NE(legs, nullptr);
        legs->move();
        legs->move();
        const std::vector<u8> picture = drawFrom(eye, at, {ground, legs});
        keep(picture, probed ? 1 : 0, "feet_on_ramp_");
        for (u32 sole : {4u, 8u}) {
            SCOPED_TRACE(sole);
            const KxVector3 p = jointAt(legs, sole);
            // The ramp beside the foot, behind its heel.
            EXPECT_TRUE(sameColour(colourAt(picture, {p.x, rampY(p.z - 0.3f), p.z - 0.3f, 0.0f}), kBlue));
            if (probed) {
                // On the ramp, tilted with it: the foot shows above its sole.
                EXPECT_NEAR(p.y, rampY(p.z), 1e-3f);
                EXPECT_TRUE(nearAxis(jointAxis(legs, sole, 1), up));
                EXPECT_TRUE(sameColour(colourAt(picture, p + up * 0.04f), kRed));
            } else {
                // Below the ramp, which hides it.
                EXPECT_LT(p.y + 0.04f, rampY(p.z) - 0.02f);
                EXPECT_TRUE(sameColour(colourAt(picture, p + up * 0.04f), kBlue));
            }
        }
    }
}
