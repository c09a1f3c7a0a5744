#pragma once
// The mesh of a cloth particle: its M strands x N points (world positions
// in the draw's scratch) become lit, textured polygon quads, one primitive
// entry per grid cell with its own depth key. Also the UV-scroll blend the
// model kind's texture layers share.
#include "core/math/KxVector.h"
#include "fx/particle/generators/PolygonRecords.h"

class cPrim;
struct cParticlePatternFrameRecord;

// The polygon record of a cloth particle: M, N and the offset of its strand
// state in the kind data lie where the adhesion kind keeps its count and state.
struct alignas(16) cClothRecord : cPolygonRecord {
    u8 clothStrands() const { return bytesAt()[0]; }
    u8 clothPoints() const { return bytesAt()[1]; }
    u16 clothStateOffset() const {
        u16 v;
        std::memcpy(&v, bytesAt() + 2, sizeof(v));
        return v;
    }
    void setCloth(u8 strands, u8 points, u16 stateOffset) {
        u8* b = reinterpret_cast<u8*>(&mAdhesionCount);
        b[0] = strands;
        b[1] = points;
        std::memcpy(b + 2, &stateOffset, sizeof(stateOffset));
    }

private:
    const u8* bytesAt() const { return reinterpret_cast<const u8*>(&mAdhesionCount); }
};
static_assert(sizeof(cClothRecord) == sizeof(cPolygonRecord));

// Per-draw values of the cloth builders.
struct cClothDrawParams {
    u32 mColor = 0;     // RGBA8, alpha already scaled
    s32 mDepthKey = 0;  // 32767: a key per cell
    s32 mKindValue = 0;
    f32 mBlend = 0.0f;
    s32 mBlendFixed = 0;  // 0..256
    bool mLit = false;
};

// Scratch bytes of an M x N cloth: points, vertex normals, two face normals a cell.
inline u64 particleClothScratchBytes(u32 m, u32 n) {
    return m < 2 || n < 2 ? 0 : 16ull * (2ull * m * n + 2ull * (m - 1) * (n - 1));
}

// Face normals of every cell (i outer): (B - A) x (C - A) and (C - B) x (B - D),
// then one unit normal per point from the triangles that share it.
void particleClothNormals(const KxVector3* points, KxVector3* vertexNormals, KxVector3* faceNormals, u32 m, u32 n);

// The quads of one particle whose points the scratch holds; `frame` null
// gives the unit square. A cell without vertex room or with a negative key
// is skipped.
void particleClothBuildMesh(const cClothRecord& p, cPrim& prim, u8* scratch, const cParticlePatternFrameRecord* frame,
                            const cClothDrawParams& params);

// The (u, v) of a scroll record blended from the other slot to `slot` by
// `blend`, plus `base`, each component wrapped into -1 .. 1.
void particleUvScrollOffset(const f32* record, f32 (&out)[2], u32 slot, f32 blend, const f32 (&base)[2]);
