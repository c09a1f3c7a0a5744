#include "physics/collision/cBVHCollision.h"
#include "physics/collision/cBVHCollisionOverlap.h"

#include <bit>
#include <cstring>
#include <utility>

#include "core/io/KxBoundedReader.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "physics/collision/nCollisionThreadSlot.h"

KX_DEFINE_CLASS(cBVHCollision, KxObject, 0);
KX_DEFINE_CLASS(cBVHCollision::cWorkBuildOnlineFast, KxObject, 0);

static_assert(std::endian::native == std::endian::little, "the stored nodes are read as stored");

namespace {

constexpr f32 kBvhFloatMax = 3.4028235e38f;
constexpr u32 kBvhStackCount = cBVHCollision::THREAD_SLOTS * cBVHCollision::NEST_LEVELS;
// How many listed nodes ahead the level walk asks for children's lines.
constexpr u32 kBvhPrefetchAhead = 4;
// The online array keeps its element count in the 16 bytes ahead of node 0.
constexpr u64 kBvhCountHeader = 16;

cBVHCollision::QueryEntry* sBvhQueryStacks[kBvhStackCount] = {};
void* sBvhQueryBlock = nullptr;
u32 sBvhQueryNesting[cBVHCollision::THREAD_SLOTS] = {};

KxAllocator* bvhAllocator() { return kxAllocatorOf(&cBVHCollision::DTI); }

KxAABB bvhEmptyBox() {
    return {{kBvhFloatMax, kBvhFloatMax, kBvhFloatMax, 0.0f}, {-kBvhFloatMax, -kBvhFloatMax, -kBvhFloatMax, 0.0f}};
}

f32 bvhMin(f32 a, f32 b) { return b < a ? b : a; }
f32 bvhMax(f32 a, f32 b) { return b > a ? b : a; }

KxAABB bvhUnion(const KxAABB& a, const KxAABB& b) {
    return {{bvhMin(a.minpos.x, b.minpos.x), bvhMin(a.minpos.y, b.minpos.y), bvhMin(a.minpos.z, b.minpos.z), 0.0f},
            {bvhMax(a.maxpos.x, b.maxpos.x), bvhMax(a.maxpos.y, b.maxpos.y), bvhMax(a.maxpos.z, b.maxpos.z), 0.0f}};
}

KxAABB bvhFlatBox(const KxAABB& box) { return {{box.minpos.x, box.minpos.y, box.minpos.z, 0.0f}, {box.maxpos.x, box.maxpos.y, box.maxpos.z, 0.0f}}; }

u32 bvhOnlineCapacity(const cBVHCollision::NodeOnline* nodes) {
    return nodes != nullptr ? *reinterpret_cast<const u32*>(reinterpret_cast<const u8*>(nodes) - kBvhCountHeader) : 0;
}

template <class T>
void bvhTake(const u8* bytes, u32 at, T& value) {
    std::memcpy(&value, bytes + at, sizeof(T));
}

}  // namespace

cBVHCollision::cWorkBuildOnlineFast::~cWorkBuildOnlineFast() {
    KxAllocator* heap = kxAllocatorOf(&DTI);
    if (mOwnPrimitive != 0 && mpPrimitiveAABB != nullptr) heap->free(const_cast<KxAABB*>(mpPrimitiveAABB));
    if (mpScratch != nullptr) heap->free(mpScratch);
}

cBVHCollision::~cBVHCollision() { release(); }

void cBVHCollision::clearHeader() {
    mMagic = 0;
    mVersion = 0;
    mNodeType = 0;
    mBound = {};
    mNodeNum = 0;
    mPrimitiveNum = 0;
}

// ---- Stored hierarchies ----

