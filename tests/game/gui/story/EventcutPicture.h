#pragma once
// The event-picture GUI's picture test support: a generated event-picture
// layout (a grey board under two picture slots, each with a texture entry
// of its own), generated pictures, and a render fixture that draws one GUI
// unit into a 1280 x 720 target and reads the picture back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <type_traits>
#include <unistd.h>
#include <vector>

#include "game/app/sAppGUI.h"
#include "game/gui/framework/GameGUILayouts.h"
#include "game/gui/story/uEventcutGUI.h"
#include "game/support/InMemoryResources.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/table/sAppTable.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/instance/cGUIInstance.h"
#include "gui/layout/rGUI.h"
#include "gui/system/sGUI.h"
#include "gui_layout/GuiLayoutFixture.h"
#include "platform/gpu/SwapChain.h"
#include "render/device/cDraw.h"
#include "render/scene/sScene.h"
#include "render/support/RootPackageRender.h"
#include "render/texture/rTexture.h"
#include "texture/TextureWriter.h"

namespace nEventcutPicture {

using namespace nGuiLayoutFixture;

// Colours as the GUI vertex and the read-back hold them: bytes R, G, B, A.
constexpr u32 kGrey = 0xFF202020;
constexpr u32 kRed = 0xFF0000FF;
constexpr u32 kBlue = 0xFFFF0000;
constexpr u32 kGreen = 0xFF00FF00;
constexpr u32 kWidth = 1280, kHeight = 720;
constexpr u32 kTexWidth = 64, kTexHeight = 32;
// The row's picture path as a table holds it, and the English file it names.
constexpr const char* kRowPath = "UI\\2_story\\eventcut\\tex\\ev005_jpn";
constexpr const char* kEnglishPath = "UI\\2_story\\eventcut\\tex\\ev005_eng";
constexpr const char* kSecondPath = "UI\\2_story\\eventcut\\tex\\ev006_eng";

struct Placed {
    f32 x, y, w, h;
};
constexpr Placed kSlot0{320, 180, 640, 360};
constexpr Placed kSlot1{1000, 40, 200, 100};

inline Param uintParam(const std::string& name, u32 value) {
    Param param = typedParam(name, 7);
    param.words = {value};
    return param;
}

inline Object root() {
    Object object;
    object.name = "root";
    object.className = "cGUIObjRoot";
    object.child = 1;
    object.sets.resize(1);
    return object;
}

// The sequence every animation here plays (the slot's kind-0 sequence).
constexpr u32 kPictureSequence = 1000000;

inline Animation animationOf(u32 id, const char* name, Object drawn) {
    Animation animation;
    animation.id = id;
    animation.name = name;
    animation.sequences = {{kPictureSequence, 30, "show"}, {1000004, 30, "cross"}, {1000011, 30, "kind1"}};
    animation.objects = {root(), std::move(drawn)};
    // Each object holds one parameter set a sequence.
    for (Object& object : animation.objects) object.sets.resize(animation.sequences.size(), object.sets[0]);
    return animation;
}

inline Object picture(const Placed& p, u32 texture) {
    Object object;
    object.name = "pg_texsize";
    object.className = "cGUIObjTexture";
    object.statics = {vectorParam("Size", {p.w, p.h, 0, 0}), uintParam("Texture", texture), uintParam("SamplerState", 2)};
    object.sets.resize(1);
    object.sets[0].statics = {floatParam("PosX", p.x), floatParam("PosY", p.y),
                              vectorParam("mTextureRect", {0, 0, f32(kTexWidth), f32(kTexHeight)})};
    return object;
}

// The slot layout: a grey board (instance "board") and the "Null"
// instance over "i_evtcut", whose "pg_texsize" draws the main entry; the
// slots' other texture entries exist too.
inline Layout eventcutLayout() {
    Object board;
    board.name = "quad";
    board.className = "cGUIObjPolygon";
    board.statics = {vectorParam("Size", {f32(kWidth), f32(kHeight), 0, 0}), uintParam("VertexColor", kGrey)};
    board.sets.resize(1);
    board.sets[0].statics = {floatParam("PosX", 0), floatParam("PosY", 0)};
    Layout layout;
    layout.width = kWidth;
    layout.height = kHeight;
    layout.animations = {animationOf(1, "board", board), animationOf(2, "evtcut", picture(kSlot0, 17))};
    for (u32 entry : {17u, 19u, 30u, 31u, 32u})
        layout.textures.push_back(Texture{entry, 0, f32(kTexWidth), f32(kTexHeight), {}, {}});
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 5;
    auto animated = [](u32 id, const char* name, u32 animation, u32 next) {
        return Instance{id, name, "cGUIInstAnimation", next, NONE,
                        {uintParam("AnimationId", animation), uintParam("SequenceId", kPictureSequence)}, {}};
    };
    layout.instances = {animated(2, "board", 1, 1), Instance{3, "Null", "cGUIInstNull", NONE, 2, {}, {}},
                        animated(4, "i_evtcut", 2, NONE)};
    return layout;
}

// Rows 5 and 6 of a set's event pictures: the two pictures, kind 0.
template <class Tables>
Tables* pictureTables() {
    auto* tables = static_cast<Tables*>(Tables::DTI.newInstance());
    tables->mEVENTCUT = kxNew<std::remove_pointer_t<decltype(tables->mEVENTCUT)>>();
    tables->mEVENTCUT->list[5].path = KxString(kRowPath);
    tables->mEVENTCUT->list[5].topview = -1;
    tables->mEVENTCUT->list[6].path = KxString(kSecondPath);
    tables->mEVENTCUT->list[6].topview = -1;
    tables->mEVENTCUT->list[7].path = KxString("UI\\2_story\\eventcut\\tex\\missing_jpn");
    tables->mEVENTCUT->list[7].topview = -1;
    return tables;
}

// Texel bytes of a picture whose left half is `Left` and right half `Right`.
template <u32 Left, u32 Right>
u8 halvesByte(uint64_t index) {
    const u32 texel = index / 4 % kTexWidth < kTexWidth / 2 ? Left : Right;
    return u8(texel >> (8 * (index % 4)));
}

inline std::vector<uint8_t> pictureFile(u8 (*bytes)(uint64_t)) {
    nTextureFixture::Tex tex;
    tex.version = rTexture::expectedVersion();
    tex.width = kTexWidth;
    tex.height = kTexHeight;
    tex.faces = {{nTextureFixture::makeLevel(kTexWidth, kTexHeight, 1, 4, bytes)}};
    return nTextureFixture::writeTex(tex);
}

inline u32 mix(u32 over, u32 under, f32 alpha) {
    u32 out = 0xFF000000;
    for (u32 shift = 0; shift < 24; shift += 8) {
        const f32 a = f32((over >> shift) & 0xFF), b = f32((under >> shift) & 0xFF);
        out |= u32(a * alpha + b * (1.0f - alpha) + 0.5f) << shift;
    }
    return out;
}

inline u32 pixelAt(const std::vector<u8>& bytes, f32 x, f32 y) {
    const size_t at = (size_t(y) * kWidth + size_t(x)) * 4;
    return u32(bytes[at]) | u32(bytes[at + 1]) << 8 | u32(bytes[at + 2]) << 16 | u32(bytes[at + 3]) << 24;
}

inline bool near(u32 got, u32 want) {
    for (u32 shift = 0; shift < 24; shift += 8)
        if (std::abs(s32((got >> shift) & 0xFF) - s32((want >> shift) & 0xFF)) > 3) return false;
    return true;
}

// Slot 0's two halves (red and blue) and the board beside it, with the slot's alpha.
inline void expectSlot0(const std::vector<u8>& picture, f32 alpha, const char* when) {
    SCOPED_TRACE(when);
    const f32 y = kSlot0.y + kSlot0.h / 2;
    const u32 left = pixelAt(picture, kSlot0.x + kSlot0.w / 4, y);
    const u32 right = pixelAt(picture, kSlot0.x + 3 * kSlot0.w / 4, y);
    EXPECT_TRUE(near(left, mix(kRed, kGrey, alpha))) << std::hex << left;
    EXPECT_TRUE(near(right, mix(kBlue, kGrey, alpha))) << std::hex << right;
    EXPECT_TRUE(near(pixelAt(picture, kSlot0.x - 20, y), kGrey)) << "the board beside the picture";
}

// The render fixture: targets to draw into, and the layout at the
// event-picture GUI's path and the pictures at `kEnglishPath` and
// `kSecondPath` (not at the Japanese `kRowPath`) in the resource manager.
class PictureRender : public RootPackageRender {
protected:
    static constexpr u32 kItems = 1024;

