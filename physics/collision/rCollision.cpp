#include "physics/collision/rCollision.h"

#include <cstring>
#include <new>
#include <type_traits>

#include "core/io/KxBoundedReader.h"
#include "core/memory/KxAllocator.h"
#include "core/object/KxDefineClass.h"
#include "geometry/shape/KxGeometry.h"
#include "physics/collision/nCollisionResourceIo.h"

KX_DEFINE_CLASS(rCollision, cResource, 0);

namespace {

constexpr u64 kSbcBlockAlign = 16;
constexpr u64 kSbcBlockMax = 0xFFFFFFFFu;
constexpr u32 kSbcCornerLimit = 6;
constexpr u32 kSbcOffEdgeLimit = 3;

KxAllocator* sbcAllocator() { return kxAllocatorOf(&rCollision::DTI); }

u64 sbcAligned(u64 bytes) { return (bytes + kSbcBlockAlign - 1) & ~(kSbcBlockAlign - 1); }

bool sbcIsTreeKind(u32 kind) { return kind == rCollision::KIND_TREE || kind == rCollision::KIND_TREE_ALT; }

template <class T>
T sbcTake(const u8* bytes, u32 at) {
    T value;
    std::memcpy(&value, bytes + at, sizeof(T));
    return value;
}

// The room one structure kind takes in the block: the object, and for a
// grid its elements; the alignment gaps of its embedded tables come on top.
u64 sbcStructureRoom(u32 kind, u64 elements) {
    if (sbcIsTreeKind(kind)) return sbcAligned(sizeof(cBVHCollision)) + kSbcBlockAlign;
    if (kind == rCollision::KIND_GRID) {
        return sbcAligned(sizeof(cGridCollision)) + sbcAligned(elements * sizeof(cGridCollision::cElement)) +
               3 * kSbcBlockAlign;
    }
    return 0;
}

// A grid query's caller and the element count of the grid: a grid without
// cell data hands every cell over with no element, which names no part or leaf.
struct SbcGridForward {
    void* mpContext;
    rCollision::Callback mCallback;
    void* mpQueryInfo;
    u32 mElementNum;
};

s32 sbcGridElement(void* forward, void*, u32 element, const cGridCollision::QueryStamp* stamp) {
    const SbcGridForward& to = *static_cast<const SbcGridForward*>(forward);
    return element < to.mElementNum ? to.mCallback(to.mpContext, to.mpQueryInfo, element, stamp) : 0;
}

}  // namespace

struct rCollision::ReadState {
    u8 mHeader[HEADER_SIZE];
    u32 mExtra = 0;  // X: node arrays and packed tables
    u16 mPartNum = 0;
    u16 mAttributeNum = 0;
    u32 mLeafNum = 0;
    u32 mTriangleNum = 0;
    u32 mVertexNum = 0;
    u32 mTopKind = 0;
    u32 mPartKind = 0;
    nCollision::cPlacementBuffer mArena;
    u64 mEmbedded = 0;  // bytes of the embedded tables placed so far

    // Embedded tables count against X by their own bytes, not their gaps.
    bool embed(u64 bytes) {
        mEmbedded += bytes;
        return mEmbedded <= mExtra;
    }
    u64 blockSize() const {
        const u64 records = u64{96} * mPartNum + sbcAligned(u64{32} * mAttributeNum) + sbcAligned(u64{32} * mTriangleNum) +
                            sbcAligned(u64{16} * mVertexNum) + sbcAligned(u64{10} * mLeafNum);
        u64 room = records + mExtra;
        if (sbcIsTreeKind(mPartKind)) room += u64{mPartNum} * sbcStructureRoom(mPartKind, 0);
        if (mPartKind == KIND_GRID) room += u64{mPartNum} * sbcStructureRoom(mPartKind, 0) + u64{mLeafNum} * sizeof(cGridCollision::cElement);
        return room + sbcStructureRoom(mTopKind, mPartNum) + kSbcBlockAlign * 8;
    }
    // Stored bytes the header promises after X.
    u64 storedSize() const {
        return u64{96} * mPartNum + u64{32} * mAttributeNum + u64{32} * mTriangleNum + u64{16} * mVertexNum +
               u64{10} * mLeafNum;
    }
};

