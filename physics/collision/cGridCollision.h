#pragma once
// cGridCollision: a uniform grid over the x-z extent of a box whose cells
// list element numbers chosen by its owner (patches of a height field, parts
// of a static body), or nothing when it only partitions space. A query
// geometry (box, segment, ray, vertical ray) visits the cells it touches and
// hands every element of them to a callback with a stamp per thread slot and
// nesting depth, with which the owner skips an element it met in an earlier
// cell of the same query.
//
// Two forms answer the same queries: the dynamic form, a growable list per
// cell, and the packed form, a cell table pointing into one index array,
// which an owner can place in a buffer it holds for its whole file. Cells are
// filled offline and arrive through the stored form "grco".
//
// Queries take no lock: a traversal writes only the stamp and depth of the
// slot it was given, so threads on different slots may query one grid at
// once, and a callback may nest one more query on its own slot.
#include "core/object/KxObject.h"
#include "geometry/shape/KxShapeValues.h"
#include "physics/collision/nCollisionPlacement.h"

class KxBinaryWriter;
class KxBoundedReader;
class KxGeometry;

class cGridCollision : public KxObject {
    KX_DECLARE_CLASS(cGridCollision)

public:
    static constexpr u32 MAGIC = 0x6f637267;  // "grco"
    static constexpr u32 VERSION = 0x77c09c94;
    static constexpr u32 HEADER_SIZE = 46;
    static constexpr u32 PACKED_CELL_SIZE = 8;
    static constexpr u32 THREAD_SLOTS = 41;
    static constexpr u32 DEPTHS = 2;
    static constexpr u32 NO_ELEMENT = 0xFFFFFFFF;
    // A stored dynamic cell holds at most this many elements (its count is u16).
    static constexpr u32 CELL_ELEMENT_MAX = 0xFFFF;

    enum ElementType : u8 { ELEMENT_U32 = 0, ELEMENT_U16 = 1, ELEMENT_NONE = 2 };

    // Dynamic form: the cell's own buffer of u32 or u16 elements.
    struct Cell {
        void* mpBuffer = nullptr;
        u16 mCount = 0;
        u16 mCapacity = 0;
    };
    // Packed form, laid out as stored: the cell's elements are
    // mpIndex[mFirst] to mpIndex[mFirst + mCount - 1].
    struct PackedCell {
        u16 mCount;
        u16 mUnused;
        u32 mFirst;
    };
    static_assert(sizeof(PackedCell) == PACKED_CELL_SIZE);

    // Handed to every element callback of one traversal; an owner that keeps
    // a word per element for each slot x 2 + depth marks visits with it.
    struct QueryStamp {
        u32 mStamp;
        u32 mSlot;
        u32 mDepth;
    };

    // An element of a grid whose elements are boxes (the parts or leaves of
    // a collision mesh): 28 bytes stored, then a query stamp per thread slot
    // x 2 + nesting level, with which callbacks meet each element once.
    struct cElement {
        static constexpr u32 STORED_SIZE = 28;
        f32 mMin[3] = {};
        u32 mValue = NO_ELEMENT;
        f32 mMax[3] = {};
        u32 mStamp[THREAD_SLOTS * DEPTHS] = {};

        // The stored form; the stamps start at 0.
        bool read(KxBoundedReader& reader);
    };

    using CellElementCallback = s32 (*)(void* context, u32 column, u32 row, u32 element, void* user,
                                        const QueryStamp* stamp);
    using ElementCallback = s32 (*)(void* owner, void* user, u32 element, const QueryStamp* stamp);

    struct VisitContext {
        void* mpContext;
        CellElementCallback mCallback;
        void* mpUser;
        const QueryStamp* mpStamp;
    };
    // Applies the grid's per-cell rule to one cell; 0 for a cell outside.
    using CellVisitor = u32 (*)(const cGridCollision& grid, u32 column, u32 row, const VisitContext& visit);

    // The user argument of elementAdapter.
    struct ElementForward {
        void* mpOwner;
        ElementCallback mCallback;
        void* mpUser;
    };

