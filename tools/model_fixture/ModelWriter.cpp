#include "model_fixture/ModelWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "model_fixture/FixtureBytes.h"
#include "shader_package/PackageWriter.h"

namespace nModelFixture {

namespace {

void writeJoints(std::vector<uint8_t>& out, const Model& model) {
    for (const Joint& joint : model.joints) {
        put8(out, joint.no);
        put8(out, joint.parent);
        put8(out, joint.symmetry);
        put8(out, 0);
        putF(out, joint.radius);
        putF(out, joint.length);
        putFloats(out, joint.offset.data(), 3);
    }
    for (const Joint& joint : model.joints) putFloats(out, joint.local.data(), 16);
    for (const Joint& joint : model.joints) putFloats(out, joint.inverse.data(), 16);
    std::vector<uint8_t> map = model.map;
    if (map.empty()) {
        map.assign(256, 255);
        for (size_t i = 0; i < model.joints.size(); ++i) map[model.joints[i].no] = uint8_t(i);
    }
    map.resize(256, 255);
    out.insert(out.end(), map.begin(), map.end());
}

void writePrimitive(std::vector<uint8_t>& out, const Primitive& p) {
    put32(out, p.passMask);
    put32(out, (p.parts & 0xFFF) | (p.material & 0xFFF) << 12 | (p.lod & 0xFF) << 24);
    put8(out, p.flags);
    put8(out, p.priority);
    put8(out, p.stride);
    put8(out, p.topology);
    putZeros(out, 4);
    put32(out, p.vertexOffset);
    put32(out, p.format);
    put32(out, p.firstIndex);
    put32(out, p.indexCount);
    put32(out, p.baseVertex);
    put8(out, 0);
    put8(out, p.boundCount);
    put16(out, 0);
    putZeros(out, 16);
}

void writeBound(std::vector<uint8_t>& out, const Bound& b) {
    put32(out, b.joint);
    putZeros(out, 12);
    putFloats(out, b.sphere.data(), 4);
    putFloats(out, b.min.data(), 3);
    putF(out, 0);
    putFloats(out, b.max.data(), 3);
    putF(out, 0);
    putFloats(out, b.obb.data(), 16);
    putFloats(out, b.half.data(), 3);
    putF(out, 0);
}

void writeExtra(std::vector<uint8_t>& out, const Model& model) {
    const Extra& extra = model.extra;
    put32(out, extra.points);
    if (extra.points == 0) return;
    put16(out, extra.width);
    put16(out, extra.height);
    for (size_t i = 0; i < model.primitives.size(); ++i) put32(out, i < extra.offsets.size() ? extra.offsets[i] : 0);
    put32(out, uint32_t(extra.a.size()));
    out.insert(out.end(), extra.a.begin(), extra.a.end());
    put32(out, uint32_t(extra.b.size()));
    out.insert(out.end(), extra.b.begin(), extra.b.end());
}

}  // namespace

uint32_t formatHandle(const std::string& name) { return nShaderPackage::nameHash(name) << 12; }

Matrix identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

Matrix translation(float x, float y, float z) {
    Matrix m = identity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

void patch32(std::vector<uint8_t>& bytes, uint32_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = uint8_t(value >> (8 * i));
}

void patch16(std::vector<uint8_t>& bytes, uint32_t offset, uint16_t value) {
    bytes[offset] = uint8_t(value);
    bytes[offset + 1] = uint8_t(value >> 8);
}

std::vector<uint8_t> writeModel(const Model& model, Sections* sections) {
    Sections at;
    std::vector<uint8_t> body;  // everything after the header and the bounding count
    const uint32_t base = kHeaderSize + 4;
    auto here = [&] { return uint32_t(base + body.size()); };
    if (!model.joints.empty()) {
        at.joints = here();
        writeJoints(body, model);
    }
    if (!model.parts.empty()) {
        at.parts = here();
        for (uint32_t parts : model.parts) {
            put32(body, parts);
            putZeros(body, kPartInfoSize - 4);
        }
    }
    at.materials = here();
    for (const std::string& name : model.materials) {
        const size_t length = name.size() < kNameSize ? name.size() : kNameSize;
        body.insert(body.end(), name.begin(), name.begin() + long(length));
        putZeros(body, kNameSize - length);
    }
    at.primitives = here();
    for (const Primitive& primitive : model.primitives) writePrimitive(body, primitive);
    for (const Bound& bound : model.bounds) writeBound(body, bound);
    if (!model.vertices.empty()) {
        at.vertices = here();
        body.insert(body.end(), model.vertices.begin(), model.vertices.end());
    }
    at.indices = here();
    for (uint16_t index : model.indices) put16(body, index);
    at.extra = here();
    writeExtra(body, model);
    at.end = here();

    std::vector<uint8_t> out;
    put32(out, model.magic);
    put16(out, model.version);
    put16(out, uint16_t(model.jointCount.value_or(uint32_t(model.joints.size()))));
    put16(out, uint16_t(model.primitives.size()));
    put16(out, uint16_t(model.materials.size()));
    put32(out, model.vertexCount);
    put32(out, uint32_t(model.indices.size()));
    put32(out, model.polygonCount);
    put32(out, uint32_t(model.vertices.size()));
    put32(out, 0);
    put32(out, uint32_t(model.parts.size()));
    put32(out, 0);
    for (uint32_t offset : {at.joints, at.parts, at.materials, at.primitives, at.vertices, at.indices, at.extra}) {
        put64(out, offset);
    }
    putFloats(out, model.sphere.data(), 4);
    putFloats(out, model.boxMin.data(), 3);
    putF(out, 0);
    putFloats(out, model.boxMax.data(), 3);
    putF(out, 0);
    put32(out, uint32_t(model.midDist));
    put32(out, uint32_t(model.lowDist));
    putZeros(out, 8);
    put32(out, model.boundCount.value_or(uint32_t(model.bounds.size())));
    out.insert(out.end(), body.begin(), body.end());
    if (sections != nullptr) *sections = at;
    return out;
}

void appendRigidVertex(std::vector<uint8_t>& out, float x, float y, float z, float u, float v) {
    putF(out, x);
    putF(out, y);
    putF(out, z);
    put32(out, 0x007F0000);  // normal (0, 0, 1) as signed bytes
    put32(out, 0x0000007F);  // tangent (1, 0, 0)
    putF(out, u);
    putF(out, v);
}

namespace {

// Eight corners of the cube of side 2 and its 12 triangles.
void appendCube(Model& model) {
    for (int i = 0; i < 8; ++i) {
        appendRigidVertex(model.vertices, i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f,
                          float(i & 1), float(i >> 1 & 1));
    }
    const uint16_t faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& f : faces) {
        for (uint16_t index : {f[0], f[1], f[2], f[0], f[2], f[3]}) model.indices.push_back(index);
    }
    model.vertexCount = 8;
    model.polygonCount = 12;
}

Primitive cubePrimitive() {
    Primitive p;
    p.format = formatHandle(kFormatRigid);
    p.indexCount = 36;
    return p;
}

}  // namespace

Model cube(const std::string& material) {
    Model model;
    appendCube(model);
    model.materials = {material};
    model.primitives = {cubePrimitive()};
    model.bounds = {Bound{}};
    model.sphere = {0, 0, 0, 1.7320508f};
    return model;
}

Model flipBook(const std::string& materials) {
    Model model = cube("part0");
    model.vertices.clear();
    model.materials.clear();
    model.primitives.clear();
    model.bounds.clear();
    for (uint32_t k = 0; k < 4; ++k) {
        const float half = 0.25f * float(k + 1);
        for (int i = 0; i < 8; ++i) {
            appendRigidVertex(model.vertices, i & 1 ? half : -half, i & 2 ? half : -half, i & 4 ? half : -half,
                              float(i & 1), float(i >> 1 & 1));
        }
        model.materials.push_back(materials + std::to_string(k));
        Primitive p = cubePrimitive();
        p.parts = k;
        p.material = k;
        p.baseVertex = 8 * k;
        model.primitives.push_back(p);
        Bound bound;
        bound.sphere = {0, 0, 0, 1.7320508f * half};
        bound.min = {-half, -half, -half};
        bound.max = {half, half, half};
        bound.half = {half, half, half};
        model.bounds.push_back(bound);
    }
    model.vertexCount = 32;
    model.polygonCount = 48;
    return model;
}

Model room(float half, const std::string& material) {
    Model model = cube(material);
    model.vertices.clear();
    for (int i = 0; i < 8; ++i) {
        appendRigidVertex(model.vertices, i & 1 ? half : -half, i & 2 ? half : -half, i & 4 ? half : -half,
                          float(i & 1), float(i >> 1 & 1));
    }
    const float radius = 1.7320508f * half;
    model.sphere = {0, 0, 0, radius};
    model.boxMin = {-half, -half, -half};
    model.boxMax = {half, half, half};
    Bound& bound = model.bounds[0];
    bound.sphere = {0, 0, 0, radius};
    bound.min = model.boxMin;
    bound.max = model.boxMax;
    bound.half = {half, half, half};
    return model;
}

Model figure() {
    Model model = cube("figure");
    struct Placement {
        uint8_t parent, symmetry;
        float x, y;
    };
    const Placement placements[7] = {{255, 255, 0, 1},     {0, 255, 0, 0.5f},   {1, 3, 0.5f, 0}, {1, 2, -0.5f, 0},
                                     {2, 5, 0.5f, 0},      {3, 4, -0.5f, 0},    {1, 255, 0, 0.5f}};
    for (uint8_t i = 0; i < 7; ++i) {
        Joint joint;
        joint.no = i;
        joint.parent = placements[i].parent;
        joint.symmetry = placements[i].symmetry;
        joint.length = 0.5f;
        joint.radius = 0.25f;
        joint.offset = {placements[i].x, placements[i].y, 0};
        joint.local = translation(placements[i].x, placements[i].y, 0);
        joint.inverse = translation(-placements[i].x, -placements[i].y, 0);
        model.joints.push_back(joint);
    }
    return model;
}

Model jointTree(uint32_t joints) {
    Model model = cube("tree");
    for (uint32_t i = 0; i < joints; ++i) {
        Joint joint;
        joint.no = uint8_t(i);
        joint.parent = i == 0 ? 255 : uint8_t((i - 1) / 2);
        joint.offset = {0, 0.25f, 0};
        joint.local = translation(0, 0.25f, 0);
        model.joints.push_back(joint);
    }
    return model;
}

Model limbChain(const std::vector<std::array<float, 3>>& offsets) {
    Model model = cube("limb");
    std::array<float, 3> at{};
    for (uint32_t i = 0; i <= offsets.size(); ++i) {
        Joint joint;
        joint.no = uint8_t(i);
        joint.parent = i == 0 ? 255 : uint8_t(i - 1);
        joint.offset = i == 0 ? std::array<float, 3>{} : offsets[i - 1];
        joint.length = std::sqrt(joint.offset[0] * joint.offset[0] + joint.offset[1] * joint.offset[1] +
                                 joint.offset[2] * joint.offset[2]);
        for (int c = 0; c < 3; ++c) at[c] += joint.offset[c];
        joint.local = translation(joint.offset[0], joint.offset[1], joint.offset[2]);
        joint.inverse = translation(-at[0], -at[1], -at[2]);
        model.joints.push_back(joint);
    }
    return model;
}

Model legsFigure() {
    Model model = cube("legs");
    struct Placement {
        uint8_t parent;
        float x, y, z;
    };
    const Placement placements[9] = {{255, 0, 1, 0},        {0, 0.2f, 0, 0},  {1, 0, -0.45f, 0},
                                     {2, 0, -0.45f, 0},     {3, 0, -0.05f, 0.05f}, {0, -0.2f, 0, 0},
                                     {5, 0, -0.45f, 0},     {6, 0, -0.45f, 0}, {7, 0, -0.05f, 0.05f}};
    for (uint8_t i = 0; i < 9; ++i) {
        Joint joint;
        joint.no = i;
        joint.parent = placements[i].parent;
        joint.offset = {placements[i].x, placements[i].y, placements[i].z};
        joint.local = translation(placements[i].x, placements[i].y, placements[i].z);
        model.joints.push_back(joint);
    }
    return model;
}

void appendSkinnedBox(Model& model, uint8_t joint, const std::array<float, 3>& low, const std::array<float, 3>& high) {
    const uint16_t first = uint16_t(model.vertexCount);
    for (int i = 0; i < 8; ++i) {
        appendRigidVertex(model.vertices, i & 1 ? high[0] : low[0], i & 2 ? high[1] : low[1], i & 4 ? high[2] : low[2],
                          0, 0);
        const uint8_t joints[4] = {joint, 0, 0, 0};
        const uint8_t weights[4] = {255, 0, 0, 0};
        model.vertices.insert(model.vertices.end(), joints, joints + 4);
        model.vertices.insert(model.vertices.end(), weights, weights + 4);
    }
    const uint16_t faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& f : faces) {
        for (uint16_t index : {f[0], f[1], f[2], f[0], f[2], f[3]}) model.indices.push_back(uint16_t(first + index));
    }
    model.vertexCount += 8;
    model.polygonCount += 12;
}

