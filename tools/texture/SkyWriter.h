#pragma once
// Writers of the sky's files, for tests, fuzz seeds and the sample data: the
// sky description ("sky", magic "SKY ", version 6) and the star catalog
// ("stc", magic "STAR", version 0). The defaults are the sky's own.
#include <cstdint>
#include <string>
#include <vector>

namespace nTextureFixture {

struct Sky {
    uint32_t magic = 0x20594B53;
    uint32_t version = 6;
    float sunColor[4] = {14, 14, 14, 0};
    float rayleighConstant = 0.00093280536f;
    float waveLength[4] = {650, 570, 475, 0};
    float nightAmbientColor[4] = {};
    float axialTilt = 23.4f;
    uint32_t reverseRotation = 0;
    uint32_t sunLongitude = 0;
    // Latitude, sun intensity, earth radius, atmosphere height, Rayleigh
    // scale height, Mie height, Mie scale height, scatter scale.
    float place[8] = {34.6f, 1.0f, 6367.0f, 100.0f, 25.0f, 10.0f, 2.5f, 2.5f};
    float sunSize = 0.1f, sunDiameter = 1392000.0f, sunDistance = 149597872.0f;
    std::string sunTexture;
    float starrySkyColor[4][4] = {};
    float starrySkyParam[2] = {0.8660254f, 0.49999997f};
    float moonAge = 0, moonInclination = 5.1454f, moonNodeLongitude = 0;
    float moonColor[4] = {1, 1, 1, 0};
    float moonIntensity = 1.0f, moonSize = 0.1f, moonRadius = 1737.15f, moonDistance = 384400.0f;
    float earthshine = 0.01f;
    std::string moonTexture;
};

struct Star {
    float rightAscension = 0, declination = 0;  // radians
    float temperature = 6500;                    // kelvin
    float brightness = 1;
};

std::vector<uint8_t> writeSky(const Sky& sky);
// Header ("STAR", version, count) and the 16-byte records.
std::vector<uint8_t> writeStarCatalog(const std::vector<Star>& stars, uint32_t version = 0);

}  // namespace nTextureFixture