rCollision* rCollision::create() { return kxNew<rCollision>(); }

rCollision::rCollision() { mAttr = ATTR; }

rCollision::~rCollision() { clear(); }

bool rCollision::load(KxStream& stream) { return nCollision::loadBounded(stream, *this); }

void rCollision::destroyStructure(cBVHCollision*& tree, cGridCollision*& grid) {
    if (tree != nullptr) tree->~cBVHCollision();
    if (grid != nullptr) grid->~cGridCollision();
    tree = nullptr;
    grid = nullptr;
}

void rCollision::clearPartStructures() {
    for (u32 i = 0; i < mPartStructureNum; ++i) {
        destroyStructure(mpPart[i].mpTree, mpPart[i].mpGrid);
        mpPart[i].mpElement = nullptr;
    }
}

void rCollision::clear() {
    if (mpPart != nullptr) clearPartStructures();
    destroyStructure(mpTopTree, mpTopGrid);
    if (mpPart != nullptr) sbcAllocator()->free(mpPart);
    mpPart = nullptr;
    mpTopElement = nullptr;
    mpAttribute = nullptr;
    mpLeaf = nullptr;
    mpTriangle = nullptr;
    mpVertex = nullptr;
    mPartStructureNum = 0;
    mMagic = 0;
    mVersion = 0;
    mTopKind = 0;
    mPartKind = 0;
    mPartNum = 0;
    mAttributeNum = 0;
    mLeafNum = 0;
    mTriangleNum = 0;
    mVertexNum = 0;
    std::memset(mKept, 0, sizeof(mKept));
    mAABB = {};
}

bool rCollision::read(KxBoundedReader& reader) {
    clear();
    ReadState state;
    if (!reader.read(state.mHeader, HEADER_SIZE)) return false;
    state.mExtra = reader.readU32();
    const u8* h = state.mHeader;
    if ((sbcTake<u32>(h, 0) & MAGIC_MASK) != MAGIC || sbcTake<u32>(h, 4) / 100 != VERSION_DAY) return false;
    state.mTopKind = sbcTake<u32>(h, 8);
    state.mPartKind = sbcTake<u32>(h, 12);
    state.mPartNum = sbcTake<u16>(h, 16);
    state.mAttributeNum = sbcTake<u16>(h, 18);
    state.mLeafNum = sbcTake<u32>(h, 20);
    state.mTriangleNum = sbcTake<u32>(h, 24);
    state.mVertexNum = sbcTake<u32>(h, 28);
    const u64 size = state.blockSize();
    if (reader.hasFailed() || size > kSbcBlockMax || state.storedSize() + state.mExtra > reader.remaining()) return false;
    u8* block = static_cast<u8*>(sbcAllocator()->alloc(size, 16));
    if (block == nullptr) return false;
    std::memset(block, 0, size);
    state.mArena = {block, 0, u32(size)};
    mpPart = static_cast<cPart*>(state.mArena.place(u64{96} * state.mPartNum));
    if (mpPart == nullptr) mpPart = reinterpret_cast<cPart*>(block);
    bool ok = reader.read(mpPart, 96u * state.mPartNum);
    for (u32 i = 0; i < state.mPartNum; ++i) {
        mpPart[i].mpTree = nullptr;
        mpPart[i].mpGrid = nullptr;
        mpPart[i].mpElement = nullptr;
    }
    mPartStructureNum = state.mPartNum;
    ok = ok && readStructures(reader, state) && readArrays(reader, state) && readGridBlocks(reader, state);
    mPartNum = state.mPartNum;
    mAttributeNum = state.mAttributeNum;
    mLeafNum = state.mLeafNum;
    mTriangleNum = state.mTriangleNum;
    mVertexNum = state.mVertexNum;
    mTopKind = state.mTopKind;
    mPartKind = state.mPartKind;
    if (!ok || reader.hasFailed() || !indicesFit()) {
        clear();
        return false;
    }
    mMagic = sbcTake<u32>(h, 0);
    mVersion = sbcTake<u32>(h, 4);
    std::memcpy(mKept, h + 32, sizeof(mKept));
    mAABB = {{sbcTake<f32>(h, 48), sbcTake<f32>(h, 52), sbcTake<f32>(h, 56), 0.0f},
             {sbcTake<f32>(h, 64), sbcTake<f32>(h, 68), sbcTake<f32>(h, 72), 0.0f}};
    return true;
}

