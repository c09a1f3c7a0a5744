#pragma once
// The system dialog's sample layout "UI\4_menu\40_title\dialog": under
// Null_ALL the dimming back panel, the window groups of the four sizes
// (Null_S, Null_M, Null_L; the English large window shares Null_L) with
// their windows, texts, answer buttons and loading and saving indicators,
// the chapter objects of the large windows and the two save-slot panels.
// Every sequence of an instance shows its quad in a colour of its own, so
// that a picture tells which sequence each instance plays. The data set
// writes it in its own style (kDialogDataSetStyle).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gui_layout/GuiLayoutFixture.h"

namespace nSampleData {

// The opening and closing sequences' length; the others last one frame.
inline constexpr uint32_t kDialogMoveFrames = 6;
// How the layout shows its back panel and how long its windows move. The
// full style dims the whole screen and moves over kDialogMoveFrames. The
// data set's style keeps the screens under the dialog as they are drawn:
// its back panel is an opaque square in the screen's lower left corner
// (where the whole-program runs find the dialog, telling its sequence by
// its colour), and its windows open and close in one frame, so that the
// dialog answers its callers as soon as the runs' keyboard scripts press.
struct DialogStyle {
    uint32_t moveFrames;
    bool cornerBack;
};
inline constexpr DialogStyle kDialogFullStyle{kDialogMoveFrames, false};
inline constexpr DialogStyle kDialogDataSetStyle{1, true};
// The sequence in which an instance is off: its face is not drawn.
inline constexpr uint32_t kDialogOffSequence = 10012;
// The faces' colour by instance kind and sequence.
enum class DialogPart { Back, Window, Button, Loading, Saving, Slot };
constexpr uint32_t dialogColour(DialogPart part, uint32_t sequence) {
    // Per part a hue, per sequence a shade of it.
    uint32_t shade = 0x40;
    switch (sequence) {
    case 1: shade = 0x80; break;
    case 2: shade = 0xA0; break;
    case 3: shade = 0x60; break;
    case 5: shade = 0xF0; break;
    case 10006: shade = 0xD0; break;
    case 10009: shade = 0xC0; break;
    case 10012: shade = 0x20; break;
    case 1000000: shade = 0x90; break;
    case 1000009: shade = 0xE0; break;
    case 1000010: shade = 0xB0; break;
    case 1000055: shade = 0x70; break;
    case 1000056: shade = 0x50; break;
    default: break;
    }
    switch (part) {
    case DialogPart::Back: return 0x80000000u | shade << 16 | shade << 8 | shade;
    case DialogPart::Window: return 0xFF000000u | shade << 16 | 0x30u << 8 | 0x20u;
    case DialogPart::Button: return 0xFF000000u | 0x20u << 16 | shade << 8 | shade;
    case DialogPart::Loading: return 0xFF000000u | shade << 16 | shade << 8;
    case DialogPart::Saving: return 0xFF000000u | shade << 8 | 0x20u;
    default: return 0xFF000000u | shade << 16 | 0x20u << 8 | shade;
    }
}
// Where each size's window and buttons stand (screen pixels, the window's
// top left; the buttons left, right, centre along its lower edge).
struct DialogWindowPlace {
    float x, y, width, height;
};
DialogWindowPlace dialogWindowPlace(uint32_t size);
// The back panel's face on the screen and its colour in `sequence`.
DialogWindowPlace dialogBackPlace(const DialogStyle& style);
constexpr uint32_t dialogBackColour(const DialogStyle& style, uint32_t sequence) {
    const uint32_t colour = dialogColour(DialogPart::Back, sequence);
    return style.cornerBack ? colour | 0xFF000000u : colour;
}
inline constexpr float kDialogButtonWidth = 160.0f, kDialogButtonHeight = 40.0f;
// A button of a size at position 0 left, 1 right, 2 centre, on the screen;
// its label's box from the button's top left.
DialogWindowPlace dialogButtonPlace(uint32_t size, uint32_t position);
inline constexpr DialogWindowPlace kDialogLabelBox{16, 8, kDialogButtonWidth - 32, 28};
// A window's texts from its top left: the one of sizes 0 (message) and 1
// (question); of size 2 the large system text, or with `system` the system
// text; of size 3 the system text.
DialogWindowPlace dialogTextBox(uint32_t size, bool system);
// The large system texts' box stands kDialogLargeTextTop below the large
// window's top. They hang under the node Null_system_L, and their PosY from
// it is the one display mode 6 sets, so they stand at their box in every
// mode.
inline constexpr float kDialogLargeTextTop = 40.0f;
inline constexpr float kDialogLargeTextY = -205.0f;
inline constexpr float kDialogLargeTextNodeY = kDialogLargeTextTop - kDialogLargeTextY;
// The chapter objects of the large windows: the node Null_c_s from the
// window's top left (its PosY as the layout has it), and from the node the
// title lines 0 chapter number (English window only), 1 chapter, 2 scenario.
inline constexpr float kDialogChapterNodeX = 24.0f, kDialogChapterNodeY = 40.0f;
DialogWindowPlace dialogTitleBox(uint32_t line);

// The labels of the answer buttons, messages of the system file: 35 and
// 36 (two answers), 39 (one answer), 40 and 41 (the other two answers).
std::vector<std::pair<uint32_t, std::string>> dialogLabelMessages(const std::string& language);
// The chapter question's title lines, messages 0-3 of the title file (the
// Japanese window shows chapter 2 and scenario 1; the English one number 3,
// chapter 0 and scenario 1).
std::vector<std::pair<uint32_t, std::string>> dialogTitleMessages(const std::string& language);

nGuiLayoutFixture::Layout dialogLayout(const DialogStyle& style = kDialogFullStyle);

}  // namespace nSampleData
