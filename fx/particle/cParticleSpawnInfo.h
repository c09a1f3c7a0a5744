#pragma once
// cParticleSpawnInfo: what the emission step hands the birth of one new
// particle, built on the stack per particle. The position step fills in the
// joint-local emission offset and the strip placement; the birth writes the
// particle's first fade value back. cParticleDrawSource is the counter the
// birth draws advance: a child effect's group counter when the spawn names
// one, else the generator's primary counter.
#include "core/math/KxVector.h"
#include "fx/particle/effectRandomTables.h"

// Strip placement: bits 0-15 of the word the part, bit 26 evaluated on the
// owner's parent model, bit 27 a closed strip.
struct cParticlePlacement {
    u32 mWord = 0;
    u16 mElement = 0;
    u16 mCount = 0;
    f32 mWeight1 = 0.0f;
    f32 mWeight2 = 0.0f;
};
static_assert(sizeof(cParticlePlacement) == 16);

class cParticleSpawnInfo {
public:
    KxVector3 mLocalOffset{};
    cParticlePlacement mPlacement;
    f32 mFadeValue = 1.0f;
    f32 mSubFrame = 0.0f;
    u16* mpGroupCounter = nullptr;
};

class cParticleDrawSource {
public:
    cParticleDrawSource(u32& primary, const cParticleSpawnInfo* spawn)
        : mpCounter(&primary), mpGroup(spawn != nullptr ? spawn->mpGroupCounter : nullptr) {}

    u32 integer() { return effectRandomTables.mInteger[advance()]; }
    f32 real() { return effectRandomTables.mFloat[advance()]; }
    // base + range × draw, and base + (0..range); both always draw.
    f32 real(f32 base, f32 range) { return base + range * real(); }
    u32 integer(u32 base, u32 range);

private:
    u32 advance() {
        if (mpGroup != nullptr) return ++*mpGroup & cEffectRandomTables::MASK;
        return ++*mpCounter & cEffectRandomTables::MASK;
    }

    u32* mpCounter;
    u16* mpGroup;
};

// A float draw from [base, base + range] on a plain counter.
inline f32 effectRandomFloat(u32& counter, f32 base, f32 range) { return base + range * effectRandomFloat(counter); }
