#pragma once
// cParticleGeneratorCustom: the base's particle list and emission, with
// sizing, particle set-up and update, the post-update and the draw handed
// to the owner effect's custom hooks. The owner's per-particle bytes follow
// each 176-byte record.
#include "fx/particle/cParticleGenerator.h"

struct alignas(16) cCustomRecord : cParticleNodeBase {
    u32 mColor[2];
    u8 mOwner[40];
};
static_assert(sizeof(cCustomRecord) == 176);

class cParticleGeneratorCustom : public cParticleGenerator {
    KX_DECLARE_CLASS(cParticleGeneratorCustom)

public:
    static constexpr u8 DRAW_CUSTOM = 49;

    bool bindListEntry(uEffect* owner, u32 index, u16 generatorNo) override;
    void start() override;
    // The owner's temporary buffer, then the motion kind's data.
    bool setupKindData() override;
    void translate(const KxVector3& v) override;
    void postUpdate() override;
    void draw(cDraw& draw) override;
    bool initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) override;
    bool updateParticles() override;

    // The owner's bytes after each record, a multiple of 16.
    static u32 ownerBytes(u32 requested) { return (requested + 15) & ~15u; }
};
