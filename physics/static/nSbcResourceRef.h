#pragma once
// The references static bodies and register requests hold on collision
// resources, taken and given back through the resource manager (nothing
// happens while there is none).
class rCollision;

namespace nSbcResource {

void hold(rCollision* resource);
void drop(rCollision* resource);

}  // namespace nSbcResource
