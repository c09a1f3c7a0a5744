#include "physics/collision/cGridCollision.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/io/KxBinaryWriter.h"
#include "core/io/KxBoundedReader.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomLineSegment.h"
#include "geometry/shape/KxGeomLinear.h"

KX_DEFINE_CLASS(cGridCollision, KxObject, 0);

static_assert(std::endian::native == std::endian::little, "the packed cells are read as stored");

namespace {

KxAllocator* gridAllocator() { return kxAllocatorOf(&cGridCollision::DTI); }

f32 gridReadF32(KxBoundedReader& reader) { return std::bit_cast<f32>(reader.readU32()); }

u16 gridReadU16(KxBoundedReader& reader) {
    u8 bytes[2];
    reader.read(bytes, 2);
    return u16(bytes[0] | bytes[1] << 8);
}

s32 gridClamp(s32 value, u32 count) {
    if (value < 0 || count == 0) return 0;
    return value >= s32(count) ? s32(count) - 1 : value;
}

}  // namespace

s32 cGridCollision::cellNumber(f32 value) {
    if (!(value == value)) return 0;
    if (value <= -2147483520.0f) return -2147483647 - 1;
    if (value >= 2147483520.0f) return 2147483647;
    return s32(value);
}

cGridCollision* cGridCollision::create() { return kxNew<cGridCollision>(); }

cGridCollision::cGridCollision() = default;

cGridCollision::~cGridCollision() { release(); }

void cGridCollision::setup(const KxAABB& box, u16 columns, u16 rows, u8 elementType) {
    setupForm(box, columns, rows, elementType, 0);
}

// A packed grid's cells come from its block, so only the dynamic form
// allocates them here.
void cGridCollision::setupForm(const KxAABB& box, u16 columns, u16 rows, u8 elementType, u8 packed) {
    release();
    mPacked = packed;
    mMagic = MAGIC;
    mVersion = VERSION;
    const f32 width = (box.maxpos.x - box.minpos.x) / f32(columns);
    const f32 depth = (box.maxpos.z - box.minpos.z) / f32(rows);
    mCellSize = {width, 0.0f, depth, 0.0f};
    mInvCellSize = {1.0f / width, 0.0f, 1.0f / depth, 0.0f};
    mOrigin = {box.minpos.x, box.minpos.y, box.minpos.z, 0.0f};
    mColumnNum = columns;
    mRowNum = rows;
    mBound = box;
    mBound.minpos.w = 0.0f;
    mBound.maxpos.w = 0.0f;
    std::memset(mStamp, 0, sizeof(mStamp));
    std::memset(mStampDepth, 0, sizeof(mStampDepth));
    mElementType = elementType;
    if (mPacked != 0 || (elementType != ELEMENT_U32 && elementType != ELEMENT_U16)) return;
    const u64 cells = u64{columns} * rows;
    mpCell = static_cast<Cell*>(gridAllocator()->alloc(cells * sizeof(Cell), 16));
    if (mpCell != nullptr) {
        for (u64 i = 0; i < cells; ++i) new (&mpCell[i]) Cell();
    }
}

void cGridCollision::release() {
    if (mpCell != nullptr) {
        const u64 cells = u64{mColumnNum} * mRowNum;
        for (u64 i = 0; i < cells; ++i) {
            if (mpCell[i].mpBuffer != nullptr) gridAllocator()->free(mpCell[i].mpBuffer);
        }
        gridAllocator()->free(mpCell);
        mpCell = nullptr;
    }
    if (mExternal == 0) {
        if (mpPackedCell != nullptr) gridAllocator()->free(mpPackedCell);
        if (mpIndex != nullptr) gridAllocator()->free(mpIndex);
    }
    mpPackedCell = nullptr;
    mpIndex = nullptr;
    mExternal = 0;
}

void cGridCollision::clearCounts() {
    mColumnNum = 0;
    mRowNum = 0;
    mIndexNum = 0;
}

u32 cGridCollision::elementSize() const {
    return mElementType == ELEMENT_U32 ? 4 : mElementType == ELEMENT_U16 ? 2 : 0;
}

