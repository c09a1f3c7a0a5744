// Loads fuzzer bytes as an "sbc" collision mesh; a mesh that loads runs a
// segment, a box and a vertical-ray query over every part, on a thread slot
// with a stack and on one without, each leaf index checked against the
// part's leaves. A mesh refused is empty.
#include <cstdlib>

#include "core/io/KxMemoryStream.h"
#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomLineSegment.h"
#include "geometry/shape/KxGeomLinear.h"
#include "physics/collision/rCollision.h"

namespace {

struct FuzzMeshWalk {
    const rCollision* mpMesh;
    u32 mPart;
    u32 mCalls;
};

s32 fuzzMeshLeaf(void* context, void*, u32 leaf, const cGridCollision::QueryStamp*) {
    FuzzMeshWalk* walk = static_cast<FuzzMeshWalk*>(context);
    if (walk->mpMesh->getPartLeaf(walk->mPart, leaf) == nullptr) abort();
    ++walk->mCalls;
    return 1;
}

s32 fuzzMeshPart(void* context, void*, u32 part, const cGridCollision::QueryStamp*) {
    FuzzMeshWalk* walk = static_cast<FuzzMeshWalk*>(context);
    if (walk->mpMesh->getPart(part) == nullptr) abort();
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    rCollision* mesh = rCollision::create();
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data), static_cast<u32>(size), KxMemoryStream::READABLE);
    if (!mesh->load(stream)) {
        if (mesh->isLoaded() || mesh->getPartNum() != 0) abort();
        kxDelete(mesh);
        return 0;
    }
    const KxAABB& box = mesh->getAABB();
    KxGeomLineSegment* segment = kxNew<KxGeomLineSegment>();
    segment->mLineSegment = {box.minpos, box.maxpos};
    KxGeomAABB* query = kxNew<KxGeomAABB>();
    query->mAABB = box;
    KxGeomRayY* ray = kxNew<KxGeomRayY>();
    ray->mRayY = {{(box.minpos.x + box.maxpos.x) * 0.5f, box.maxpos.y + 1.0f, (box.minpos.z + box.maxpos.z) * 0.5f}, -1.0f};
    const KxGeometry* shapes[] = {segment, query, ray};
    for (const KxGeometry* shape : shapes) {
        for (u32 slot : {0u, 41u}) {
            FuzzMeshWalk walk{mesh, 0, 0};
            mesh->traverse(shape, &walk, &fuzzMeshPart, nullptr, slot);
            for (u32 p = 0; p < mesh->getPartNum(); ++p) {
                walk.mPart = p;
                mesh->traversePart(p, shape, &walk, &fuzzMeshLeaf, nullptr, slot);
                mesh->traversePartAny(p, shape, &walk, &fuzzMeshLeaf, nullptr, slot);
            }
        }
    }
    kxDelete(segment);
    kxDelete(query);
    kxDelete(ray);
    kxDelete(mesh);
    return 0;
}