Model skinnedLegs() {
    Model model = legsFigure();
    model.vertices.clear();
    model.indices.clear();
    model.vertexCount = 0;
    model.polygonCount = 0;
    // Bind positions in model space; the inverse bind matrices undo them.
    std::vector<std::array<float, 3>> at(model.joints.size());
    for (size_t i = 0; i < model.joints.size(); ++i) {
        const Joint& joint = model.joints[i];
        at[i] = joint.offset;
        if (joint.parent != 255) {
            for (int k = 0; k < 3; ++k) at[i][k] += at[joint.parent][k];
        }
        model.joints[i].inverse = translation(-at[i][0], -at[i][1], -at[i][2]);
    }
    constexpr float kHalf = 0.06f;
    appendSkinnedBox(model, 0, {-0.3f, at[0][1] - 0.05f, -0.1f}, {0.3f, at[0][1] + 0.2f, 0.1f});
    for (uint8_t hip : {uint8_t(1), uint8_t(5)}) {
        const float x = at[hip][0];
        // Thigh and shin from joint to joint; the foot's sole lies at its
        // contact joint, so the foot stands where that joint is put.
        appendSkinnedBox(model, hip, {x - kHalf, at[hip + 1][1], -kHalf}, {x + kHalf, at[hip][1], kHalf});
        appendSkinnedBox(model, uint8_t(hip + 1), {x - kHalf, at[hip + 2][1], -kHalf}, {x + kHalf, at[hip + 1][1], kHalf});
        const std::array<float, 3>& sole = at[hip + 3];
        appendSkinnedBox(model, uint8_t(hip + 3), {x - kHalf, sole[1], sole[2] - 0.12f},
                         {x + kHalf, sole[1] + 0.08f, sole[2] + 0.12f});
    }
    model.materials = {"legs"};
    Primitive p;
    p.format = formatHandle(kFormatSkin4);
    p.stride = kStrideSkin4;
    p.flags = 1 | 16;
    p.indexCount = uint32_t(model.indices.size());
    model.primitives = {p};
    Bound bound;
    bound.sphere = {0, 0.6f, 0, 1.2f};
    bound.min = {-0.6f, -0.6f, -0.6f};
    bound.max = {0.6f, 1.8f, 0.6f};
    model.bounds = {bound};
    model.sphere = {0, 0.6f, 0, 1.2f};
    model.boxMin = {-0.6f, -0.6f, -0.6f};
    model.boxMax = {0.6f, 1.8f, 0.6f};
    return model;
}

