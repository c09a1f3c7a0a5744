#pragma once
// The top ribbon of the extras' screens: its icon stands after the caption.
#include "platform/types.h"

class cGUIObjMessage;
class cGUIObjTexture;

namespace nRibbonIcon {

// The icon's x becomes the caption's width less 30; when that moves it left,
// it also rises one unit for every whole 100 units it moved.
void layout(cGUIObjTexture* icon, cGUIObjMessage* caption);

}  // namespace nRibbonIcon
