#pragma once
// A collision manager with static bodies registered from resources of a
// given part count, every body and part with a unit box; and the walk of
// the static-body broadphase that says where each body and part is filed.
#include <map>
#include <memory>
#include <vector>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/io/KxMemoryStream.h"
#include "model_fixture/CollisionWriter.h"
#include "physics/collision/rCollision.h"
#include "physics/collision/sCollision.h"
#include "physics/static/sCollisionSbcArrayBP.h"

struct SbcObjectDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using SbcOwned = std::unique_ptr<T, SbcObjectDeleter>;

// A manager built as the main system builds it, with the given parameters.
inline SbcOwned<sCollision> makeSbcCollision(const sCollision::cSystemInitializeParam* param) {
    return SbcOwned<sCollision>(new (16u) sCollision(param));
}

// Loads a collision mesh of one part per identifier into `resource`.
inline bool loadSbcParts(rCollision& resource, const std::vector<int32_t>& ids) {
    std::vector<uint8_t> bytes = nModelFixture::sbcFile(nModelFixture::sbcPartsWithIds(ids));
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    return resource.load(stream);
}

struct SbcScene {
    explicit SbcScene(u32 bodies, u32 parts = 2) : collision(sCollision::create()) {
        for (u32 i = 0; i < bodies; ++i) {
            resources.emplace_back(kxNew<rCollision>());
            loadSbcParts(*resources.back(), std::vector<int32_t>(parts, 0));
            const s32 handle = s32(collision->registSbc(resources.back().get(), -1, i % 3, true, 0));
            sCollision::Sbc& body = *collision->getSbc(u32(handle));
            body.mBox = {{0, 0, 0, 0}, {1, 1, 1, 0}};
            for (sCollision::Sbc::Parts& part : body.mParts) part.mBox = body.mBox;
            handles.push_back(handle);
        }
    }
    ~SbcScene() { collision.reset(); }

    sCollision::Sbc& body(u32 i) const { return *collision->getSbc(u32(handles[i])); }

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
