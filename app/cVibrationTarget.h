#pragma once
// cVibrationTarget: what one vibration request reaches, as one 32-bit word:
// pads in the low 16 bits (bit i = pad i), the cameras of viewports in the
// high 16 bits (bit c = viewport c).
#include "platform/types.h"

struct cVibrationTarget {
    u32 mWord = 0;

    constexpr u16 getPadMask() const { return static_cast<u16>(mWord); }
    constexpr u16 getCameraMask() const { return static_cast<u16>(mWord >> 16); }

    // One pad with every camera, and all four pads with the cameras of
    // viewports 0 to 7. Constants, complete before any code runs.
    static const cVibrationTarget PAD0;
    static const cVibrationTarget PAD1;
    static const cVibrationTarget PAD2;
    static const cVibrationTarget PAD3;
    static const cVibrationTarget ALL_PADS;
};

inline constexpr cVibrationTarget cVibrationTarget::PAD0 = {0xFFFF0001};
inline constexpr cVibrationTarget cVibrationTarget::PAD1 = {0xFFFF0002};
inline constexpr cVibrationTarget cVibrationTarget::PAD2 = {0xFFFF0004};
inline constexpr cVibrationTarget cVibrationTarget::PAD3 = {0xFFFF0008};
inline constexpr cVibrationTarget cVibrationTarget::ALL_PADS = {0x00FF000F};
