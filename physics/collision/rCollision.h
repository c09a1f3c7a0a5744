#pragma once
// rCollision ("sbc"): a static collision mesh cut into parts. Each part has
// its own search structure (a "BVHC" tree or a "grco" grid over its leaves)
// and a top structure of the same kinds is built over the parts. The whole
// file lives in one block: part, triangle, vertex, attribute and leaf
// records, and the tree and grid objects constructed in place with their
// node arrays and packed tables.
//
// The reader checks every count, offset and index of the file against the
// arrays it names; a file that does not hold together leaves the resource
// empty. Queries only read the data (grid elements keep per-slot stamps), so
// any number of threads may query a loaded resource at once.
#include "app/resource/cResource.h"
#include "core/math/KxVector.h"
#include "physics/collision/cBVHCollision.h"
#include "physics/collision/cGridCollision.h"

class KxBoundedReader;
class KxGeometry;

class rCollision : public cResource {
    KX_DECLARE_CLASS(rCollision)

public:
    static constexpr u32 MAGIC = 0x434253;  // "SBC", byte 3 free
    static constexpr u32 MAGIC_MASK = 0xFFFFFF;
    static constexpr u32 VERSION_DAY = 20150216;  // version / 100
    static constexpr u32 HEADER_SIZE = 80;
    static constexpr u32 ATTR = 22;
    // Structure kinds of the top and of every part.
    static constexpr u32 KIND_TREE = 0;
    static constexpr u32 KIND_TREE_ALT = 1;
    static constexpr u32 KIND_GRID = 2;
    static constexpr u16 NO_TRIANGLE = 0xFFFF;

    // 96 bytes as stored; the three references are set at load.
    struct cPart {
        f32 mMin[3];
        u32 mUnused0;
        f32 mMax[3];
        u32 mUnused1;
        cBVHCollision* mpTree;
        cGridCollision* mpGrid;
        cGridCollision::cElement* mpElement;
        u32 mFirstLeaf;
        u16 mElementNum;
        u16 mUnused2;
        u32 mFirstTriangle;
        u32 mUnused3;
        u32 mFirstVertex;
        u32 mUnused4;
        s32 mId;
        u8 mUnused5[12];

        s32 getId() const { return mId; }
        KxAABB getAABB() const {
            return {{mMin[0], mMin[1], mMin[2], 0.0f}, {mMax[0], mMax[1], mMax[2], 0.0f}};
        }
    };
    static_assert(sizeof(cPart) == 96);

    // Triangle indices count from the part's first triangle; k4-k6 pick the
    // quad corners of a two-triangle leaf (0-5), k7 the second triangle's
    // vertex off the shared edge (0-2).
    struct cLeaf {
        u16 mTriangle[2];
        u8 mCorner[4];
        u16 mAttribute;
    };
    static_assert(sizeof(cLeaf) == 10);

    struct cTriangle {
        f32 mNormal[3];
        u16 mVertex[3];  // from the part's first vertex
        u16 mAttribute;
        u32 mUnused;
        u8 mEdge[3];
        u8 mUnused1;
        u32 mFlags;
    };
    static_assert(sizeof(cTriangle) == 32);

    struct cVertex {
        f32 x, y, z;
        u32 mUnused;
    };
    static_assert(sizeof(cVertex) == 16);

    struct cAttribute {
        u32 mAttribute;
        u8 mUser[28];
    };
    static_assert(sizeof(cAttribute) == 32);

    // (context, queryInfo, leaf or part index, grid stamp or null) -> answer.
    using Callback = cBVHCollision::TraverseCallback;

    static rCollision* create();

    rCollision();
    ~rCollision() override;
    rCollision(const rCollision&) = delete;
    rCollision& operator=(const rCollision&) = delete;

    const char* getExtension() override { return "sbc"; }
    bool load(KxStream& stream) override;
    bool save(KxStream&) override { return false; }
    bool postLoad() override { return true; }
    void unload() override { clear(); }

    // One "sbc" file; false (resource empty) on any fault.
    bool read(KxBoundedReader& reader);
    void clear();
    // Destroys every part's tree and grid in place (their memory is the block's).
    void clearPartStructures();

    // Parts whose box or top-structure leaf the shape touches.
    u32 traverse(const KxGeometry* shape, void* context, Callback callback, void* queryInfo, u32 threadSlot) const;
    u32 traverseAny(const KxGeometry* shape, void* context, Callback callback, void* queryInfo,
                    u32 threadSlot) const;
    // Leaves of one part; 0 for an index at or past the part count.
    u32 traversePart(u32 partIndex, const KxGeometry* shape, void* context, Callback callback, void* queryInfo,
                     u32 threadSlot) const;
    u32 traversePartAny(u32 partIndex, const KxGeometry* shape, void* context, Callback callback, void* queryInfo,
                        u32 threadSlot) const;

