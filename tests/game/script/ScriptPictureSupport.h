#pragma once
// What the tests that draw the sample script's text share: the main font of
// a language generated over the sample texts, with its pages as textures,
// and the sample player layout whose text objects use it, both made in
// memory at the paths the GUI system and the player ask for; and the
// start of the speaker's first line typed by a player in that window; and
// the GUI system with its screen camera and the message window shown.
#include <string>
#include <vector>

#include "app/resource/sResource.h"
#include "game/app/sAppGUI.h"
#include "game/gui/framework/cGUIObjScript.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/resource/sAppResource.h"
#include "game/script/ScriptBits.h"
#include "game/support/InMemoryResources.h"
#include "gui/font/rGUIFont.h"
#include "gui/instance/cGUIInstance.h"
#include "gui/layout/rGUI.h"
#include "gui/text/GUIMessageText.h"
#include "render/camera/sCamera.h"
#include "render/camera/uFreeCamera.h"
#include "gui_layout/GuiLayoutFixture.h"
#include "gui_text/GuiTextFixture.h"
#include "render/texture/rTexture.h"
#include "sampledata/ScriptSample.h"

namespace nScriptPicture {

// The game's main font, before the language substitution.
inline constexpr const char* kMainFont = "UI\\0_system\\00_font\\font00_jpn";

// The main font of `language` over the sample texts, with its pages as
// textures, loaded at the paths the GUI system asks for; the generated font
// is kept in `fonts`. Null when a part does not load.
inline cResource* loadFont(sResource& manager, InMemoryResources& resources, const std::string& language,
                           std::vector<nGuiTextFixture::GeneratedFont>& fonts) {
    nGuiTextFixture::GeneratedFont font = nGuiTextFixture::generateFont(
        "UI\\0_system\\00_font\\tex\\font00_" + language, nSampleData::scriptSampleCodes(), 20, 256, rTexture::expectedVersion());
    for (size_t i = 0; i < font.pages.size(); ++i) {
        if (resources.load(manager, &rTexture::DTI, font.font.name + "_0" + std::to_string(i), font.pages[i]) == nullptr)
            return nullptr;
    }
    cResource* loaded = resources.load(manager, &rGUIFont::DTI, "UI\\0_system\\00_font\\font00_" + language,
                                       nGuiTextFixture::writeGfd(font.font));
    if (loaded != nullptr) fonts.push_back(std::move(font));
    return loaded;
}

// The main font of `language`, loaded and made active by `gui`.
inline bool useFont(sAppGUI& gui, sResource& manager, InMemoryResources& resources, const std::string& language,
                    std::vector<nGuiTextFixture::GeneratedFont>& fonts) {
    if (loadFont(manager, resources, language, fonts) == nullptr) return false;
    for (u32 step = 0; step < 4 && !gui.updateFontLoad(); ++step) {
    }
    if (!gui.updateFontLoad()) return false;
    gui.activateFonts();
    return true;
}

// The sample player layout whose text objects name the generated font as
// their layout font 0 at its size.
inline std::vector<uint8_t> drawnLayoutBytes() {
    using namespace nGuiLayoutFixture;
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
    return build(layout).bytes;
}

// That layout, loaded at the path the player asks for.
inline bool addLayout(sResource& manager, InMemoryResources& resources) {
    char path[256];
    sAppResource::substituteLanguage(path, nSampleData::kScriptPlayerLayout, sAppResource::LANGUAGE_TEXT);
    return resources.load(manager, &rGUI::DTI, path, drawnLayoutBytes()) != nullptr;
}

// The GUI system of a `width` x `height` screen whose viewport camera is a
// free camera, with the message window the players draw in shown.
struct MessageScreen {
    sAppGUI* gui = nullptr;
    sCamera* cameras = nullptr;
    uFreeCamera* camera = nullptr;
    uMsgWndGUI* window = nullptr;

    void open(u32 width, u32 height) {
        void* block = kxAllocatorOf(&sAppGUI::DTI)->allocTagged(sizeof(sAppGUI), 16, sAppGUI::DTI.getId());
        gui = ::new (block) sAppGUI(sGUI::Settings{4096, 65536, 16384, 1});
        cameras = kxNew<sCamera>();
        cameras->getViewport(0).mRegion = KxRect{0, 0, s32(width), s32(height)};
        camera = kxNew<uFreeCamera>();
        cameras->setViewportCamera(0, camera);
        window = kxNew<uMsgWndGUI>();
        gui->setGUI(0, window);
        window->show(true);
    }
    void close() {
        if (gui != nullptr) gui->setGUI(0, nullptr);
        kxDelete(window);
        if (cameras != nullptr) cameras->setViewportCamera(0, nullptr);
        kxDelete(cameras);
        kxDelete(camera);
        kxDelete(gui);
        *this = MessageScreen{};
    }
};

// The languages of the sample texts, and the first words of the speaker's
// first line in each, up to its coloured word.
struct FirstWords {
    u32 language;
    const char* name;
    const char* words;
};
inline constexpr FirstWords kFirstWords[] = {
    {0, "jpn", "\xE3\x81\x8A\xE3\x81\xAF\xE3\x82\x88\xE3\x81\x86\xE3\x81\x94\xE3\x81\x96\xE3\x81\x84"
               "\xE3\x81\xBE\xE3\x81\x99"},
    {1, "eng", "Good morning"}};

// Makes the initialised `player` show its window and type one frame per
// update, as the layout's show flow leaves it; returns the text's instance,
// or nullptr when the layout has none.
template <class Player>
cGUIInstance* startTyping(Player& player) {
    player.setShown(true);
    player.setPlay(true);
    cGUIInstance* box = player.findInstance("i_script");
    if (box == nullptr) return nullptr;
    box->setActive(true);
    player.setInstanceSequence(box, 1);
    player.mFlag[0] = 1u << nScriptBits::RUNNING;
    player.mDeltaTime = 1.0f;
    return box;
}

// Plays `player` frame by frame, calling `each` after every frame, until
// its text shows `wanted` characters or stops typing.
template <class Player, class Each>
void typeUpTo(Player& player, cGUIObjScript& text, u32 wanted, Each each) {
    for (u32 frame = 0;
         frame < 2000 && text.getShownChars() < wanted && text.getTypingState() == nGUI::MessageText::TYPING; ++frame) {
        player.move();
        player.update();
        player.advanceFrame(1.0f);
        each();
    }
}

}  // namespace nScriptPicture