Model skinnedLimbChain() {
    Model model = limbChain({});
    model.vertices.clear();
    model.indices.clear();
    model.vertexCount = 0;
    appendSkinnedBox(model, 0, {-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f});
    Primitive box;
    box.format = formatHandle(kFormatSkin4);
    box.stride = kStrideSkin4;
    box.flags = 1 | 16;
    box.indexCount = 36;
    model.primitives = {box};
    return model;
}

Model skinnedHead() {
    Model model;
    const std::array<float, 3> at[3] = {{0, 0, 0}, kHeadLeftEye, kHeadRightEye};
    for (uint8_t i = 0; i < 3; ++i) {
        Joint joint;
        joint.no = i;
        joint.parent = i == 0 ? 255 : 0;
        joint.offset = at[i];
        joint.local = translation(at[i][0], at[i][1], at[i][2]);
        joint.inverse = translation(-at[i][0], -at[i][1], -at[i][2]);
        model.joints.push_back(joint);
    }
    appendSkinnedBox(model, 0, {-0.45f, -0.45f, -0.4f}, {0.45f, 0.45f, 0.38f});
    constexpr float kHalf = 0.06f;
    for (uint8_t eye : {uint8_t(1), uint8_t(2)}) {
        const std::array<float, 3>& p = at[eye];
        appendSkinnedBox(model, eye, {p[0] - kHalf, p[1] - kHalf, p[2] - 0.02f}, {p[0] + kHalf, p[1] + kHalf, p[2] + 0.35f});
    }
    model.materials = {"head", "eye"};
    Primitive head;
    head.format = formatHandle(kFormatSkin4);
    head.stride = kStrideSkin4;
    head.flags = 1 | 16;
    head.indexCount = 36;
    Primitive eyes = head;
    eyes.material = 1;
    eyes.firstIndex = 36;
    eyes.indexCount = uint32_t(model.indices.size()) - 36;
    model.primitives = {head, eyes};
    Bound bound;
    bound.sphere = {0, 0, 0.2f, 1.2f};
    bound.min = {-1.0f, -1.0f, -1.0f};
    bound.max = {1.0f, 1.0f, 1.4f};
    model.bounds = {bound, bound};
    model.sphere = bound.sphere;
    model.boxMin = bound.min;
    model.boxMax = bound.max;
    return model;
}

