#pragma once
// Loose ground triangles as the collision world holds them: each call files
// one static body over an "sbc" mesh of the triangles from the fixture
// writer, so segment queries meet them through the real walk.
#include <vector>

#include "model_fixture/CollisionWriter.h"
#include "physics/static/SbcScene.h"

// An "sbc" mesh of one part over the triangles (normals by the winding
// (p1 - p0) x (p2 - p0)), each carrying the attribute word; empty when it
// did not load.
inline SbcOwned<rCollision> makeTriangleMeshResource(const std::vector<KxTriangle>& triangles, u32 attribute) {
    nModelFixture::SbcMesh mesh;
    mesh.attributes = {attribute};
    mesh.parts.resize(1);
    for (const KxTriangle& t : triangles) {
        nModelFixture::SbcTriangleIn in;
        in.corners = {t.p0.x, t.p0.y, t.p0.z, t.p1.x, t.p1.y, t.p1.z, t.p2.x, t.p2.y, t.p2.z};
        mesh.parts[0].triangles.push_back(in);
    }
    return makeSbcMeshResource(nModelFixture::sbcFile(mesh));
}

class GroundMeshWorld {
public:
    GroundMeshWorld() : mCollision(sCollision::create()) {}
    ~GroundMeshWorld() { mCollision.reset(); }
    GroundMeshWorld(const GroundMeshWorld&) = delete;
    GroundMeshWorld& operator=(const GroundMeshWorld&) = delete;

    // A body of the triangles (normals by the winding (p1 - p0) x (p2 - p0)),
    // each carrying the attribute word; its handle, or -1 when it did not load.
    s32 addBody(const std::vector<KxTriangle>& triangles, u32 attribute = 1) {
        SbcOwned<rCollision> resource = makeTriangleMeshResource(triangles, attribute);
        if (!resource) return -1;
        const s32 handle = s32(mCollision->registSbc(resource.get(), -1, 0, true, false));
        mResources.push_back(std::move(resource));
        mHandles.push_back(handle);
        return handle;
    }
    // Every body filed so far taken out again.
    void clear() {
        for (s32 handle : mHandles) mCollision->unregistSbc(handle);
        mHandles.clear();
    }
    sCollision& collision() { return *mCollision; }

private:
    std::vector<SbcOwned<rCollision>> mResources;
    SbcOwned<sCollision> mCollision;
    std::vector<s32> mHandles;
};
