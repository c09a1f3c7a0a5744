#pragma once
// What the skinned-model picture tests draw with: the headless device's
// model fixture with a scene lit by one white global light whose harmonics
// are the constant term alone (as a white hemisphere light's are, so flat
// materials show their own colour), loaders of generated motions and
// figures, frames seen from a point, the pixel under a world point, an
// optional real window when there is a desktop, and PNG copies of the frames
// in KX_TEST_TMP (or /tmp).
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
        std::memcpy(out, mHarmonics, sizeof(mHarmonics));
        return true;
    }
    void setupLocalConstants(cDraw&, u32, bool, u32) override {}
    // Global: it never enters the scene's light tree.
    sScene::BvhHandle* getBvhHandle() override { return nullptr; }
    bool getBvhBox(sScene::Box&) override { return false; }
    bool entersTree() const override { return false; }

    u32 mLightFlags = 127u << 17 | cSceneLight::FLAG_HARMONICS;
    // Per channel 12 floats, coefficients 0-8 used. By default a white
    // sky's constant term, which the model program shows as 1.
    f32 mHarmonics[36] = {5.3173628f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                          5.3173628f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                          5.3173628f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
};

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

inline KxVector3 jointAt(const uModel* unit, u32 index) {
    const KxMatrix44& m = unit->getJoint(index)->mWorldMatrix;
    return {m.m[3][0], m.m[3][1], m.m[3][2], 0.0f};
}
inline KxVector3 jointAxis(const uModel* unit, u32 index, u32 axis) {
    const KxMatrix44& m = unit->getJoint(index)->mWorldMatrix;
    return {m.m[axis][0], m.m[axis][1], m.m[axis][2], 0.0f};
}

// Two colours are the same within 2 in red, green and blue.
inline ::testing::AssertionResult sameColour(u32 rgba, u32 expected) {
    for (u32 k = 0; k < 3; ++k) {
        if (std::abs(int((rgba >> (8 * k)) & 0xFF) - int((expected >> (8 * k)) & 0xFF)) > 2) {
            return ::testing::AssertionFailure() << std::hex << rgba << " vs " << expected;
        }
    }
    return ::testing::AssertionSuccess();
}
inline constexpr u32 kClearColour = 0xFF404040;

inline bool nearAxis(const KxVector3& a, const KxVector3& b) {
    return std::fabs(a.x - b.x) <= 1e-3f && std::fabs(a.y - b.y) <= 1e-3f && std::fabs(a.z - b.z) <= 1e-3f;
}

// Pixels of two pictures that differ by more than `tolerance` in a channel.
inline u32 differingPixels(const std::vector<u8>& a, const std::vector<u8>& b, u32 tolerance) {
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
inline u32 greenPixels(const std::vector<u8>& picture) {
    u32 count = 0;
    for (size_t i = 0; i + 3 < picture.size(); i += 4) count += int(picture[i + 1]) - int(picture[i]) > 96;
    return count;
}

// Pixels whose red channel is near `red` and green near `green`.
inline u32 pixelsOf(const std::vector<u8>& picture, u32 red, u32 green) {
    u32 count = 0;
    for (size_t i = 0; i + 3 < picture.size(); i += 4) {
        count += std::abs(int(picture[i]) - int(red)) <= 2 && std::abs(int(picture[i + 1]) - int(green)) <= 2;
    }
    return count;
}
