#pragma once
// The effect system the effect benchmarks share, made by the first that asks:
// each system takes its temporary buffer from the effect heap and no
// benchmark frees its own, so a run of several would fill the heap with them.
#include "fx/effect/sEffect.h"

inline sEffect* kxBenchEffectSystem() {
    if (sEffect::getInstance() == nullptr) kxNew<sEffect>();
    return sEffect::getInstance();
}