bool cBVHCollision::referencesFit() const {
    for (u32 i = 0; i < mNodeNum; ++i) {
        const u32 children = mpNode4 != nullptr ? 4 : 2;
        // The walks read child k's bits from byte 0 or byte k: both must name a child that is there.
        const u8 flags = mpNode4 != nullptr ? u8(mpNode4[i].mFlags[0] | mpNode4[i].mFlags[1] | mpNode4[i].mFlags[2] |
                                                 mpNode4[i].mFlags[3])
                                            : mpNode2[i].mFlags;
        const u8 innerShift = 0, primitiveShift = mpNode4 != nullptr ? 4 : 2;
        for (u32 k = 0; k < children; ++k) {
            const u32 child = mpNode4 != nullptr ? mpNode4[i].mChild[k] : mpNode2[i].mChild[k];
            if ((flags >> (innerShift + k) & 1) != 0 && child >= mNodeNum) return false;
            if ((flags >> (primitiveShift + k) & 1) != 0 && child >= mPrimitiveNum) return false;
        }
    }
    return true;
}

bool cBVHCollision::load(KxBoundedReader& reader, nCollision::cPlacementBuffer* buffer) {
    release();
    u8 header[HEADER_SIZE];
    const bool whole = reader.read(header, HEADER_SIZE);
    bvhTake(header, 0, mMagic);
    bvhTake(header, 4, mVersion);
    bvhTake(header, 8, mNodeType);
    f32 bound[8];
    bvhTake(header, 16, bound);
    mBound = {{bound[0], bound[1], bound[2], 0.0f}, {bound[4], bound[5], bound[6], 0.0f}};
    bvhTake(header, 48, mNodeNum);
    bvhTake(header, 52, mPrimitiveNum);
    if (!whole || mMagic != MAGIC || mVersion != VERSION) {
        clearHeader();
        return false;
    }
    if (mNodeType != NODE_FORMAT_4 && mNodeType != NODE_FORMAT_2) return true;
    const u64 bytes = u64{mNodeNum} * (mNodeType == NODE_FORMAT_4 ? sizeof(Node4) : sizeof(Node2));
    if (bytes > reader.remaining()) {
        clearHeader();
        return false;
    }
    if (bytes == 0) return true;
    const u32 placedFrom = buffer != nullptr ? buffer->mOffset : 0;
    void* nodes = buffer != nullptr ? buffer->place(bytes) : bvhAllocator()->alloc(bytes, 16);
    mExternal = buffer != nullptr ? 1 : 0;
    (mNodeType == NODE_FORMAT_4 ? reinterpret_cast<void*&>(mpNode4) : reinterpret_cast<void*&>(mpNode2)) = nodes;
    if (nodes != nullptr && reader.read(nodes, u32(bytes)) && referencesFit()) return true;
    release();
    clearHeader();
    if (buffer != nullptr) buffer->mOffset = placedFrom;
    return false;
}

// ---- Online hierarchies ----

u32 cBVHCollision::onlineNodeCount(u32 primitives) {
    u32 count = 1;
    for (u32 level = (primitives + 1) / 2; level != 0; level = level > 1 ? (level + 1) / 2 : 0) count += level;
    return count;
}

void cBVHCollision::setPrimitiveNum(u32 count, bool resetWork, bool online) {
    if (count > PRIMITIVE_MAX) return;
    if (resetWork && (count < mPrimitiveNum || mpWork == nullptr)) {
        kxDelete(mpWork);
        mpWork = online ? kxNew<cWorkBuildOnlineFast>() : nullptr;
    }
    if (count == mPrimitiveNum) return;
    if (online && count < mPrimitiveNum) {
        mPrimitiveNum = count;
        return;
    }
    if (mpPrimitiveIndex != nullptr) bvhAllocator()->free(mpPrimitiveIndex);
    mpPrimitiveIndex = static_cast<u16*>(bvhAllocator()->alloc(u64{count} * 2 + 16, 16));
    mPrimitiveNum = mpPrimitiveIndex != nullptr ? count : 0;
    for (u32 i = 0; i < mPrimitiveNum; ++i) mpPrimitiveIndex[i] = u16(i);
}

