#include "GrassFixture.h"

#include <cmath>
#include <cstring>

#include "GrassFixtureBytes.h"

namespace nGrassFixture {

std::vector<uint8_t> writeGrw(const Grw& file) {
    std::vector<uint8_t> out;
    put(out, file.magic);
    put(out, file.version);
    put<uint16_t>(out, 0);
    put(out, file.dti);
    put(out, file.maxFrame);
    put(out, file.priority);
    put<uint8_t>(out, file.loop);
    put<uint8_t>(out, file.autoDeath);
    put(out, file.countOverride >= 0 ? uint32_t(file.countOverride) : uint32_t(file.sets.size()));
    for (const GrwSet& set : file.sets) {
        put(out, set.lengthOverride >= 0 ? uint32_t(set.lengthOverride) : uint32_t(set.name.size()));
        out.insert(out.end(), set.name.begin(), set.name.end());
        out.push_back(0);
        put(out, set.max);
        put(out, set.min);
        put(out, uint32_t(set.keys.size()));
        for (uint32_t key : set.keys) put(out, key);
    }
    return out;
}

}  // namespace nGrassFixture

namespace nGrassFixture {
namespace {

void putTexture(std::vector<uint8_t>& out, const GrsTexture& texture) {
    const uint32_t length = texture.path.empty() ? 0 : uint32_t(texture.path.size() + 1);
    put(out, texture.lengthOverride >= 0 ? uint32_t(texture.lengthOverride) : length);
    if (length == 0) return;
    put(out, texture.classId);
    out.insert(out.end(), texture.path.begin(), texture.path.end());
    out.push_back(0);
}

}  // namespace

void appendGrsSetting(std::vector<uint8_t>& out, const GrsSetting& setting) {
    put(out, setting.rootWeight);
    put(out, setting.tipWeight);
    put(out, setting.ratio);
    putFloats(out, &setting.tables[0][0], 48 * 4);
    put(out, setting.scale);
    put(out, setting.aspect);
    put(out, setting.begin);
    put(out, setting.width);
    putFloats(out, setting.wind, 4);
    putFloats(out, setting.baseColor, 4);
    putFloats(out, setting.colorRange, 4);
    put(out, setting.specularPower);
    for (const GrsTexture& texture : setting.textures) putTexture(out, texture);
}

std::vector<uint8_t> writeGrs(const Grs& file) {
    std::vector<uint8_t> out;
    put(out, file.tag);
    put(out, file.version);
    put<uint16_t>(out, 0);
    put<uint8_t>(out, file.useComp);
    put(out, file.bladeType);
    put(out, file.vertexTotal);
    put(out, file.vertexStride);
    put(out, file.maxLength);
    out.insert(out.end(), file.vertices.begin(), file.vertices.end());
    put(out, file.clusterCountOverride >= 0 ? uint32_t(file.clusterCountOverride) : uint32_t(file.clusters.size()));
    for (const GrsCluster& cluster : file.clusters) {
        put(out, cluster.vertexBase);
        put(out, cluster.vertexCount);
        put(out, cluster.indexCount);
        putFloats(out, cluster.scale, 4);
        putFloats(out, cluster.offset, 4);
    }
    put(out, file.settingCountOverride >= 0 ? uint32_t(file.settingCountOverride) : uint32_t(file.settings.size()));
    for (const GrsSetting& setting : file.settings) appendGrsSetting(out, setting);
    return out;
}

void generatedRoot(const GrsFieldShape& shape, uint32_t blade, float out[3]) {
    const uint32_t side = shape.bladesPerSide != 0 ? shape.bladesPerSide : 1;
    out[0] = (float(blade % side) + 0.5f) / float(side);
    out[1] = 0.0f;
    out[2] = (float(blade / side % side) + 0.5f) / float(side);
}

Grs generatedField(const GrsFieldShape& shape) {
    Grs grs;
    grs.bladeType = shape.bladeType;
    grs.vertexStride = GRS_VERTEX_STRIDE;
    grs.maxLength = shape.bladeHeight;
    const bool chain = shape.bladeType == 1;
    const uint32_t perBlade = chain ? 8 : 4;
    const uint32_t blades = shape.bladesPerSide * shape.bladesPerSide;
    const float half = float(shape.columns) * shape.clusterSize * 0.5f;
    for (uint32_t c = 0; c < shape.columns * shape.columns; ++c) {
        GrsCluster cluster;
        cluster.vertexBase = int32_t(grs.vertexTotal);
        cluster.vertexCount = blades * perBlade;
        cluster.indexCount = blades * (chain ? 18 : 6);
        cluster.scale[0] = cluster.scale[2] = shape.clusterSize;
        cluster.scale[1] = shape.bladeHeight;
        cluster.offset[0] = float(c % shape.columns) * shape.clusterSize - half;
        cluster.offset[2] = float(c / shape.columns) * shape.clusterSize - half;
        for (uint32_t b = 0; b < blades; ++b) {
            float root[3];
            generatedRoot(shape, b, root);
            for (uint32_t v = 0; v < perBlade; ++v) {
                putFloats(grs.vertices, root, 3);
                put(grs.vertices, float(v + 8 * (b & 1)));
            }
        }
        grs.vertexTotal += cluster.vertexCount;
        grs.clusters.push_back(cluster);
    }
    const uint32_t settings = shape.settingCount != 0 ? shape.settingCount : 1;
    for (uint32_t i = 0; i < settings; ++i) {
        GrsSetting setting;
        setting.ratio = 1.0f;
        setting.begin = float(i) / float(settings);
        setting.width = 1.0f / float(settings);
        setting.scale = shape.bladeHeight * 0.1f;
        setting.aspect = 5.0f;
        setting.baseColor[0] = 0.2f + 0.1f * float(i);
        setting.baseColor[1] = 0.6f;
        setting.baseColor[2] = 0.15f;
        grs.settings.push_back(setting);
    }
    return grs;
}

Grs packedField(const Grs& field) {
    Grs packed = field;
    packed.useComp = true;
    packed.vertexStride = GRS_PACKED_VERTEX_STRIDE;
    packed.vertices.clear();
    for (size_t at = 0; at + GRS_VERTEX_STRIDE <= field.vertices.size(); at += GRS_VERTEX_STRIDE) {
        float vertex[4];
        std::memcpy(vertex, &field.vertices[at], sizeof vertex);
        for (uint32_t i = 0; i < 3; ++i) {
            const float box = std::fmin(std::fmax(vertex[i], 0.0f), 1.0f);
            put(packed.vertices, uint16_t(std::lround(box * 65535.0f)));
        }
        put(packed.vertices, uint16_t(std::fmin(std::fmax(vertex[3], 0.0f), 65535.0f)));
    }
    return packed;
}

}  // namespace nGrassFixture
