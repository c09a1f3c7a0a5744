#include "fx/particle/ParticleServices.h"

#include "app/unit/cUnit.h"
#include "fx/particle/cParticleGenerator.h"

void particleReleaseSynchroUnit(cParticleNodeBase* node) {
    node->mFlags &= ~cParticleNodeBase::FLAG_IN_USE;
    cUnit* unit = node->mpSynchroUnit;
    if (unit == nullptr) return;
    const u32 state = unit->getBeFlag();
    if (state != cUnit::BE_NEW && state != cUnit::BE_ALIVE) return;
    unit->requestDelete();
    node->mpSynchroUnit = nullptr;
}

void particlePointSetTranslate(cParticlePointSet* points, const KxVector3& v) {
    if (points == nullptr || points->mpPoints == nullptr) return;
    for (u32 i = 0; i < points->mCount; ++i) {
        KxVector4& p = points->mpPoints[i];
        p.x += v.x;
        p.y += v.y;
        p.z += v.z;
    }
}
