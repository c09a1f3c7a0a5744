#pragma once
// GUI layout fixtures: "gui" files written byte for byte from a description,
// after the file format and independently of the engine's reader. Records are
// collected here and every offset and index is resolved when the file is
// built: the header, then the tables at 16-byte boundaries, then the string,
// key, bool, value, vector and data pools and the vertex block.
//   class id = (zlib crc32(name) ^ 0xFFFFFFFF) & 0x7FFFFFFF
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nGuiLayoutFixture {

inline constexpr uint32_t NONE = 0xFFFFFFFFu;
inline constexpr uint32_t HEADER_SIZE = 424;

uint32_t classId(const std::string& className);

// The tables in the order of their header slots (0x0A8 + 8 x id).
enum Table : uint32_t {
    ANIMATION, SEQUENCE, OBJECT, PARAM_SET, STATIC, KEYED, INSTANCE, FLOW, STATE, WAIT, BRANCH, CALL, ACTION,
    WAIT_ENTRY, CONDITION, BRANCH_ENTRY, VARIABLE, TEXTURE, FONT, FILE_OBJECT, MESSAGE, LAYOUT, RESOURCE,
    EXTRA, STRINGS, KEY, BOOLS, VALUES, VECTORS, DATA, TABLE_NUM
};

struct Key {
    uint32_t frame = 0;
    uint8_t kind = 0;
    std::optional<std::array<float, 16>> curve;  // kind 8: keys then values
};

// One parameter, static or keyed. Values by type: `words` for 1, 2, 7-14,
// 16, 19, 20 (floats as their bits), `bools` for 3, `vectors` for 4, `texts`
// for 6, `inlineValue` for 5, 15, 17 and 18; a keyed parameter has one value
// per key.
struct Param {
    std::string name;
    uint8_t type = 1;
    uint8_t flags = 0;
    std::vector<uint32_t> words;
    std::vector<uint8_t> bools;
    std::vector<std::array<float, 4>> vectors;
    std::vector<std::string> texts;
    uint64_t inlineValue = 0;
    std::vector<Key> keys;
    uint32_t instanceId = 0;
};

// A parameter of any type without values (fill them in).
Param typedParam(const std::string& name, uint8_t type);
Param intParam(const std::string& name, int32_t value);
Param floatParam(const std::string& name, float value);
Param vectorParam(const std::string& name, std::array<float, 4> value);
Param textParam(const std::string& name, const std::string& text);
// Keyed: one key a value, all of the same kind.
Param keyedInt(const std::string& name, const std::vector<std::pair<uint32_t, int32_t>>& keys, uint8_t kind);
Param keyedFloat(const std::string& name, const std::vector<std::pair<uint32_t, float>>& keys, uint8_t kind);
Param keyedVector(const std::string& name, const std::vector<std::pair<uint32_t, std::array<float, 4>>>& keys,
                  uint8_t kind);

struct ParamSet {
    uint16_t loop = 0;
    uint16_t loopStart = 0;
    uint16_t loopEnd = 0;
    std::vector<Param> statics;
    std::vector<Param> keyed;
};

struct Object {
    uint32_t id = 0;
    std::string name;
    std::string className;  // empty: rawClassId
    uint32_t rawClassId = 0;
    uint32_t next = NONE;   // relative to the animation's first object
    uint32_t child = NONE;
    std::vector<Param> statics;
    std::vector<ParamSet> sets;  // one per sequence of the animation
    std::optional<std::string> extra;
};

struct Sequence {
    uint32_t id = 0;
    uint32_t frames = 0;
    std::string name;
};

struct Animation {
    uint32_t id = 0;
    std::string name;
    uint16_t drawable = 0;
    std::vector<Sequence> sequences;
    std::vector<Object> objects;  // the first is the root
};

struct Instance {
    uint32_t id = 0;
    std::string name;
    std::string className;
    uint32_t next = NONE;  // instance table indexes
    uint32_t child = NONE;
    std::vector<Param> start;
    std::optional<std::string> extra;
};

struct Action {
    uint32_t kind = 0;
    uint32_t id = 0;
    uint32_t operand = 0;
    std::string name;
};

struct State {
    uint32_t endTime = 0;
    uint32_t transitionKind = 0;
    uint32_t transitionOperand = 0;
    uint32_t next = NONE;  // flow index
    std::vector<Param> tracks;  // keyed, with instanceId
    std::vector<Action> actions;
};

struct Condition {
    int32_t value = 0;
    uint32_t op = 0;
    uint32_t id = 0;
};

struct BranchEntry {
    uint32_t kind = 0;
    uint32_t target = NONE;
    std::vector<Condition> conditions;
};

struct Call {
    uint32_t called = NONE;
    uint32_t next = NONE;
};

// kind 0 jump (operand: flow index), 1 return, 2 state (operand: index into
// `states`), 3 wait, 4 branch, 5 call (operands: indexes into their lists).
struct Flow {
    uint32_t id = 0;
    uint32_t kind = 1;
    std::string name;
    uint32_t operand = 0;
};

struct Variable {
    uint32_t id = 0;
    std::string name;
    std::string className;
    uint32_t init = 0, min = 0, max = 0;  // s32 or f32 bits by class
};

struct Texture {
    uint32_t id = 0;
    uint32_t flags = 0;
    float width = 0, height = 0;
    std::optional<std::string> path;
    std::optional<std::string> second;
};

struct ResourceRecord {
    uint32_t id = 0;
    std::optional<std::string> path;
};

struct ResourceReference {
    std::string className;
    std::optional<std::string> path;
};

// One value of a file object: a 32-bit word, or a resource (class and path).
struct FileValue {
    uint32_t word = 0;
    std::optional<std::string> resourceClass;
    std::optional<std::string> resourcePath;
};

struct FileObject {
    std::string className;  // empty: the 8-byte empty entry
    uint32_t objectId = 0;
    std::vector<FileValue> values;
};

struct Layout {
    uint32_t version = 0x22715;
    uint32_t flags = 0;
    uint64_t layoutKey = 0;
    uint32_t nextInstanceId = 0;
    uint32_t rootFirstChild = NONE;
    uint32_t settings = 0;
    uint32_t width = 1280, height = 720;
    uint32_t startFlow = 0;

    std::vector<Animation> animations;
    std::vector<Instance> instances;
    std::vector<Flow> flows;
    std::vector<State> states;
    std::vector<std::vector<uint32_t>> waits;  // flow indexes
    std::vector<std::vector<BranchEntry>> branches;
    std::vector<Call> calls;
    std::vector<Variable> variables;
    std::vector<Texture> textures;
    std::vector<ResourceRecord> fonts, messages, layouts;
    std::vector<ResourceReference> resources;
    std::vector<FileObject> fileObjects;
    std::vector<std::optional<std::string>> extras;
    std::vector<Param> executeTracks;
    std::string vertexBlock;
};

// Extra data blocks of objects and instances (put them into `extra`).
// A child animation root: the referenced-layout id (-1: the own layout) and
// the animation id.
std::string childRootExtra(int32_t layoutId, int32_t animationId);
// A texture set: its first vertex in the vertex block and its rectangles
// (x0, y0, x1, y1).
std::string textureSetExtra(uint32_t firstVertex, const std::vector<std::array<float, 4>>& rects);
// One control entry of an animation control: frame mode plays first..last,
// sequence mode plays `sequence`. Flags: bit 0 loop, 1 reverse, 2 hold.
struct ControlEntry {
    uint32_t flags = 0;
    int32_t value = 0;
    float first = 0, last = 0;
    std::optional<uint32_t> sequence;  // written over `first` when set
};
std::string controlTableExtra(const std::vector<ControlEntry>& entries);

// The GUI vertex (24 bytes) and prebuilt quads for the vertex block: each
// quad's corners in strip order (top-left, top-right, bottom-left,
// bottom-right), one strip with degenerate joins (6 n - 2 vertices).
struct Vertex {
    float x = 0, y = 0, z = 0;
    uint32_t colour = 0xFFFFFFFFu;
    float u = 0, v = 0;
};
struct Quad {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // position
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // texels
    uint32_t colour = 0xFFFFFFFFu;
};
std::string quadStrip(const std::vector<Quad>& quads);

struct Built {
    std::vector<uint8_t> bytes;
    uint32_t tables[TABLE_NUM] = {};  // file offsets, 0 for absent

    void put32(uint64_t offset, uint32_t value);
    uint32_t get32(uint64_t offset) const;
    // The offset of record `index` of a table with records of `size` bytes.
    uint32_t record(Table table, uint32_t index, uint32_t size) const { return tables[table] + index * size; }
};

Built build(const Layout& layout);

}  // namespace nGuiLayoutFixture