void cBVHCollision::prepareBuildOnlineFast() {
    if (mpNodeOnline != nullptr) {
        kxAllocatorSlots[KX_SLOT_RESOURCE]->free(reinterpret_cast<u8*>(mpNodeOnline) - kBvhCountHeader);
        mpNodeOnline = nullptr;
    }
    if (mpNode4 != nullptr && mExternal == 0) bvhAllocator()->free(mpNode4);
    mpNode4 = nullptr;
    const u32 count = onlineNodeCount(mPrimitiveNum);
    u8* block = static_cast<u8*>(
        kxAllocatorSlots[KX_SLOT_RESOURCE]->alloc(kBvhCountHeader + u64{count} * sizeof(NodeOnline), 16));
    if (block == nullptr) return;
    *reinterpret_cast<u32*>(block) = count;
    mpNodeOnline = reinterpret_cast<NodeOnline*>(block + kBvhCountHeader);
    for (u32 i = 0; i < count; ++i) new (&mpNodeOnline[i]) NodeOnline{bvhEmptyBox(), {0, 0}, 0, {1, 1}, {nullptr, nullptr}};
    mOnline = 1;
    mpWork->mNodeNum = count;
}

void cBVHCollision::buildOnlineFast(const KxAABB& bounds, const KxAABB* primitiveBoxes, bool force) {
    if (mpWork == nullptr) return;
    if (mOnline == 0) prepareBuildOnlineFast();
    // The array was sized by the first build: a larger count would run past it.
    if (mpNodeOnline == nullptr || onlineNodeCount(mPrimitiveNum) > bvhOnlineCapacity(mpNodeOnline)) return;
    mpWork->mOwnPrimitive = 0;
    mpWork->mpPrimitiveAABB = primitiveBoxes;
    mBound = bvhFlatBox(bounds);
    executeBuildOnlineFast(force);
}

void cBVHCollision::executeBuildOnlineFast(bool force) {
    if (mpWork == nullptr || mpWork->mpPrimitiveAABB == nullptr || mpNodeOnline == nullptr) return;
    // A refit keeps the pairing, which holds only for the count it was made for.
    if (mpWork->mBuilt == 0 || force || mBuiltPrimitiveNum != mPrimitiveNum) {
        buildLevels(mPrimitiveNum);
    } else if (mpWork->mLevelNum != 0) {
        refit();
    }
    mpNodeOnline[0] = mpNodeOnline[mNodeNum - 1];
}

void cBVHCollision::buildLevels(u32 primitives) {
    const KxAABB* boxes = mpWork->mpPrimitiveAABB;
    NodeOnline* nodes = mpNodeOnline + 1;
    u32 made = 0;
    for (u32 k = 0; 2 * k + 1 < primitives; ++k, ++made) {
        nodes[made] = {bvhUnion(boxes[2 * k], boxes[2 * k + 1]), {u16(2 * k), u16(2 * k + 1)}, 0xC, {1, 1}, {nullptr, nullptr}};
    }
    if (primitives % 2 != 0) {
        nodes[made++] = {bvhFlatBox(boxes[primitives - 1]), {u16(primitives - 1), 0}, 0x4, {1, 1}, {nullptr, nullptr}};
    }
    u32* levelStart = mpWork->mLevelStart;
    levelStart[0] = 0;
    u32 levels = 1;
    u32 begin = 0;
    while (made - begin > 1 && levels + 1 < LEVEL_MAX) {
        const u32 size = made - begin;
        levelStart[levels] = made;
        for (u32 i = 0; i + 1 < size; i += 2, ++made) {
            NodeOnline* a = &nodes[begin + i];
            NodeOnline* b = &nodes[begin + i + 1];
            nodes[made] = {bvhUnion(a->mBox, b->mBox), {0, 0}, 0x3, {1, 1}, {a, b}};
        }
        if (size % 2 != 0) {
            NodeOnline* last = &nodes[begin + size - 1];
            nodes[made++] = {last->mBox, {0, 0}, 0x1, {1, 1}, {last, nullptr}};
        }
        begin = levelStart[levels++];
    }
    levelStart[levels++] = made;
    mpWork->mLevelNum = levels;
    mNodeNum = made + 1;
    mpWork->mBuilt = 1;
    mBuiltPrimitiveNum = primitives;
}