bool cGridCollision::appendElement(u32 column, u32 row, u32 element) {
    if (mpCell == nullptr || column >= mColumnNum || row >= mRowNum) return false;
    Cell& cell = mpCell[column + row * mColumnNum];
    const u32 size = elementSize();
    if (cell.mCount == cell.mCapacity) {
        if (cell.mCapacity > CELL_ELEMENT_MAX - 2) return false;
        void* grown = gridAllocator()->alloc(u64(cell.mCapacity + 2) * size, 16);
        if (grown == nullptr) return false;
        if (cell.mCount != 0) std::memcpy(grown, cell.mpBuffer, u64{cell.mCount} * size);
        if (cell.mpBuffer != nullptr) gridAllocator()->free(cell.mpBuffer);
        cell.mpBuffer = grown;
        cell.mCapacity = u16(cell.mCapacity + 2);
    }
    if (size == 4) {
        static_cast<u32*>(cell.mpBuffer)[cell.mCount] = element;
    } else {
        static_cast<u16*>(cell.mpBuffer)[cell.mCount] = u16(element);
    }
    ++cell.mCount;
    return true;
}

const cGridCollision::PackedCell* cGridCollision::getPackedCell(u32 column, u32 row) const {
    if (mpPackedCell == nullptr || column >= mColumnNum || row >= mRowNum) return nullptr;
    return &mpPackedCell[column + row * mColumnNum];
}

u32 cGridCollision::getCellElement(const PackedCell& cell, u32 n) const {
    if (mElementType == ELEMENT_NONE) return 0;
    if (mpIndex == nullptr || n >= cell.mCount || u64{cell.mFirst} + n >= mIndexNum) return NO_ELEMENT;
    const u64 at = u64{cell.mFirst} + n;
    if (mElementType == ELEMENT_U32) return static_cast<const u32*>(mpIndex)[at];
    if (mElementType == ELEMENT_U16) return static_cast<const u16*>(mpIndex)[at];
    return NO_ELEMENT;
}

u32 cGridCollision::getElementAt(u32 column, u32 row, u32 n) const {
    if (column >= mColumnNum || row >= mRowNum) return NO_ELEMENT;
    if (mPacked != 0) {
        const PackedCell* cell = getPackedCell(column, row);
        return cell != nullptr && mElementType != ELEMENT_NONE ? getCellElement(*cell, n) : NO_ELEMENT;
    }
    if (mpCell == nullptr) return NO_ELEMENT;
    const Cell& cell = mpCell[column + row * mColumnNum];
    if (n >= cell.mCount) return NO_ELEMENT;
    return elementSize() == 4 ? static_cast<const u32*>(cell.mpBuffer)[n] : static_cast<const u16*>(cell.mpBuffer)[n];
}

u32 cGridCollision::getElementCount(u32 column, u32 row) const {
    if (column >= mColumnNum || row >= mRowNum) return 0;
    if (mPacked != 0) {
        const PackedCell* cell = getPackedCell(column, row);
        return cell != nullptr && mpIndex != nullptr ? cell->mCount : 0;
    }
    return mpCell != nullptr ? mpCell[column + row * mColumnNum].mCount : 0;
}

// ---- The stored form ----

bool cGridCollision::write(KxBinaryWriter& writer, bool headerOnly) const {
    writer.writeU32(MAGIC);
    writer.writeU32(VERSION);
    const f32 bound[8] = {mBound.minpos.x, mBound.minpos.y, mBound.minpos.z, mBound.minpos.w,
                          mBound.maxpos.x, mBound.maxpos.y, mBound.maxpos.z, mBound.maxpos.w};
    for (f32 value : bound) writer.writeF32(value);
    writer.writeU16(mColumnNum);
    writer.writeU16(mRowNum);
    writer.writeU8(mElementType);
    writer.writeU8(mPacked);
    const u64 cells = u64{mColumnNum} * mRowNum;
    if (mPacked != 0) {
        if (headerOnly) return true;
        for (u64 i = 0; i < cells; ++i) {
            const PackedCell cell = mpPackedCell != nullptr ? mpPackedCell[i] : PackedCell{0, 0, 0};
            writer.writeU16(cell.mCount);
            writer.writeU16(cell.mUnused);
            writer.writeU32(cell.mFirst);
        }
        writer.writeU32(mIndexNum);
        if (mpIndex != nullptr) writer.writeBytes(mpIndex, mIndexNum * elementSize());
        return true;
    }
    if (elementSize() == 0) return true;
    for (u32 c = 0; c < mColumnNum; ++c) {
        for (u32 r = 0; r < mRowNum; ++r) {
            const Cell* cell = mpCell != nullptr ? &mpCell[c + r * mColumnNum] : nullptr;
            const u32 count = cell != nullptr ? cell->mCount : 0;
            writer.writeU32(count);
            if (count != 0) writer.writeBytes(cell->mpBuffer, count * elementSize());
        }
    }
    return true;
}

