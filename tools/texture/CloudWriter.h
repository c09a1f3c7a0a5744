#pragma once
// Writer of the cloud resource ("cld", magic "CLUD", version 2), for tests,
// fuzz seeds and the sample data. The defaults are the resource's own.
#include <cstdint>
#include <string>
#include <vector>

namespace nTextureFixture {

struct CloudPuff {
    float position[3] = {};
    float velocity[3] = {};
    float size = 0;
    uint16_t startTime = 0;
    uint16_t texRect[4] = {};  // u, v, width, height
    float angle[3] = {};
    uint32_t rotationOrder = 0;
    float widthScale = 1;
};

struct Cloud {
    uint32_t magic = 0x44554C43;
    uint32_t version = 2;
    int16_t seed = -1;
    uint8_t is30Fps = 0;
    // Written as the count; puffs.size() when negative.
    int puffNum = -1;
    uint8_t oriented = 0, mirrorFlags = 0;
    // Up to 16 written; the rest of the tables are the defaults.
    std::vector<CloudPuff> puffs;
    float positionSpread = 0, velocitySpread = 0, sizeSpread = 0;
    uint16_t startTimeSpread = 0;
    float spareVector[3] = {};
    float fadeRate = 1, spareValue = 1, growthRate = 1;
    uint32_t shownTime = 7200;
    float shaderValue[2] = {10000, -10000};
    float sunScale[3] = {0.25f, 0.125f, 0.0625f};
    uint8_t color[2][4] = {{255, 255, 255, 255}, {128, 128, 128, 255}};
    std::string texture;
};

std::vector<uint8_t> writeCloud(const Cloud& cloud);

}  // namespace nTextureFixture