void appendLitVertex(std::vector<uint8_t>& out, const std::array<float, 3>& position,
                     const std::array<float, 3>& normal, float u, float v) {
    for (float c : position) putF(out, c);
    uint32_t packed = 0;
    for (uint32_t i = 0; i < 3; ++i) {
        const int8_t b = int8_t(std::lround(std::clamp(normal[i], -1.0f, 1.0f) * 127.0f));
        packed |= uint32_t(uint8_t(b)) << (8 * i);
    }
    put32(out, packed);
    put32(out, 0x0000007F);  // tangent (1, 0, 0)
    putF(out, u);
    putF(out, v);
}

namespace {

// One rigid primitive over the whole mesh, and bounds of the given sphere.
Model litModel(const std::string& material, Model model, float radius) {
    model.materials = {material};
    Primitive p;
    p.format = formatHandle(kFormatRigid);
    p.indexCount = uint32_t(model.indices.size());
    model.primitives = {p};
    Bound bound;
    bound.sphere = {0, 0, 0, radius};
    bound.min = {-radius, -radius, -radius};
    bound.max = {radius, radius, radius};
    model.bounds = {bound};
    model.sphere = {0, 0, 0, radius};
    model.boxMin = bound.min;
    model.boxMax = bound.max;
    model.vertexCount = uint32_t(model.vertices.size() / kStrideRigid);
    model.polygonCount = uint32_t(model.indices.size() / 3);
    return model;
}

}  // namespace

Model floorSquare(float half) {
    Model model;
    const float corners[4][2] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    for (const auto& c : corners) appendLitVertex(model.vertices, {c[0], 0, c[1]}, {0, 1, 0}, 0, 0);
    // Front faces wind anticlockwise seen from outside.
    for (uint16_t index : {0, 2, 1, 0, 3, 2}) model.indices.push_back(index);
    return litModel("floor", model, half * 1.4142136f);
}

Model litBox() {
    Model model;
    // Per face: the normal's axis and sign; the other two axes span it.
    for (uint32_t axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            const uint32_t a = (axis + 1) % 3, b = (axis + 2) % 3;
            const auto first = uint16_t(model.vertices.size() / kStrideRigid);
            const float square[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
            for (const auto& q : square) {
                std::array<float, 3> p{}, n{};
                p[axis] = 0.5f * sign;
                p[a] = q[0];
                p[b] = q[1];
                n[axis] = sign;
                appendLitVertex(model.vertices, p, n, 0, 0);
            }
            // Anticlockwise seen from outside: the square runs anticlockwise
            // about +axis.
            const uint16_t aboutPositive[6] = {0, 1, 2, 0, 2, 3}, aboutNegative[6] = {0, 2, 1, 0, 3, 2};
            for (uint16_t i : sign > 0 ? aboutPositive : aboutNegative) model.indices.push_back(uint16_t(first + i));
        }
    }
    return litModel("box", model, 0.8660254f);
}

Model litSphere(uint32_t rings, uint32_t segments) {
    Model model;
    for (uint32_t r = 0; r <= rings; ++r) {
        const float theta = 3.14159265f * float(r) / float(rings);
        for (uint32_t s = 0; s <= segments; ++s) {
            const float phi = 6.2831853f * float(s) / float(segments);
            const std::array<float, 3> n{std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi),
                                         std::cos(theta)};
            appendLitVertex(model.vertices, n, n, 0, 0);
        }
    }
    for (uint32_t r = 0; r < rings; ++r) {
        for (uint32_t s = 0; s < segments; ++s) {
            const auto a = uint16_t(r * (segments + 1) + s), b = uint16_t(a + segments + 1);
            for (uint16_t i : {a, b, uint16_t(a + 1), uint16_t(a + 1), b, uint16_t(b + 1)}) model.indices.push_back(i);
        }
    }
    return litModel("sphere", model, 1.0f);
}