void* cGridCollision::allocArray(u64 bytes, nCollision::cPlacementBuffer* buffer) {
    if (buffer != nullptr) return buffer->place(bytes);
    return gridAllocator()->alloc(bytes != 0 ? bytes : 16, 16);
}

bool cGridCollision::packedCellsFit() const {
    const u64 cells = u64{mColumnNum} * mRowNum;
    for (u64 i = 0; i < cells; ++i) {
        if (u64{mpPackedCell[i].mFirst} + mpPackedCell[i].mCount > mIndexNum) return false;
    }
    return true;
}

bool cGridCollision::readPacked(KxBoundedReader& reader, nCollision::cPlacementBuffer* buffer) {
    const u64 tableBytes = u64{mColumnNum} * mRowNum * PACKED_CELL_SIZE;
    if (tableBytes + 4 > reader.remaining()) return false;
    mExternal = buffer != nullptr ? 1 : 0;
    mpPackedCell = static_cast<PackedCell*>(allocArray(tableBytes, buffer));
    if (mpPackedCell == nullptr || !reader.read(mpPackedCell, u32(tableBytes))) return false;
    mIndexNum = reader.readU32();
    const u64 indexBytes = u64{mIndexNum} * elementSize();
    if (elementSize() == 0) return !reader.hasFailed();
    if (indexBytes > reader.remaining()) return false;
    mpIndex = allocArray(indexBytes, buffer);
    if (mpIndex == nullptr || !reader.read(mpIndex, u32(indexBytes))) return false;
    return packedCellsFit();
}

bool cGridCollision::readDynamic(KxBoundedReader& reader) {
    mExternal = 0;
    const u32 size = elementSize();
    if (size == 0) return true;
    if (mpCell == nullptr) return false;
    for (u32 c = 0; c < mColumnNum; ++c) {
        for (u32 r = 0; r < mRowNum; ++r) {
            const u32 count = reader.readU32();
            if (reader.hasFailed() || count > CELL_ELEMENT_MAX || u64{count} * size > reader.remaining()) return false;
            if (count == 0) continue;
            // The capacity that growth by two from empty ends at, taken at
            // once: the count is known, and a long list grown two at a time
            // would copy itself over and over.
            Cell& cell = mpCell[c + r * mColumnNum];
            // Held within what the 16-bit capacity keeps (a full cell then
            // takes no more).
            const u32 capacity = std::min<u32>((count + 1) & ~1u, CELL_ELEMENT_MAX);
            cell.mpBuffer = gridAllocator()->alloc(u64{capacity} * size, 16);
            if (cell.mpBuffer == nullptr || !reader.read(cell.mpBuffer, count * size)) return false;
            cell.mCount = u16(count);
            cell.mCapacity = u16(capacity);
        }
    }
    return true;
}

bool cGridCollision::cElement::read(KxBoundedReader& reader) {
    u8 bytes[STORED_SIZE];
    const bool whole = reader.read(bytes, STORED_SIZE);
    std::memcpy(mMin, bytes, 12);
    std::memcpy(&mValue, bytes + 12, 4);
    std::memcpy(mMax, bytes + 16, 12);
    std::memset(mStamp, 0, sizeof(mStamp));
    return whole;
}

bool cGridCollision::read(KxBoundedReader& reader, nCollision::cPlacementBuffer* buffer) {
    release();
    if (reader.readU32() != MAGIC || reader.readU32() != VERSION) {
        clearCounts();
        return false;
    }
    KxAABB box;
    box.minpos = {gridReadF32(reader), gridReadF32(reader), gridReadF32(reader), gridReadF32(reader)};
    box.maxpos = {gridReadF32(reader), gridReadF32(reader), gridReadF32(reader), gridReadF32(reader)};
    const u16 columns = gridReadU16(reader);
    const u16 rows = gridReadU16(reader);
    const u8 elementType = reader.readU8();
    const u8 packed = reader.readU8();
    // A dynamic body holds at least a count per cell.
    const u64 leastBody = packed != 0 ? 0 : u64{columns} * rows * (elementType <= ELEMENT_U16 ? 4 : 0);
    bool ok = !reader.hasFailed() && columns != 0 && rows != 0 && leastBody <= reader.remaining();
    const u32 placedFrom = buffer != nullptr ? buffer->mOffset : 0;
    if (ok) {
        setupForm(box, columns, rows, elementType, packed != 0 ? 1 : 0);
        ok = mPacked != 0 ? readPacked(reader, buffer) : readDynamic(reader);
        ok = ok && !reader.hasFailed();
    }
    if (!ok) {
        release();
        clearCounts();
        if (buffer != nullptr) buffer->mOffset = placedFrom;
    }
    return ok;
}

