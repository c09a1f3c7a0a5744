#pragma once
// A static stage for the query tests: a collision manager with static bodies
// over "sbc" meshes from the fixture writer, optionally a height field and
// geometry units, and shapes.
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomOBB.h"
#include "geometry/shape/KxGeomSphere.h"
#include "model_fixture/CollisionBlockWriter.h"
#include "physics/collision/GroundMeshSupport.h"
#include "physics/collision/rCollisionHeightField.h"
#include "physics/collision/sCollisionSbcSkinMesh.h"
#include "physics/static/SbcScene.h"
#include "physics/static/uScrollCollisionGeometry.h"

namespace nQueryStage {

inline KxVector3 vec(f32 x, f32 y, f32 z) { return {x, y, z, 0.0f}; }

// The two triangles of the wall x = 10 (|y|, |z| up to 20), normal (-1, 0, 0).
inline std::vector<KxTriangle> wallTriangles() {
    const KxVector3 a = vec(10, -20, -20), b = vec(10, 20, -20), c = vec(10, 20, 20), d = vec(10, -20, 20);
    return {KxTriangle{a, c, b}, KxTriangle{a, d, c}};
}

inline rCollisionHeightField* loadHeightField(const nModelFixture::HeightFieldFile& file) {
    const std::vector<uint8_t> bytes = nModelFixture::heightFieldFile(file);
    rCollisionHeightField* field = kxNew<rCollisionHeightField>();
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(bytes.data()), u32(bytes.size()), KxMemoryStream::READABLE);
    if (!field->load(stream)) {
        kxDelete(field);
        return nullptr;
    }
    return field;
}

// A height field of columns x rows unit-patch cells of size `cell` with its
// lattice corner at (x0, z0) and the given heights, attribute word `attribute`;
// every patch carries the planar and flat bytes given.
inline rCollisionHeightField* makeHeightField(u16 columns, u16 rows, f32 cell, f32 x0, f32 z0,
                                              const std::vector<f32>& heights, u32 attribute, u8 planar = 0,
                                              u8 flat = 0) {
    nModelFixture::HeightFieldFile file;
    file.grid.bound = {x0, -100, z0, x0 + cell * columns, 100, z0 + cell * rows};
    file.grid.columns = columns;
    file.grid.rows = rows;
    file.grid.packed = false;
    file.grid.cells.resize(size_t(columns) * rows);
    file.attributes.resize(1);
    for (int i = 0; i < 4; ++i) file.attributes[0][i] = u8(attribute >> (8 * i));
    for (int16_t r = 0; r < int16_t(rows); ++r) {
        for (int16_t c = 0; c < int16_t(columns); ++c) {
            nModelFixture::HeightFieldPatch patch;
            patch.x0 = c, patch.z0 = r, patch.x1 = int16_t(c + 1), patch.z1 = int16_t(r + 1);
            patch.diagonal = u8((c + r) & 1);
            patch.planar = planar;
            patch.flat = flat;
            file.grid.cells[size_t(c) + size_t(r) * columns] = {uint32_t(file.patches.size())};
            file.patches.push_back(patch);
        }
    }
    file.heights = heights;
    // A first load lays the triangles out; their normals go into the patches.
    rCollisionHeightField* field = loadHeightField(file);
    for (u32 p = 0; field != nullptr && p < field->getPatchNum(); ++p) {
        for (u32 t = 0; t < 2; ++t) {
            KxVector3 v[3];
            field->getTriangle(v, p, t);
            const KxVector3 n = (v[1] - v[0]).cross(v[2] - v[0]).normalized();
            float* stored = t == 0 ? file.patches[p].normal0 : file.patches[p].normal1;
            stored[0] = n.x, stored[1] = n.y, stored[2] = n.z;
        }
    }
    kxDelete(field);
    return loadHeightField(file);
}

// Every triangle of the field in the order of its patches.
inline std::vector<KxTriangle> heightFieldTriangles(const rCollisionHeightField& field) {
    std::vector<KxTriangle> out;
    for (u32 p = 0; p < field.getPatchNum(); ++p) {
        for (u32 t = 0; t < 2; ++t) {
            KxVector3 v[3];
            if (field.getTriangle(v, p, t) != nullptr) out.push_back({v[0], v[1], v[2]});
        }
    }
    return out;
}

// A manager owning its height fields and geometry units; they go after it.
struct Stage {
    Stage() : collision(sCollision::create()) {}
    ~Stage() {
        collision->clearAll();
        for (auto& unit : units) unit->unregistCollision();
        collision->preUpdate();
        collision.reset();
    }
    // One static body over the triangles (normals by the winding
    // (p1 - p0) x (p2 - p0)), each carrying the attribute word; with a
    // matrix the triangles lie in the body's frame and the body stands moved
    // by it. The body's handle, or -1 when the mesh did not load.
    s32 addTriangles(const std::vector<KxTriangle>& triangles, u32 attribute, const KxMatrix44* body = nullptr) {
        SbcOwned<rCollision> resource = makeTriangleMeshResource(triangles, attribute);
        if (!resource) return -1;
        const s32 handle = s32(collision->registSbc(resource.get(), -1, 0, true, false));
        meshes.push_back(std::move(resource));
        if (body != nullptr && !collision->moveSbc(handle, body, true)) return -1;
        return handle;
    }
    // A hit on the body's triangle (in the order given), resolved as the
    // walk resolves it: a moved body's frame is the hit's world matrix.
    sCollision::SbcInfo hitOn(s32 handle, u32 triangle) const {
        sCollision::SbcInfoBase base;
        base.mSbcHandle = base.mBodyHandle = u32(handle);
        base.mPartsIndex = 0;
        base.mTriangleIndex = triangle;
        sCollision::SbcInfo out;
        base.expand(out);
        out.mpWorldMatrix = out.mFlgMatrix != 0 ? out.mpMatrix : nullptr;
        return out;
    }
    void addHeightField(rCollisionHeightField* field) {
        fields.emplace_back(field);
        collision->getHeightFieldTable().add(field);
    }
    uScrollCollisionGeometry& addUnit(const std::vector<KxTriangle>& triangles, u32 attribute) {
        units.emplace_back(kxNew<uScrollCollisionGeometry>());
        uScrollCollisionGeometry& unit = *units.back();
        unit.setBeFlag(cUnit::BE_ALIVE);
        for (const KxTriangle& t : triangles) unit.addPrimitive(t, attribute);
        unit.registCollision();
        collision->update();
        return unit;
    }

    std::vector<SbcOwned<rCollisionHeightField>> fields;
    std::vector<SbcOwned<uScrollCollisionGeometry>> units;
    std::vector<SbcOwned<rCollision>> meshes;
    SbcOwned<sCollision> collision;
};

}  // namespace nQueryStage