Model groundTriangle(const std::array<float, 3>& a, const std::array<float, 3>& b, const std::array<float, 3>& c) {
    Model model;
    for (const auto& v : {a, b, c}) appendRigidVertex(model.vertices, v[0], v[1], v[2], 0, 0);
    for (uint16_t index : {0, 1, 2, 0, 2, 1}) model.indices.push_back(index);
    model.vertexCount = 3;
    model.polygonCount = 2;
    model.materials = {"ground"};
    Primitive p;
    p.format = formatHandle(kFormatRigid);
    p.indexCount = 6;
    model.primitives = {p};
    Bound bound;
    bound.sphere = {0, 0, 0, 10};
    bound.min = {-10, -10, -10};
    bound.max = {10, 10, 10};
    model.bounds = {bound};
    model.sphere = {0, 0, 0, 10};
    model.boxMin = {-10, -10, -10};
    model.boxMax = {10, 10, 10};
    return model;
}

Model arm() {
    Model model;
    model.joints.resize(3);
    const uint8_t numbers[3] = {10, 20, 30};
    for (uint8_t i = 0; i < 3; ++i) {
        Joint& joint = model.joints[i];
        joint.no = numbers[i];
        joint.parent = i == 0 ? 255 : uint8_t(i - 1);
        joint.length = i == 0 ? 0.0f : 1.0f;
        joint.offset = {i == 0 ? 0.0f : 1.0f, 0, 0};
        joint.local = translation(joint.offset[0], 0, 0);
        joint.inverse = translation(-float(i), 0, 0);
    }
    // Two quads of four skinned vertices, one weight and two weights.
    for (int quad = 0; quad < 2; ++quad) {
        for (int corner = 0; corner < 4; ++corner) {
            appendRigidVertex(model.vertices, float(quad + (corner & 1)), corner & 2 ? 1.0f : -1.0f, 0.5f, 0, 0);
            const uint8_t joints[4] = {uint8_t(quad), uint8_t(quad + 1), 0, 0};
            model.vertices.insert(model.vertices.end(), joints, joints + 4);
            const uint8_t weights[4] = {uint8_t(quad == 0 ? 255 : 128), uint8_t(quad == 0 ? 0 : 127), 0, 0};
            model.vertices.insert(model.vertices.end(), weights, weights + 4);
        }
    }
    for (uint16_t index : {0, 1, 3, 0, 3, 2}) model.indices.push_back(index);
    for (uint16_t index : {0, 1, 3, 0, 3, 2}) model.indices.push_back(index);
    model.vertexCount = 8;
    model.polygonCount = 4;
    model.materials = {"skin", "cloth"};
    for (uint32_t i = 0; i < 2; ++i) {
        Primitive p;
        p.format = formatHandle(kFormatSkin4);
        p.stride = kStrideSkin4;
        p.flags = uint8_t(1 | (i == 0 ? 16 : 32));
        p.material = i;
        p.vertexOffset = i * 4 * kStrideSkin4;
        p.firstIndex = i * 6;
        p.indexCount = 6;
        model.primitives.push_back(p);
        Bound bound;
        bound.joint = i;
        model.bounds.push_back(bound);
    }
    model.boxMin = {0, -1, 0};
    model.boxMax = {2, 3, 1};
    model.sphere = {1, 1, 0.5f, 2.5f};
    model.midDist = 200;
    model.lowDist = 500;
    return model;
}

Model partsModel() {
    Model model;
    appendCube(model);
    model.materials = {"cube"};
    model.parts = {3, 70, 12};
    for (uint32_t parts : model.parts) {
        Primitive p = cubePrimitive();
        p.parts = parts;
        model.primitives.push_back(p);
        model.bounds.push_back(Bound{});
    }
    return model;
}

Model batchModel() {
    Model model;
    appendCube(model);
    model.vertices.resize(8 * 32, 0);  // room for the wider stride
    model.materials = {"cube"};
    Primitive first = cubePrimitive();
    first.lod = 1;
    Primitive second = first;
    second.lod = 2;
    Primitive third = second;
    third.stride = 32;
    Primitive fourth = third;
    fourth.parts = 5;
    model.primitives = {first, second, third, fourth};
    model.bounds.assign(4, Bound{});
    return model;
}