// ---- Traversal ----

s32 cGridCollision::clampedColumn(f32 x) const { return gridClamp(cellNumber(x * mInvCellSize.x), mColumnNum); }

s32 cGridCollision::clampedRow(f32 z) const { return gridClamp(cellNumber(z * mInvCellSize.z), mRowNum); }

s32 cGridCollision::elementAdapter(void*, u32, u32, u32 element, void* user, const QueryStamp* stamp) {
    const ElementForward* forward = static_cast<const ElementForward*>(user);
    return forward->mCallback(forward->mpOwner, forward->mpUser, element, stamp);
}

u32 cGridCollision::traverseElement(const KxGeometry* query, void* owner, ElementCallback callback, void* user,
                                    u32 slot) {
    ElementForward forward{owner, callback, user};
    return traverse(query, this, &elementAdapter, &forward, slot, false);
}

u32 cGridCollision::traverseElementAny(const KxGeometry* query, void* owner, ElementCallback callback, void* user,
                                       u32 slot) {
    ElementForward forward{owner, callback, user};
    return traverse(query, this, &elementAdapter, &forward, slot, true);
}

u32 cGridCollision::visitRect(s32 c0, s32 c1, s32 r0, s32 r1, CellVisitor visitor, const VisitContext& visit,
                              bool stopAtHit) const {
    u32 result = 0;
    for (s32 c = c0; c <= c1; ++c) {
        for (s32 r = r0; r <= r1; ++r) {
            const u32 cell = visitor(*this, u32(c), u32(r), visit);
            if (stopAtHit && cell != 0) return cell;
            result |= cell;
        }
    }
    return result;
}

u32 cGridCollision::traverseBox(const KxAABB& box, CellVisitor visitor, const VisitContext& visit,
                                bool stopAtHit) const {
    const s32 c0 = clampedColumn(box.minpos.x - mOrigin.x > 0.0f ? box.minpos.x - mOrigin.x : 0.0f);
    const s32 c1 = clampedColumn(box.maxpos.x - mOrigin.x);
    const s32 r0 = clampedRow(box.minpos.z - mOrigin.z > 0.0f ? box.minpos.z - mOrigin.z : 0.0f);
    const s32 r1 = clampedRow(box.maxpos.z - mOrigin.z);
    return visitRect(c0, c1, r0, r1, visitor, visit, stopAtHit);
}

u32 cGridCollision::traverse(const KxGeometry* query, void* context, CellElementCallback callback, void* user,
                             u32 slot, bool stopAtHit) {
    const u32 kind = query != nullptr ? query->mType : 0;
    const bool handled = kind == KX_GEOM_LINESEGMENT || kind == KX_GEOM_RAY || kind == KX_GEOM_AABB ||
                         kind == KX_GEOM_RAY_Y;
    if (!handled || slot >= THREAD_SLOTS || mStampDepth[slot] >= DEPTHS) return 0;
    const CellVisitor visitor = chooseVisitor(stopAtHit);
    if (kind == KX_GEOM_AABB) {
        const KxAABB& box = static_cast<const KxGeomAABB*>(query)->mAABB;
        const bool overlaps = mBound.minpos.x <= box.maxpos.x && box.minpos.x <= mBound.maxpos.x &&
                              mBound.minpos.y <= box.maxpos.y && box.minpos.y <= mBound.maxpos.y &&
                              mBound.minpos.z <= box.maxpos.z && box.minpos.z <= mBound.maxpos.z;
        if (!overlaps) return 0;
    }
    const u32 depth = mStampDepth[slot];
    const QueryStamp stamp{++mStamp[slot * DEPTHS + depth], slot, depth};
    ++mStampDepth[slot];
    const VisitContext visit{context, callback, user, &stamp};
    u32 result = 0;
    if (visitor != nullptr) {
        if (kind == KX_GEOM_AABB) {
            result = traverseBox(static_cast<const KxGeomAABB*>(query)->mAABB, visitor, visit, stopAtHit);
        } else if (kind == KX_GEOM_LINESEGMENT) {
            const KxLineSegment& segment = static_cast<const KxGeomLineSegment*>(query)->mLineSegment;
            result = walkSegment(segment.p0, segment.p1, visitor, visit, stopAtHit);
        } else if (kind == KX_GEOM_RAY) {
            result = walkRay(static_cast<const KxGeomRay*>(query)->mRay, visitor, visit, stopAtHit);
        } else {
            result = visitRayY(static_cast<const KxGeomRayY*>(query)->mRayY.from, visitor, visit);
        }
    }
    --mStampDepth[slot];
    return result;
}

