#include "SkyWriter.h"

#include <cstring>

namespace nTextureFixture {

namespace {

void putWord(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

void putFloats(std::vector<uint8_t>& out, const float* values, int count) {
    for (int i = 0; i < count; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &values[i], 4);
        putWord(out, bits);
    }
}

void putText(std::vector<uint8_t>& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

}  // namespace

std::vector<uint8_t> writeSky(const Sky& sky) {
    std::vector<uint8_t> out;
    putWord(out, sky.magic);
    putWord(out, sky.version);
    putFloats(out, sky.sunColor, 4);
    putFloats(out, &sky.rayleighConstant, 1);
    putFloats(out, sky.waveLength, 4);
    putFloats(out, sky.nightAmbientColor, 4);
    putFloats(out, &sky.axialTilt, 1);
    putWord(out, sky.reverseRotation);
    putWord(out, sky.sunLongitude);
    putFloats(out, sky.place, 8);
    const float sun[3] = {sky.sunSize, sky.sunDiameter, sky.sunDistance};
    putFloats(out, sun, 3);
    putText(out, sky.sunTexture);
    for (const auto& key : sky.starrySkyColor) putFloats(out, key, 4);
    const float moon[5] = {sky.starrySkyParam[0], sky.starrySkyParam[1], sky.moonAge, sky.moonInclination,
                           sky.moonNodeLongitude};
    putFloats(out, moon, 5);
    putFloats(out, sky.moonColor, 4);
    const float body[5] = {sky.moonIntensity, sky.moonSize, sky.moonRadius, sky.moonDistance, sky.earthshine};
    putFloats(out, body, 5);
    putText(out, sky.moonTexture);
    return out;
}

std::vector<uint8_t> writeStarCatalog(const std::vector<Star>& stars, uint32_t version) {
    std::vector<uint8_t> out;
    putWord(out, 0x52415453);
    putWord(out, version);
    putWord(out, uint32_t(stars.size()));
    for (const Star& star : stars) {
        const float record[4] = {star.rightAscension, star.declination, star.temperature, star.brightness};
        putFloats(out, record, 4);
    }
    return out;
}

}  // namespace nTextureFixture
