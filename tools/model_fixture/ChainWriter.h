#pragma once
// Writer of chain files ("jch": chains, nodes and links) and chain collision
// files ("chc": 64-byte shape records) for tests and fuzz seeds, with valid
// files and broken ones that the loaders must refuse.
#include <array>
#include <cstdint>
#include <vector>

#include "model_fixture/ModelWriter.h"

namespace nModelFixture {

struct ChainNodeSpec {
    uint32_t flags = 0;
    uint16_t jointNo = 0;
    std::vector<uint8_t> links;  // joint numbers of the linked nodes
    std::array<float, 3> minAngle{};
    float spring = 0.98f;
    std::array<float, 3> maxAngle{};
    float linkDamping = 0.0f;
    float mass = 1.0f;
    uint8_t limitAngle = 0;
    uint8_t colShape = 0;
    float radius = 0.0f;
    float damping = 0.2f;
    float friction = 0.0f;
    float softness = 0.0f;
    float bend = 0.0f;
};
struct ChainSpec {
    uint8_t kind = 1;
    float gravity = 1.0f;
    float timeFactor = 1.0f;
    float damping = 1.0f;
    std::vector<ChainNodeSpec> nodes;
    // Added to the node offset the writer computes (broken files).
    int32_t nodeOffsetShift = 0;
};
struct ChainShapeSpec {
    uint32_t flags = 1;
    uint16_t jointNo = 0;
    uint16_t jointNo2 = 0xFFF;
    uint8_t kind = 0;
    std::array<float, 3> point0{};
    std::array<float, 3> point1{};
    float radius = 0.0f;
    std::array<float, 3> angles{};
};

// The header, the chain records, then every chain's node records in order.
std::vector<uint8_t> jchFile(const std::vector<ChainSpec>& chains);
std::vector<uint8_t> chcFile(const std::vector<ChainShapeSpec>& shapes);
// A limb hanging from joint 0: node 0 fixed on joint 0, node i free on
// joint i linked to node i - 1.
ChainSpec limbChainSpec(uint32_t nodes);

std::vector<Named> validChainFiles();
std::vector<Named> brokenChainFiles();

}  // namespace nModelFixture
