#pragma once
// Linear sound levels and decibels.
#include "platform/types.h"

// The level of silence in decibels.
inline constexpr f32 KX_SOUND_SILENCE_DB = -96.0f;

// 20 log10(level), in f32; exactly 0 gives KX_SOUND_SILENCE_DB instead of
// minus infinity.
f32 kxLevelToDecibels(f32 level);

// 10^(db/20), and 0 for KX_SOUND_SILENCE_DB and below.
f32 kxDecibelsToLevel(f32 db);

// The full level 1.0 in decibels (0 dB), the reference of the effect
// resources' levels; computed when the program loads.
extern const f32 kxSoundFullLevelDb;
