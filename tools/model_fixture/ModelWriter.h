#pragma once
// Writer of model files ("mod") for tests, fuzz seeds and benchmarks, and a
// set of small models: valid ones, boundary cases and broken files. It
// follows the file layout alone; the vertex formats are named by the input
// layouts of the shader package's manifest, whose 20-bit name hashes the
// primitives carry.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nModelFixture {

inline constexpr uint32_t kMagic = 0x00444F4D;  // "MOD\0"
inline constexpr uint16_t kVersion = 211;
inline constexpr uint32_t kHeaderSize = 160;
inline constexpr uint32_t kJointInfoSize = 24;
inline constexpr uint32_t kMatrixSize = 64;
inline constexpr uint32_t kPartInfoSize = 32;
inline constexpr uint32_t kNameSize = 128;
inline constexpr uint32_t kPrimitiveSize = 56;
inline constexpr uint32_t kBoundInfoSize = 144;

// The model vertex formats of the package (input-layout objects).
inline constexpr const char* kFormatRigid = "ModelVtxRigid";      // 28 bytes
inline constexpr const char* kFormatSkin4 = "ModelVtxSkin4";      // 36 bytes, up to four weights
inline constexpr const char* kFormatSkin8 = "ModelVtxSkin8";      // 44 bytes, up to eight weights
inline constexpr const char* kFormatUpdateB = "ModelVtxUpdateB";  // 4 bytes: texel x, y
inline constexpr const char* kFormatUpdateA = "ModelVtxUpdateA";  // 12 bytes: three texel pairs
inline constexpr uint32_t kStrideRigid = 28;
inline constexpr uint32_t kStrideSkin4 = 36;

// The handle a primitive carries for a format: the name's 20-bit hash in the
// upper bits, the lower 12 bits zero (the loader fills them).
uint32_t formatHandle(const std::string& name);

using Matrix = std::array<float, 16>;
Matrix identity();
Matrix translation(float x, float y, float z);

struct Joint {
    uint8_t no = 0;
    uint8_t parent = 255;
    uint8_t symmetry = 255;
    float radius = 1.0f;
    float length = 0.0f;
    std::array<float, 3> offset{};
    Matrix local = identity();
    Matrix inverse = identity();
};

struct Bound {
    uint32_t joint = 0;
    std::array<float, 4> sphere{0, 0, 0, 1};
    std::array<float, 3> min{-1, -1, -1};
    std::array<float, 3> max{1, 1, 1};
    Matrix obb = identity();
    std::array<float, 3> half{1, 1, 1};
};

struct Primitive {
    uint32_t passMask = 1;
    uint32_t parts = 0;     // bits 0-11 of the word at 4
    uint32_t material = 0;  // bits 12-23
    uint32_t lod = 7;       // bits 24-31
    uint8_t flags = 1;      // bit 0 enabled
    uint8_t priority = 0;
    uint8_t stride = kStrideRigid;
    uint8_t topology = 3;  // triangle list
    uint32_t vertexOffset = 0;
    uint32_t format = 0;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    uint32_t baseVertex = 0;
    uint8_t boundCount = 1;
};

struct Extra {
    uint32_t points = 0;  // 0: the block is the single word
    uint16_t width = 16;
    uint16_t height = 8;
    std::vector<uint32_t> offsets;  // one per primitive
    std::vector<uint8_t> a;         // 12 bytes per point
    std::vector<uint8_t> b;         // 4 bytes per vertex
};

struct Model {
    uint32_t magic = kMagic;
    uint16_t version = kVersion;
    std::vector<Joint> joints;
    // Joint-number map; empty: built from the joints' numbers.
    std::vector<uint8_t> map;
    std::vector<uint32_t> parts;  // parts numbers of the part records
    std::vector<std::string> materials;
    std::vector<Primitive> primitives;
    std::vector<Bound> bounds;
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    Extra extra;
    uint32_t vertexCount = 0;
    uint32_t polygonCount = 0;
    std::array<float, 4> sphere{0, 0, 0, 1};
    std::array<float, 3> boxMin{-1, -1, -1};
    std::array<float, 3> boxMax{1, 1, 1};
    int32_t midDist = 3000;
    int32_t lowDist = 1000;
    // Overrides of the header's counts (a joint count of 256 with none
    // written, and so on); unset: the sizes of the lists.
    std::optional<uint32_t> jointCount;
    std::optional<uint32_t> boundCount;
};

