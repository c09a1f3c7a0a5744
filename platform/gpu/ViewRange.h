#pragma once
// Direct3D's view descriptors, checked against their resource and reduced to
// the range a view selects.
#include "platform/gpu/Resource.h"

namespace nGpu {

// Each fills `range` and answers null, or answers why Direct3D refuses the
// descriptor. A null descriptor views the whole resource as it is.
const char* viewRange(const Resource& resource, const ShaderResourceViewDesc* desc, ViewDesc* range);
const char* viewRange(const Resource& resource, const RenderTargetViewDesc* desc, ViewDesc* range);
const char* viewRange(const Resource& resource, const DepthStencilViewDesc* desc, ViewDesc* range);
const char* viewRange(const Resource& resource, const UnorderedAccessViewDesc* desc, ViewDesc* range);

}  // namespace nGpu
