#include "sampledata/SkySamples.h"

namespace nSampleData {

nTextureFixture::Sky skySample() {
    nTextureFixture::Sky sky;
    sky.sunTexture = "sample\\sky\\sun";
    sky.moonTexture = "sample\\sky\\moon";
    // The ramp from the horizon's deep blue to the zenith's near black.
    const float keys[4][4] = {
        {0.02f, 0.03f, 0.08f, 0}, {0.01f, 0.02f, 0.06f, 0}, {0.005f, 0.01f, 0.04f, 0}, {0.002f, 0.004f, 0.02f, 0}};
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 4; ++c) sky.starrySkyColor[k][c] = keys[k][c];
    sky.nightAmbientColor[0] = 0.01f;
    sky.nightAmbientColor[1] = 0.012f;
    sky.nightAmbientColor[2] = 0.02f;
    return sky;
}

std::vector<nTextureFixture::Star> starCatalogSample() {
    std::vector<nTextureFixture::Star> stars;
    constexpr float kTurn = 6.2831853f;
    // Twelve on the equator, hot to cool, and four about each pole.
    for (int i = 0; i < 12; ++i)
        stars.push_back({kTurn * float(i) / 12.0f, 0.0f, 3000.0f + 2000.0f * float(i), 1.0f + 0.25f * float(i % 4)});
    for (int pole = -1; pole <= 1; pole += 2)
        for (int i = 0; i < 4; ++i)
            stars.push_back({kTurn * float(i) / 4.0f, float(pole) * 1.2f, 6000.0f, 2.0f});
    return stars;
}

}  // namespace nSampleData
