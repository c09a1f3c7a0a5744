#pragma once
// The fixed starting state of the Blowfish key schedule (hexadecimal digits of pi).
#include "platform/types.h"

inline constexpr u32 KX_CIPHER_P_WORDS = 18;
inline constexpr u32 KX_CIPHER_SBOXES = 4;
inline constexpr u32 KX_CIPHER_SBOX_WORDS = 256;

extern const u32 kxCipherInitialP[KX_CIPHER_P_WORDS];
extern const u32 kxCipherInitialS[KX_CIPHER_SBOXES][KX_CIPHER_SBOX_WORDS];
