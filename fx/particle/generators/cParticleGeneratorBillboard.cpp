#include "fx/particle/generators/cParticleGeneratorBillboard.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(cParticleGeneratorBillboard, cParticleGenerator, 0);

bool cParticleGeneratorBillboard::bindListEntry(uEffect* owner, u32 index, u16 generatorNo) {
    return cParticleGenerator::bindListEntry(owner, index, generatorNo) &&
           computeBufferLayout(sizeof(cParticleRotationNode), 0);
}
