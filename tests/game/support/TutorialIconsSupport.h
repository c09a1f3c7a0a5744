#pragma once
// The tutorial button icons in tests of their callers: the button-guide
// layout (whose templates 25 and 26 the icons clone) held loaded in the
// resource manager, one of its own when the test has none, and readers of
// what a list shows.
#include <vector>

#include "core/object/KxObject.h"
#include "game/app/sAppGUI.h"
#include "game/gui/front/uTutorialButtonIconGUI.h"
#include "game/resource/sAppResource.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/layout/rGUI.h"
#include "sampledata/OverlayLayouts.h"

namespace nTutorialIconsTest {

class HeldLayout {
public:
    HeldLayout() {
        if (sResource::getInstance() == nullptr) mpOwnResources = kxNew<sAppResource>();
        sResource& resources = *sResource::getInstance();
        auto* layout = static_cast<rGUI*>(resources.createEntry(&rGUI::DTI, nSampleData::kButtonGuideLayout, 0, 0));
        if (layout == nullptr) return;
        const std::vector<uint8_t> bytes = nGuiLayoutFixture::build(nSampleData::buttonGuideLayout()).bytes;
        if (layout->loadImage(bytes.data(), u32(bytes.size()))) layout->addState(cResource::STATE_LOADED);
        mpLayout = layout;
    }
    // An open icon GUI lets the layout go first.
    ~HeldLayout() {
        if (sAppGUI* gui = sAppGUI::getInstance())
            if (auto* icons = kxCast<uTutorialButtonIconGUI>(gui->peekGUI(73))) icons->releaseResource();
        if (mpLayout != nullptr && sResource::getInstance() != nullptr) sResource::getInstance()->release(mpLayout);
        if (mpOwnResources != nullptr) kxDelete(mpOwnResources);
    }
    HeldLayout(const HeldLayout&) = delete;
    HeldLayout& operator=(const HeldLayout&) = delete;

private:
    sAppResource* mpOwnResources = nullptr;
    rGUI* mpLayout = nullptr;
};

struct Icon {
    s32 mButton;
    s32 mIconKind;
    f32 mX;
    f32 mY;
};

// The icons of list `kind` with their instances' places.
inline std::vector<Icon> iconsOf(const uTutorialButtonIconGUI& gui, s32 kind) {
    std::vector<Icon> icons;
    for (u32 i = 0; i < gui.getListCount(kind); ++i) {
        const auto* part = gui.getParts(kind, i);
        const cGUIInstAnimation* instance = part->mpInstance;
        icons.push_back({part->mButton, part->mIconKind, instance != nullptr ? instance->getPosX() : 0.0f,
                         instance != nullptr ? instance->getPosY() : 0.0f});
    }
    return icons;
}

}  // namespace nTutorialIconsTest
