#pragma once
// rConvexHull ("hul"): the points of a convex hull and their adjacency,
// shared by every cGeomConvexHull that names it. Vertex i's neighbours are
// entries i x stride .. i x stride + count(i) - 1 of the neighbour table.
//
// The reader checks every count against the data left, every neighbour
// count against the stride and every neighbour index against the vertex
// count, and refuses non-finite vertices; a file that does not hold
// together is refused with the arrays as they were.
#include "app/resource/cResource.h"
#include "core/math/KxVector.h"
#include "geometry/shape/KxShapeValues.h"

class KxBinaryWriter;
class KxBoundedReader;

class rConvexHull : public cResource {
    KX_DECLARE_CLASS(rConvexHull)

public:
    static constexpr u32 MAGIC = 0x004C5548;  // "HUL" and a zero byte
    static constexpr u8 VERSION = 2;
    static constexpr u32 ATTR = 0x16;
    // The neighbour table's entries at most: a hull that large is no
    // collision shape, and the stride alone does not bound the table.
    static constexpr u64 MAX_TABLE_ENTRIES = u64{1} << 22;

    rConvexHull();
    ~rConvexHull() override;
    rConvexHull(const rConvexHull&) = delete;
    rConvexHull& operator=(const rConvexHull&) = delete;

    const char* getExtension() override { return "hul"; }
    bool load(KxStream& stream) override;
    bool save(KxStream& stream) override;
    bool postLoad() override { return true; }
    void unload() override { clear(); }

    // One "hul" file (as load reads it); false with the arrays untouched.
    bool read(KxBoundedReader& reader);
    bool write(KxBinaryWriter& writer) const;
    // Frees the arrays; counts, box and sphere become zero.
    void clear();

    u32 getMagic() const { return mMagic; }
    u32 getVersion() const { return mVersion; }
    u32 getVertexNum() const { return mVertexNum; }
    u32 getNeighborStride() const { return mNeighborStride; }
    const KxVector3* getVertices() const { return mpVertices; }
    const u32* getNeighborNums() const { return mpNeighborNum; }
    // Vertex i's row of the neighbour table.
    const u32* getNeighbors(u32 vertex) const { return mpNeighbors + u64{vertex} * mNeighborStride; }
    const KxAABB& getBoundingBox() const { return mBoundingBox; }
    const KxSphere& getBoundingSphere() const { return mBoundingSphere; }
    // The mean of the vertices, a point inside the hull (zero without any).
    const KxVector3& getCentroid() const { return mCentroid; }

private:
    struct Arrays;
    bool readArrays(KxBoundedReader& reader, Arrays& arrays) const;
    void adopt(Arrays& arrays);

    u32 mMagic = 0;
    u32 mVersion = 0;
    u32 mVertexNum = 0;
    KxVector3* mpVertices = nullptr;
    u32* mpNeighborNum = nullptr;
    u32 mNeighborStride = 0;
    u32* mpNeighbors = nullptr;
    KxAABB mBoundingBox{};
    KxSphere mBoundingSphere{};
    KxVector3 mCentroid{};
};
