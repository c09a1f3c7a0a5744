#include "game/script/ScriptCanvas.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "gui/system/sGUI.h"
#include "gui/unit/uGUI.h"
#include "render/support/HeadlessRender.h"

namespace nScriptPicture {

namespace {
// Room for the draw items of a screen of text.
constexpr u32 kItems = 2048;
}  // namespace

Canvas::Canvas(u32 width, u32 height) : mWidth(width), mHeight(height) {
    mpTarget = nDraw::allocate<nDraw::Texture>(width, height, 1u, 1u, 7u, u32(nDraw::kUsageRenderTarget), 0u,
                                               static_cast<nDraw::Texture*>(nullptr), static_cast<const void*>(nullptr));
    mpDepth = nDraw::allocate<nDraw::Texture>(width, height, 1u, 1u, 15u, u32(nDraw::kUsageDepthStencil), 0u,
                                              static_cast<nDraw::Texture*>(nullptr), static_cast<const void*>(nullptr));
}

Canvas::~Canvas() {
    for (nDraw::Texture* texture : {mpTarget, mpDepth}) {
        if (texture != nullptr) texture->release();
    }
}

std::vector<u8> Canvas::draw(sRender& render, sGUI& system, uGUI& gui) {
    if (!isMade()) return {};
    render.beginFrame();
    render.openFrameReserve();
    render.closeFrameReserve();
    mItems.assign(kItems, nDraw::SortItem{});
    mDraw.beginFrame(mItems.data(), kItems);
    mDraw.setRenderTarget(mpTarget->getRenderTargetView(0), mpDepth->getDepthStencilView(0), 0);
    mDraw.setViewport(cDraw::Rect{0, 0, s32(mWidth), s32(mHeight)});
    const f32 black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    mDraw.clear(0x31, black, 1.0f, 0);
    system.prepareFrame();
    gui.draw(mDraw);
    system.finishFrame();
    const bool programs = (mDraw.getContextFlags() & cDraw::CTX_NO_SHADER) == 0;
    render.setFrameItems(render.getParity(), mDraw.getItems(), mDraw.getItemCount());
    render.endFrame();
    std::vector<u8> picture =
        HeadlessRender::readBackFrom(*render.getImmediateContext(), mpTarget->getHandle(), 0, mWidth * 4, mHeight);
    if (!programs) picture.clear();
    return picture;
}

std::string scratchPath(const std::string& name) {
    const char* dir = std::getenv("KX_TEST_TMP");
    const std::string folder = std::string(dir != nullptr ? dir : "/tmp") + "/script-sample-" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    return folder + "/" + name;
}

}  // namespace nScriptPicture
