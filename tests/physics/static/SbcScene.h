#pragma once
// Static-body fixtures: "sbc" files of parts with boxes and identifiers and
// no search structures, written byte by byte from the file layout; a
// collision manager with bodies registered from such resources; and the walk
// of the broadphase that says where each body and part is filed.
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "physics/collision/rCollision.h"
#include "physics/collision/sCollision.h"
#include "geometry/shape/KxGeomAABB.h"
#include "physics/static/sCollisionSbcArrayBP.h"
#include "physics/static/uScrollCollisionGeometry.h"

struct SbcObjectDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using SbcOwned = std::unique_ptr<T, SbcObjectDeleter>;

// A manager built as the main system builds it, with the given parameters.
inline SbcOwned<sCollision> makeSbcCollision(const sCollision::cSystemInitializeParam* param) {
    return SbcOwned<sCollision>(new (16u) sCollision(param));
}

struct SbcPartDesc {
    KxAABB box;
    s32 id;
};

inline const KxAABB& sbcUnitBox() {
    static const KxAABB box{{0, 0, 0, 0}, {1, 1, 1, 0}};
    return box;
}

// An "sbc" file of the parts (structure kind 3: none) over one triangle,
// three vertices, one attribute and one leaf that every part starts at.
inline std::vector<u8> sbcPartsFile(const std::vector<SbcPartDesc>& parts, const KxAABB& mesh) {
    std::vector<u8> out;
    auto put = [&out](const void* data, size_t size) {
        const u8* bytes = static_cast<const u8*>(data);
        out.insert(out.end(), bytes, bytes + size);
    };
    auto u32Of = [&put](u32 value) { put(&value, 4); };
    auto u16Of = [&put](u16 value) { put(&value, 2); };
    auto f32Of = [&put](f32 value) { put(&value, 4); };
    auto boxOf = [&](const KxAABB& box) {
        for (f32 v : {box.minpos.x, box.minpos.y, box.minpos.z, 0.0f, box.maxpos.x, box.maxpos.y, box.maxpos.z, 0.0f})
            f32Of(v);
    };
    put("SBC", 3);
    out.push_back(0);
    u32Of(2015021600);
    u32Of(3);  // top kind
    u32Of(3);  // part kind
    u16Of(u16(parts.size()));
    u16Of(1);  // attributes
    for (u32 count : {1u, 1u, 3u, 0u, 0u, 0u, 0u}) u32Of(count);  // leaves, triangles, vertices, four kept words
    boxOf(mesh);
    u32Of(0);  // extra bytes
    for (const SbcPartDesc& part : parts) {
        const size_t start = out.size();
        boxOf(part.box);
        out.resize(start + 96, 0);  // references, first leaf, element count, first triangle and vertex: 0
        std::memcpy(out.data() + start + 80, &part.id, 4);
    }
    for (f32 v : {0.0f, 1.0f, 0.0f}) f32Of(v);  // the triangle: normal, vertices 0-2, attribute 0
    for (u16 v : {0, 1, 2, 0}) u16Of(v);
    for (u32 v : {0u, 0u, 0x7Eu}) u32Of(v);
    for (f32 v : {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}) f32Of(v);
    u32Of(1);  // attribute word
    out.resize(out.size() + 28, 0);
    for (u16 v : {0, 0xFFFF}) u16Of(v);  // the leaf: one triangle, corners 0, attribute 0
    out.resize(out.size() + 6, 0);
    return out;
}

// A loaded resource of the parts; null when the reader refuses the file.
inline SbcOwned<rCollision> makeSbcResource(const std::vector<SbcPartDesc>& parts, const KxAABB& mesh = sbcUnitBox()) {
    SbcOwned<rCollision> resource(kxNew<rCollision>());
    std::vector<u8> bytes = sbcPartsFile(parts, mesh);
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    if (!resource->load(stream)) return nullptr;
    return resource;
}

// `count` unit-box parts with identifiers 0.
inline SbcOwned<rCollision> makeSbcResource(u32 count) {
    return makeSbcResource(std::vector<SbcPartDesc>(count, SbcPartDesc{sbcUnitBox(), 0}));
}

struct SbcScene {
    explicit SbcScene(u32 bodies, u32 parts = 2) : collision(sCollision::create()) {
        for (u32 i = 0; i < bodies; ++i) {
            resources.push_back(makeSbcResource(parts));
            handles.push_back(s32(collision->registSbc(resources.back().get(), -1, i % 3, true, false)));
        }
    }
    ~SbcScene() { collision.reset(); }

    sCollision::Sbc& body(u32 i) const { return *collision->getSbcArray().getBody(handles[i]); }

    SbcOwned<sCollision> collision;
    std::vector<SbcOwned<rCollision>> resources;
    std::vector<s32> handles;
};

// Every payload of the broadphase with the sets (one entry per leaf) it was
// found in, by walking all 160 trees.
inline std::map<const void*, std::vector<s32>> locateSbcLeaves(const sCollision::cSbcArrayBP& array) {
    std::map<const void*, std::vector<s32>> found;
    struct Walk {
        static void visit(const cDynamicBVHCollision::Node* node, s32 set, std::map<const void*, std::vector<s32>>& out) {
            if (node == nullptr) return;
            if (node->isLeaf()) {
                out[node->getPayload()].push_back(set);
                return;
            }
            visit(node->mpChild[0], set, out);
            visit(node->mpChild[1], set, out);
        }
    };
    for (u32 set = 0; set < sCollision::cSbcArrayBP::TREE_SETS; ++set) {
        for (u32 group = 0; group < sCollision::cSbcArrayBP::GROUPS; ++group)
            Walk::visit(array.getTree(set, group).getRoot(), s32(set), found);
    }
    return found;
}

// A scroll-collision unit's one element made the unit box (0, 0, 0)-(1, 1, 1).
inline void unitBoxElement(uScrollCollisionGeometry& unit) {
    KxGeomAABB box;
    box.mAABB = sbcUnitBox();
    unit.refElement(0)->setFromGeometry(box);
    unit.updateAABB();
}

// A resource loaded from a generated mesh; null when it does not load.
inline SbcOwned<rCollision> makeSbcMeshResource(const std::vector<u8>& bytes) {
    SbcOwned<rCollision> resource(kxNew<rCollision>());
    KxMemoryStream stream;
    stream.attach(const_cast<u8*>(bytes.data()), u32(bytes.size()), KxMemoryStream::READABLE);
    if (!resource->load(stream)) return nullptr;
    return resource;
}