// The pairing is by position, so every box is found from its index: leaf k
// holds primitives 2k and 2k + 1, node i of a level children 2i and 2i + 1
// of the level below, and the last of an odd count stands alone.
void cBVHCollision::refit() {
    const KxAABB* boxes = mpWork->mpPrimitiveAABB;
    NodeOnline* nodes = mpNodeOnline + 1;
    const u32 primitives = mBuiltPrimitiveNum;
    for (u32 k = 0; k + 1 < primitives; k += 2) nodes[k / 2].mBox = bvhUnion(boxes[k], boxes[k + 1]);
    if (primitives % 2 != 0) nodes[primitives / 2].mBox = bvhFlatBox(boxes[primitives - 1]);
    const u32* levelStart = mpWork->mLevelStart;
    for (u32 level = 1; level + 1 < mpWork->mLevelNum; ++level) {
        const NodeOnline* below = nodes + levelStart[level - 1];
        const u32 count = levelStart[level] - levelStart[level - 1];
        NodeOnline* made = nodes + levelStart[level];
        for (u32 i = 0; i + 1 < count; i += 2) made[i / 2].mBox = bvhUnion(below[i].mBox, below[i + 1].mBox);
        if (count % 2 != 0) made[count / 2].mBox = below[count - 1].mBox;
    }
}

void cBVHCollision::release() {
    // Every node of an online array borrows its children, so the array is all there is to free.
    if (mpNodeOnline != nullptr) {
        kxAllocatorSlots[KX_SLOT_RESOURCE]->free(reinterpret_cast<u8*>(mpNodeOnline) - kBvhCountHeader);
        mpNodeOnline = nullptr;
    }
    mOnline = 0;
    if (mExternal == 0) {
        if (mpNode2 != nullptr) bvhAllocator()->free(mpNode2);
        if (mpNode4 != nullptr) bvhAllocator()->free(mpNode4);
    }
    mpNode2 = nullptr;
    mpNode4 = nullptr;
    mExternal = 0;
    if (mpPrimitiveIndex != nullptr) bvhAllocator()->free(mpPrimitiveIndex);
    mpPrimitiveIndex = nullptr;
    kxDelete(mpWork);
    mpWork = nullptr;
    mBuiltPrimitiveNum = 0;
}

// ---- Query work and the box query ----

void cBVHCollision::createQueryWork() {
    if (sBvhQueryBlock != nullptr) return;
    const u64 stackBytes = u64{STACK_ENTRIES} * sizeof(QueryEntry);
    sBvhQueryBlock = kxAllocatorSlots[KX_SLOT_SYSTEM]->alloc(stackBytes * kBvhStackCount, 16);
    if (sBvhQueryBlock == nullptr) return;
    for (u32 i = 0; i < kBvhStackCount; ++i) {
        sBvhQueryStacks[i] = reinterpret_cast<QueryEntry*>(static_cast<u8*>(sBvhQueryBlock) + stackBytes * i);
    }
    std::memset(sBvhQueryNesting, 0, sizeof(sBvhQueryNesting));
}

void cBVHCollision::destroyQueryWork() {
    if (sBvhQueryBlock != nullptr) kxAllocatorSlots[KX_SLOT_SYSTEM]->free(sBvhQueryBlock);
    sBvhQueryBlock = nullptr;
    std::memset(sBvhQueryStacks, 0, sizeof(sBvhQueryStacks));
}

bool cBVHCollision::hasQueryWork() { return sBvhQueryBlock != nullptr; }

cBVHCollision::QueryEntry* cBVHCollision::getQueryStack(u32 slot, u32 level) {
    if (slot >= THREAD_SLOTS || level >= NEST_LEVELS) return nullptr;
    return sBvhQueryStacks[level * THREAD_SLOTS + slot];
}

bool cBVHCollision::canEnterQuery(u32 slot) { return slot < THREAD_SLOTS && sBvhQueryNesting[slot] < NEST_LEVELS; }

bool cBVHCollision::enterQuery(u32 slot, QueryEntry*& stack) {
    if (!canEnterQuery(slot)) return false;
    stack = getQueryStack(slot, sBvhQueryNesting[slot]);
    ++sBvhQueryNesting[slot];
    return true;
}

void cBVHCollision::leaveQuery(u32 slot) { --sBvhQueryNesting[slot]; }

