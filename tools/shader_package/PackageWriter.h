#pragma once
// Shader package ("mfx") writer: lays out a package of shader objects byte
// for byte from a description, the way the loader expects to find it:
//   header "MFX\0", versions 53 and 36, package id, object count n, the
//   string table's offset, n object offsets (entry 0 unused);
//   every object followed by its own sub-records (annotations, members,
//   values, expression nodes), none shared, each on a 16-byte boundary;
//   the string table last, starting with one empty text so that string
//   offset 0 stays "none".
// Name hashes are the low 20 bits of kxCrc32(name, 0xFFFFFFFF).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace nShaderPackage {

inline constexpr uint32_t MAGIC = 0x0058464D;  // "MFX" and a zero byte
inline constexpr uint16_t VERSION = 53;
inline constexpr uint16_t SECOND_VERSION = 36;
inline constexpr uint32_t HEADER_SIZE = 24;
inline constexpr uint32_t RECORD_SIZE = 48;
inline constexpr uint32_t MAX_OBJECTS = 4096;

enum Kind : uint32_t {
    KIND_CBUFFER = 0,
    KIND_PARAMETER = 1,
    KIND_FUNCTION = 2,
    KIND_SAMPLER = 3,
    KIND_BLEND = 4,
    KIND_DEPTH_STENCIL = 5,
    KIND_RASTERIZER = 6,
    KIND_TECHNIQUE = 7,
    KIND_STRUCT = 8,
    KIND_INPUT_LAYOUT = 9,
    KIND_SAMPLER2 = 10,
    KIND_CBUFFER_DESC = 17,
};

uint32_t nameHash(const std::string& name);
inline uint32_t identityOf(const std::string& name, uint32_t slot) { return nameHash(name) << 12 | (slot & 0xFFF); }

// A 48-byte variable record: a member, an annotation or an argument.
struct Variable {
    std::string name;
    std::string second;
    uint32_t classCode = 2;    // 2-4 value classes, 5 structure
    uint32_t sizeWords = 0;    // total size in 32-bit words
    uint32_t typeWord = 0;     // bits 0-3 base type (7 string), 20-31 element count
    uint32_t memberOffset = 0; // in words, inside the parent value
    std::vector<Variable> members;
    std::vector<uint8_t> value;         // raw value bytes (none: no value)
    std::vector<std::string> texts;     // string values: one u64 string offset each, in place of `value`

    // A string annotation of one text, as "ReferenceTarget" is written.
    static Variable stringAnnotation(const std::string& name, const std::string& text);
};

// An expression node; its children are laid out as the node kind says.
struct Node {
    uint32_t kind = 0;
    std::vector<Node> children;  // kind 6: the first two fixed, the rest further children
};

struct Element {
    std::string name;
    uint32_t word = 0;      // bits 6-10 type, 11-17 count, 22-30 offset, 31 instanced
    uint32_t reserved = 0;
    static Element make(const std::string& name, uint32_t type, uint32_t count, uint32_t offset,
                        bool instanced = false);
};

struct Pass {
    std::array<uint32_t, 6> stages{};  // vertex, pixel, geometry, hull, domain, compute identities
    uint32_t stateWord = 0;
    std::string name;
    std::vector<Variable> annotations;
};

struct Object {
    uint32_t slot = 0;
    uint32_t kind = KIND_PARAMETER;
    std::string name;
    std::string second;
    uint16_t group = 0;
    uint32_t stamp = 0;
    std::vector<Variable> annotations;

    // Constant buffers (kinds 0 and 17): size in words, default data, members.
    uint16_t sizeWords = 0;
    std::vector<uint32_t> defaults;
    std::vector<Variable> members;
    // Parameters: dimension code, type code, flags, size exponent.
    std::array<uint32_t, 4> parameter{};
    // Functions.
    std::vector<Variable> variables;
    std::vector<uint16_t> dependencies;
    std::vector<uint16_t> children;
    std::vector<Variable> ownAnnotations;  // members of the function's own record
    bool hasExpression = false;
    Node expression;
    // States: the packed key (blend 16, rasterizer 16, depth-stencil 8, sampler 56 bytes).
    std::vector<uint8_t> key;
    // Techniques.
    std::vector<Pass> passes;
    bool areaBit = false;
    // Structure types.
    std::vector<Variable> structMembers;
    // Input layouts.
    std::vector<Element> elements;
};

struct Package {
    uint32_t id = 0;
    uint32_t count = 0;  // n; slots without an object get table entry 0
    std::vector<Object> objects;
};

// The stamp a writer gives an object when the description names none: a
// CRC over its kind, name and content.
uint32_t contentStamp(const Object& object);
std::vector<uint8_t> writePackage(const Package& package);

// Little-endian helpers tests use to patch written images.
uint32_t readU32(const std::vector<uint8_t>& image, size_t at);
uint64_t readU64(const std::vector<uint8_t>& image, size_t at);
void writeU32(std::vector<uint8_t>& image, size_t at, uint32_t value);
void writeU64(std::vector<uint8_t>& image, size_t at, uint64_t value);
// The file offset of the object in `slot` (0 when none).
inline uint64_t objectOffset(const std::vector<uint8_t>& image, uint32_t slot) {
    return readU64(image, HEADER_SIZE + 8ull * slot);
}

}  // namespace nShaderPackage