// Where the writer put each section (file offsets), so that broken files can
// be made by patching a valid one.
struct Sections {
    uint32_t joints = 0, parts = 0, materials = 0, primitives = 0, vertices = 0, indices = 0, extra = 0, end = 0;
};

// The file: header, bounding count, then the sections in reading order with
// no gaps.
std::vector<uint8_t> writeModel(const Model& model, Sections* sections = nullptr);

// Header offsets of the fields tests patch.
inline constexpr uint32_t kOffsetJointSection = 40;
inline constexpr uint32_t kOffsetPrimitiveSection = 64;
inline constexpr uint32_t kOffsetIndexSection = 80;

void patch32(std::vector<uint8_t>& bytes, uint32_t offset, uint32_t value);
void patch16(std::vector<uint8_t>& bytes, uint32_t offset, uint16_t value);

// Rigid vertices (position, packed normal and tangent, texture coordinate).
void appendRigidVertex(std::vector<uint8_t>& out, float x, float y, float z, float u, float v);

// A cube of side 2 round the origin: 8 rigid vertices, 36 indices, one
// material named `material`, one primitive with one bounding record.
Model cube(const std::string& material = "cube");
// Four boxes of half sides 0.25, 0.5, 0.75 and 1 round the origin, one
// primitive each with parts number and material k (materials "part0" to
// "part3"): the pages of a flip-book model. `materials` names them instead
// ("toon": "toon0" to "toon3", the toon-material variant, whose material
// file gives them the toon class).
Model flipBook(const std::string& materials = "part");
// The cube grown to side 2 x `half` (bounds and sphere with it): a room
// round whatever camera stands near the origin.
Model room(float half, const std::string& material = "room");
// A three-joint arm (numbers 10, 20, 30 at indices 0-2, so the map has gaps)
// with a one-weight and a two-weight primitive.
Model arm();
// Part records with parts numbers 3, 70 and 12, and one primitive per record.
Model partsModel();
// Four primitives for the batch rule: #2 differs from #1 only in its LOD
// mask, #3 from #2 in its stride, #4 from #3 only in its parts number.
Model batchModel();
// The cube with an extra vertex block of update size 16 x 8.
Model extraModel();
// A two-bone skinned arm lying along +x: joint 0 at the origin, joint 1 (the
// elbow) at (1, 0, 0); a bar 1 high from x = 0 to 2 in two quads of
// one-weight vertices of the 36-byte format, the first on joint 0, the
// second on joint 1; one material "arm". With `extra` it carries the extra
// vertex block: the update texture 8 x 1, vertex i at texel (i, 0), and one
// normal point per triangle (its three corners' texels in winding order).
Model skinnedArm(bool extra = false);
// The skinned arm's two joints under a grid of 32 x `rows` one-weight
// vertices of the 36-byte format on joint 0, vertex 32 r + c at
// (c x spacing, -r x spacing, 0), two triangles a cell; one material
// "strip". A soft body's stream that gives vertex i texel (i mod 32, i / 32)
// draws it as its simulated strip.
Model skinnedStrip(uint32_t rows, float spacing);
// A skinned tail of `joints` joints lying along +x, joint i at (0.3 i, 0, 0)
// under joint i - 1: a bar 0.2 high from x = 0 to 0.3 x joints in one quad
// per joint of one-weight vertices of the 36-byte format; one material "tail".
Model skinnedTail(uint32_t joints);
// The cube's mesh on a small figure of 7 joints, numbered as indexed:
// 0 hips (root, at (0, 1, 0)), 1 spine (0, 0.5, 0), 2 left arm (0.5, 0, 0)
// and 3 right arm (-0.5, 0, 0) under the spine, 4 left hand (0.5, 0, 0)
// and 5 right hand (-0.5, 0, 0) under the arms, 6 head (0, 0.5, 0) under
// the spine. Arms and hands are each other's symmetric joints; the bind
// matrices are the translations.
Model figure();
// The cube's mesh on `joints` joints numbered as indexed, joint i under
// joint (i - 1) / 2, each offset by (0, 0.25, 0) from its parent.
Model jointTree(uint32_t joints);
// The cube's mesh on a limb: joint 0 a root at the origin, then one joint
// per offset, each under the one before, numbered as indexed.
Model limbChain(const std::vector<std::array<float, 3>>& offsets);
// The one-joint limbChain({}) whose cube mesh (corners at +-1) is weighted to
// joint 0 (one-weight vertices of the 36-byte format), so a model unit draws
// the cube where that joint's matrix puts it.
Model skinnedLimbChain();
// A box from `low` to `high` (bind-pose model space) of one-weight vertices
// of the 36-byte format on the joint at index `joint`, wound as the cube.
void appendSkinnedBox(Model& model, uint8_t joint, const std::array<float, 3>& low, const std::array<float, 3>& high);
// The cube's mesh on a pair of legs for the contact leg solver: 0 the hips
// at (0, 1, 0); the left leg 1-4 and the right leg 5-8 under the hips, each
// a hip at (+-0.2, 0, 0), knee and ankle 0.45 apart along -Y, and a sole
// contact point (0, -0.05, 0.05) under the ankle.
Model legsFigure();
// legsFigure()'s joints as a skinned figure (inverse bind matrices undo the
// bind positions): a box for the hips on joint 0, thigh and shin boxes on
// the hip and knee joints, and a foot box on each sole contact joint whose
// underside lies at that joint; one primitive of the 36-byte format, one
// weight a vertex, material "legs".
Model skinnedLegs();
// A skinned head facing +Z for the eye constraints: joint 0 the head at the
// origin, 1 the left eye at (0.25, 0.15, 0.4) and 2 the right eye at
// (-0.25, 0.15, 0.4), both under the head (numbered as indexed); a head box
// from (-0.45, -0.45, -0.4) to (0.45, 0.45, 0.38) on joint 0 (material
// "head") and on each eye a bar of side 0.12 from 0.02 behind the eye to
// 0.35 along its +Z (material "eye"), so the bars show where the eyes look.
Model skinnedHead();
inline constexpr std::array<float, 3> kHeadLeftEye{0.25f, 0.15f, 0.4f};
inline constexpr std::array<float, 3> kHeadRightEye{-0.25f, 0.15f, 0.4f};
// A rigid vertex with its own normal (unit length, packed as signed bytes).
void appendLitVertex(std::vector<uint8_t>& out, const std::array<float, 3>& position,
                     const std::array<float, 3>& normal, float u, float v);
