#pragma once
// What a shadow hands the shaders that receive it, by role: the light
// pass's record, options, sampler, constant block and textures, and the
// same for each of the four scene-pass slots (0-1 shadow group 0, 2-3
// group 1). An option's own handle restores its default.
#include "platform/types.h"

namespace nShadowReceiverSlots {

// The light pass: the record (kind, cascade word), the range option and
// its range-limited value, the options of words 0-6, the sampler constant,
// the shadow block, the shadow map and the four other shadow textures.
constexpr u32 LIGHT_RECORD = 1540;
constexpr u32 LIGHT_RANGE = 1541;
constexpr u32 RANGE_LIMITED = 1542;
constexpr u32 LIGHT_OPTIONS[7] = {1543, 1544, 1545, 1546, 1547, 1548, 1549};
constexpr u32 LIGHT_SAMPLER = 1550;
constexpr u32 LIGHT_BLOCK = 1551;
constexpr u32 LIGHT_TEXTURE = 1552;
constexpr u32 LIGHT_OTHER_TEXTURES[4] = {1553, 1554, 1555, 1556};
// Words of the option table the light pass sets.
constexpr u32 LIGHT_OPTION_WORDS[6] = {0, 1, 3, 4, 5, 6};

// Scene-pass slot s: its nine handles SCENE_HANDLES[s], in the order range
// option, options of words 2-6, sampler, block, map. Slots 1 to 3 lie
// apart: 1569 and 1570 are the primitives' and the scene materials' own
// switches, 1585 to 1606 the swing switches and their values.
constexpr u32 SCENE_SLOT_NUM = 4;
constexpr u32 SCENE_HANDLE_NUM = 9;
constexpr u32 SCENE_HANDLES[SCENE_SLOT_NUM][SCENE_HANDLE_NUM] = {
    {1560, 1561, 1562, 1563, 1564, 1565, 1566, 1567, 1568},
    {1607, 1608, 1609, 1610, 1611, 1612, 1613, 1614, 1615},
    {1578, 1579, 1580, 1581, 1582, 1583, 1584, 3053, 3054},
    {3055, 3056, 3057, 3058, 3059, 3060, 3061, 3062, 3063},
};
constexpr u32 SCENE_RANGE = 0;
constexpr u32 SCENE_OPTIONS = 1;
constexpr u32 SCENE_OPTION_NUM = 5;
constexpr u32 SCENE_SAMPLER = 6;
constexpr u32 SCENE_BLOCK = 7;
constexpr u32 SCENE_TEXTURE = 8;

// Words of a scene-pass slot's shadow block past the shared part: the
// shadow's description for the general receiver (0 for an empty slot) and
// the option words 2-6 with the range flag, kept so that the slots' programs
// can be chosen again whenever a slot changes.
constexpr u32 SCENE_DESCRIPTION_WORD = 91;
constexpr u32 SCENE_KEPT_OPTIONS_WORD = 92;
constexpr u32 SCENE_KEPT_OPTIONS_WORDS = 3;

// The general receiver's kinds, filters (those of "shadow_filter.glsl")
// and description bits.
constexpr u32 kSceneKindLightSpace = 0;
constexpr u32 kSceneKindSpot = 1;
constexpr u32 kSceneKindPoint = 2;
constexpr u32 kSceneFilterTap = 0;
constexpr u32 kSceneFilterPcf2 = 1;
constexpr u32 kSceneFilterPcf3 = 2;
constexpr u32 kSceneFilterVariance = 3;
constexpr u32 kSceneFilterPcf4 = 4;
constexpr u32 kSceneCascadesBit = 32;
constexpr u32 kSceneSmoothBit = 64;
// The block's range box rows clip the shadow: none outside the box.
constexpr u32 kSceneRangeBit = 128;
constexpr u32 kSceneDescriptionEnd = 256;
// Option words are slot numbers below 4096: two fit a float exactly.
constexpr u32 kSceneOptionBase = 4096;

constexpr u32 sceneHandle(u32 slot, u32 role) { return SCENE_HANDLES[slot & 3][role % SCENE_HANDLE_NUM]; }

}  // namespace nShadowReceiverSlots
