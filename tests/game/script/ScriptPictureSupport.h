#pragma once
// What the tests that draw the sample script's text share: the main font of
// a language generated over the sample texts, with its pages as textures,
// and the sample player layout whose text objects use it, both made in
// memory at the paths the GUI system and the player ask for.
#include <string>
#include <vector>

#include "app/resource/sResource.h"
#include "game/app/sAppGUI.h"
#include "game/resource/sAppResource.h"
#include "game/support/InMemoryResources.h"
#include "gui/font/rGUIFont.h"
#include "gui/layout/rGUI.h"
#include "gui_layout/GuiLayoutFixture.h"
#include "gui_text/GuiTextFixture.h"
#include "render/texture/rTexture.h"
#include "sampledata/ScriptSample.h"

namespace nScriptPicture {

// The game's main font, before the language substitution.
inline constexpr const char* kMainFont = "UI\\0_system\\00_font\\font00_jpn";

// The main font of `language`, loaded and made active by `gui`; the
// generated font is kept in `fonts`.
inline bool useFont(sAppGUI& gui, sResource& manager, InMemoryResources& resources, const std::string& language,
                    std::vector<nGuiTextFixture::GeneratedFont>& fonts) {
    nGuiTextFixture::GeneratedFont font = nGuiTextFixture::generateFont(
        "UI\\0_system\\00_font\\tex\\font00_" + language, nSampleData::scriptSampleCodes(), 20, 256, rTexture::expectedVersion());
    for (size_t i = 0; i < font.pages.size(); ++i) {
        if (resources.load(manager, &rTexture::DTI, font.font.name + "_0" + std::to_string(i), font.pages[i]) == nullptr)
            return false;
    }
    if (resources.load(manager, &rGUIFont::DTI, "UI\\0_system\\00_font\\font00_" + language,
                       nGuiTextFixture::writeGfd(font.font)) == nullptr)
        return false;
    fonts.push_back(std::move(font));
    for (u32 step = 0; step < 4 && !gui.updateFontLoad(); ++step) {
    }
    if (!gui.updateFontLoad()) return false;
    gui.activateFonts();
    return true;
}

// The sample player layout whose text objects name the generated font as
// their layout font 0 at its size.
inline bool addLayout(sResource& manager, InMemoryResources& resources) {
    using namespace nGuiLayoutFixture;
    char path[256];
    sAppResource::substituteLanguage(path, nSampleData::kScriptPlayerLayout, sAppResource::LANGUAGE_TEXT);
    Layout layout = nSampleData::scriptPlayerLayout();
    Param font = typedParam("Font", 7);
    font.words = {0};
    Param sampler = typedParam("SamplerState", 7);
    sampler.words = {2};
    for (Animation& animation : layout.animations) {
        for (Object& object : animation.objects) {
            if (object.className != "cGUIObjScript") continue;
            object.statics.push_back(vectorParam("FontSize", {20, 20, 0, 0}));
            object.statics.push_back(font);
            object.statics.push_back(sampler);
        }
    }
    layout.fonts = {{0, kMainFont}};
    return resources.load(manager, &rGUI::DTI, path, build(layout).bytes) != nullptr;
}

}  // namespace nScriptPicture
