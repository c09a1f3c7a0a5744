#pragma once
// What the model particles need of a model resource. The effect library
// sits beside the model library, so the game fills these at start-up; unset
// entries read as a model of no primitives and no materials.
#include "platform/types.h"

class cResource;
class KxObject;

struct cEffectModelServices {
    u32 (*primitiveCount)(const cResource* model) = nullptr;
    // The first primitive carrying parts number `partsNo`; 0 when none does.
    u32 (*findPrimitiveByParts)(const cResource* model, u32 partsNo) = nullptr;
    u32 (*materialCount)(const cResource* model) = nullptr;
    // The model's material of slot `slot` (below the count); null when unbound.
    KxObject* (*material)(cResource* model, u32 slot) = nullptr;
};
