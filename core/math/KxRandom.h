#pragma once
// Shift-and-xor pseudo-random generator over four 32-bit words. Sequences are
// fixed by the seed, so systems that must repeat a sequence own an instance.
#include <mutex>

#include "core/math/KxVector.h"

class KxRandom {
public:
    static constexpr u32 DEFAULT_SEED = 4357;

    constexpr KxRandom() { setSeed(DEFAULT_SEED); }
    constexpr explicit KxRandom(u32 seed) { setSeed(seed); }

    // Restarts exactly the sequence of a new generator with this seed. Each
    // pass is a step with the scrambled seed in place of x; the state is made
    // of the last four, so nothing of the former state survives.
    constexpr void setSeed(u32 seed) {
        u32 s = seed ^ 0xAC9365u;
        u32 w = 88675123u;
        u32 last[4] = {};
        for (int pass = 0; pass < 100; ++pass) {
            s ^= 0x65AC9365u >> (s & 3u);
            s ^= ((s ^ (s >> 1)) >> 3) ^ ((s ^ (s << 1)) << 3);
            w = mix(w, s);
            last[pass & 3] = w;
        }
        mX = last[0];
        mY = last[1];
        mZ = last[2];
        mW = last[3];
    }

    constexpr u32 next() {
        const u32 x = mX;
        mX = mY;
        mY = mZ;
        mZ = mW;
        mW = mix(mW, x);
        return mW;
    }

    // Uniform inside the unit ball; takes three steps.
    KxVector3 nextInSphere();
    // Uniform on the unit sphere; takes two steps.
    KxVector3 nextOnSphere();

    // The fixed ways of turning one step into other values.
    static f32 toUnit(u32 u) { return static_cast<f32>(u) * kTwoToMinus32; }  // 0 to 1 inclusive
    static f32 toSigned(u32 u) { return toUnit(u) * 2.0f - 1.0f; }            // -1 to 1
    static f32 toRange(u32 u, f32 range) { return toUnit(u) * range; }        // 0 to range
    static f32 toRange16(u32 u, f32 range) {                                  // 0 to below range
        return static_cast<f32>(u & 0xFFFFu) * range * 0x1p-16f;
    }
    static u32 toIndex(u32 u, u32 n) { return n == 0 ? u : u % n; }  // 0 to n - 1
    static u32 toByte(u32 u) { return (u >> 8) & 0xFFu; }

    friend constexpr bool operator==(const KxRandom&, const KxRandom&) = default;

private:
    static constexpr f32 kTwoToMinus32 = 0x1p-32f;

    // One step's new last word from the old last word and the word leaving.
    static constexpr u32 mix(u32 w, u32 leaving) {
        const u32 t = leaving ^ (leaving << 15);
        return w ^ t ^ ((t ^ (w >> 17)) >> 4);
    }

    u32 mX = 0;
    u32 mY = 0;
    u32 mZ = 0;
    u32 mW = 0;
};

// A generator that any thread may step: each call holds a lock for the steps
// it takes, so the points keep their consecutive steps and no step is lost.
class KxSharedRandom {
public:
    constexpr explicit KxSharedRandom(u32 seed) : mRandom(seed) {}

    void setSeed(u32 seed);
    u32 next();
    KxVector3 nextInSphere();
    KxVector3 nextOnSphere();
    // A copy of the generator at its current position.
    KxRandom snapshot();

private:
    std::mutex mLock;
    KxRandom mRandom;
};

// The engine-wide generator, seeded with 4357 before any code runs.
extern KxSharedRandom kxGlobalRandom;
