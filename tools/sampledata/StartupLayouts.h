#pragma once
// The sample layouts of the screens that open the program and of the back
// button, with the instance, object, flow and sequence ids their GUIs use.
// Each part is a flat quad of its own colour, so that a test computes the
// picture a screen shows from these numbers.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gui_layout/GuiLayoutFixture.h"

namespace nSampleData {

// A flat rectangle of the 1280 x 720 layout and its colour (0xAABBGGRR).
struct StartupRect {
    float x, y, width, height;
    uint32_t colour;
};

// ---- The start-up title: flow 3 shows it ----
// Instance 2 the screen's marker (the top left corner), instance 3 the title
// picture: a plate with a band across it, left of the middle column where the
// later screens' squares stand.
inline constexpr const char* kStartupTitleLayout = "UI\\4_menu\\40_title\\title_startup";
inline constexpr StartupRect kStartupMarker{8, 8, 32, 32, 0xFF0000FFu};
inline constexpr StartupRect kStartupPlate{376, 160, 224, 120, 0xFF602010u};
inline constexpr StartupRect kStartupBand{376, 208, 224, 24, 0xFF40C0F0u};
// The title's text over the plate, above the band: the message labelled
// "TITLE" of kStartupMessages, bound by the layout.
inline constexpr StartupRect kStartupText{384, 168, 208, 32, 0};
inline constexpr const char* kStartupMessages = "msgCommon\\startup_jpn";
nGuiLayoutFixture::Layout startupTitleLayout();

// ---- The maker logo: instances 2 (the marker, the top right corner) and
// 3 (the logo: a grey square with a white bar along its top) ----
inline constexpr const char* kMakerLogoLayout = "UI\\4_menu\\40_title\\juxlogo";
inline constexpr StartupRect kLogoMarker{1240, 8, 32, 32, 0xFF00FF00u};
inline constexpr StartupRect kLogoSquare{576, 296, 128, 128, 0xFF808080u};
inline constexpr StartupRect kLogoBar{576, 296, 128, 16, 0xFFFFFFFFu};
nGuiLayoutFixture::Layout makerLogoLayout();

// ---- The back button: instance 2 whose face shows each sequence in its
// colour, its text object 4 inside; every sequence this many frames ----
inline constexpr const char* kBackButtonLayout = "UI\\4_menu\\40_title\\title_panel";
inline constexpr uint32_t kBackButtonFrames = 6;
inline constexpr StartupRect kBackButtonFace{1120, 640, 128, 48, 0};
// Its text: the message labelled "BACK" of kBackButtonMessages.
inline constexpr const char* kBackButtonMessages = "msgCommon\\back_button_jpn";
uint32_t backButtonColour(uint32_t sequence);
nGuiLayoutFixture::Layout backButtonLayout();

// The texts of the title and of the back button in a language ("jpn" or
// "eng"), each a message file with its label: (path, bytes).
std::vector<std::pair<std::string, std::vector<uint8_t>>> startupMessageFiles(const std::string& language);

// The three layouts by path.
std::vector<std::pair<const char*, nGuiLayoutFixture::Layout>> startupLayouts();

}  // namespace nSampleData