bool rCollision::readStructures(KxBoundedReader& reader, ReadState& state) {
    for (u32 i = 0; i < state.mPartNum; ++i) {
        if (!readPartStructure(reader, state, mpPart[i])) return false;
    }
    return readTopStructure(reader, state);
}

bool rCollision::readTree(KxBoundedReader& reader, ReadState& state, cBVHCollision*& tree, u32 leafLimit) {
    void* place = state.mArena.place(sizeof(cBVHCollision));
    if (place == nullptr) return false;
    tree = new (place) cBVHCollision();
    if (!tree->load(reader, &state.mArena)) return false;
    const u64 nodeSize = tree->getNode4() != nullptr ? sizeof(cBVHCollision::Node4)
                         : tree->getNode2() != nullptr ? sizeof(cBVHCollision::Node2)
                                                       : 0;
    return state.embed(nodeSize * tree->getNodeNum()) && tree->getPrimitiveNum() <= leafLimit;
}

bool rCollision::readElements(KxBoundedReader& reader, ReadState& state, cGridCollision*& grid,
                              cGridCollision::cElement*& elements, u32 count) {
    void* place = state.mArena.place(sizeof(cGridCollision));
    if (place == nullptr) return false;
    grid = new (place) cGridCollision();
    void* room = state.mArena.place(u64{count} * sizeof(cGridCollision::cElement));
    if (room == nullptr || u64{count} * cGridCollision::cElement::STORED_SIZE > reader.remaining()) return false;
    elements = static_cast<cGridCollision::cElement*>(room);
    for (u32 e = 0; e < count; ++e) new (&elements[e]) cGridCollision::cElement();
    for (u32 e = 0; e < count; ++e) {
        if (!elements[e].read(reader)) return false;
    }
    return true;
}

bool rCollision::readPartStructure(KxBoundedReader& reader, ReadState& state, cPart& part) {
    if (sbcIsTreeKind(state.mPartKind)) {
        // Leaf n of a part is leaf record (first leaf) + n.
        const u64 leaves = part.mFirstLeaf <= state.mLeafNum ? state.mLeafNum - part.mFirstLeaf : 0;
        return part.mFirstLeaf <= state.mLeafNum && readTree(reader, state, part.mpTree, u32(leaves));
    }
    if (state.mPartKind == KIND_GRID) return readElements(reader, state, part.mpGrid, part.mpElement, part.mElementNum);
    return true;
}

bool rCollision::readTopStructure(KxBoundedReader& reader, ReadState& state) {
    if (sbcIsTreeKind(state.mTopKind)) return readTree(reader, state, mpTopTree, state.mPartNum);
    if (state.mTopKind == KIND_GRID) return readElements(reader, state, mpTopGrid, mpTopElement, state.mPartNum);
    return true;
}

bool rCollision::readArrays(KxBoundedReader& reader, ReadState& state) {
    const auto take = [&](auto*& array, u64 bytes) {
        void* place = state.mArena.place(bytes);
        array = static_cast<std::remove_reference_t<decltype(array)>>(place);
        return place != nullptr && reader.read(place, u32(bytes));
    };
    return take(mpTriangle, u64{32} * state.mTriangleNum) && take(mpVertex, u64{16} * state.mVertexNum) &&
           take(mpAttribute, u64{32} * state.mAttributeNum) && take(mpLeaf, u64{10} * state.mLeafNum);
}

