#pragma once
// cEffectUnitGenerator: plays an effect list as a swarm of whole effects.
// Each emission starts a child effect unit that plays the same list with the
// emitting effect as its parent effect; the child keeps one particle record
// of the list's unit move type in its follower record, which this generator
// starts and moves, so the children fly like particles of that kind. It has
// no particle buffer and draws nothing.
#include "fx/particle/cParticleGenerator.h"

class cEffectUnitGenerator : public cParticleGenerator {
    KX_DECLARE_CLASS(cEffectUnitGenerator)

public:
    // The generator's own type code, outside the factory's codes.
    static constexpr u32 TYPE_CODE = 27;
    static constexpr u32 NO_FADE = 9;
    static constexpr u32 COUNTED_EMISSION = 2;

    bool bindListEntry(uEffect* owner, u32 index, u16 generatorNo) override;
    bool setParticleBuffer(void*) override { return true; }
    void finish(bool immediate) override;
    u16 getCapacity() override { return 0; }
    bool emitStep() override;
    void refreshParticles() override {}
    void postUpdate() override {}
    void draw(cDraw&) override {}

    // A child's particle record: started once with its start fraction, then
    // moved once per whole frame; an ended record has flag bit 0.
    void initUnitParticle(cParticleNodeBase* node, cParticleMotionRecord* record, f32 startFraction, uEffect* child);
    void moveUnitParticle(cParticleNodeBase* node, cParticleMotionRecord* record);
    u32 getUnitGeneratorType() const { return mKindFlags >> 8 & 0xFu; }

private:
    // Starts child i of `count` this step; false when none could be had.
    bool startChild(u32 i, u32 count);
    void passSettings(uEffect& child) const;
    void placeChild(uEffect& child) const;
};
