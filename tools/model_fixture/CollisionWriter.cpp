#include "model_fixture/CollisionWriter.h"

#include "model_fixture/FixtureBytes.h"

namespace nModelFixture {

uint32_t collisionClassId(const char* className) {
    uint32_t crc = 0xFFFFFFFF;
    for (const char* c = className; *c != '\0'; ++c) {
        crc ^= static_cast<uint8_t>(*c);
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return crc & 0x7FFFFFFF;
}

namespace {

void putShape(std::vector<uint8_t>& out, const CollisionShape& shape) {
    switch (shape.kind) {
        case CollisionShape::NONE:
            put32(out, 0);
            return;
        case CollisionShape::SPHERE:
            put32(out, collisionClassId("KxGeomSphere"));
            putFloats(out, shape.values, 4);
            return;
        case CollisionShape::AABB: {
            put32(out, collisionClassId("KxGeomAABB"));
            // The vectors interleaved: x of both, y of both, z, then the w pair.
            const float* v = shape.values;
            const float interleaved[8] = {v[0], v[3], v[1], v[4], v[2], v[5], 0.0f, 0.0f};
            putFloats(out, interleaved, 8);
            return;
        }
        case CollisionShape::CLASS_ID:
            put32(out, shape.classId);
            return;
    }
}

CollisionShape sphereShape(float x, float y, float z, float r) {
    CollisionShape shape;
    shape.kind = CollisionShape::SPHERE;
    const float values[4] = {x, y, z, r};
    for (int i = 0; i < 4; ++i) shape.values[i] = values[i];
    return shape;
}

CollisionShape boxShape(float x0, float y0, float z0, float x1, float y1, float z1) {
    CollisionShape shape;
    shape.kind = CollisionShape::AABB;
    const float values[6] = {x0, y0, z0, x1, y1, z1};
    for (int i = 0; i < 6; ++i) shape.values[i] = values[i];
    return shape;
}

CollisionEntry entryOf(const CollisionShape& shape) {
    CollisionEntry entry;
    entry.shape = shape;
    return entry;
}

CollisionNode nodeOf(std::vector<CollisionEntry> entries) {
    CollisionNode node;
    node.filled.assign(entries.size(), true);
    node.entries = std::move(entries);
    return node;
}

}  // namespace

void putCollisionEntry(std::vector<uint8_t>& out, const CollisionEntry& entry) {
    put8(out, entry.active ? 1 : 0);
    putShape(out, entry.shape);
    putFloats(out, entry.box, 8);
    put32(out, entry.attribute);
    put32(out, entry.userId);
    put8(out, entry.autoDelete ? 1 : 0);
    put32(out, entry.userClassId);
}

std::vector<uint8_t> collisionNodeImage(const CollisionNode& node) {
    std::vector<uint8_t> out;
    put8(out, node.active ? 1 : 0);
    put32(out, node.slotCountOverride != 0 ? node.slotCountOverride : static_cast<uint32_t>(node.filled.size()));
    size_t next = 0;
    for (bool filled : node.filled) {
        put8(out, filled ? 1 : 0);
        if (filled && next < node.entries.size()) putCollisionEntry(out, node.entries[next++]);
    }
    putFloats(out, node.box, 8);
    put32(out, node.attribute);
    put32(out, node.userData);
    put8(out, node.autoDelete ? 1 : 0);
    put32(out, node.userClassId);
    return out;
}

std::vector<Named> validCollisionNodes() {
    std::vector<Named> files;
    CollisionNode sphereAndEmpty = nodeOf({entryOf(sphereShape(1, 2, 3, 1))});
    sphereAndEmpty.filled.push_back(false);
    files.push_back({"sphere and an empty slot", collisionNodeImage(sphereAndEmpty)});

    CollisionEntry inactive = entryOf(boxShape(-1, -1, -1, 1, 1, 1));
    inactive.active = false;
    inactive.attribute = 0x3;
    inactive.userId = 7;
    CollisionNode mixed = nodeOf({entryOf(sphereShape(0, 0, 0, 2)), inactive, entryOf(CollisionShape{})});
    mixed.attribute = 0x10;
    mixed.userData = 99;
    files.push_back({"sphere, inactive box and an entry without shape", collisionNodeImage(mixed)});

    files.push_back({"no slots", collisionNodeImage(CollisionNode{})});
    return files;
}

std::vector<Named> brokenCollisionNodes() {
    std::vector<Named> files;
    CollisionShape notAShape;
    notAShape.kind = CollisionShape::CLASS_ID;
    notAShape.classId = collisionClassId("nCollision::cCollisionNode");
    files.push_back({"a shape id naming a node class", collisionNodeImage(nodeOf({entryOf(notAShape)}))});

    CollisionShape unknown;
    unknown.kind = CollisionShape::CLASS_ID;
    unknown.classId = 0x7ABCDEF1;
    files.push_back({"a shape id no class carries", collisionNodeImage(nodeOf({entryOf(unknown)}))});

    CollisionShape abstractShape;
    abstractShape.kind = CollisionShape::CLASS_ID;
    abstractShape.classId = collisionClassId("KxGeomConvex");
    files.push_back({"an abstract shape class", collisionNodeImage(nodeOf({entryOf(abstractShape)}))});

    CollisionNode counted = nodeOf({entryOf(sphereShape(0, 0, 0, 1))});
    counted.slotCountOverride = 0x40000000;
    files.push_back({"a slot count beyond the data", collisionNodeImage(counted)});

    CollisionNode user = nodeOf({});
    user.userClassId = collisionClassId("nCollision::cAllocaterIntermediate");
    files.push_back({"a user class that creates nothing", collisionNodeImage(user)});

    CollisionEntry lostUser = entryOf(sphereShape(0, 0, 0, 1));
    lostUser.userClassId = collisionClassId("nCollision::cScrCommonFilter");
    files.push_back({"a user object without its form", collisionNodeImage(nodeOf({lostUser}))});

    std::vector<uint8_t> cut = collisionNodeImage(nodeOf({entryOf(sphereShape(0, 0, 0, 1))}));
    cut.resize(cut.size() / 2);
    files.push_back({"cut in the middle of an entry", cut});
    return files;
}

}  // namespace nModelFixture
