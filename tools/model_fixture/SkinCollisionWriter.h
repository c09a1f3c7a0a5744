#pragma once
// Writer of skinned collision meshes ("dsc") for tests and fuzz seeds, after
// the file layout alone: bind-pose vertices with four palette bytes and
// four weights, triangles, the palette of inverse bind matrices, attribute
// records, the joint-number table and the parts' triangle lists.
#include <array>
#include <cstdint>
#include <vector>

#include "model_fixture/ModelWriter.h"

namespace nModelFixture {

inline constexpr uint32_t kDscMagic = 0x63627364;  // "dsbc"
inline constexpr uint32_t kDscVersion = 2010092400;
inline constexpr uint32_t kDscHeaderSize = 28;
inline constexpr uint32_t kDscJointTableSize = 256;

struct DscVertex {
    std::array<float, 4> position{0, 0, 0, 1};
    std::array<uint8_t, 4> bones{};
    std::array<float, 4> weights{1, 0, 0, 0};
};

struct DscTriangle {
    std::array<uint16_t, 3> vertices{};
    uint16_t attribute = 0;
};

struct DscPart {
    uint32_t id = 0;
    std::vector<uint32_t> triangles;
};

struct DscMesh {
    uint32_t version = kDscVersion;
    std::vector<DscVertex> vertices;
    std::vector<DscTriangle> triangles;
    std::vector<Matrix> inverseBinds;  // one palette entry each
    std::vector<uint32_t> attributes;  // attribute words
    std::array<uint8_t, kDscJointTableSize> jointNoTable = filledJointTable();
    std::vector<DscPart> parts;

    static std::array<uint8_t, kDscJointTableSize> filledJointTable() {
        std::array<uint8_t, kDscJointTableSize> table{};
        table.fill(255);
        return table;
    }
};

std::vector<uint8_t> dscFile(const DscMesh& mesh);

// A strip of `quads` unit quads along x in y = 0 (two triangles each, one
// part of identifier 0), each vertex bound to palette entry 0 or 1 by its x
// (the first half to 0), joint numbers 0 and 1 naming entries 0 and 1, with
// identity inverse binds.
DscMesh dscStrip(uint32_t quads);

// Files that load (empty, a strip, several parts, blended weights) and files
// that break one rule each.
std::vector<Named> validDscFiles();
std::vector<Named> brokenDscFiles();

}  // namespace nModelFixture
