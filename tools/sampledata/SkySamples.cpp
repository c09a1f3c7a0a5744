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

nTextureFixture::Cloud cloudSample(int which) {
    nTextureFixture::Cloud cloud;
    cloud.texture = "sample\\sky\\cloud";
    cloud.seed = int16_t(which == 0 ? 11 : -1);
    cloud.mirrorFlags = 1;
    const int count = which == 0 ? 7 : 5;
    for (int i = 0; i < count; ++i) {
        nTextureFixture::CloudPuff puff;
        // Broad: a row along x; tall: a column that leans with its drift.
        puff.position[0] = which == 0 ? 3000.0f * float(i - count / 2) : 400.0f * float(i);
        puff.position[1] = which == 0 ? 300.0f * float(i % 2) : 2000.0f * float(i);
        puff.velocity[0] = 2.0f;
        puff.size = which == 0 ? 2500.0f : 1800.0f;
        puff.startTime = uint16_t(20 * i);
        puff.texRect[2] = puff.texRect[3] = 64;
        cloud.puffs.push_back(puff);
    }
    cloud.positionSpread = 400;
    cloud.sizeSpread = 300;
    cloud.startTimeSpread = 10;
    cloud.fadeRate = 0.01f;
    cloud.growthRate = 0.5f;
    cloud.shownTime = which == 0 ? 3600 : 2400;
    return cloud;
}

}  // namespace nSampleData
