#pragma once
// What every simulation pass of a level needs before it records: the level
// record with all its targets, the weight map's level with its rows and
// stream, and the quad.
#include "physics/secondary/rDeformWeightMap.h"
#include "physics/secondary/uSimSoftBody.h"

namespace nSoftBody {

inline bool getPassInputs(const uSimSoftBody& body, u32 level, const uSimSoftBody::Level*& record,
                          const rDeformWeightMap::Level*& source) {
    const rDeformWeightMap* map = body.getResWeightMap();
    record = body.getLevel(level);
    source = map != nullptr ? map->getLevel(level) : nullptr;
    return record != nullptr && source != nullptr && source->isSimulated() && record->isComplete() &&
           map->mpQuadVertexBuffer != nullptr;
}

}  // namespace nSoftBody
