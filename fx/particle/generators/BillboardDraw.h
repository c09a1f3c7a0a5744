#pragma once
// The draw steps the billboard builders and the strip sprites share: the
// batch set-up, the distance-and-angle fade, the fade position record and
// the registration of one quad.
#include "fx/particle/ParticleKindRoutines.h"
#include "fx/particle/cParticleGenerator.h"

class cDraw;
class cPrim;
class rEffectAnim;

// The fade of one draw call.
struct cBillboardFade {
    cParticleFadeParams mParams{};
    KxVector3 mView{};
    s32 mGenerator = 0;  // once per call, without per-particle fade
    bool mOn = false;
    bool mPerParticle = false;
    bool mRecord = false;  // a position record per drawn particle
};

const rEffectAnim* billboardPatternImage(const cParticleGenerator& g);
// The owner's strength for the view x 256 (256 without an owner).
s32 billboardViewFactor(const cParticleGenerator& g);
// The fade block; false when the fade switch it needs is off.
bool billboardBeginFade(const cParticleGenerator& g, cBillboardFade& fade);
// The view position and, without per-particle fade, the generator's fade.
void billboardFadeAfterSetup(const cParticleGenerator& g, const cDraw& draw, s32 viewFactor, cBillboardFade& fade);
// The fade factor (view factor included) of a particle at `position`.
s32 billboardParticleFade(const cParticleGenerator& g, const cBillboardFade& fade, const cParticleNodeBase& node,
                          const KxVector3& position, s32 viewFactor);
// The 16-byte position record as the batch's second parameter; nothing
// without command memory.
void billboardFadeRecord(cPrim& prim, const cBillboardFade& fade, const KxVector3& position);
// Before the builders: with the owner-light flag (start sets it when the
// owner draws lit) the batch of the generator's kind takes the owner's light.
void billboardAttachOwnerLight(cParticleGenerator& g, cDraw& draw);
// The batch of the generator's kind with its draw state, level and material.
cPrim* billboardBeginBatch(cParticleGenerator& g, cDraw& draw, s32& key, u32& level);
// The fade's first steps, the batch and the fade's set-up of a walk; null
// when nothing is to be drawn (no batch, the fade switch off, or a
// generator faded out entirely).
cPrim* billboardBeginWalk(cParticleGenerator& g, cDraw& draw, s32 viewFactor, bool faded, cBillboardFade& fade,
                          s32& key, u32& level);
// The texture and pattern grid of the kind block's pattern entry on the
// generator's GPU context, then its draw of `count` records.
void billboardDrawGpuRecords(cParticleGenerator& g, cDraw& draw, u32 count);
// Whether any live particle passes the level-of-detail test of the draw.
bool billboardAnyDrawn(const cParticleGenerator& g, const cDraw& draw);
// billboardBeginWalk for the strip kinds, which with `lodFirst` open no
// batch when no particle passes the level-of-detail test.
cPrim* billboardBeginStripWalk(cParticleGenerator& g, cDraw& draw, s32 viewFactor, bool faded, bool lodFirst,
                               cBillboardFade& fade, s32& key, u32& level);
// The depth test, depth key, vertex space and tag of one 128-byte quad;
// false when the quad was dropped.
bool billboardAddQuad(cPrim& prim, const void* vertices, u64 stateWord, s32 key, const KxVector3& position);
