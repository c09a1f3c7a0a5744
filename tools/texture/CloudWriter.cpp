#include "CloudWriter.h"

#include <cstring>

namespace nTextureFixture {

namespace {

template <class T>
void put(std::vector<uint8_t>& out, const T& value) {
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

void putFloats(std::vector<uint8_t>& out, const float* values, int count) {
    for (int i = 0; i < count; ++i) put(out, values[i]);
}

// One 16-entry table: the value of each puff, the default past them.
template <class Field>
void putTable(std::vector<uint8_t>& out, const std::vector<CloudPuff>& puffs, Field&& field) {
    const CloudPuff blank;
    for (size_t i = 0; i < 16; ++i) field(out, i < puffs.size() ? puffs[i] : blank);
}

void putVector(std::vector<uint8_t>& out, const float (&v)[3]) {
    putFloats(out, v, 3);
    put(out, 0.0f);
}

}  // namespace

std::vector<uint8_t> writeCloud(const Cloud& cloud) {
    std::vector<uint8_t> out;
    put(out, cloud.magic);
    put(out, cloud.version);
    put(out, cloud.seed);
    put(out, cloud.is30Fps);
    put(out, uint8_t(cloud.puffNum < 0 ? cloud.puffs.size() : size_t(cloud.puffNum)));
    put(out, cloud.oriented);
    put(out, cloud.mirrorFlags);
    put(out, uint16_t(0));
    putTable(out, cloud.puffs, [](auto& o, const CloudPuff& p) { putVector(o, p.position); });
    putTable(out, cloud.puffs, [](auto& o, const CloudPuff& p) { putVector(o, p.velocity); });
    putTable(out, cloud.puffs, [](auto& o, const CloudPuff& p) { put(o, p.size); });
    putTable(out, cloud.puffs, [](auto& o, const CloudPuff& p) { put(o, p.startTime); });
    putTable(out, cloud.puffs, [](auto& o, const CloudPuff& p) {
        for (uint16_t t : p.texRect) put(o, t);
    });
    putTable(out, cloud.puffs, [](auto& o, const CloudPuff& p) { putVector(o, p.angle); });
    putTable(out, cloud.puffs, [](auto& o, const CloudPuff& p) { put(o, p.rotationOrder); });
    putTable(out, cloud.puffs, [](auto& o, const CloudPuff& p) { put(o, p.widthScale); });
    const float spreads[3] = {cloud.positionSpread, cloud.velocitySpread, cloud.sizeSpread};
    putFloats(out, spreads, 3);
    put(out, cloud.startTimeSpread);
    putFloats(out, cloud.spareVector, 3);
    const float rates[3] = {cloud.fadeRate, cloud.spareValue, cloud.growthRate};
    putFloats(out, rates, 3);
    put(out, cloud.shownTime);
    putFloats(out, cloud.shaderValue, 2);
    putFloats(out, cloud.sunScale, 3);
    for (const auto& color : cloud.color) out.insert(out.end(), color, color + 4);
    out.insert(out.end(), cloud.texture.begin(), cloud.texture.end());
    out.push_back(0);
    return out;
}

}  // namespace nTextureFixture