// ---- Cell visitors ----

namespace {

template <class Element, bool Any>
u32 gridVisitElements(const Element* elements, u32 count, u32 column, u32 row,
                      const cGridCollision::VisitContext& visit) {
    u32 result = 0;
    for (u32 i = 0; i < count; ++i) {
        const u32 answer = u32(visit.mCallback(visit.mpContext, column, row, u32(elements[i]), visit.mpUser,
                                               visit.mpStamp));
        if (Any && answer != 0) return answer;
        result |= answer;
    }
    return result;
}

template <bool Any>
u32 gridVisitDynamic(const cGridCollision& grid, const cGridCollision::Cell* cells, u32 column, u32 row,
                     const cGridCollision::VisitContext& visit) {
    if (column >= grid.getColumnNum() || row >= grid.getRowNum()) return 0;
    if (grid.getElementType() == cGridCollision::ELEMENT_NONE) {
        return u32(visit.mCallback(visit.mpContext, column, row, cGridCollision::NO_ELEMENT, visit.mpUser,
                                   visit.mpStamp));
    }
    if (cells == nullptr) return 0;
    const cGridCollision::Cell& cell = cells[column + row * grid.getColumnNum()];
    if (grid.getElementType() == cGridCollision::ELEMENT_U32) {
        return gridVisitElements<u32, Any>(static_cast<const u32*>(cell.mpBuffer), cell.mCount, column, row, visit);
    }
    return gridVisitElements<u16, Any>(static_cast<const u16*>(cell.mpBuffer), cell.mCount, column, row, visit);
}

template <class Element, bool Any>
u32 gridVisitPacked(const cGridCollision& grid, const void* index, u32 column, u32 row,
                    const cGridCollision::VisitContext& visit) {
    const cGridCollision::PackedCell* cell = grid.getPackedCell(column, row);
    if (cell == nullptr || index == nullptr) return 0;
    // Read checks every cell against the index array.
    return gridVisitElements<Element, Any>(static_cast<const Element*>(index) + cell->mFirst, cell->mCount, column,
                                           row, visit);
}

}  // namespace

u32 cGridCollision::visitCell(const cGridCollision& grid, u32 column, u32 row, const VisitContext& visit) {
    return gridVisitDynamic<false>(grid, grid.mpCell, column, row, visit);
}

u32 cGridCollision::visitCellAny(const cGridCollision& grid, u32 column, u32 row, const VisitContext& visit) {
    return gridVisitDynamic<true>(grid, grid.mpCell, column, row, visit);
}

u32 cGridCollision::visitPackedCell32(const cGridCollision& grid, u32 column, u32 row, const VisitContext& visit) {
    return gridVisitPacked<u32, false>(grid, grid.mpIndex, column, row, visit);
}

u32 cGridCollision::visitPackedCell32Any(const cGridCollision& grid, u32 column, u32 row,
                                         const VisitContext& visit) {
    return gridVisitPacked<u32, true>(grid, grid.mpIndex, column, row, visit);
}

u32 cGridCollision::visitPackedCell16(const cGridCollision& grid, u32 column, u32 row, const VisitContext& visit) {
    return gridVisitPacked<u16, false>(grid, grid.mpIndex, column, row, visit);
}

u32 cGridCollision::visitPackedCell16Any(const cGridCollision& grid, u32 column, u32 row,
                                         const VisitContext& visit) {
    return gridVisitPacked<u16, true>(grid, grid.mpIndex, column, row, visit);
}

u32 cGridCollision::visitPackedCellNone(const cGridCollision& grid, u32 column, u32 row, const VisitContext& visit) {
    if (grid.getPackedCell(column, row) == nullptr) return 0;
    return u32(visit.mCallback(visit.mpContext, column, row, NO_ELEMENT, visit.mpUser, visit.mpStamp));
}

cGridCollision::CellVisitor cGridCollision::chooseVisitor(bool stopAtHit) const {
    if (mPacked == 0) {
        if (mElementType > ELEMENT_NONE) return nullptr;
        return stopAtHit ? &visitCellAny : &visitCell;
    }
    switch (mElementType) {
        case ELEMENT_U32: return stopAtHit ? &visitPackedCell32Any : &visitPackedCell32;
        case ELEMENT_U16: return stopAtHit ? &visitPackedCell16Any : &visitPackedCell16;
        case ELEMENT_NONE: return &visitPackedCellNone;
        default: return nullptr;
    }
}
