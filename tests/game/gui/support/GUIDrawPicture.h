#pragma once
// The GUI picture tests' side of a headless frame on the root package's
// render system: one frame of a GUI drawn into the fixture's colour and
// depth targets and read back, the scratch folder its pictures go to, and
// the expected picture's faces.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "game/app/sAppGUI.h"
#include "game/gui/framework/uAppGUI.h"
#include "gui/support/TextPicture.h"
#include "render/device/cDraw.h"
#include "render/support/RootPackageRender.h"

class GUIDrawPicture : public RootPackageRender {
protected:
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
        for (s32 y = y0 - 1; y <= y0 + height; ++y) {
            for (s32 x = x0 - 1; x <= x0 + width; ++x) {
                if (x < 0 || y < 0 || x >= s32(picture.width) || y >= s32(picture.height)) continue;
                const bool edge = x <= x0 || y <= y0 || x >= x0 + width - 1 || y >= y0 + height - 1;
                picture.pixels[size_t(y) * picture.width + size_t(x)] = edge ? nTextPicture::kAny : colour & 0xFFFFFFu;
            }
        }
    }

    nDraw::Texture* mpTarget = nullptr;
    nDraw::Texture* mpDepth = nullptr;
    std::vector<nDraw::SortItem> mItems;
    cDraw mDraw;
};