bool rCollision::readGrid(KxBoundedReader& reader, ReadState& state, cGridCollision* grid, u32 elementCount) {
    if (!grid->read(reader, &state.mArena)) return false;
    if (grid->isPacked()) {
        const u64 width = grid->getElementType() == cGridCollision::ELEMENT_U32   ? 4
                          : grid->getElementType() == cGridCollision::ELEMENT_U16 ? 2
                                                                                   : 0;
        const u64 cells = u64{grid->getColumnNum()} * grid->getRowNum();
        if (!state.embed(cells * cGridCollision::PACKED_CELL_SIZE + width * grid->getIndexNum())) return false;
    }
    // Only widths 0 and 1 list elements; the cells of another width may be
    // billions (nothing bounds a grid without cell data).
    if (grid->getElementType() > cGridCollision::ELEMENT_U16) return true;
    for (u32 c = 0; c < grid->getColumnNum(); ++c) {
        for (u32 r = 0; r < grid->getRowNum(); ++r) {
            const u32 count = grid->getElementCount(c, r);
            for (u32 n = 0; n < count; ++n) {
                if (grid->getElementAt(c, r, n) >= elementCount) return false;
            }
        }
    }
    return true;
}

bool rCollision::readGridBlocks(KxBoundedReader& reader, ReadState& state) {
    if (state.mPartKind == KIND_GRID) {
        for (u32 i = 0; i < state.mPartNum; ++i) {
            if (!readGrid(reader, state, mpPart[i].mpGrid, mpPart[i].mElementNum)) return false;
        }
    }
    return state.mTopKind != KIND_GRID || readGrid(reader, state, mpTopGrid, state.mPartNum);
}

// ---- Index checks ----

bool rCollision::triangleFits(const cPart& part, u32 triangle) const {
    const u64 index = u64{part.mFirstTriangle} + triangle;
    if (index >= mTriangleNum) return false;
    const cTriangle& t = mpTriangle[index];
    for (u32 k = 0; k < 3; ++k) {
        if (u64{part.mFirstVertex} + t.mVertex[k] >= mVertexNum) return false;
    }
    return true;
}

bool rCollision::leafFits(const cPart& part, const cLeaf& leaf) const {
    if (!triangleFits(part, leaf.mTriangle[0])) return false;
    if (leaf.mTriangle[1] != NO_TRIANGLE && !triangleFits(part, leaf.mTriangle[1])) return false;
    return leaf.mCorner[0] < kSbcCornerLimit && leaf.mCorner[1] < kSbcCornerLimit &&
           leaf.mCorner[2] < kSbcCornerLimit && leaf.mCorner[3] < kSbcOffEdgeLimit && leaf.mAttribute < mAttributeNum;
}

bool rCollision::partIndicesFit(const cPart& part, u32 leaves) const {
    if (part.mFirstLeaf > mLeafNum || part.mFirstTriangle > mTriangleNum || part.mFirstVertex > mVertexNum) return false;
    if (u64{part.mFirstLeaf} + leaves > mLeafNum) return false;
    for (u32 n = 0; n < leaves; ++n) {
        if (!leafFits(part, mpLeaf[part.mFirstLeaf + n])) return false;
    }
    return true;
}

bool rCollision::indicesFit() const {
    for (u32 t = 0; t < mTriangleNum; ++t) {
        if (mpTriangle[t].mAttribute >= mAttributeNum) return false;
    }
    for (u32 i = 0; i < mPartNum; ++i) {
        if (!partIndicesFit(mpPart[i], getPartLeafNum(i))) return false;
    }
    return true;
}

// ---- Reading ----

const rCollision::cLeaf* rCollision::getPartLeaf(u32 partIndex, u32 leaf) const {
    const cPart* part = getPart(partIndex);
    return part != nullptr && leaf < getPartLeafNum(partIndex) ? getLeaf(part->mFirstLeaf + leaf) : nullptr;
}

