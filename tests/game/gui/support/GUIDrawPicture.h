#pragma once
// The GUI picture tests' side of a headless frame on the root package's
// render system: the scene and game GUI system a GUI draws under, the
// colour and depth targets, the resources held in memory (message files and
// a generated font), one frame of a GUI drawn and read back, the scratch
// folder its pictures go to, and the expected picture's faces.
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "game/app/sAppGUI.h"
#include "game/gui/framework/uAppGUI.h"
#include "game/support/InMemoryResources.h"
#include "gui/font/rGUIFont.h"
#include "gui/message/rGUIMessage.h"
#include "gui/support/TextPicture.h"
#include "gui_text/GuiTextFixture.h"
#include "render/device/cDraw.h"
#include "render/scene/sScene.h"
#include "render/support/RootPackageRender.h"
#include "render/texture/rTexture.h"

class GUIDrawPicture : public RootPackageRender {
protected:
    using Messages = std::vector<std::pair<u32, std::string>>;

    // The scene (unless one runs already) and the game GUI system, `items`
    // draw items deep, with the colour and depth targets of the frame; the
    // picture tests draw in linear colour.
    void startGUISystem(u32 items, u32 width, u32 height) {
        render().mSRGBEnable = false;
        if (sScene::getInstance() == nullptr) mpScene = kxNew<sScene>();
        void* block = kxAllocatorOf(&sAppGUI::DTI)->allocTagged(sizeof(sAppGUI), 16, sAppGUI::DTI.getId());
        mpGUI = ::new (block) sAppGUI(sGUI::Settings{items, 65536, 16384, 1});
        mpTarget = makeTarget(width, height);
        mpDepth = nDraw::allocate<nDraw::Texture>(width, height, 1u, 1u, 15u, u32(nDraw::kUsageDepthStencil), 0u,
                                                  static_cast<nDraw::Texture*>(nullptr), static_cast<const void*>(nullptr));
    }
    // Ends an open frame, releases the held resources and the targets;
    // the GUI system stays for the test's own objects to leave first.
    void releaseGUIResources() {
        if (render().isFrameBegun()) render().endFrame();
        mResources.releaseAll(*mpManager);
        for (nDraw::Texture* texture : {mpTarget, mpDepth})
            if (texture != nullptr) texture->release();
        mpTarget = mpDepth = nullptr;
    }
    void stopGUISystem() {
        for (KxObject* object : std::vector<KxObject*>{mpGUI, mpScene})
            if (object != nullptr) kxDelete(object);
        mpGUI = nullptr;
        mpScene = nullptr;
    }
    // A message file named `name` of the numbered `messages`, held at `path`.
    bool holdMessages(const std::string& path, const std::string& name, const Messages& messages) {
        nGuiTextFixture::MessageSet set;
        set.name = name;
        for (const auto& [number, text] : messages) {
            if (set.messages.size() <= number) set.messages.resize(number + 1);
            set.messages[number] = text;
        }
        return mResources.load(*mpManager, &rGUIMessage::DTI, path, nGuiTextFixture::writeGmd(set)) != nullptr;
    }
    // The layouts' font generated at `size` over the basic characters and
    // those of `texts`, its pages as textures, made active in the GUI system.
    bool useGeneratedFont(const std::vector<const Messages*>& texts, u32 size) {
        std::vector<u32> codes = nGuiTextFixture::basicCodes();
        for (const Messages* messages : texts)
            for (const auto& [number, text] : *messages)
                for (u32 code : nGuiTextFixture::codesOf(text)) codes.push_back(code);
        mFont = nGuiTextFixture::generateFont("UI\\0_system\\00_font\\tex\\font00_jpn", codes, size, 512,
                                              rTexture::expectedVersion());
        for (size_t i = 0; i < mFont.pages.size(); ++i)
            if (mResources.load(*mpManager, &rTexture::DTI, mFont.font.name + "_0" + std::to_string(i), mFont.pages[i]) == nullptr)
                return false;
        if (mResources.load(*mpManager, &rGUIFont::DTI, "UI\\0_system\\00_font\\font00_jpn", nGuiTextFixture::writeGfd(mFont.font)) ==
            nullptr)
            return false;
        for (u32 step = 0; step < 4 && !mpGUI->updateFontLoad(); ++step) {
        }
        if (!mpGUI->updateFontLoad()) return false;
        mpGUI->activateFonts();
        return true;
    }

    // One frame of `gui` between the GUI system's frame steps, `items` sort
    // items deep, cleared to opaque black first when asked; empty when a
    // draw found no shader program.
    std::vector<u8> drawFrame(sAppGUI& system, uAppGUI& gui, u32 width, u32 height, u32 items, bool clear) {
        render().beginFrame();
        render().openFrameReserve();
        render().closeFrameReserve();
        mItems.assign(items, nDraw::SortItem{});
        mDraw.beginFrame(mItems.data(), items);
        mDraw.setRenderTarget(mpTarget->getRenderTargetView(0), mpDepth->getDepthStencilView(0), 0);
        mDraw.setViewport(cDraw::Rect{0, 0, s32(width), s32(height)});
        if (clear) {
            const f32 black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            mDraw.clear(0x31, black, 1.0f, 0);
        }
        system.prepareFrame();
        gui.draw(mDraw);
        system.finishFrame();
        const bool programs = (mDraw.getContextFlags() & cDraw::CTX_NO_SHADER) == 0;
        render().setFrameItems(render().getParity(), mDraw.getItems(), mDraw.getItemCount());
        render().endFrame();
        std::vector<u8> picture = readBack(mpTarget->getHandle(), 0, width * 4, height);
        if (!programs) picture.clear();
        return picture;
    }
    // `name` in the test's own folder `prefix`-<pid> under KX_TEST_TMP (or /tmp).
    static std::string scratchPath(const std::string& prefix, const std::string& name) {
        const char* dir = std::getenv("KX_TEST_TMP");
        const std::string folder =
            std::string(dir != nullptr ? dir : "/tmp") + "/" + prefix + "-" + std::to_string(getpid());
        std::filesystem::create_directories(folder);
        return folder + "/" + name;
    }
    // A face from (x, y) in `colour`; its edge pixels may take either side.
    static void paintFace(nTextPicture::Picture& picture, s32 x0, s32 y0, s32 width, s32 height, u32 colour) {
        nTextPicture::paintFace(picture, x0, y0, width, height, colour);
    }

    sScene* mpScene = nullptr;
    sAppGUI* mpGUI = nullptr;
    InMemoryResources mResources;
    nGuiTextFixture::GeneratedFont mFont;
    nDraw::Texture* mpTarget = nullptr;
    nDraw::Texture* mpDepth = nullptr;
    std::vector<nDraw::SortItem> mItems;
    cDraw mDraw;
};
