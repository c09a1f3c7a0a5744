#pragma once
// The light-function variants of the shader package, by light class: the
// light units take their keys from here and the scene's type-range block
// (slot 748) sorts local lights into these five groups, so both read one
// table. A key's low 12 bits are the object's slot.
#include "platform/types.h"

namespace nSceneLightKeys {

enum Group : u32 { GROUP_INFINITE, GROUP_POINT, GROUP_SPOT, GROUP_CAPSULE, GROUP_CUBOID, GROUP_NUM };

inline constexpr u32 MAX_VARIANTS = 8;
inline constexpr u32 VARIANT_COUNT[GROUP_NUM] = {4, 8, 8, 1, 4};

// Infinite and cuboid: variant = mode. Point and spot: variant = 2 x mode,
// plus 1 with the range box. Capsule: one.
inline constexpr u32 KEYS[GROUP_NUM][MAX_VARIANTS] = {
    {0x4a0fb57d, 0x5627257a, 0x705ce57b, 0x7253c57c},
    {0x56a64584, 0x6eef2585, 0xc129357e, 0xbde34582, 0xcce5057f, 0xceea2581, 0xf6b65580, 0xfcde2583},
    {0x6967c588, 0x2232d58a, 0x32cdf58b, 1362867593u, 0x53349587, 0x98b5958c, 0xa0fcf58d, 0xafb78586},
    {0x5021958e},
    {0x233a3590, 0x19696591, 0x21351592, 0x2c11358f},
};

// The key of a variant; 0 for a variant the group lacks.
constexpr u32 keyOf(Group group, u32 variant) {
    return group < GROUP_NUM && variant < VARIANT_COUNT[group] ? KEYS[group][variant] : 0u;
}

// The variant of a mode (0-3; any other value reads as 0).
constexpr u32 modeVariant(s32 mode, bool rangeLimited, bool withRange) {
    const u32 m = mode >= 1 && mode <= 3 ? u32(mode) : 0u;
    return withRange ? 2 * m + (rangeLimited ? 1u : 0u) : m;
}

// The group whose table holds the key, or -1.
constexpr s32 groupOf(u32 key) {
    if (key == 0) return -1;
    for (u32 group = 0; group < GROUP_NUM; ++group) {
        for (u32 v = 0; v < VARIANT_COUNT[group]; ++v) {
            if (KEYS[group][v] == key) return s32(group);
        }
    }
    return -1;
}

}  // namespace nSceneLightKeys