Model skinnedArm(bool extra) {
    Model model;
    model.joints.resize(2);
    model.joints[1].no = 1;
    model.joints[1].parent = 0;
    model.joints[1].length = 1.0f;
    model.joints[1].offset = {1, 0, 0};
    model.joints[1].local = translation(1, 0, 0);
    model.joints[1].inverse = translation(-1, 0, 0);
    for (uint8_t bone = 0; bone < 2; ++bone) {
        for (int corner = 0; corner < 4; ++corner) {
            appendRigidVertex(model.vertices, float(bone + (corner & 1)), corner & 2 ? 0.5f : -0.5f, 0, 0, 0);
            const uint8_t joints[4] = {bone, 0, 0, 0};
            const uint8_t weights[4] = {255, 0, 0, 0};
            model.vertices.insert(model.vertices.end(), joints, joints + 4);
            model.vertices.insert(model.vertices.end(), weights, weights + 4);
        }
    }
    for (uint16_t index : {0, 1, 3, 0, 3, 2, 4, 5, 7, 4, 7, 6}) model.indices.push_back(index);
    model.vertexCount = 8;
    model.polygonCount = 4;
    model.materials = {"arm"};
    Primitive p;
    p.format = formatHandle(kFormatSkin4);
    p.stride = kStrideSkin4;
    p.flags = 1 | 16;
    p.indexCount = 12;
    model.primitives.push_back(p);
    Bound bound;
    bound.sphere = {1, 0, 0, 1.5f};
    bound.min = {-0.5f, -1.5f, -0.5f};
    bound.max = {2.5f, 1.5f, 0.5f};
    model.bounds.push_back(bound);
    model.sphere = {1, 0, 0, 2.5f};
    model.boxMin = {-1.5f, -2.5f, -1};
    model.boxMax = {3.5f, 2.5f, 1};
    if (extra) {
        model.extra.width = 8;
        model.extra.height = 1;
        model.extra.offsets = {0};
        for (uint16_t i = 0; i < 8; ++i) {
            const uint16_t texel[2] = {i, 0};
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(texel);
            model.extra.b.insert(model.extra.b.end(), bytes, bytes + 4);
        }
        // One normal point per triangle: its corners' texels in winding order.
        model.extra.points = uint32_t(model.indices.size() / 3);
        for (size_t t = 0; t + 2 < model.indices.size(); t += 3) {
            const uint16_t point[6] = {model.indices[t], 0, model.indices[t + 1], 0, model.indices[t + 2], 0};
            const uint8_t* pointBytes = reinterpret_cast<const uint8_t*>(point);
            model.extra.a.insert(model.extra.a.end(), pointBytes, pointBytes + 12);
        }
    }
    return model;
}

Model skinnedStrip(uint32_t rows, float spacing) {
    Model model = skinnedArm();
    model.vertices.clear();
    model.indices.clear();
    for (uint32_t r = 0; r < rows; ++r) {
        for (uint32_t c = 0; c < 32; ++c) {
            appendRigidVertex(model.vertices, float(c) * spacing, -float(r) * spacing, 0, float(c) / 31.0f, float(r));
            const uint8_t joints[4] = {0, 0, 0, 0};
            const uint8_t weights[4] = {255, 0, 0, 0};
            model.vertices.insert(model.vertices.end(), joints, joints + 4);
            model.vertices.insert(model.vertices.end(), weights, weights + 4);
        }
    }
    for (uint32_t r = 0; r + 1 < rows; ++r) {
        for (uint32_t c = 0; c + 1 < 32; ++c) {
            const uint16_t a = uint16_t(r * 32 + c), b = uint16_t(a + 1), d = uint16_t(a + 32), e = uint16_t(a + 33);
            for (uint16_t index : {a, d, e, a, e, b}) model.indices.push_back(index);
        }
    }
    model.vertexCount = 32 * rows;
    model.polygonCount = uint32_t(model.indices.size() / 3);
    model.materials = {"strip"};
    model.primitives[0].indexCount = uint32_t(model.indices.size());
    const float width = 31.0f * spacing, height = float(rows) * spacing;
    const float radius = 0.5f * std::sqrt(width * width + height * height) + 1.0f;
    model.bounds[0].sphere = {width / 2, -height / 2, 0, radius};
    model.bounds[0].min = {-1, -height - 1, -1};
    model.bounds[0].max = {width + 1, 1, 1};
    model.sphere = model.bounds[0].sphere;
    model.boxMin = model.bounds[0].min;
    model.boxMax = model.bounds[0].max;
    return model;
}

Model skinnedTail(uint32_t joints) {
    constexpr float kStep = 0.3f;
    Model model;
    model.joints.resize(joints);
    for (uint32_t j = 1; j < joints; ++j) {
        Joint& joint = model.joints[j];
        joint.no = uint8_t(j);
        joint.parent = uint8_t(j - 1);
        joint.length = kStep;
        joint.offset = {kStep, 0, 0};
        joint.local = translation(kStep, 0, 0);
        joint.inverse = translation(-kStep * float(j), 0, 0);
    }
    for (uint32_t bone = 0; bone < joints; ++bone) {
        for (int corner = 0; corner < 4; ++corner) {
            appendRigidVertex(model.vertices, kStep * float(bone + (corner & 1)), corner & 2 ? 0.1f : -0.1f, 0, 0, 0);
            const uint8_t weightJoints[4] = {uint8_t(bone), 0, 0, 0};
            const uint8_t weights[4] = {255, 0, 0, 0};
            model.vertices.insert(model.vertices.end(), weightJoints, weightJoints + 4);
            model.vertices.insert(model.vertices.end(), weights, weights + 4);
        }
        const uint16_t at = uint16_t(4 * bone);
        for (uint16_t index : {0, 1, 3, 0, 3, 2}) model.indices.push_back(uint16_t(at + index));
    }
    model.vertexCount = 4 * joints;
    model.polygonCount = 2 * joints;
    model.materials = {"tail"};
    Primitive p;
    p.format = formatHandle(kFormatSkin4);
    p.stride = kStrideSkin4;
    p.flags = 1 | 16;
    p.indexCount = 6 * joints;
    model.primitives.push_back(p);
    // Bounds wide enough for the tail swung anywhere about its root.
    const float reach = kStep * float(joints) * 3.0f;
    Bound bound;
    bound.sphere = {0, 0, 0, reach};
    bound.min = {-reach, -reach, -reach};
    bound.max = {reach, reach, reach};
    model.bounds.push_back(bound);
    model.sphere = {0, 0, 0, reach};
    model.boxMin = {-reach, -reach, -reach};
    model.boxMax = {reach, reach, reach};
    return model;
}

