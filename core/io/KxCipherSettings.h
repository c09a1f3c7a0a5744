#pragma once
// Built-in keys and digest constants of the engine's enciphered formats.
//
// These values only keep files from being read casually and tie a file to the
// program that wrote it; they give neither secrecy nor integrity. Files written with
// one set of values cannot be read or verified with another, so they live here, in
// one place, and every subsystem that needs a built-in key takes it from here.
#include "platform/types.h"

inline constexpr u32 KX_CIPHER_DIGEST_WORDS = 5;
inline constexpr u32 KX_CIPHER_DIGEST_SIZE = KX_CIPHER_DIGEST_WORDS * 4;

// The digest's own starting state and its step constants, one per group of 20 steps.
struct KxCipherDigestConstants {
    u32 mInitialState[KX_CIPHER_DIGEST_WORDS];
    u32 mStepConstants[4];
};

struct KxCipherSettings {
    const char* mDefaultKey;         // the key of a new KxCipherContext
    KxCipherDigestConstants mDigest; // the constants of kxCipherDigest
    // The key of the game's save files. Files written under one key load only
    // under the same key, so it is set before the save data's set-up and is
    // never logged or written anywhere.
    const char* mSaveKey;
};

// The defaults: the key "tenotena plumeq<+_+>"; the digest's state from the square
// roots of the first five primes, its step constants from the cube roots of the first
// four (the fractional bits, as nothing-up-the-sleeve numbers); the save key
// "Qr58tW=pz-2hN#xL".
extern const KxCipherSettings kxCipherSettingsDefault;

// The settings in force, starting as the defaults. Change them only at start-up,
// before any thread creates a cipher context.
KxCipherSettings& kxCipherSettings();
