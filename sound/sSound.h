#pragma once
// Least form of the sound system: it keeps its construction arguments and
// plays nothing.
#include "app/unit/cSystem.h"

class sSound : public cSystem {
    KX_DECLARE_CLASS(sSound)

public:
    struct Pair {
        u32 mFirst = 0;
        u32 mSecond = 0;
    };

    sSound() = default;
    sSound(u32 first, u32 second, Pair pair) : mFirst(first), mSecond(second), mPair(pair) {}

    void update() override;

    u32 mFirst = 0;
    u32 mSecond = 0;
    Pair mPair;
};
