#pragma once
// The references that static bodies, register requests and geometry units
// hold on their resources, taken and given back through the resource
// manager (nothing happens while there is none).
class cResource;

namespace nSbcResource {

void hold(cResource* resource);
void drop(cResource* resource);

}  // namespace nSbcResource
