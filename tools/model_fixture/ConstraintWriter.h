#pragma once
// Writer of constraint resource files of the tagged form for tests and fuzz
// seeds: the 16-byte header (three letters and a zero byte, version, id,
// priority) followed by any body, and the valid and broken files of every
// tagged kind ("scl", "lim", "lat", "eye", "par", "pan" and the tiny chain's "ctc"). The serialised kinds are written through the
// core's object writer (ConstraintSerialWriter.h).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model_fixture/ModelWriter.h"

namespace nModelFixture {

struct TaggedConstraint {
    char tag[3] = {'S', 'C', 'L'};
    uint32_t version = 0;
    uint32_t id = 0;
    uint32_t priority = 1000;
    std::vector<uint8_t> body;
};

std::vector<uint8_t> writeTaggedConstraint(const TaggedConstraint& spec);
// A scale-normalise file: the header and the 4-byte joint number.
std::vector<uint8_t> sclFile(uint32_t id, uint32_t priority, uint32_t jointNo);

// A rotation-limit body (28 bytes); limits in radians.
struct LimSpec {
    uint32_t id = 0;
    uint32_t priority = 1000;
    uint8_t jointNo = 0;
    uint8_t order = 0;
    uint8_t axis = 7;
    std::array<float, 3> rotMax{3.1415927f, 3.1415927f, 3.1415927f};
    std::array<float, 3> rotMin{-3.1415927f, -3.1415927f, -3.1415927f};
};
std::vector<uint8_t> limFile(const LimSpec& spec);
// A look-at body (16 bytes): dir, up, joint, target joint, target position.
struct LatSpec {
    uint32_t id = 0;
    uint32_t priority = 1000;
    uint8_t dir = 2;
    uint8_t up = 1;
    uint8_t jointNo = 0;
    uint8_t targetJointNo = 255;
    std::array<float, 3> targetPos{0, 0, 0};
};
std::vector<uint8_t> latFile(const LatSpec& spec);
// An eyeball look-at file (56 bytes); limits in degrees.
struct EyeSpec {
    uint32_t id = 0;
    uint32_t priority = 1000;
    std::array<float, 3> targetPos{0, 0, 0};
    uint32_t targetJointNo = 255;
    uint32_t rightEyeJointNo = 0;
    uint32_t leftEyeJointNo = 255;
    float inside = 180.0f;
    float outside = 180.0f;
    float up = 180.0f;
    float down = 180.0f;
};
std::vector<uint8_t> eyeFile(const EyeSpec& spec);
// A parent file (20 bytes): attribute bits, joint, parent joint.
struct ParSpec {
    uint32_t id = 0;
    uint32_t priority = 1000;
    uint16_t attr = 7;
    uint8_t jointNo = 0;
    uint8_t parentNo = 0;
};
std::vector<uint8_t> parFile(const ParSpec& spec);
// A multi-parent file: the node count (announced, unless `claimedCount`
// says otherwise), the attribute word, the own joint numbers, then the
// parent joint numbers (as many as own ones).
struct PanSpec {
    uint32_t id = 0;
    uint32_t priority = 1000;
    uint32_t attr = 7;
    std::vector<uint8_t> jointNos;
    std::vector<uint8_t> parentNos;
    std::optional<uint32_t> claimedCount;
};
std::vector<uint8_t> panFile(const PanSpec& spec);

// A tiny-chain node record (96 bytes); the defaults are the unit's.
struct CtcNode {
    uint8_t jointNo = 0;
    uint8_t attr = 0;
    uint8_t attach = 0;
    uint8_t rotMode = 0;
    uint8_t angleMode = 1;
    uint8_t refJntNo = 0;
    uint8_t shapeObject = 1;
    uint8_t shapeScroll = 1;
    float r = 5.0f;
    std::array<float, 16> angleAxis{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float angleLimit = 0.7853982f;
    float mass = 1.0f;
    float elasticCoef = 1.0f;
};
// A tiny-chain group record (80 bytes) and its nodes.
struct CtcGroup {
    uint32_t attr = 0;
    uint32_t colAttribute = 0xFFFFFFFF;
    uint32_t colGroup = 1;
    uint32_t colType = 1;
    std::array<float, 3> gravity{0.0f, -980.0f, 0.0f};
    float damping = 0.02f;
    float transForceCoef = 1.0f;
    float springCoef = 0.015f;
    float windCoef = 1.0f;
    float limitForce = 100.0f;
    float frictionCoef = 0.0f;
    float reflectCoef = 0.1f;
    std::vector<CtcNode> nodes;
};
struct CtcSpec {
    uint32_t version = 22;
    uint32_t id = 0;
    uint32_t priority = 1000;
    uint32_t attr = 0;
    float stepTime = 0.016666f;
    float gravityScaling = 1.0f;
    float globalDamping = 0.0f;
    float globalTransForceCoef = 1.0f;
    float springScaling = 1.0f;
    float windScaling = 1.0f;
    std::array<uint8_t, 6> solve{1, 1, 1, 1, 1, 1};  // stretch, angle, model, self, scroll, chain
    std::vector<CtcGroup> groups;
    // Broken files: the node count the header announces, and the node
    // records written (default nodes pad a shortfall), in place of the groups' sum.
    std::optional<uint32_t> headerNodeCount;
    std::optional<uint32_t> writtenNodeCount;
};
// The header, the group records, then every group's node records in order.
std::vector<uint8_t> ctcFile(const CtcSpec& spec);
// A group of nodes on joints first, first + 1, ... (node 0 attached).
CtcGroup ctcChain(uint8_t first, uint32_t nodes);
// The group attribute bits legsHipChains() sets: self and model collision
// and the angle force.
inline constexpr uint32_t kCtcCollideSelf = 0x1;
inline constexpr uint32_t kCtcCollideModel = 0x4;
inline constexpr uint32_t kCtcForceAngle = 0x100;
// A node's angle axis (rows of the limit frame) whose x row, the cone's
// axis, points along `direction`; the identity for a zero direction.
std::array<float, 16> ctcConeAlong(const std::array<float, 3>& direction);
// legsFigure()'s tiny chain: one group of four nodes hanging from each hip
// (joints 1-4 and 5-8), colliding with itself and the model and held by the
// angle force, each node's cone aimed along its bone, its gravity and node
// radii (0.05) in the legs' own scale.
CtcSpec legsHipChains();

// The fuzz target's kind selector: the first byte of an input picks the
// tagged kind, in this order; the rest is the file.
inline const std::vector<std::string>& taggedConstraintKinds() {
    static const std::vector<std::string> kinds = {"scl", "ctc", "lim", "lat", "eye", "par", "pan"};
    return kinds;
}
// Valid and broken files of every tagged kind, each with its extension as name.
std::vector<Named> validTaggedConstraints();
std::vector<Named> brokenTaggedConstraints();
// The "lim", "lat" and "eye" files their loaders refuse: cut short, a
// header alone, version 1, another tag (also among brokenTaggedConstraints).
std::vector<Named> brokenLimLatEyeFiles();
// The "par" and "pan" files their loaders refuse: cut short, version 1,
// another tag, a node count past the file (also among brokenTaggedConstraints).
std::vector<Named> brokenParPanFiles();
// The "ctc" files the loader refuses (also among brokenTaggedConstraints).
std::vector<Named> brokenCtcFiles();

}  // namespace nModelFixture
