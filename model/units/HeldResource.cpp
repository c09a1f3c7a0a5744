#include "model/units/HeldResource.h"

#include "app/resource/sResource.h"

void exchangeHeldResource(cResource*& held, cResource* next) {
    sResource* manager = sResource::getInstance();
    if (held != nullptr && manager != nullptr) manager->release(held);
    held = next;
    if (held != nullptr && manager != nullptr) manager->addRef(held);
}