Model extraModel() {
    Model model = cube();
    model.extra.points = 2;
    model.extra.offsets = {0};
    model.extra.a.assign(24, 1);
    model.extra.b.assign(8 * 4, 2);
    return model;
}

std::vector<Named> validFiles() {
    std::vector<Named> files;
    files.push_back({"cube", writeModel(cube())});
    files.push_back({"arm", writeModel(arm())});
    files.push_back({"parts", writeModel(partsModel())});
    files.push_back({"batches", writeModel(batchModel())});
    files.push_back({"extra", writeModel(extraModel())});
    files.push_back({"floor", writeModel(floorSquare())});
    files.push_back({"box", writeModel(litBox())});
    files.push_back({"sphere", writeModel(litSphere())});
    Model empty = cube();
    empty.vertices.clear();
    empty.indices.clear();
    empty.primitives[0].indexCount = 0;
    files.push_back({"no vertex or index data", writeModel(empty)});
    Model lastWithoutBounds = cube();
    lastWithoutBounds.primitives.push_back(cubePrimitive());
    lastWithoutBounds.primitives.back().boundCount = 0;
    files.push_back({"last primitive without bounds", writeModel(lastWithoutBounds)});
    Model five = cube();
    five.materials = {"m0", "m1", "m2", "m3", "m4"};
    five.primitives[0].material = 4;
    files.push_back({"five materials", writeModel(five)});
    files.push_back({"name of 127 characters", writeModel(cube(std::string(127, 'n')))});
    return files;
}

std::vector<Named> brokenFiles() {
    std::vector<Named> files;
    auto add = [&](const char* name, const Model& model) { files.push_back({name, writeModel(model)}); };
    Model model = cube();
    model.version = 210;
    add("version 210", model);
    model.version = 212;
    add("version 212", model);
    model = cube();
    model.magic = 0x01444F4D;
    add("magic MOD 1", model);

    // Cut at the start of every section of the arm and of the extra model.
    for (const Model& whole : {arm(), extraModel()}) {
        Sections at;
        const std::vector<uint8_t> bytes = writeModel(whole, &at);
        std::vector<uint32_t> cuts = {100, kHeaderSize + 2, at.end - 1};
        for (uint32_t start : {at.joints, at.parts, at.materials, at.primitives, at.vertices, at.indices, at.extra}) {
            if (start != 0) cuts.push_back(start + 2);
        }
        for (uint32_t cut : cuts) {
            files.push_back({"cut at " + std::to_string(cut), std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut)});
        }
    }
    {
        Sections at;
        std::vector<uint8_t> bytes = writeModel(cube(), &at);
        patch32(bytes, kOffsetPrimitiveSection, at.materials + 64);  // inside the names
        files.push_back({"primitives behind the names", bytes});
        bytes = writeModel(cube(), &at);
        patch32(bytes, kOffsetIndexSection, at.end + 4);
        files.push_back({"indices past the end", bytes});
    }
    model = cube();
    model.joints.resize(256);
    for (size_t i = 0; i < 256; ++i) model.joints[i].no = uint8_t(i);
    model.map.assign(256, 255);
    add("joint count 256", model);
    model = cube();
    model.primitives.push_back(cubePrimitive());
    model.boundCount = 1;
    add("bounding counts past n", model);
    model = cube();
    model.primitives[0].material = 1;
    add("material index equal to the count", model);
    model = cube();
    model.primitives[0].parts = 512;
    add("parts number 512", model);
    model = cube();
    model.primitives[0].firstIndex = 1;
    add("index range one past the end", model);
    model = cube();
    model.primitives[0].baseVertex = 1;
    add("base vertex one past the vertices", model);
    model = cube();
    model.primitives[0].stride = 0;
    add("stride 0", model);
    model = arm();
    model.joints[2].parent = 3;
    add("parent index equal to the count", model);
    model = arm();
    model.joints[1].parent = 2;
    model.joints[2].parent = 1;
    add("parent loop of two joints", model);
    model = arm();
    model.joints[0].symmetry = 3;
    add("symmetric index equal to the count", model);
    model = arm();
    model.map.assign(256, 255);
    model.map[10] = 3;
    add("map entry equal to the count", model);
    add("name without a zero", cube(std::string(128, 'n')));
    model = extraModel();
    model.extra.width = 0;
    add("update width 0", model);
    model.extra.width = 4097;
    add("update width 4097", model);
    model = extraModel();
    model.extra.height = 4097;
    add("update height 4097", model);
    model = extraModel();
    model.extra.offsets = {4};
    add("extra offset one past stream B", model);
    model = extraModel();
    model.extra.points = 3;
    add("more points than stream A holds", model);
    return files;
}

// ---- The six-faced drum ----

namespace {

// The point at `radius` from the x axis at `degrees` about +x from -z.
std::array<float, 3> aroundX(float x, float radius, float degrees) {
    const float a = degrees * 3.14159265f / 180.0f;
    return {x, radius * std::sin(a), -radius * std::cos(a)};
}

Primitive drumPrimitive(uint32_t part, uint32_t firstIndex, uint32_t indexCount) {
    Primitive p;
    p.format = formatHandle(kFormatRigid);
    p.parts = part;
    p.material = part;
    p.firstIndex = firstIndex;
    p.indexCount = indexCount;
    return p;
}

}  // namespace

