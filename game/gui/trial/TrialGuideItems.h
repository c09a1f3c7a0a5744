#pragma once
// The button-guide items of the trial GUIs: one per app pad button, with the
// button's own caption, an empty text and the display kind of the input mode
// at the time (4 for pointer or keyboard, 3 for a pad).
#include "game/gui/framework/cButtonGuideRequest.h"

namespace nTrialGuide {

// Where the display kind lies in an item's bar bytes (after the text).
inline constexpr u32 KIND_OFFSET = 8;

// Appends the items of `buttons` while the request has room.
void appendButtonItems(cButtonGuideRequest& request, const s32* buttons, u32 count);

}  // namespace nTrialGuide