const rCollision::cTriangle* rCollision::getPartTriangle(const cPart& part, u32 triangle,
                                                         KxVector3 (&corners)[3]) const {
    const u64 index = u64(part.mFirstTriangle) + triangle;
    if (index >= mTriangleNum) return nullptr;
    const cTriangle* record = &mpTriangle[index];
    for (u32 i = 0; i < 3; ++i) {
        const u64 vertex = u64(part.mFirstVertex) + record->mVertex[i];
        if (vertex >= mVertexNum) return nullptr;
        const cVertex& v = mpVertex[vertex];
        corners[i] = {v.x, v.y, v.z, 0.0f};
    }
    return record;
}

u32 rCollision::getPartLeafNum(u32 partIndex) const {
    const cPart* part = getPart(partIndex);
    if (part == nullptr) return 0;
    if (part->mpTree != nullptr) return part->mpTree->getPrimitiveNum();
    return part->mpGrid != nullptr ? part->mElementNum : 0;
}

// ---- Queries ----

u32 rCollision::traverseStructure(const cBVHCollision* tree, const cGridCollision* grid, u32 elementNum,
                                  const KxGeometry* shape, void* context, Callback callback, void* queryInfo,
                                  u32 threadSlot, bool any) const {
    if (tree != nullptr) {
        return any ? tree->traverseAny(shape, context, callback, queryInfo, threadSlot)
                   : tree->traverse(shape, context, callback, queryInfo, threadSlot);
    }
    // A grid that lists no elements names no part or leaf, however many cells it walks.
    if (grid == nullptr || callback == nullptr || grid->getElementType() > cGridCollision::ELEMENT_U16) return 0;
    // The grid's stamps are per-slot query state, not resource data.
    cGridCollision* walked = const_cast<cGridCollision*>(grid);
    SbcGridForward forward{context, callback, queryInfo, elementNum};
    return any ? walked->traverseElementAny(shape, &forward, &sbcGridElement, nullptr, threadSlot)
               : walked->traverseElement(shape, &forward, &sbcGridElement, nullptr, threadSlot);
}

u32 rCollision::traverseTop(const KxGeometry* shape, void* context, Callback callback, void* queryInfo,
                            u32 threadSlot, bool any) const {
    if (shape == nullptr || callback == nullptr || mpPart == nullptr) return 0;
    if (mPartNum == 1) return shape->isHitAABB(mpPart[0].getAABB()) ? u32(callback(context, queryInfo, 0, nullptr)) : 0;
    return traverseStructure(mpTopTree, mpTopGrid, mPartNum, shape, context, callback, queryInfo, threadSlot, any);
}

u32 rCollision::traverse(const KxGeometry* shape, void* context, Callback callback, void* queryInfo,
                         u32 threadSlot) const {
    return traverseTop(shape, context, callback, queryInfo, threadSlot, false);
}

u32 rCollision::traverseAny(const KxGeometry* shape, void* context, Callback callback, void* queryInfo,
                            u32 threadSlot) const {
    return traverseTop(shape, context, callback, queryInfo, threadSlot, true);
}

u32 rCollision::traversePart(u32 partIndex, const KxGeometry* shape, void* context, Callback callback,
                             void* queryInfo, u32 threadSlot) const {
    return traverseOnePart(partIndex, shape, context, callback, queryInfo, threadSlot, false);
}

u32 rCollision::traversePartAny(u32 partIndex, const KxGeometry* shape, void* context, Callback callback,
                                void* queryInfo, u32 threadSlot) const {
    return traverseOnePart(partIndex, shape, context, callback, queryInfo, threadSlot, true);
}

u32 rCollision::traverseOnePart(u32 partIndex, const KxGeometry* shape, void* context, Callback callback,
                                void* queryInfo, u32 threadSlot, bool any) const {
    const cPart* part = getPart(partIndex);
    if (part == nullptr || shape == nullptr) return 0;
    return traverseStructure(part->mpTree, part->mpGrid, part->mElementNum, shape, context, callback, queryInfo,
                             threadSlot, any);
}