Model hexDrum(float halfWidth, float apothem, const std::string& faceMaterial) {
    Model model;
    const float corner = apothem / 0.8660254f;  // the corners' distance from the axis
    for (uint32_t k = 0; k < 6; ++k) {
        const auto first = uint16_t(model.vertices.size() / kStrideRigid);
        const float centre = 60.0f * float(k);
        const std::array<float, 3> normal = aroundX(0.0f, 1.0f, centre);
        for (const auto& [x, d] : {std::pair{-halfWidth, -30.0f}, std::pair{halfWidth, -30.0f}, std::pair{halfWidth, 30.0f},
                                   std::pair{-halfWidth, 30.0f}})
            appendLitVertex(model.vertices, aroundX(x, corner, centre + d), normal, 0, 0);
        // Anticlockwise seen from outside.
        for (uint16_t i : {0, 2, 1, 0, 3, 2}) model.indices.push_back(uint16_t(first + i));
        model.materials.push_back(faceMaterial + std::to_string(k));
        model.primitives.push_back(drumPrimitive(k, 6 * k, 6));
    }
    // The caps: a fan of four triangles at each end, anticlockwise seen from
    // outside as the faces.
    const auto capFirst = uint32_t(model.indices.size());
    for (float side : {-1.0f, 1.0f}) {
        const auto first = uint16_t(model.vertices.size() / kStrideRigid);
        for (uint32_t j = 0; j < 6; ++j)
            appendLitVertex(model.vertices, aroundX(side * halfWidth, corner, 60.0f * float(j) - 30.0f), {side, 0.0f, 0.0f}, 0, 0);
        for (uint16_t j = 1; j < 5; ++j) {
            const uint16_t b = side > 0 ? j : uint16_t(j + 1), c = side > 0 ? uint16_t(j + 1) : j;
            for (uint16_t i : {uint16_t(0), b, c}) model.indices.push_back(uint16_t(first + i));
        }
    }
    model.materials.push_back(faceMaterial + "cap");
    model.primitives.push_back(drumPrimitive(6, capFirst, uint32_t(model.indices.size()) - capFirst));
    const float radius = std::sqrt(halfWidth * halfWidth + corner * corner);
    Bound bound;
    bound.sphere = {0, 0, 0, radius};
    bound.min = {-halfWidth, -corner, -corner};
    bound.max = {halfWidth, corner, corner};
    bound.half = {halfWidth, corner, corner};
    model.bounds.assign(model.primitives.size(), bound);
    model.sphere = bound.sphere;
    model.boxMin = bound.min;
    model.boxMax = bound.max;
    model.vertexCount = uint32_t(model.vertices.size() / kStrideRigid);
    model.polygonCount = uint32_t(model.indices.size() / 3);
    return model;
}

// ---- Flat boxes ----

BoxFace boxFace(const std::array<float, 3>& low, const std::array<float, 3>& high, uint32_t axis, float sign) {
    const uint32_t a = (axis + 1) % 3, b = (axis + 2) % 3;
    // The square runs anticlockwise about +axis; the face on -axis takes it
    // the other way round.
    const float square[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    BoxFace face{};
    for (uint32_t i = 0; i < 4; ++i) {
        const auto& q = square[sign > 0 ? i : (4 - i) % 4];
        face[i][axis] = sign > 0 ? high[axis] : low[axis];
        face[i][a] = q[0] > 0 ? high[a] : low[a];
        face[i][b] = q[1] > 0 ? high[b] : low[b];
    }
    return face;
}

Model flatBoxes(const std::vector<FlatBox>& boxes, const std::string& material) {
    Model model;
    Bound all;
    all.min = {1e30f, 1e30f, 1e30f};
    all.max = {-1e30f, -1e30f, -1e30f};
    for (uint32_t k = 0; k < boxes.size(); ++k) {
        const FlatBox& box = boxes[k];
        const auto firstIndex = uint32_t(model.indices.size());
        for (uint32_t axis = 0; axis < 3; ++axis) {
            for (float sign : {1.0f, -1.0f}) {
                const auto first = uint16_t(model.vertices.size() / kStrideRigid);
                std::array<float, 3> normal{};
                normal[axis] = sign;
                for (const auto& corner : boxFace(box.low, box.high, axis, sign)) appendLitVertex(model.vertices, corner, normal, 0, 0);
                for (uint16_t i : {0, 1, 2, 0, 2, 3}) model.indices.push_back(uint16_t(first + i));
            }
        }
        for (uint32_t i = 0; i < 3; ++i) {
            all.min[i] = std::min(all.min[i], box.low[i]);
            all.max[i] = std::max(all.max[i], box.high[i]);
        }
        model.materials.push_back(material + std::to_string(k));
        model.primitives.push_back(drumPrimitive(k, firstIndex, uint32_t(model.indices.size()) - firstIndex));
    }
    float radius = 0.0f;
    for (uint32_t i = 0; i < 3; ++i) {
        all.half[i] = std::max(std::fabs(all.min[i]), std::fabs(all.max[i]));
        radius += all.half[i] * all.half[i];
    }
    all.sphere = {0, 0, 0, std::sqrt(radius)};
    all.min = {-all.half[0], -all.half[1], -all.half[2]};
    all.max = all.half;
    model.bounds.assign(model.primitives.size(), all);
    model.sphere = all.sphere;
    model.boxMin = all.min;
    model.boxMax = all.max;
    model.vertexCount = uint32_t(model.vertices.size() / kStrideRigid);
    model.polygonCount = uint32_t(model.indices.size() / 3);
    return model;
}

}  // namespace nModelFixture
