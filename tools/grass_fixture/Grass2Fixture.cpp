#include "Grass2Fixture.h"

#include "GrassFixtureBytes.h"

namespace nGrassFixture {
namespace {

void putCell(std::vector<uint8_t>& out, const Gr2Cell& cell) {
    putFloats(out, cell.min, 3);
    putFloats(out, cell.max, 3);
    for (int c = 0; c < 3; ++c) {
        put(out, cell.first[c]);
        put(out, cell.count[c]);
    }
}

void putCache(std::vector<uint8_t>& out, const Gr2Cache& cache) {
    put(out, cache.attempts);
    const uint32_t blades = uint32_t(cache.vertices.size() / 64);
    put(out, cache.bladeOverride >= 0 ? uint32_t(cache.bladeOverride) : blades);
    for (uint32_t count : cache.channelBlades) put(out, count);
    put<uint32_t>(out, cache.done);
    put(out, cache.delay);
    for (const Gr2Cell& cell : cache.cells) putCell(out, cell);
    out.insert(out.end(), cache.vertices.begin(), cache.vertices.end());
}

void putTriangle(std::vector<uint8_t>& out, const Gr2Triangle& t) {
    put(out, t.cumulativeArea);
    put(out, t.colourMap);
    put(out, t.heightMap);
    for (const Gr2Vertex& v : t.corners) {
        putFloats(out, v.pos, 3);
        for (uint32_t w : v.weight) put(out, w);
        put(out, v.density);
        put(out, v.colour);
        put(out, v.height);
        put(out, v.u);
        put(out, v.v);
    }
}

void putCluster(std::vector<uint8_t>& out, const Gr2Cluster& cluster, bool baked) {
    for (uint32_t word : cluster.random) put(out, word);
    putFloats(out, cluster.min, 3);
    putFloats(out, cluster.max, 3);
    for (uint32_t count : cluster.bladeCount) put(out, count);
    put(out, cluster.totalArea);
    for (const Gr2Cell& cell : cluster.cells) putCell(out, cell);
    if (baked) {
        putCache(out, cluster.cache);
        return;
    }
    const uint32_t count = uint32_t(cluster.triangles.size());
    put(out, cluster.triangleCountOverride >= 0 ? uint32_t(cluster.triangleCountOverride) : count);
    for (const Gr2Triangle& t : cluster.triangles) putTriangle(out, t);
}

Gr2Triangle paintedTriangle(const Gr2PaintShape& shape, const float (&corners)[3][2], float ox, float oz) {
    Gr2Triangle t;
    const float cx = (corners[0][0] + corners[1][0] + corners[2][0]) / 3.0f;
    const float cz = (corners[0][1] + corners[1][1] + corners[2][1]) / 3.0f;
    uint32_t channel = 0;
    const bool painted = paintedAt(shape, cx, cz, &channel);
    for (int k = 0; k < 3; ++k) {
        Gr2Vertex& v = t.corners[k];
        v.pos[0] = ox + corners[k][0];
        v.pos[2] = oz + corners[k][1];
        v.weight[0] = channel == 0 ? 255 : 0;
        v.weight[1] = channel == 1 ? 255 : 0;
        v.density = painted ? 255 : 0;
        v.colour = 200;
        v.height = 255;
        v.u = corners[k][0] / shape.clusterSize;
        v.v = corners[k][1] / shape.clusterSize;
    }
    return t;
}

Gr2Cluster paintedCluster(const Gr2PaintShape& shape, float ox, float oz) {
    Gr2Cluster cluster;
    const float size = shape.clusterSize;
    const float cell = size / 5.0f;
    cluster.min[0] = ox;
    cluster.min[2] = oz;
    cluster.max[0] = ox + size;
    cluster.max[1] = shape.cellHeight;
    cluster.max[2] = oz + size;
    uint32_t slot = 0;
    for (uint32_t i = 0; i < 25; ++i) {
        Gr2Cell& c = cluster.cells[i];
        c.min[0] = ox + float(i % 5) * cell;
        c.min[2] = oz + float(i / 5) * cell;
        c.max[0] = c.min[0] + cell;
        c.max[1] = shape.cellHeight;
        c.max[2] = c.min[2] + cell;
        for (int ch = 0; ch < 3; ++ch) {
            c.first[ch] = slot;
            c.count[ch] = shape.run;
            slot += shape.run;
            cluster.bladeCount[ch] += shape.run;
        }
    }
    const uint32_t quads = shape.quads != 0 ? shape.quads : 1;
    const float step = size / float(quads);
    double area = 0.0;
    for (uint32_t q = 0; q < quads * quads; ++q) {
        const float x0 = float(q % quads) * step, z0 = float(q / quads) * step;
        const float x1 = x0 + step, z1 = z0 + step;
        const float halves[2][3][2] = {{{x0, z0}, {x0, z1}, {x1, z0}}, {{x1, z0}, {x0, z1}, {x1, z1}}};
        for (const auto& corners : halves) {
            area += 0.5 * double(step) * double(step);
            Gr2Triangle t = paintedTriangle(shape, corners, ox, oz);
            t.cumulativeArea = area;
            cluster.triangles.push_back(t);
        }
    }
    cluster.totalArea = area;
    return cluster;
}

}  // namespace

std::vector<uint8_t> writeGr2(const Gr2& file) {
    std::vector<uint8_t> out;
    put(out, file.tag);
    put(out, file.version);
    put(out, file.byte6);
    put(out, file.byte7);
    put<uint32_t>(out, file.online);
    put<uint32_t>(out, file.baked);
    put(out, file.channelMask);
    putFloats(out, file.values, 8);
    putFloats(out, file.box, 6);
    const uint32_t count = uint32_t(file.clusters.size());
    put(out, file.clusterCountOverride >= 0 ? uint32_t(file.clusterCountOverride) : count);
    for (const Gr2Cluster& cluster : file.clusters) putCluster(out, cluster, file.baked);
    for (const std::string& path : file.settings) {
        put(out, uint32_t(path.size()));
        if (path.empty()) continue;
        out.insert(out.end(), path.begin(), path.end());
        out.push_back(0);
    }
    return out;
}

std::vector<uint8_t> writeGr2s(const Gr2s& file) {
    std::vector<uint8_t> out;
    put(out, file.version);
    put(out, file.count);
    for (const GrsSetting& setting : file.settings) appendGrsSetting(out, setting);
    return out;
}

bool paintedAt(const Gr2PaintShape& shape, float x, float z, uint32_t* channel) {
    if (channel != nullptr) *channel = z < shape.clusterSize * 0.5f ? 0 : 1;
    return x < shape.clusterSize * 0.5f;
}

Gr2 paintedGround(const Gr2PaintShape& shape) {
    Gr2 file;
    file.online = shape.online;
    file.values[0] = shape.density;
    file.values[1] = shape.clusterSize;
    const float extent = float(shape.columns) * shape.clusterSize;
    const float box[6] = {0.0f, 0.0f, 0.0f, extent, shape.cellHeight, extent};
    for (int i = 0; i < 6; ++i) file.box[i] = box[i];
    for (uint32_t c = 0; c < shape.columns * shape.columns; ++c) {
        file.clusters.push_back(paintedCluster(shape, float(c % shape.columns) * shape.clusterSize,
                                               float(c / shape.columns) * shape.clusterSize));
    }
    return file;
}

}  // namespace nGrassFixture
