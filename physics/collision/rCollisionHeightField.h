#pragma once
// rCollisionHeightField ("sbch"): the collision surface of a terrain-like
// height field. A lattice of height samples; patches, rectangles of that
// lattice split along one diagonal into two triangles with normals,
// attribute records and enable flags; and a grid whose cells are the
// lattice's squares and whose elements are patch numbers.
//
// A traversal hands every patch under a query geometry to the caller once,
// however many of its cells the query touches: each patch keeps a visit
// mark per thread slot and nesting depth, compared with the grid's stamp.
// Loading checks every count and reference of the file; a file that does
// not hold together leaves the resource empty.
#include "app/resource/cResource.h"
#include "geometry/shape/KxShapeValues.h"
#include "physics/collision/cGridCollision.h"

class KxBoundedReader;
class KxBinaryWriter;
class KxGeometry;

class rCollisionHeightField : public cResource {
    KX_DECLARE_CLASS(rCollisionHeightField)

public:
    static constexpr u32 MAGIC = 0x48434253;  // "SBCH"
    static constexpr u32 VERSION = 0x77cf9564;
    static constexpr u32 HEADER_SIZE = 20;
    static constexpr u32 PATCH_SIZE = 69;
    static constexpr u32 ATTR_SIZE = 32;
    static constexpr u32 MARKS = cGridCollision::THREAD_SLOTS * cGridCollision::DEPTHS;

    struct Patch {
        f32 mNormal0[3] = {0.0f, 0.0f, 0.0f};
        u16 mAttrNo[2] = {0, 0};
        f32 mNormal1[3] = {0.0f, 0.0f, 0.0f};
        u8 mEnableTriangle[2] = {1, 1};
        u8 mPlanar = 0;
        u8 mFlat = 0;
        f32 mBoundMin[3] = {0.0f, 0.0f, 0.0f};
        s32 mBoundNo = -1;
        f32 mBoundMax[3] = {0.0f, 0.0f, 0.0f};
        u32 mStamp[MARKS] = {};
        s16 mX0 = 0;
        s16 mZ0 = 0;
        s16 mX1 = 0;
        s16 mZ1 = 0;
        u8 mDiagonal = 0;
    };

    // (context, column, row, patch number, value, stamp); the answers are OR-ed.
    using PatchCallback = s32 (*)(void* context, u32 column, u32 row, u32 patch, u32 value,
                                  const cGridCollision::QueryStamp* stamp);

    static rCollisionHeightField* create();

    rCollisionHeightField();
    ~rCollisionHeightField() override;

    const char* getExtension() override { return "sbch"; }
    bool load(KxStream& stream) override;
    bool save(KxStream& stream) override;
    void unload() override { release(); }
    // Deletes the grid and frees patches, attribute records and heights.
    void release();
    // The stored form from a bounded reader (as load reads it).
    bool read(KxBoundedReader& reader);
    bool write(KxBinaryWriter& writer) const;

    // Null past the patches.
    const Patch* getPatch(u32 patch) const { return patch < mPatchNum ? &mpPatch[patch] : nullptr; }
    // The three vertices (fourth floats 0) of triangle 0 or 1 of a patch, in
    // `out`; null (nothing written) for a patch or triangle that is not there.
    KxVector3* getTriangle(KxVector3 out[3], u32 patch, u32 triangle) const;
    // Both triangles and the corners (x0, z0), (x0, z1), (x1, z0), (x1, z1);
    // false (nothing written) past the patches.
    bool getTriangles(KxVector3 triangle0[3], KxVector3 triangle1[3], KxVector3 corners[4], u32 patch) const;
    // The patch listed first in cell (column, row); 0 for a cell outside the
    // grid or one that lists none.
    u32 getCellIndex(u32 column, u32 row) const;
    // The 32-byte attribute record of triangle n of the cell's patch; null
    // for a cell outside the grid, an empty cell or a triangle other than 0, 1.
    const u8* getCellAttribute(u32 column, u32 row, u32 triangle) const;
    // The normal (three floats) of triangle n of the cell's patch, or null as above.
    const f32* getCellEntry(u32 column, u32 row, u32 triangle) const;
    // Whether the cell's patch does not carry the stamp in the stamp's slot
    // and depth; false for a cell without a patch.
    bool isCellUnmarked(u32 column, u32 row, const cGridCollision::QueryStamp& stamp) const;

    // Hands each patch under the query to the callback once, with the first
    // of its cells reached. slot -1: the calling thread's slot.
    u32 traverse(const KxGeometry* query, void* context, PatchCallback callback, u32 value, s32 slot);
    // The grid's cell callback of traverse: skips a patch already marked.
    static s32 markPatch(void* context, u32 column, u32 row, u32 element, void* user,
                         const cGridCollision::QueryStamp* stamp);

    u32 getMagic() const { return mMagic; }
    u32 getVersion() const { return mVersion; }
    cGridCollision* getGrid() const { return mpGrid; }
    u32 getPatchNum() const { return mPatchNum; }
    u32 getAttrNum() const { return mAttrNum; }
    u32 getHeightNum() const { return mHeightNum; }
    const f32* getHeights() const { return mpHeight; }
    // The lattice vertex (i, j); the caller keeps i and j inside the lattice.
    KxVector3 getLatticeVertex(u32 i, u32 j) const;

private:
    bool readPatch(KxBoundedReader& reader, Patch& patch) const;
    void writePatch(KxBinaryWriter& writer, const Patch& patch) const;
    bool patchFits(const Patch& patch) const;
    bool gridElementsFit() const;
    const Patch* cellPatch(u32 column, u32 row) const;

    u32 mMagic = 0;
    u32 mVersion = 0;
    cGridCollision* mpGrid = nullptr;
    Patch* mpPatch = nullptr;
    u32 mPatchNum = 0;
    u8* mpAttr = nullptr;
    u32 mAttrNum = 0;
    f32* mpHeight = nullptr;
    u32 mHeightNum = 0;
};