    struct PointXZ {
        f32 x;
        f32 z;
    };
    struct RectXZ {
        f32 minX;
        f32 minZ;
        f32 maxX;
        f32 maxZ;
    };

    static cGridCollision* create();

    cGridCollision();
    ~cGridCollision() override;
    cGridCollision(const cGridCollision&) = delete;
    cGridCollision& operator=(const cGridCollision&) = delete;

    // Re-initialises the grid over the box: counts, cell sizes, stamps, and
    // empty dynamic cells unless the grid is packed.
    void setup(const KxAABB& box, u16 columns, u16 rows, u8 elementType);
    void release();
    // Appends to a dynamic cell, growing its buffer by two; false (element
    // dropped) for a packed grid, a cell outside, a full cell or no memory.
    bool appendElement(u32 column, u32 row, u32 element);

    // Element n of a packed cell of this grid, zero-extended; 0 for element
    // type 2, and NO_ELEMENT past the cell's count or the index array.
    u32 getCellElement(const PackedCell& cell, u32 n) const;
    // Element n of cell (column, row) in either form; NO_ELEMENT when there is none.
    u32 getElementAt(u32 column, u32 row, u32 n) const;
    // The number of elements listed in cell (column, row); 0 outside.
    u32 getElementCount(u32 column, u32 row) const;
    // The room of a dynamic cell's list; 0 outside or for a packed grid.
    u32 getCellCapacity(u32 column, u32 row) const {
        return mpCell != nullptr && column < mColumnNum && row < mRowNum ? mpCell[column + row * mColumnNum].mCapacity
                                                                         : 0;
    }

    // The stored form; for a packed grid headerOnly stops after the packed byte.
    bool write(KxBinaryWriter& writer, bool headerOnly) const;
    // Reads the stored form, its packed arrays placed in `buffer` when one is
    // given. A grid that does not fit the data left, a count of 0 columns or
    // rows, a packed cell reaching past the index array, a dynamic cell of
    // more than 65,535 elements or a buffer without room is refused: false,
    // and the grid is left released with no cells.
    bool read(KxBoundedReader& reader, nCollision::cPlacementBuffer* buffer = nullptr);

    // Visits the cells under a segment (kind 2), ray (3), box (7) or vertical
    // ray (21); other kinds, slots outside 0-40 and a third nested traversal
    // on one slot give 0. stopAtHit: the first non-zero answer ends the
    // traversal and is its result; otherwise the result is the OR.
    u32 traverse(const KxGeometry* query, void* context, CellElementCallback callback, void* user, u32 slot,
                 bool stopAtHit);
    u32 traverseCell(const KxGeometry* query, void* context, CellElementCallback callback, void* user, u32 slot) {
        return traverse(query, context, callback, user, slot, false);
    }
    u32 traverseElement(const KxGeometry* query, void* owner, ElementCallback callback, void* user, u32 slot);
    u32 traverseElementAny(const KxGeometry* query, void* owner, ElementCallback callback, void* user, u32 slot);
    // Cell-element callback of traverseElement: drops column and row.
    static s32 elementAdapter(void* context, u32 column, u32 row, u32 element, void* user, const QueryStamp* stamp);

    // The seven cell visitors, one per form, element type and mode.
    static u32 visitCell(const cGridCollision& grid, u32 column, u32 row, const VisitContext& visit);
    static u32 visitCellAny(const cGridCollision& grid, u32 column, u32 row, const VisitContext& visit);
    static u32 visitPackedCell32(const cGridCollision& grid, u32 column, u32 row, const VisitContext& visit);
    static u32 visitPackedCell32Any(const cGridCollision& grid, u32 column, u32 row, const VisitContext& visit);
    static u32 visitPackedCell16(const cGridCollision& grid, u32 column, u32 row, const VisitContext& visit);
    static u32 visitPackedCell16Any(const cGridCollision& grid, u32 column, u32 row, const VisitContext& visit);
    static u32 visitPackedCellNone(const cGridCollision& grid, u32 column, u32 row, const VisitContext& visit);
    // The visitor for this grid's form, element type and mode; null for an
    // element type it does not know.
    CellVisitor chooseVisitor(bool stopAtHit) const;