u32 cBVHCollision::traverseAABB(const KxAABB& query, PrimitiveCallback callback, void* user, s32 slot) const {
    const u32 threadSlot = slot < 0 ? jobThreadSlotOf() : u32(slot);
    if (threadSlot >= THREAD_SLOTS || callback == nullptr) return 0;
    const u32 level = sBvhQueryNesting[threadSlot];
    if (level >= NEST_LEVELS) return 0;
    QueryEntry* stack = getQueryStack(threadSlot, level);
    ++sBvhQueryNesting[threadSlot];
    const u32 result = stack != nullptr ? walkStack(query, callback, user, stack)
                                        : walkOwnStack(query, callback, user);
    --sBvhQueryNesting[threadSlot];
    return result;
}

// Without the shared stacks (no collision manager) the walk keeps its own:
// plain storage, as the shared stacks are, since the level walk lays its
// node lists over it.
u32 cBVHCollision::walkOwnStack(const KxAABB& query, PrimitiveCallback callback, void* user) const {
    alignas(QueryEntry) unsigned char storage[sizeof(QueryEntry) * STACK_ENTRIES];
    return walkStack(query, callback, user, reinterpret_cast<QueryEntry*>(storage));
}

// The three node forms share the walk: children whose boxes meet the query
// are pushed (inner) or reported (primitives). A tree pops each node once, so
// a stored block whose children loop ends after as many pops as it has nodes.
template <class Visit>
u32 cBVHCollision::walkNodes(QueryEntry* stack, Visit visit) const {
    u32 depth = 0;
    stack[depth++].mNode = 0;
    u32 result = 0;
    const auto push = [&](u32 child) {
        if (depth < STACK_ENTRIES) stack[depth++].mNode = child;
    };
    for (u32 budget = mNodeNum; depth != 0 && budget != 0; --budget) result |= visit(stack[--depth].mNode, push);
    return result;
}

