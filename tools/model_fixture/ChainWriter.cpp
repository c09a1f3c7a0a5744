#include "model_fixture/ChainWriter.h"

#include <cstring>

#include "model_fixture/FixtureBytes.h"

namespace nModelFixture {

namespace {

constexpr uint32_t CHAIN_MAGIC = 0x0048434A;
constexpr uint32_t COLLISION_MAGIC = 0x00434843;
constexpr uint32_t CHAIN_RECORD = 32;
constexpr uint32_t NODE_RECORD = 92;

void putHeader(std::vector<uint8_t>& out, uint32_t magic, uint32_t count) {
    put32(out, magic);
    put32(out, 1);
    put32(out, count);
    put32(out, 0);
}

void putNode(std::vector<uint8_t>& out, const ChainNodeSpec& node) {
    put32(out, node.flags);
    put16(out, node.jointNo);
    put8(out, uint8_t(node.links.size()));
    putZeros(out, 9);
    putFloats(out, node.minAngle.data(), 3);
    putF(out, node.spring);
    putFloats(out, node.maxAngle.data(), 3);
    putF(out, node.linkDamping);
    putF(out, node.mass);
    put8(out, node.limitAngle);
    put8(out, node.colShape);
    putZeros(out, 2);
    putF(out, node.radius);
    putF(out, node.damping);
    for (size_t j = 0; j < 4; ++j) put8(out, j < node.links.size() ? node.links[j] : 0);
    putF(out, node.friction);
    putF(out, node.softness);
    putF(out, node.bend);
    putZeros(out, 12);
}

}  // namespace

std::vector<uint8_t> jchFile(const std::vector<ChainSpec>& chains) {
    std::vector<uint8_t> out;
    putHeader(out, CHAIN_MAGIC, uint32_t(chains.size()));
    uint32_t nodesAt = 16 + uint32_t(chains.size()) * CHAIN_RECORD;
    for (size_t c = 0; c < chains.size(); ++c) {
        const ChainSpec& chain = chains[c];
        const uint32_t recordAt = 16 + uint32_t(c) * CHAIN_RECORD;
        put8(out, uint8_t(chain.nodes.size()));
        put8(out, chain.kind);
        putZeros(out, 2);
        put32(out, uint32_t(int64_t(nodesAt - recordAt) + chain.nodeOffsetShift));
        putZeros(out, 8);
        putF(out, chain.gravity);
        putF(out, chain.timeFactor);
        putF(out, chain.damping);
        putZeros(out, 4);
        nodesAt += uint32_t(chain.nodes.size()) * NODE_RECORD;
    }
    for (const ChainSpec& chain : chains)
        for (const ChainNodeSpec& node : chain.nodes) putNode(out, node);
    return out;
}

std::vector<uint8_t> chcFile(const std::vector<ChainShapeSpec>& shapes) {
    std::vector<uint8_t> out;
    putHeader(out, COLLISION_MAGIC, uint32_t(shapes.size()));
    for (const ChainShapeSpec& shape : shapes) {
        put32(out, shape.flags);
        put16(out, shape.jointNo);
        put16(out, shape.jointNo2);
        put8(out, shape.kind);
        putZeros(out, 7);
        putFloats(out, shape.point0.data(), 3);
        putZeros(out, 4);
        putFloats(out, shape.point1.data(), 3);
        putF(out, shape.radius);
        putFloats(out, shape.angles.data(), 3);
        putZeros(out, 4);
    }
    return out;
}

ChainSpec limbChainSpec(uint32_t nodes) {
    ChainSpec chain;
    for (uint32_t i = 0; i < nodes; ++i) {
        ChainNodeSpec node;
        node.jointNo = uint16_t(i);
        node.flags = i == 0 ? 1u : 0u;
        if (i != 0) node.links = {uint8_t(i - 1)};
        chain.nodes.push_back(node);
    }
    return chain;
}

std::vector<Named> validChainFiles() {
    ChainSpec shape = limbChainSpec(3);
    shape.kind = 2;
    ChainShapeSpec capsule;
    capsule.kind = 1;
    capsule.jointNo2 = 2;
    capsule.radius = 0.5f;
    ChainShapeSpec box;
    box.kind = 3;
    box.point1 = {1.0f, 2.0f, 3.0f};
    box.angles = {0.1f, 0.2f, 0.3f};
    return {
        {"jch", jchFile({})},
        {"jch", jchFile({limbChainSpec(2)})},
        {"jch", jchFile({limbChainSpec(10), shape})},
        {"chc", chcFile({})},
        {"chc", chcFile({ChainShapeSpec{}, capsule, box})},
    };
}

std::vector<Named> brokenChainFiles() {
    std::vector<Named> files;
    std::vector<uint8_t> shortNodes = jchFile({limbChainSpec(3)});
    shortNodes.resize(shortNodes.size() - 1);
    files.push_back({"jch", shortNodes});
    ChainSpec past = limbChainSpec(2);
    past.nodeOffsetShift = 0x7FFFFFF0;
    files.push_back({"jch", jchFile({past})});
    ChainSpec unaligned = limbChainSpec(2);
    unaligned.nodeOffsetShift = -2;
    files.push_back({"jch", jchFile({unaligned})});
    ChainSpec manyLinks = limbChainSpec(6);
    manyLinks.nodes[5].links = {0, 1, 2, 3, 4};
    files.push_back({"jch", jchFile({manyLinks})});
    ChainSpec stranger = limbChainSpec(2);
    stranger.nodes[1].links = {7};
    files.push_back({"jch", jchFile({stranger})});
    ChainSpec self = limbChainSpec(2);
    self.nodes[1].links = {1};
    files.push_back({"jch", jchFile({self})});
    ChainSpec far = limbChainSpec(2);
    far.nodes[1].jointNo = 256;
    files.push_back({"jch", jchFile({far})});
    std::vector<uint8_t> count = jchFile({});
    count[8] = 1;
    files.push_back({"jch", count});
    std::vector<uint8_t> version = jchFile({});
    version[4] = 2;
    files.push_back({"jch", version});
    files.push_back({"jch", {}});
    ChainShapeSpec kind;
    kind.kind = 4;
    files.push_back({"chc", chcFile({kind})});
    ChainShapeSpec joint;
    joint.jointNo = 300;
    files.push_back({"chc", chcFile({joint})});
    ChainShapeSpec second;
    second.kind = 1;
    second.jointNo2 = 0x100;
    files.push_back({"chc", chcFile({second})});
    ChainShapeSpec radius;
    radius.radius = -1.0f;
    files.push_back({"chc", chcFile({radius})});
    std::vector<uint8_t> shapes = chcFile({ChainShapeSpec{}});
    shapes[8] = 2;
    files.push_back({"chc", shapes});
    return files;
}

}  // namespace nModelFixture