// The lit scenes' shapes, one flat material each, with normals for
// lighting: a floor square of side 2 `half` in the plane y = 0 facing up
// (material "floor"); a box of side 1 round the origin with its own normal
// on each face ("box"); a sphere of radius 1 round the origin whose poles lie
// on the z axis, `rings` bands of `segments` quads ("sphere").
Model floorSquare(float half = 4.0f);
Model litBox();
Model litSphere(uint32_t rings = 24, uint32_t segments = 32);
// One rigid triangle a, b, c drawn from both sides, material "ground".
Model groundTriangle(const std::array<float, 3>& a, const std::array<float, 3>& b, const std::array<float, 3>& c);

// A drum of six flat faces round the x axis, half width `halfWidth` along
// it, faces at distance `apothem` from it: face k (part k, material
// `faceMaterial` + k) has its normal at 60 k degrees about +x from -z (face
// 0 looks down -z), each drawn with its own normal; the two end caps are
// part 6, material `faceMaterial` + "cap".
Model hexDrum(float halfWidth, float apothem, const std::string& faceMaterial = "face");

// ---- Flat boxes ----
// A box's face whose normal is +axis (`sign` 1) or -axis (-1): its four
// corners anticlockwise seen from outside, so the triangles (0, 1, 2) and
// (0, 2, 3) face out (the cross product of their first two edges points out).
using BoxFace = std::array<std::array<float, 3>, 4>;
BoxFace boxFace(const std::array<float, 3>& low, const std::array<float, 3>& high, uint32_t axis, float sign);
struct FlatBox {
    std::array<float, 3> low{};
    std::array<float, 3> high{};
};
// Rigid boxes, box k one primitive of parts number k and material
// `material` + k, each face drawn with its own normal; the bounds hold them
// all.
Model flatBoxes(const std::vector<FlatBox>& boxes, const std::string& material);

struct Named {
    std::string name;
    std::vector<uint8_t> bytes;
};
// Valid files, one per kind above and the boundary cases.
std::vector<Named> validFiles();
// Files that a careful loader refuses, each with a name saying why.
std::vector<Named> brokenFiles();

}  // namespace nModelFixture
