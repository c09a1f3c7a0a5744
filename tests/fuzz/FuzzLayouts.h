#pragma once
// A generated layout loaded and filed under its path, for the GUI-state
// targets that run their GUIs over the sample layouts.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/resource/sAppResource.h"
#include "gui/layout/rGUI.h"
#include "gui_layout/GuiLayoutFixture.h"

inline void holdLayout(sAppResource& resources, const char* path, const nGuiLayoutFixture::Layout& description) {
    auto* layout = static_cast<rGUI*>(resources.createEntry(&rGUI::DTI, path, 0, 0));
    if (layout == nullptr) std::abort();
    const std::vector<uint8_t> bytes = nGuiLayoutFixture::build(description).bytes;
    if (!layout->loadImage(bytes.data(), u32(bytes.size()))) std::abort();
    layout->addState(cResource::STATE_LOADED);
}
