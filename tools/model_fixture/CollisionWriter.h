#pragma once
// Writer of collision entry and node images for tests and fuzz seeds:
// geometry entries with their expansion fields, and node objects with their
// slots, box and user fields, after the images' layout alone. Shapes are
// written in their binary value form (spheres and boxes here).
#include <cstdint>
#include <string>
#include <vector>

#include "model_fixture/ModelWriter.h"

namespace nModelFixture {

// The id a class record carries: the CRC-32 of its name (no final inversion)
// masked to 31 bits.
uint32_t collisionClassId(const char* className);

struct CollisionShape {
    enum Kind { NONE, SPHERE, AABB, CLASS_ID };
    Kind kind = NONE;
    float values[8] = {};  // sphere: x, y, z, r; box: min x, y, z, max x, y, z
    uint32_t classId = 0;  // CLASS_ID: written as the shape's class, without value
};

struct CollisionEntry {
    bool active = true;
    CollisionShape shape;
    float box[8] = {};
    uint32_t attribute = 0xFFFFFFFF;
    uint32_t userId = 0xFFFFFFFF;
    bool autoDelete = false;
    uint32_t userClassId = 0;  // non-zero ids are written with nothing after them
};

struct CollisionNode {
    bool active = true;
    std::vector<bool> filled;             // per slot: whether an entry follows
    std::vector<CollisionEntry> entries;  // one per filled slot, in order
    float box[8] = {};
    uint32_t attribute = 0xFFFFFFFF;
    uint32_t userData = 0;
    bool autoDelete = false;
    uint32_t userClassId = 0;
    uint32_t slotCountOverride = 0;  // non-zero: written in place of the slot count
};

// The expansion entry image of one entry.
void putCollisionEntry(std::vector<uint8_t>& out, const CollisionEntry& entry);
// The node object image.
std::vector<uint8_t> collisionNodeImage(const CollisionNode& node);

// Node object images that load, and images that break one rule each.
std::vector<Named> validCollisionNodes();
std::vector<Named> brokenCollisionNodes();

}  // namespace nModelFixture
