// The scene's procedural meshes: two geodesic spheres, a hemisphere closed
// by a flat disc, a rounded cube (all in the vertex layout of slot 42, every
// element filled by its name), a full-screen quad and a buffer of vertex
// numbers.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include "render/objects/DrawGeometryBuffer.h"
#include "render/objects/DrawInputLayout.h"
#include "render/objects/DrawResource.h"
#include "render/scene/sScene.h"
#include "render/shader/ShaderObject.h"
#include "render/shader/sShader2.h"

namespace {

constexpr u32 kSlotLayout = 42;
constexpr s32 kLockWrite = 3;
constexpr f32 kShortest = 1.1920929e-7f;
constexpr u32 kVertexNumbers = sScene::INDEX_RAMP_LENGTH;
// Eight sides: their flat faces stay inside a circle 1 / cos 22.5 degrees
// wide, which the light volumes scale by.
constexpr u32 kConeSides = 8;

struct Vec {
    f32 x = 0.0f, y = 0.0f, z = 0.0f;
    Vec operator+(Vec o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec operator-(Vec o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec operator*(f32 s) const { return {x * s, y * s, z * s}; }
    bool operator<(const Vec& o) const { return std::tie(x, y, z) < std::tie(o.x, o.y, o.z); }
};

Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// Divided by its length, unless that is below 2^-23.
Vec normalise(Vec v) {
    const f32 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length < kShortest ? v : v * (1.0f / length);
}

Vec mean(Vec a, Vec b) { return (a + b) * 0.5f; }

using Triangles = std::vector<Vec>;

Triangles octahedron(bool closedByDisc) {
    const Vec e[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    const Vec pole{0, 0, 1};
    const Vec bottom = closedByDisc ? Vec{0, 0, 0} : Vec{0, 0, -1};
    Triangles out;
    for (u32 i = 0; i < 4; ++i) out.insert(out.end(), {e[i], e[(i + 1) % 4], pole});
    for (u32 i = 0; i < 4; ++i) {
        if (closedByDisc) {
            out.insert(out.end(), {e[(i + 1) % 4], e[i], bottom});
        } else {
            out.insert(out.end(), {bottom, e[(i + 1) % 4], e[i]});
        }
    }
    for (Vec& v : out) v = normalise(v);
    return out;
}

// Every triangle into four: the corners' triangles and the middle one.
Triangles splitInFour(const Triangles& in, bool onSphere) {
    Triangles out;
    out.reserve(in.size() * 4);
    for (size_t t = 0; t + 2 < in.size(); t += 3) {
        const Vec a = in[t], b = in[t + 1], c = in[t + 2];
        Vec ab = mean(a, b), bc = mean(b, c), ca = mean(c, a);
        if (onSphere) {
            ab = normalise(ab);
            bc = normalise(bc);
            ca = normalise(ca);
        }
        out.insert(out.end(), {a, ab, ca, ab, b, bc, ab, bc, ca, bc, c, ca});
    }
    return out;
}

// Every triangle into two across its first edge.
Triangles splitInTwo(const Triangles& in) {
    Triangles out;
    out.reserve(in.size() * 2);
    for (size_t t = 0; t + 2 < in.size(); t += 3) {
        const Vec a = in[t], b = in[t + 1], c = in[t + 2];
        const Vec ab = normalise(mean(a, b));
        out.insert(out.end(), {a, ab, c, ab, b, c});
    }
    return out;
}

// The first `count` characters (all when 0) equal without regard to case.
bool sameName(const char* name, const char* expected, size_t count = 0) {
    const size_t length = count != 0 ? count : std::strlen(expected) + 1;
    for (size_t i = 0; i < length; ++i) {
        if (std::tolower(u8(name[i])) != std::tolower(u8(expected[i]))) return false;
        if (name[i] == 0) return true;
    }
    return true;
}

enum class Element { COLOR, POSITION, NORMAL, TANGENT, TEXCOORD, OTHER };

Element elementOf(const char* name) {
    if (name == nullptr) return Element::OTHER;
    if (sameName(name, "Color")) return Element::COLOR;
    if (sameName(name, "Position")) return Element::POSITION;
    if (sameName(name, "Normal")) return Element::NORMAL;
    if (sameName(name, "Tangent")) return Element::TANGENT;
    if (sameName(name, "TexCoord") || sameName(name, "UV_", 3)) return Element::TEXCOORD;
    return Element::OTHER;
}

// One vertex's four values per element kind.
struct VertexValues {
    f32 mValues[6][4] = {};
};

std::vector<u8> packVertices(const nDraw::InputLayout& layout, const std::vector<VertexValues>& vertices) {
    std::vector<u8> bytes(size_t(layout.mStride) * vertices.size(), 0);
    for (size_t v = 0; v < vertices.size(); ++v) {
        u8* at = bytes.data() + v * layout.mStride;
        for (u32 e = 0; e < layout.mElementCount; ++e) {
            const nDraw::VertexElement& element = layout.mpElements[e];
            nDraw::InputLayout::packElement(at, element,
                                            vertices[v].mValues[u32(elementOf(element.mpName))]);
        }
    }
    return bytes;
}

void setValues(VertexValues& v, Element e, f32 a, f32 b, f32 c, f32 d) {
    f32* to = v.mValues[u32(e)];
    to[0] = a;
    to[1] = b;
    to[2] = c;
    to[3] = d;
}

f32 sphereU(Vec p) { return std::atan2(p.z, p.x) * 0.15915494f + 0.5f; }

nDraw::VertexBuffer* uploadVertices(const void* data, size_t bytes) {
    if (bytes == 0) return nullptr;
    nDraw::VertexBuffer* buffer = nDraw::allocate<nDraw::VertexBuffer>(u32(bytes), 0u, static_cast<const void*>(nullptr));
    if (buffer == nullptr) return nullptr;
    if (buffer->getHandle() == nullptr) {
        buffer->release();
        return nullptr;
    }
    if (void* to = buffer->lock(kLockWrite)) {
        std::memcpy(to, data, bytes);
        buffer->unlock();
    }
    return buffer;
}

}  // namespace

std::vector<u8> sScene::geosphereVertices(u32 passes, const nDraw::InputLayout& layout) {
    Triangles points = octahedron(false);
    for (u32 p = 0; p < passes; ++p) points = splitInFour(points, true);
    std::vector<VertexValues> vertices(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec p = points[i];
        VertexValues& v = vertices[i];
        const f32 shade = std::max(p.y, 0.0f) * 0.5f;
        setValues(v, Element::COLOR, shade, shade, shade, 1.0f);
        setValues(v, Element::POSITION, p.x, p.y, p.z, 0.0f);
        const Vec n = normalise(p);
        setValues(v, Element::NORMAL, n.x, n.y, n.z, 0.0f);
        const Vec t = normalise(cross({0, 1, 0}, p));
        setValues(v, Element::TANGENT, t.x, t.y, t.z, 1.0f);
        // A corner on the seam (u exactly 1) whose neighbour lies across it
        // takes u = 0, so the triangle does not wrap round the texture.
        const size_t corner = i % 3;
        const size_t base = i - corner;
        f32 u = sphereU(p);
        const f32 previous = sphereU(points[base + (corner + 2) % 3]);
        const f32 next = sphereU(points[base + (corner + 1) % 3]);
        if ((std::fabs(previous - u) > 0.5f || std::fabs(next - u) > 0.5f) && u == 1.0f) u = 0.0f;
        const f32 vCoord = 1.5f - std::atan2(p.y, std::sqrt(p.x * p.x + p.z * p.z)) * 0.31830987f;
        setValues(v, Element::TEXCOORD, 1.0f - u, vCoord, 0.0f, 0.0f);
        setValues(v, Element::OTHER, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    return packVertices(layout, vertices);
}

std::vector<u8> sScene::bisectedSphereVertices(u32 passes, const nDraw::InputLayout& layout) {
    Triangles points = octahedron(true);
    for (u32 p = 0; p < passes; ++p) points = splitInTwo(points);
    std::vector<VertexValues> vertices(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        setValues(vertices[i], Element::POSITION, points[i].x, points[i].y, points[i].z, 0.0f);
    }
    return packVertices(layout, vertices);
}

namespace {

// The cube's faces in pairs (normal to z, x, y), the + face first, with
// their axes a, b, c (c the normal): two outward triangles each.
Triangles cubeFaces() {
    Triangles out;
    for (u32 pair = 0; pair < 3; ++pair) {
        for (f32 side : {1.0f, -1.0f}) {
            auto corner = [pair, side](f32 a, f32 b) {
                const f32 values[3] = {a, b, side};  // a, b, c of the pair
                Vec v;
                f32* axes[3][3] = {{&v.x, &v.y, &v.z}, {&v.y, &v.z, &v.x}, {&v.z, &v.x, &v.y}};
                for (u32 k = 0; k < 3; ++k) *axes[pair][k] = values[k];
                return v;
            };
            const Vec p0 = corner(-1, -1), p1 = corner(1, -1), p2 = corner(1, 1), p3 = corner(-1, 1);
            if (side > 0.0f) {
                out.insert(out.end(), {p0, p1, p2, p0, p2, p3});
            } else {
                out.insert(out.end(), {p0, p2, p1, p0, p3, p2});
            }
        }
    }
    return out;
}

// The pair's axes of a position: a, b and c.
struct PairAxes {
    f32* a;
    f32* b;
    f32* c;
};
PairAxes axesOf(Vec& v, u32 pair) {
    if (pair == 0) return {&v.x, &v.y, &v.z};
    if (pair == 1) return {&v.y, &v.z, &v.x};
    return {&v.z, &v.x, &v.y};
}

Vec roundCorner(Vec v, u32 pair) {
    const PairAxes axes = axesOf(v, pair);
    const f32 c0 = *axes.c;
    const f32 first = std::sqrt(*axes.a * *axes.a + c0 * c0);
    if (first > 1.3f) {
        *axes.a *= 1.3f / first;
        *axes.c *= 1.3f / first;
    }
    const f32 second = std::sqrt(*axes.b * *axes.b + c0 * c0);
    if (second > 1.3f) {
        *axes.b *= 1.3f / second;
        *axes.c *= 1.3f / second;
    }
    return v;
}

}  // namespace

std::vector<u8> sScene::roundedCubeVertices(u32 passes, const nDraw::InputLayout& layout) {
    Triangles flat = cubeFaces();
    for (u32 p = 0; p < passes; ++p) flat = splitInFour(flat, false);
    const size_t n = flat.size();
    Triangles rounded(n);
    for (size_t j = 0; j < n; ++j) rounded[j] = roundCorner(flat[j], u32(j / (n / 3)));
    // Each triangle's normal goes to every vertex at one of its corners'
    // exact positions (a map in place of comparing all pairs).
    std::map<Vec, std::vector<u32>> at;
    for (size_t j = 0; j < n; ++j) at[rounded[j]].push_back(u32(j));
    std::vector<Vec> sums(n);
    for (size_t t = 0; t + 2 < n; t += 3) {
        const Vec a = rounded[t], b = rounded[t + 1], c = rounded[t + 2];
        const Vec normal = normalise(cross(b - a, c - a));
        const Vec corners[3] = {a, b, c};
        for (u32 k = 0; k < 3; ++k) {
            // A position two corners share counts once.
            bool seen = false;
            for (u32 m = 0; m < k; ++m) seen = seen || (!(corners[m] < corners[k]) && !(corners[k] < corners[m]));
            if (seen) continue;
            for (u32 j : at[corners[k]]) sums[j] = sums[j] + normal;
        }
    }
    const Vec faceAxes[3] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
    std::vector<VertexValues> vertices(n);
    for (size_t j = 0; j < n; ++j) {
        const u32 face = u32(j / (n / 6));
        const u32 pair = u32(j / (n / 3));
        VertexValues& v = vertices[j];
        setValues(v, Element::COLOR, 1.0f, 1.0f, 1.0f, 1.0f);
        const Vec p = rounded[j] * 0.70710677f;
        setValues(v, Element::POSITION, p.x, p.y, p.z, 0.0f);
        const Vec normal = normalise(sums[j]);
        setValues(v, Element::NORMAL, normal.x, normal.y, normal.z, 0.0f);
        const Vec tangent = normalise(cross(faceAxes[face / 2], normal));
        setValues(v, Element::TANGENT, tangent.x, tangent.y, tangent.z, 0.0f);
        Vec original = flat[j];
        const PairAxes axes = axesOf(original, pair);
        f32 u = (*axes.a + 1.0f) / 2.0f;
        if (face % 2 == 1) u = 1.0f - u;
        setValues(v, Element::TEXCOORD, u, 0.5f - *axes.b / 2.0f, 0.0f, 0.0f);
        setValues(v, Element::OTHER, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    return packVertices(layout, vertices);
}

std::vector<u8> sScene::coneVertices(u32 sides, const nDraw::InputLayout& layout) {
    const Vec apex{0, 0, 0};
    const Vec base{0, 0, -1};
    std::vector<VertexValues> vertices;
    auto add = [&vertices](Vec p, Vec n) {
        VertexValues v;
        setValues(v, Element::COLOR, 1.0f, 1.0f, 1.0f, 1.0f);
        setValues(v, Element::POSITION, p.x, p.y, p.z, 0.0f);
        setValues(v, Element::NORMAL, n.x, n.y, n.z, 0.0f);
        setValues(v, Element::OTHER, 1.0f, 1.0f, 1.0f, 1.0f);
        vertices.push_back(v);
    };
    for (u32 i = 0; i < sides; ++i) {
        const f32 a0 = 6.2831853f * f32(i) / f32(sides);
        const f32 a1 = 6.2831853f * f32(i + 1) / f32(sides);
        const Vec p0{std::cos(a0), std::sin(a0), -1};
        const Vec p1{std::cos(a1), std::sin(a1), -1};
        const Vec side = normalise(cross(p0 - apex, p1 - apex));
        add(apex, side);
        add(p0, side);
        add(p1, side);
        add(base, {0, 0, -1});
        add(p1, {0, 0, -1});
        add(p0, {0, 0, -1});
    }
    return packVertices(layout, vertices);
}

nDraw::VertexBuffer* sScene::buildGeosphere(u32 passes, const nDraw::InputLayout& layout) {
    const std::vector<u8> bytes = geosphereVertices(passes, layout);
    return uploadVertices(bytes.data(), bytes.size());
}

nDraw::VertexBuffer* sScene::buildBisectedSphere(u32 passes, const nDraw::InputLayout& layout) {
    const std::vector<u8> bytes = bisectedSphereVertices(passes, layout);
    return uploadVertices(bytes.data(), bytes.size());
}

nDraw::VertexBuffer* sScene::buildRoundedCube(u32 passes, const nDraw::InputLayout& layout) {
    const std::vector<u8> bytes = roundedCubeVertices(passes, layout);
    return uploadVertices(bytes.data(), bytes.size());
}

const nDraw::InputLayout* sScene::getMeshLayout() {
    const sShader2* shader = sShader2::getInstance();
    const nShader::Object* object = shader != nullptr ? shader->getObject(kSlotLayout) : nullptr;
    if (object == nullptr || object->getKind() != nShader::KIND_INPUT_LAYOUT) return nullptr;
    const auto* layout = static_cast<const nDraw::InputLayout*>(shader->getDefaultSlots()[kSlotLayout].mpValue);
    return layout != nullptr && layout->mStride != 0 ? layout : nullptr;
}

void sScene::createMeshes() {
    // Without an input layout in slot 42 the four layout meshes stay null.
    if (const nDraw::InputLayout* layout = getMeshLayout()) {
        mpMeshes[MESH_FINE_SPHERE] = buildGeosphere(3, *layout);
        mpMeshes[MESH_ROUNDED_CUBE] = buildRoundedCube(4, *layout);
    }
    struct QuadVertex {
        f32 mPosition[3];
        u32 mColor;
        f32 mUv[2];
    };
    static_assert(sizeof(QuadVertex) == 24);
    const QuadVertex quad[4] = {{{-1, 1, 0}, 0xFFFFFFFF, {0, 0}},
                                {{-1, -1, 0}, 0xFFFFFFFF, {0, 1}},
                                {{1, 1, 0}, 0xFFFFFFFF, {1, 0}},
                                {{1, -1, 0}, 0xFFFFFFFF, {1, 1}}};
    mpMeshes[MESH_QUAD] = uploadVertices(quad, sizeof(quad));
    std::vector<f32> numbers(kVertexNumbers);
    for (u32 i = 0; i < kVertexNumbers; ++i) numbers[i] = f32(i);
    mpMeshes[MESH_VERTEX_NUMBERS] = uploadVertices(numbers.data(), numbers.size() * sizeof(f32));
    if (const nDraw::InputLayout* layout = getMeshLayout()) {
        mpMeshes[MESH_COARSE_SPHERE] = buildGeosphere(2, *layout);
        mpMeshes[MESH_HEMISPHERE] = buildBisectedSphere(2, *layout);
        const std::vector<u8> cone = coneVertices(kConeSides, *layout);
        mpMeshes[MESH_CONE] = uploadVertices(cone.data(), cone.size());
    }
}

u32 sScene::meshStride(Mesh which) {
    if (which == MESH_QUAD) return 24;
    if (which == MESH_VERTEX_NUMBERS) return 4;
    const nDraw::InputLayout* layout = getMeshLayout();
    return which < MESH_NUM && layout != nullptr ? layout->mStride : 0;
}

void sScene::releaseMeshes() {
    for (nDraw::VertexBuffer*& mesh : mpMeshes) {
        if (mesh != nullptr) mesh->release();
        mesh = nullptr;
    }
}
