#pragma once
// The counted reference a unit holds on a resource.
class cResource;

// Drops the reference on `held` and takes one on `next`, which is held from now on.
void exchangeHeldResource(cResource*& held, cResource* next);
