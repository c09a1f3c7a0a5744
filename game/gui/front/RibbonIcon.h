#pragma once
// The top ribbon of the extras' screens: its icon stands after the caption.
#include "platform/types.h"

class cGUIObj2D;
class cGUIObjMessage;
class cGUIObjTexture;

namespace nRibbonIcon {

// The icon's x becomes the caption's width less 30; when that moves it left,
// it also rises one unit for every whole 100 units it moved.
void layout(cGUIObjTexture* icon, cGUIObjMessage* caption);
// The icon's x becomes the caption's width less 30 and its y the first of
// `heights` under the first text language, the second under the other.
void place(cGUIObj2D* icon, const cGUIObjMessage* caption, const f32 (&heights)[2]);

}  // namespace nRibbonIcon
