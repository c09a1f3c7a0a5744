#pragma once
// The system dialog's sample layout "UI\4_menu\40_title\dialog": under
// Null_ALL the dimming back panel, the window groups of the four sizes
// (Null_S, Null_M, Null_L; the English large window shares Null_L) with
// their windows, texts, answer buttons and loading and saving indicators,
// the chapter objects of the large windows and the two save-slot panels.
// Every sequence of an instance shows its quad in a colour of its own, so
// that a picture tells which sequence each instance plays.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gui_layout/GuiLayoutFixture.h"

namespace nSampleData {

// The opening and closing sequences' length; the others last one frame.
inline constexpr uint32_t kDialogMoveFrames = 6;
// The sequence in which an instance is off: its face is not drawn.
inline constexpr uint32_t kDialogOffSequence = 10012;
// The faces' colour by instance kind and sequence.
enum class DialogPart { Back, Window, Button, Loading, Saving, Slot };
uint32_t dialogColour(DialogPart part, uint32_t sequence);
// Where each size's window and buttons stand (screen pixels, the window's
// top left; the buttons left, right, centre along its lower edge).
struct DialogWindowPlace {
    float x, y, width, height;
};
DialogWindowPlace dialogWindowPlace(uint32_t size);
inline constexpr float kDialogButtonWidth = 160.0f, kDialogButtonHeight = 40.0f;
// A button of a size at position 0 left, 1 right, 2 centre, on the screen;
// its label's box from the button's top left.
DialogWindowPlace dialogButtonPlace(uint32_t size, uint32_t position);
inline constexpr DialogWindowPlace kDialogLabelBox{16, 8, kDialogButtonWidth - 32, 28};
// A window's texts from its top left: the one of sizes 0 (message) and 1
// (question); of size 2 the large system text, or with `system` the system
// text; of size 3 the system text.
DialogWindowPlace dialogTextBox(uint32_t size, bool system);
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

nGuiLayoutFixture::Layout dialogLayout();

}  // namespace nSampleData