// The online walk goes level by level: the nodes of one level that meet the
// query are listed, then all their children tested at once. The children's
// boxes are then independent reads and a child is listed without a branch,
// where a depth-first walk waits on each box before the next. Leaf k
// (node 1 + k) holds primitives 2k and 2k + 1, so a leaf child is answered
// from the primitive boxes without reading the leaf. A level too wide for the
// lists is finished depth first from each of its nodes.
u32 cBVHCollision::walkOnline(const KxAABB& query, PrimitiveCallback callback, void* user, QueryEntry* stack) const {
    const NodeOnline* nodes = mpNodeOnline;
    const KxAABB* boxes = mpWork != nullptr ? mpWork->mpPrimitiveAABB : nullptr;
    if (boxes == nullptr || !nBVHCollisionOverlap::boxesOverlap(nodes[0].mBox, query)) return 0;
    const u32 primitives = mPrimitiveNum;
    const u32 leaves = mpWork->mLevelNum > 1 ? mpWork->mLevelStart[1] : 0;
    u32 result = 0;
    const auto leafPrimitives = [&](u32 leaf) {
        for (u32 p = 2 * leaf; p < 2 * leaf + 2 && p < primitives; ++p) {
            if (nBVHCollisionOverlap::boxesOverlap(boxes[p], query)) result |= u32(callback(user, p));
        }
    };
    const auto primitivesOf = [&](const NodeOnline& node) {
        for (u32 k = 0; k < 2; ++k) {
            if ((node.mFlags >> (2 + k) & 1) != 0 && node.mPrimitive[k] < primitives &&
                nBVHCollisionOverlap::boxesOverlap(boxes[node.mPrimitive[k]], query)) {
                result |= u32(callback(user, node.mPrimitive[k]));
            }
        }
    };
    // Tests the node's children: leaves answered, inner children listed.
    const auto expand = [&](u32 index, u32* listed, u32& count) {
        const NodeOnline& node = nodes[index];
        if ((node.mFlags & 0x3) == 0) return primitivesOf(node);
        for (u32 k = 0; k < 2; ++k) {
            const NodeOnline* child = node.mpChild[k];
            if ((node.mFlags >> k & 1) == 0 || child == nullptr) continue;
            const u32 childIndex = u32(child - nodes);
            if (childIndex - 1 < leaves) {
                leafPrimitives(childIndex - 1);
                continue;
            }
            listed[count] = childIndex;
            count += u32(nBVHCollisionOverlap::boxesOverlap(child->mBox, query));
        }
    };
    // Asks for the lines a later expansion reads: both children, which lie
    // side by side, or the four primitive boxes of two leaf children.
    const auto prefetchChildren = [&](u32 index) {
        const NodeOnline* child = nodes[index].mpChild[0];
        if (child == nullptr) return;
        const u32 leaf = u32(child - nodes) - 1;
        const u8* ahead = leaf < leaves ? reinterpret_cast<const u8*>(&boxes[2 * leaf])
                                        : reinterpret_cast<const u8*>(child);
        __builtin_prefetch(ahead);
        // The far end's line by address, which may lie past the last box.
        __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(ahead) + 2 * sizeof(NodeOnline) - 1));
    };
    // The two lists share the work stack with a depth-first tail for the
    // walk of a level too wide for them.
    constexpr u32 tailEntries = LEVEL_MAX + 2;
    constexpr u32 listRoom = (STACK_ENTRIES - tailEntries) * sizeof(QueryEntry) / sizeof(u32) / 2;
    u32* current = reinterpret_cast<u32*>(stack);
    u32* next = current + listRoom;
    QueryEntry* tail = stack + (STACK_ENTRIES - tailEntries);
    const auto depthFirst = [&](u32 start) {
        u32 depth = 0;
        tail[depth++].mNode = start;
        for (u32 budget = mNodeNum; depth != 0 && budget != 0; --budget) {
            u32 listed[2];
            u32 made = 0;
            expand(tail[--depth].mNode, listed, made);
            for (u32 i = 0; i < made && depth < tailEntries; ++i) tail[depth++].mNode = listed[i];
        }
    };
    u32 count = 1;
    current[0] = 0;
    // Every level lists fewer nodes than the hierarchy has, and a tree has
    // fewer levels than nodes.
    for (u32 budget = mNodeNum; count != 0 && budget != 0; --budget) {
        if (2 * count > listRoom) {
            for (u32 i = 0; i < count; ++i) depthFirst(current[i]);
            return result;
        }
        u32 made = 0;
        for (u32 i = 0; i < count; ++i) {
            if (i + kBvhPrefetchAhead < count) prefetchChildren(current[i + kBvhPrefetchAhead]);
            expand(current[i], next, made);
        }
        std::swap(current, next);
        count = made;
    }
    return result;
}

u32 cBVHCollision::walkStack(const KxAABB& query, PrimitiveCallback callback, void* user, QueryEntry* stack) const {
    if (mNodeNum == 0) return 0;
    if (mpNodeOnline != nullptr) return walkOnline(query, callback, user, stack);
    if (mpNode4 != nullptr) {
        return walkNodes(stack, [&](u32 index, const auto& push) {
            const Node4& node = mpNode4[index];
            u32 result = 0;
            for (u32 k = 0; k < 4; ++k) {
                if ((node.mFlags[0] >> k & 0x11) == 0 || !nBVHCollisionOverlap::laneOverlaps(node, k, query)) continue;
                if ((node.mFlags[0] >> k & 1) != 0) {
                    push(node.mChild[k]);
                } else {
                    result |= u32(callback(user, node.mChild[k]));
                }
            }
            return result;
        });
    }
    if (mpNode2 != nullptr) {
        return walkNodes(stack, [&](u32 index, const auto& push) {
            const Node2& node = mpNode2[index];
            u32 result = 0;
            for (u32 k = 0; k < 2; ++k) {
                if ((node.mFlags >> k & 0x5) == 0 || !nBVHCollisionOverlap::boxesOverlap(node.mBox[k], query)) continue;
                if ((node.mFlags >> k & 1) != 0) {
                    push(node.mChild[k]);
                } else {
                    result |= u32(callback(user, node.mChild[k]));
                }
            }
            return result;
        });
    }
    return 0;
}
