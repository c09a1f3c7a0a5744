#pragma once
// The sky's sample material: a sky description over the sample textures
// (the sun and moon discs the texture fixture writes into "sample\sky")
// with a starry-sky ramp of night blues, and a small catalog of stars on
// the celestial equator and about the poles.
#include <cstdint>
#include <vector>

#include "texture/SkyWriter.h"

namespace nSampleData {

inline constexpr const char* kSkySample = "sample\\sky\\sky";
inline constexpr const char* kStarCatalogSample = "sample\\sky\\stars";

nTextureFixture::Sky skySample();
std::vector<nTextureFixture::Star> starCatalogSample();

}  // namespace nSampleData
