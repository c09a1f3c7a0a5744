#pragma once
// Counted references the sound system keeps on resources: the new one gains
// a reference before the old one loses its own (so holding the same one
// again is safe). Without a resource manager nothing is counted.
#include "app/resource/sResource.h"

template <class T>
void kxHoldSoundResource(T*& slot, T* resource) {
    sResource* manager = sResource::getInstance();
    if (resource != nullptr && manager != nullptr) manager->addRef(resource);
    if (slot != nullptr && manager != nullptr) manager->release(slot);
    slot = resource;
}
