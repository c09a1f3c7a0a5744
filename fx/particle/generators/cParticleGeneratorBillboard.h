#pragma once
// Least form of the billboard generator (type code 0): it binds with a node
// of the rotation arrangement and no extra area, so that effects built from
// lists have a generator to carve buffers for. The billboard family
// replaces it with its initialisation, update and drawing.
#include "fx/particle/cParticleGenerator.h"

class cParticleGeneratorBillboard : public cParticleGenerator {
    KX_DECLARE_CLASS(cParticleGeneratorBillboard)

public:
    bool bindListEntry(uEffect* owner, u32 index, u16 generatorNo) override;
    void draw(cDraw&) override {}
};
