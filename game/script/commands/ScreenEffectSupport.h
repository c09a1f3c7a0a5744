#pragma once
// What the screen-effect commands of both script players share beside the
// players: the volume helpers, the fader colours, the colour conversion,
// the fade transition's table of end steps and the quake and flash units.
#include "core/math/KxColor.h"
#include "core/math/KxVector.h"

namespace nScreenEffects {

// 1.0 - 0.1 x index, the index held to 0-10.
f32 getVolumeLevel(s32 index);
// Milliseconds of volume-time index 0-9; 0 for any other index.
f32 getVolumeTime(s32 index);
// Float colour to bytes: each component truncated, above 1 gives 255,
// below 0 (or not a number) 0.
KxColor toColor8(const KxVector4& colour);
// The background fader from white to a byte colour over `frames`.
void startBgFaderColor(KxColor colour, f32 frames);

// Colours 1-5 of the screen fader; false for others.
bool screenFadeColour(s32 colour, KxColor& out);
// Colours 1-7 of the background fader in the QK set, 1-6 in the VX set;
// false for others.
bool backgroundFadeColour(s32 colour, bool qk, KxColor& out);

// The end step of the fade transition for its three arguments (bokeh 0-1,
// master colour 0-2, variant 0-1); -1 for arguments outside those ranges.
s32 fadeTransitionEndStep(s32 bokeh, s32 master, s32 variant);

// A quake of `power` for `length` frames on the quake unit of the system
// players (slot 1) or the story players (slot 0).
void startQuakeOnSlot(bool systemPlayer, s32 power, f32 length);
// One flash of the slot's flash unit: count 1, fade 4, hold 0.
void startFlashOnSlot(bool systemPlayer);

}  // namespace nScreenEffects