    // The walks of segments and rays through the cells (x and z only).
    u32 walkSegment(const KxVector3& p0, const KxVector3& p1, CellVisitor visitor, const VisitContext& visit,
                    bool stopAtHit) const;
    // entry, exit: relative to the origin; cells[0..1] the entry column and
    // row, cells[2..3] the exit ones; steps[0..1] column and row steps.
    u32 walkSteps(const PointXZ& entry, const PointXZ& exit, const s32 cells[4], const s32 steps[2], bool xMajor,
                  CellVisitor visitor, const VisitContext& visit) const;
    u32 walkRay(const KxRay& ray, CellVisitor visitor, const VisitContext& visit, bool stopAtHit) const;
    u32 visitRayY(const KxFloat3& origin, CellVisitor visitor, const VisitContext& visit) const;
    // The first point of the segment p-q inside the rectangle (bounds
    // included) and its distance from p; false when the segment misses it.
    static bool clipSegmentRectXZ(const PointXZ& p, const PointXZ& q, const RectXZ& rect, PointXZ* point,
                                  f32* distance);

    u16 getColumnNum() const { return mColumnNum; }
    u16 getRowNum() const { return mRowNum; }
    u8 getElementType() const { return mElementType; }
    bool isPacked() const { return mPacked != 0; }
    bool isExternal() const { return mExternal != 0; }
    u32 getIndexNum() const { return mIndexNum; }
    const KxAABB& getBound() const { return mBound; }
    const KxVector4& getCellSize() const { return mCellSize; }
    const KxVector4& getOrigin() const { return mOrigin; }
    u32 getStamp(u32 slot, u32 depth) const { return mStamp[slot * DEPTHS + depth]; }
    u8 getStampDepth(u32 slot) const { return mStampDepth[slot]; }
    const PackedCell* getPackedCell(u32 column, u32 row) const;
    // A cell coordinate truncated toward zero, without the undefined
    // conversion of a value out of range (NaN counts as 0).
    static s32 cellNumber(f32 value);
    // The clamped cell number of a coordinate relative to the origin.
    s32 clampedColumn(f32 x) const;
    s32 clampedRow(f32 z) const;

private:
    void setupForm(const KxAABB& box, u16 columns, u16 rows, u8 elementType, u8 packed);
    u32 traverseBox(const KxAABB& box, CellVisitor visitor, const VisitContext& visit, bool stopAtHit) const;
    u32 visitRect(s32 c0, s32 c1, s32 r0, s32 r1, CellVisitor visitor, const VisitContext& visit,
                  bool stopAtHit) const;
    bool readPacked(KxBoundedReader& reader, nCollision::cPlacementBuffer* buffer);
    bool readDynamic(KxBoundedReader& reader);
    bool packedCellsFit() const;
    void* allocArray(u64 bytes, nCollision::cPlacementBuffer* buffer);
    void clearCounts();
    u32 elementSize() const;

    u32 mMagic = 0;
    u32 mVersion = 0;
    u8 mExternal = 0;
    KxAABB mBound{};
    KxVector4 mCellSize{1.0f, 1.0f, 1.0f, 0.0f};
    KxVector4 mInvCellSize{1.0f, 1.0f, 1.0f, 0.0f};
    KxVector4 mOrigin{1.0f, 1.0f, 1.0f, 0.0f};
    Cell* mpCell = nullptr;
    u16 mColumnNum = 0;
    u16 mRowNum = 0;
    u32 mStamp[THREAD_SLOTS * DEPTHS] = {};
    u8 mStampDepth[THREAD_SLOTS] = {};
    u8 mElementType = 0;
    u8 mPacked = 0;
    PackedCell* mpPackedCell = nullptr;
    u32 mIndexNum = 0;
    void* mpIndex = nullptr;
};
