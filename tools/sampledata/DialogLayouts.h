#pragma once
// The system dialog's sample layout "UI\4_menu\40_title\dialog": under
// Null_ALL the dimming back panel, the window groups of the four sizes
// (Null_S, Null_M, Null_L; the English large window shares Null_L) with
// their windows, texts, answer buttons and loading and saving indicators,
// the chapter objects of the large windows and the two save-slot panels.
// Every sequence of an instance shows its quad in a colour of its own, so
// that a picture tells which sequence each instance plays.
#include <cstdint>

#include "gui_layout/GuiLayoutFixture.h"

namespace nSampleData {

// The opening and closing sequences' length; the others last one frame.
inline constexpr uint32_t kDialogMoveFrames = 6;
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

nGuiLayoutFixture::Layout dialogLayout();

}  // namespace nSampleData