    void SetUp() override {
        RootPackageRender::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        render().mSRGBEnable = false;
        if (sScene::getInstance() == nullptr) mpScene = kxNew<sScene>();
        mpTarget = makeTarget(kWidth, kHeight);
        mpDepth = nDraw::allocate<nDraw::Texture>(kWidth, kHeight, 1u, 1u, 15u, u32(nDraw::kUsageDepthStencil), 0u,
                                                  static_cast<nDraw::Texture*>(nullptr), static_cast<const void*>(nullptr));
    }
    // The layout and the pictures, once the GUI system (which keeps the
    // layout's vertices) exists.
    void loadLayoutAndPictures() {
        ASSERT_NE(mResources.load(*mpManager, &rGUI::DTI, uEventcutGUIImpl::LAYOUT, build(eventcutLayout()).bytes), nullptr);
        ASSERT_NE(mResources.load(*mpManager, &rTexture::DTI, kEnglishPath, pictureFile(halvesByte<kRed, kBlue>)), nullptr);
        ASSERT_NE(mResources.load(*mpManager, &rTexture::DTI, kSecondPath, pictureFile(halvesByte<kGreen, kGreen>)), nullptr);
        // The dummy a slot binds once its picture goes: the board's grey.
        ASSERT_NE(mResources.load(*mpManager, &rTexture::DTI, uEventcutGUIImpl::DUMMY_TEXTURE, pictureFile(halvesByte<kGrey, kGrey>)),
                  nullptr);
    }
    void TearDown() override {
        if (render().isFrameBegun()) render().endFrame();
        if (mpManager != nullptr) mResources.releaseAll(*mpManager);
        for (nDraw::Texture* texture : {mpTarget, mpDepth}) {
            if (texture != nullptr) texture->release();
        }
        if (mpScene != nullptr) kxDelete(mpScene);
        RootPackageRender::TearDown();
    }
    // The board of a bound event-picture GUI in sight.
    static void showBoard(uAppGUI& gui) {
        cGUIInstance* board = gui.findInstance("board");
        ASSERT_NE(board, nullptr);
        board->setActive(true);
        gui.setInstanceSequence(board, kPictureSequence);
        // The layout's start makes these active in the game's data.
        for (const char* name : {"Null", "i_evtcut"}) {
            cGUIInstance* instance = gui.findInstance(name);
            ASSERT_NE(instance, nullptr) << name;
            instance->setActive(true);
        }
    }
    // The unit's picture after one animation frame; empty when a draw found no program.
    std::vector<u8> drawUnit(sAppGUI& system, uGUI& unit) {
        unit.advanceFrame(1.0f);
        render().beginFrame();
        render().openFrameReserve();
        render().closeFrameReserve();
        mItems.assign(2 * kItems, nDraw::SortItem{});
        mDraw.beginFrame(mItems.data(), 2 * kItems);
        mDraw.setRenderTarget(mpTarget->getRenderTargetView(0), mpDepth->getDepthStencilView(0), 0);
        mDraw.setViewport(cDraw::Rect{0, 0, s32(kWidth), s32(kHeight)});
        system.prepareFrame();
        unit.draw(mDraw);
        system.finishFrame();
        const bool programs = (mDraw.getContextFlags() & cDraw::CTX_NO_SHADER) == 0;
        render().setFrameItems(render().getParity(), mDraw.getItems(), mDraw.getItemCount());
        render().endFrame();
        std::vector<u8> picture = readBack(mpTarget->getHandle(), 0, kWidth * 4, kHeight);
        if (!programs) picture.clear();
        return picture;
    }
    static void writePicture(const std::vector<u8>& picture, const std::string& name) {
        const char* dir = std::getenv("KX_TEST_TMP");
        const std::string folder = std::string(dir != nullptr ? dir : "/tmp") + "/eventcut-" + std::to_string(getpid());
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(nGpu::writePng(folder + "/" + name, nGpu::Image{kWidth, kHeight, picture})) << name;
    }

    sScene* mpScene = nullptr;
    nDraw::Texture* mpTarget = nullptr;
    nDraw::Texture* mpDepth = nullptr;
    InMemoryResources mResources;
    std::vector<nDraw::SortItem> mItems;
    cDraw mDraw;
};

}  // namespace nEventcutPicture
