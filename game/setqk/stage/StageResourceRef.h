#pragma once
// The counted resource references of the QK set's stage classes: a setter
// makes the field name the new resource with a reference of its own and
// releases the old one; without a resource manager nothing is held.
#include "app/resource/sResource.h"

namespace nQK {

inline void holdStageResource(cResource*& held, cResource* next) {
    if (sResource* manager = sResource::getInstance()) manager->hold(held, next);
}

}  // namespace nQK