    bool isLoaded() const { return mpPart != nullptr; }
    u32 getMagic() const { return mMagic; }
    u32 getVersion() const { return mVersion; }
    u32 getTopKind() const { return mTopKind; }
    u32 getPartKind() const { return mPartKind; }
    u32 getPartNum() const { return mPartNum; }
    u32 getAttributeNum() const { return mAttributeNum; }
    u32 getLeafNum() const { return mLeafNum; }
    u32 getTriangleNum() const { return mTriangleNum; }
    u32 getVertexNum() const { return mVertexNum; }
    const u32* getKeptValues() const { return mKept; }
    const KxAABB& getAABB() const { return mAABB; }
    // Null past the arrays.
    const cPart* getPart(u32 index) const { return index < mPartNum ? &mpPart[index] : nullptr; }
    const cLeaf* getLeaf(u32 index) const { return index < mLeafNum ? &mpLeaf[index] : nullptr; }
    const cTriangle* getTriangle(u32 index) const { return index < mTriangleNum ? &mpTriangle[index] : nullptr; }
    const cVertex* getVertex(u32 index) const { return index < mVertexNum ? &mpVertex[index] : nullptr; }
    const cAttribute* getAttribute(u32 index) const { return index < mAttributeNum ? &mpAttribute[index] : nullptr; }
    // Leaf n of a part: the part's first leaf + n; null outside the leaves.
    const cLeaf* getPartLeaf(u32 partIndex, u32 leaf) const;
    // Triangle n of a part (the part's first triangle + n) with its three
    // corners, from the part's first vertex on; null past the tables.
    const cTriangle* getPartTriangle(const cPart& part, u32 triangle, KxVector3 (&corners)[3]) const;
    // The leaves a part's structure can name (its tree's leaf count or its
    // grid's element count).
    u32 getPartLeafNum(u32 partIndex) const;
    const cBVHCollision* getTopTree() const { return mpTopTree; }
    const cGridCollision* getTopGrid() const { return mpTopGrid; }
    const cGridCollision::cElement* getTopElements() const { return mpTopElement; }

private:
    struct ReadState;
    bool readStructures(KxBoundedReader& reader, ReadState& state);
    bool readPartStructure(KxBoundedReader& reader, ReadState& state, cPart& part);
    bool readTopStructure(KxBoundedReader& reader, ReadState& state);
    bool readArrays(KxBoundedReader& reader, ReadState& state);
    bool readGridBlocks(KxBoundedReader& reader, ReadState& state);
    bool readTree(KxBoundedReader& reader, ReadState& state, cBVHCollision*& tree, u32 leafLimit);
    bool readElements(KxBoundedReader& reader, ReadState& state, cGridCollision*& grid,
                      cGridCollision::cElement*& elements, u32 count);
    bool readGrid(KxBoundedReader& reader, ReadState& state, cGridCollision* grid, u32 elementCount);
    bool indicesFit() const;
    bool partIndicesFit(const cPart& part, u32 leaves) const;
    bool leafFits(const cPart& part, const cLeaf& leaf) const;
    bool triangleFits(const cPart& part, u32 triangle) const;
    void destroyStructure(cBVHCollision*& tree, cGridCollision*& grid);
    u32 traverseStructure(const cBVHCollision* tree, const cGridCollision* grid, u32 elementNum,
                          const KxGeometry* shape, void* context, Callback callback, void* queryInfo, u32 threadSlot,
                          bool any) const;
    u32 traverseOnePart(u32 partIndex, const KxGeometry* shape, void* context, Callback callback, void* queryInfo,
                        u32 threadSlot, bool any) const;
    u32 traverseTop(const KxGeometry* shape, void* context, Callback callback, void* queryInfo, u32 threadSlot,
                    bool any) const;

    u32 mMagic = 0;
    u32 mVersion = 0;
    u32 mTopKind = 0;
    u32 mPartKind = 0;
    u16 mPartNum = 0;
    u16 mAttributeNum = 0;
    u32 mLeafNum = 0;
    u32 mTriangleNum = 0;
    u32 mVertexNum = 0;
    u32 mKept[4] = {};
    KxAABB mAABB{};
    cBVHCollision* mpTopTree = nullptr;
    cGridCollision* mpTopGrid = nullptr;
    cGridCollision::cElement* mpTopElement = nullptr;
    cPart* mpPart = nullptr;  // also the start of the block
    cAttribute* mpAttribute = nullptr;
    cLeaf* mpLeaf = nullptr;
    cTriangle* mpTriangle = nullptr;
    cVertex* mpVertex = nullptr;
    // Structures constructed so far, for a clear after a read failed part way.
    u32 mPartStructureNum = 0;
};
