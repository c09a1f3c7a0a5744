#pragma once
// The sky's sample material: a sky description over the sample textures
// (the sun and moon discs the texture fixture writes into "sample\sky")
// with a starry-sky ramp of night blues, and a small catalog of stars on
// the celestial equator and about the poles; two clouds of puffs over the
// sample cloud texture, a broad one and a tall one turned at random.
#include <cstdint>
#include <vector>

#include "texture/CloudWriter.h"
#include "texture/SkyWriter.h"

namespace nSampleData {

inline constexpr const char* kSkySample = "sample\\sky\\sky";
inline constexpr const char* kStarCatalogSample = "sample\\sky\\stars";

nTextureFixture::Sky skySample();
std::vector<nTextureFixture::Star> starCatalogSample();
inline constexpr const char* kCloudSamples[2] = {"sample\\sky\\cloud0", "sample\\sky\\cloud1"};
nTextureFixture::Cloud cloudSample(int which);

}  // namespace nSampleData
