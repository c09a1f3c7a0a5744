#pragma once
// A render target with its depth buffer on which the script tests draw a
// GUI of the sample chapter headless, one frame at a time, and read the
// picture back; and the scratch folder the pictures are written into.
#include <string>
#include <vector>

#include "platform/types.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawTexture.h"

class sGUI;
class uGUI;

namespace nScriptPicture {

class Canvas {
public:
    Canvas(u32 width, u32 height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool isMade() const { return mpTarget != nullptr && mpDepth != nullptr; }
    // The GUI's picture (RGBA rows), drawn into one frame over black, so
    // that it shows that frame's draw alone; empty when a draw found no
    // program.
    std::vector<u8> draw(sRender& render, sGUI& system, uGUI& gui);

private:
    u32 mWidth, mHeight;
    nDraw::Texture* mpTarget = nullptr;
    nDraw::Texture* mpDepth = nullptr;
    std::vector<nDraw::SortItem> mItems;
    cDraw mDraw;
};

// `name` in a folder of this test run under KX_TEST_TMP (else /tmp).
std::string scratchPath(const std::string& name);

}  // namespace nScriptPicture
