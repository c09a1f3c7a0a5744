#include "fx/particle/effectRandomTables.h"

namespace {

// The tables are made at compile time by one fixed generator: a bijective
// mix of the entry's index (an odd multiply and xor-shifts are each one to
// one on 32 bits), so the integers are distinct; the floats take k / 10^6
// for k drawn from the mix of a second stream. The first entries and the
// float table's extremes are set values.
constexpr u32 mix(u32 x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

constexpr u32 kFirstIntegers[4] = {0xE935AE79u, 0x5766EB6Du, 0x610CAC54u, 0xF482BA5Du};
constexpr f32 kFirstFloats[4] = {0.120002f, 0.98657f, 0.722385f, 0.167307f};
constexpr u32 kSmallest = 114;     // 0.000114
constexpr u32 kLargest = 999874;  // 0.999874

constexpr cEffectRandomTables makeTables() {
    cEffectRandomTables tables{};
    for (u32 i = 0; i < cEffectRandomTables::SIZE; ++i) {
        tables.mInteger[i] = mix(i + 0x9E3779B9u);
        // k in 115 .. 999873, strictly inside the extremes.
        const u32 k = kSmallest + 1 + mix(i ^ 0x5BD1E995u) % (kLargest - kSmallest - 1);
        tables.mFloat[i] = f32(k) / 1000000.0f;
    }
    for (u32 i = 0; i < 4; ++i) {
        tables.mInteger[i] = kFirstIntegers[i];
        tables.mFloat[i] = kFirstFloats[i];
    }
    tables.mFloat[4] = f32(kSmallest) / 1000000.0f;
    tables.mFloat[5] = f32(kLargest) / 1000000.0f;
    return tables;
}

}  // namespace

constinit const cEffectRandomTables effectRandomTables = makeTables();
