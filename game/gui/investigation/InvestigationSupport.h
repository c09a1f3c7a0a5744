#pragma once
// What the examination's units look up alike: a checked cast, the game
// viewport, flags of the current set (negative types or indexes read false
// and set nothing), the set itself and its sound effects.
#include "core/math/KxRect.h"
#include "platform/types.h"

class cGUIInstAnimation;
class cUnit;

namespace nInvestigation {

// Viewport 0 of the camera system; empty without one.
KxRect viewport();
bool flag(s32 type, s32 index);
void setFlag(s32 type, s32 index);
inline bool statusFlag(s32 index) { return flag(0, index); }
bool isQK();
bool isVX();
// SE `number` of `type` of the current set.
void playSe(s32 type, s32 number, cUnit* source);
// Frames the camera takes to follow the pointer when it comes back.
f32 sceneRotationSpeed();
// The instance's sequence; 0 without an instance.
u32 sequenceOf(const cGUIInstAnimation* instance);
// Language 0 is shown (also before the GUI system exists).
bool isJapaneseGUI();
// Auto-play is on and drives the screens (not the option that leaves them to the player).
bool autoPlayDrives();

}  // namespace nInvestigation
