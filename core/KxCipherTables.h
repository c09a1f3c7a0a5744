#pragma once
// The fixed starting state of the Blowfish key schedule (hexadecimal digits of pi).
#include "platform/types.h"

inline constexpr u32 kxCipherPWords = 18;
inline constexpr u32 kxCipherSBoxes = 4;
inline constexpr u32 kxCipherSBoxWords = 256;

extern const u32 kxCipherInitialP[kxCipherPWords];
extern const u32 kxCipherInitialS[kxCipherSBoxes][kxCipherSBoxWords];
