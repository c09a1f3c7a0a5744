#include "core/memory/KxScalableAllocator.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdio>
#include <cstring>

#include "core/memory/KxAllocatorRegion.h"
#include "core/object/KxDefineClass.h"
#include "core/memory/KxSystemMemory.h"
#include "core/text/KxStringBufferCache.h"

KX_DEFINE_CLASS(KxScalableAllocator, KxAllocator, 0);

namespace {

using ScalableBlockHeader = KxScalableAllocator::BlockHeader;

constexpr u64 kScalableUnit = KxScalableAllocator::UNIT_BYTES;
constexpr u64 kScalableHeaderUnits = KxScalableAllocator::HEADER_UNITS;

// Page granularity in units, by size class.
constexpr u64 kPageGranularity[KxScalableAllocator::SIZE_CLASS_COUNT] = {
    1, 256, 512, 1024, 2048, 3072, 4096, 6144, 8192,
};

// A manager that outgrows its share of the high-water mark takes this much
// more when there is room, so that it comes back to the statistics lock only
// after its bytes in use have grown by as much again.
constexpr u64 kCountStep = 16 * 1024;

// Fields that the owner changes under a lock and other threads read without
// it (the statistics) are written and read as atomics.
u64 peek(const u64& field) { return std::atomic_ref<u64>(const_cast<u64&>(field)).load(std::memory_order_relaxed); }
void poke(u64& field, u64 value) { std::atomic_ref<u64>(field).store(value, std::memory_order_relaxed); }

// --- Thread slots ------------------------------------------------------------
// Every thread that allocates takes the lowest free slot and gives it back
// when it ends, so the threads alive at one time hold distinct slots and a
// thread's slot modulo the manager count spreads them over the managers.

constexpr u32 kSlotCount = 64;
constexpr u32 kNoSlot = 0xFFFFFFFF;
constinit std::atomic<u64> gSlotsTaken{0};
constinit std::atomic<u32> gSlotsPastTable{kSlotCount};
constinit thread_local u32 tThreadSlot = kNoSlot;

struct SlotReturn {
    // Leaves a slot past the table, so a late allocation of the ending thread
    // still finds one.
    ~SlotReturn() {
        if (tThreadSlot < kSlotCount) {
            gSlotsTaken.fetch_and(~(u64{1} << tThreadSlot), std::memory_order_relaxed);
            tThreadSlot += kSlotCount;
        }
    }
};

u32 takeThreadSlot() {
    u64 taken = gSlotsTaken.load(std::memory_order_relaxed);
    while (~taken != 0) {
        const u32 slot = static_cast<u32>(std::countr_zero(~taken));
        if (gSlotsTaken.compare_exchange_weak(taken, taken | u64{1} << slot, std::memory_order_relaxed)) {
            static thread_local SlotReturn giveBack;  // returns the slot when the thread ends
            (void)giveBack;
            return slot;
        }
    }
    return gSlotsPastTable.fetch_add(1, std::memory_order_relaxed);
}

char* scalableBytesOf(ScalableBlockHeader* header) { return reinterpret_cast<char*>(header); }

ScalableBlockHeader* scalableHeaderAt(char* address) { return reinterpret_cast<ScalableBlockHeader*>(address); }

void setUnits(ScalableBlockHeader* header, u64 units, bool handedOut) {
    header->mSizeWord = static_cast<u32>(units << 1) | (handedOut ? 1u : 0u);
}

void setKind(ScalableBlockHeader* header, u32 kind) { header->mFlagWord = (header->mFlagWord & ~3u) | kind; }

// `into` takes over `next`, its neighbour above at the same level.
void absorb(ScalableBlockHeader* into, ScalableBlockHeader* next) {
    setUnits(into, into->units() + next->units(), into->isHandedOut());
    into->mpNext = next->mpNext;
    if (into->mpNext != nullptr) {
        into->mpNext->mpPrev = into;
    }
}

bool isFreeChunk(const ScalableBlockHeader* header) {
    return header != nullptr && !header->isHandedOut() && header->kind() == KxScalableAllocator::KIND_BLOCK &&
           header->managerNumber() == 0;
}

// Holds a manager's lock for one operation when the attributes ask for it.
class ManagerHold {
public:
    ManagerHold(nOs::Lock& lock, bool locks) : mpLock(locks ? &lock : nullptr) {
        if (mpLock != nullptr) {
            mpLock->enter();
        }
    }
    ~ManagerHold() {
        if (mpLock != nullptr) {
            mpLock->leave();
        }
    }
    ManagerHold(const ManagerHold&) = delete;
    ManagerHold& operator=(const ManagerHold&) = delete;

private:
    nOs::Lock* mpLock;
};

// Holds the chunk lock or the statistics lock.
class ScalableHold {
public:
    explicit ScalableHold(nOs::Lock& lock) : mLock(lock) { mLock.enter(); }
    ~ScalableHold() { mLock.leave(); }
    ScalableHold(const ScalableHold&) = delete;
    ScalableHold& operator=(const ScalableHold&) = delete;

private:
    nOs::Lock& mLock;
};

}  // namespace

// --- BlockList ---------------------------------------------------------------

void KxScalableAllocator::BlockList::pushFront(ScalableBlockHeader* header) {
    header->mpListFront = nullptr;
    header->mpListBack = mpFront;
    if (mpFront != nullptr) {
        mpFront->mpListFront = header;
    } else {
        mpBack = header;
    }
    mpFront = header;
    ++mCount;
    mUnits += header->units();
}

void KxScalableAllocator::BlockList::pushBack(ScalableBlockHeader* header) {
    header->mpListBack = nullptr;
    header->mpListFront = mpBack;
    if (mpBack != nullptr) {
        mpBack->mpListBack = header;
    } else {
        mpFront = header;
    }
    mpBack = header;
    ++mCount;
    mUnits += header->units();
}

void KxScalableAllocator::BlockList::insertBefore(ScalableBlockHeader* member, ScalableBlockHeader* header) {
    if (member == mpFront) {
        pushFront(header);
        return;
    }
    header->mpListBack = member;
    header->mpListFront = member->mpListFront;
    member->mpListFront->mpListBack = header;
    member->mpListFront = header;
    ++mCount;
    mUnits += header->units();
}

void KxScalableAllocator::BlockList::remove(ScalableBlockHeader* header) {
    if (header->mpListFront != nullptr) {
        header->mpListFront->mpListBack = header->mpListBack;
    } else {
        mpFront = header->mpListBack;
    }
    if (header->mpListBack != nullptr) {
        header->mpListBack->mpListFront = header->mpListFront;
    } else {
        mpBack = header->mpListFront;
    }
    header->mpListFront = nullptr;
    header->mpListBack = nullptr;
    --mCount;
    mUnits -= header->units();
}

// --- Set-up ------------------------------------------------------------------

KxScalableAllocator::~KxScalableAllocator() { releaseRegion(); }

u64 KxScalableAllocator::pageGranularityOf(u32 sizeClass) {
    return kPageGranularity[sizeClass < SIZE_CLASS_COUNT ? sizeClass : SIZE_CLASS_COUNT - 1];
}

const KxScalableAllocator::BlockHeader* KxScalableAllocator::headerOf(const void* block) {
    const char* at = static_cast<const char*>(block);
    return reinterpret_cast<const ScalableBlockHeader*>(at - reinterpret_cast<const u64*>(block)[-1]);
}

void KxScalableAllocator::init(const char* name, u16 type, u64 size, u16 attributes) {
    initManaged(name, type, size, attributes, DEFAULT_SIZE_CLASS, MAX_MANAGERS);
}

void KxScalableAllocator::initWithBuffer(const char* name, void* buffer, u64 size, u16 attributes,
                                         u32 sizeClass, u32 managerCount) {
    setUp(name, 0, size, attributes, sizeClass, managerCount);
    mOwnsMemory = false;
    char* region = static_cast<char*>(buffer);
    u64 bytes = size;
    kxTrimBuffer(region, bytes, kScalableUnit);
    attachRegion(regionFits(bytes) ? region : nullptr, bytes);
}

void KxScalableAllocator::initManaged(const char* name, u16 type, u64 size, u16 attributes, u32 sizeClass,
                                      u32 managerCount) {
    setUp(name, type, size, attributes, sizeClass, managerCount);
    const u64 bytes = size > MAX_REGION_UNITS * kScalableUnit ? 0 : kxAlignUp(size, kScalableUnit);
    char* region = regionFits(bytes) ? static_cast<char*>(kxSystemMemoryAlloc(mType, bytes)) : nullptr;
    mOwnsRegion = region != nullptr;
    attachRegion(region, bytes);
}

bool KxScalableAllocator::regionFits(u64 bytes) {
    return bytes >= HEADER_BYTES && bytes / kScalableUnit <= MAX_REGION_UNITS;
}

void KxScalableAllocator::setUp(const char* name, u16 type, u64 size, u16 attributes, u32 sizeClass,
                                u32 managerCount) {
    releaseRegion();
    KxAllocator::init(name, type, size, attributes);
    mConfiguredSize = size;
    mManagerCount = managerCount < 1 ? 1 : managerCount > MAX_MANAGERS ? MAX_MANAGERS : managerCount;
    mSizeClass = sizeClass < SIZE_CLASS_COUNT ? sizeClass : SIZE_CLASS_COUNT - 1;
    mPageGranularity = kPageGranularity[mSizeClass];
}

void KxScalableAllocator::attachRegion(char* region, u64 bytes) {
    mpRegion = region;
    if (region != nullptr) {
        mTotalSize = bytes;
        mpRegionEnd = region + bytes;
        mRegionUnits = bytes / kScalableUnit;
        mChunkList.pushBack(writeHeader(region, mRegionUnits, KIND_BLOCK, 0));
    }
    mSlack = (mAttr & KX_ALLOC_WIDE_SLACK) != 0 ? 8 : 4;
    for (u32 index = 0; index < MAX_MANAGERS; ++index) {
        mManagers[index].mNumber = index + 1;
        std::snprintf(mManagers[index].mName, sizeof(mManagers[index].mName), "Manager-%u", index + 1);
    }
}

void KxScalableAllocator::releaseRegion() {
    if (mpRegion != nullptr) {
        kxStringBlocksFlush(this);  // before the blocks' headers go
    }
    if (mOwnsRegion) {
        kxSystemMemoryFree(mType, mpRegion);
    }
    mpRegion = nullptr;
    mpRegionEnd = nullptr;
    mOwnsRegion = false;
    mRegionUnits = 0;
    mChunkList = BlockList{};
    mCountedBytes = 0;
    for (Manager& manager : mManagers) {
        manager.mLive = BlockList{};
        manager.mFree = BlockList{};
        manager.mBytesInUse = 0;
        manager.mBytesCounted = 0;
        for (ScalableBlockHeader*& page : manager.mpKeptPages) {
            page = nullptr;  // goes with the region
        }
    }
}

ScalableBlockHeader* KxScalableAllocator::writeHeader(char* at, u64 units, u32 kind, u32 managerNumber) {
    ScalableBlockHeader* header = scalableHeaderAt(at);
    *header = ScalableBlockHeader{};
    setUnits(header, units, false);
    header->mFlagWord = kind | managerNumber << 2 | (getRegistryIndex() & 0x3F) << 26;
    return header;
}

// --- Allocation --------------------------------------------------------------

bool KxScalableAllocator::locksManagers() const {
    return (mAttr & (KX_ALLOC_LOCK_ALWAYS | KX_ALLOC_LOCK_PARALLEL)) != 0;
}

void* KxScalableAllocator::allocEx(u64 size, u32 alignment, u32, u32) {
    if (mpRegion == nullptr) {
        return nullptr;
    }
    return allocTrying(firstManager(), size, alignment);
}

void* KxScalableAllocator::allocInManager(u64 size, u32 manager, u32 alignment, u32, u32) {
    if (mpRegion == nullptr) {
        return nullptr;
    }
    return allocTrying(manager, size, alignment);
}

u32 KxScalableAllocator::firstManager() const {
    const u32 count = mManagerCount;
    if (count == 1) {
        return 0;
    }
    u32 slot = tThreadSlot;
    if (slot == kNoSlot) {
        slot = tThreadSlot = takeThreadSlot();
    }
    return (count & (count - 1)) == 0 ? slot & (count - 1) : slot % count;
}

u64 KxScalableAllocator::requestUnits(u64 size, u32 alignment) const {
    if (!kxIsAlignment(alignment) || size > mRegionUnits * kScalableUnit) {
        return 0;
    }
    const u64 align = alignment < kScalableUnit ? kScalableUnit : alignment;
    const u64 requestBytes = kxAlignUp(size + mSlack + align, align);
    return requestBytes / kScalableUnit + kScalableHeaderUnits;
}

void* KxScalableAllocator::allocTrying(u32 first, u64 size, u32 alignment) {
    const u64 units = requestUnits(size, alignment);
    if (units == 0) {
        return nullptr;
    }
    bool tookBack = false;
    if (first < mManagerCount) {
        if (void* block = allocTakingBack(mManagers[first], size, alignment, units, tookBack)) {
            return block;
        }
    }
    for (u32 index = 0; index < mManagerCount; ++index) {
        if (void* block = allocTakingBack(mManagers[index], size, alignment, units, tookBack)) {
            return block;
        }
    }
    return nullptr;
}

// A manager fails only when neither its free list nor the region can serve;
// the first such failure of a request takes the kept pages back (no lock is
// held here, so each can be taken under its manager's lock) and tries again,
// so the request sees the region as it would be had those pages gone back
// at once.
void* KxScalableAllocator::allocTakingBack(Manager& manager, u64 size, u32 alignment, u64 units, bool& tookBack) {
    void* block = allocFromManager(manager, size, alignment, units);
    if (block == nullptr && !tookBack) {
        tookBack = true;
        if (takeBackKeptPages()) {
            block = allocFromManager(manager, size, alignment, units);
        }
    }
    return block;
}

void* KxScalableAllocator::allocFromManager(Manager& manager, u64 size, u32 alignment, u64 units) {
    const u64 align = alignment < kScalableUnit ? kScalableUnit : alignment;
    ManagerHold hold(manager.mLock, locksManagers());
    ScalableBlockHeader* header = takeBlock(manager, units);
    if (header == nullptr) {
        return nullptr;
    }
    header->mRequestedSize = size;
    char* block = kxAlignUp(scalableBytesOf(header) + HEADER_BYTES, align);
    reinterpret_cast<u64*>(block)[-1] = static_cast<u64>(block - scalableBytesOf(header));
    return block;
}

ScalableBlockHeader* KxScalableAllocator::takeBlock(Manager& manager, u64 units) {
    if (ScalableBlockHeader* member = takeFreeMember(manager, units)) {
        return handOut(manager, member);
    }
    // The current page's tail is too small: it becomes an ordinary free block
    // (or its page goes back), and the new page's tail takes its place.
    ScalableBlockHeader* back = manager.mFree.mpBack;
    if (back != nullptr && back->kind() == KIND_PAGE_TAIL) {
        manager.mFree.remove(back);
        releaseBlock(manager, back);
    }
    ScalableBlockHeader* block = startPage(manager, units);
    return block != nullptr ? handOut(manager, block) : nullptr;
}

// The first free member of `units` or more, off the free list and cut to size.
ScalableBlockHeader* KxScalableAllocator::takeFreeMember(Manager& manager, u64 units) {
    ScalableBlockHeader* member = manager.mFree.mpFront;
    while (member != nullptr && member->units() < units) {
        member = member->mpListBack;
    }
    if (member == nullptr) {
        return nullptr;
    }
    if (member->units() <= units + kScalableHeaderUnits) {
        manager.mFree.remove(member);
        return member;
    }
    // The copy is taken before the list links change (they are set anew when
    // the rest is filed), so that it reads no header word just written.
    ScalableBlockHeader* rest = scalableHeaderAt(scalableBytesOf(member) + units * kScalableUnit);
    *rest = *member;
    manager.mFree.remove(member);
    setUnits(rest, member->units() - units, false);
    rest->mpPrev = member;
    if (rest->mpNext != nullptr) {
        rest->mpNext->mpPrev = rest;
    }
    member->mpNext = rest;
    setUnits(member, units, false);
    if (member->kind() == KIND_PAGE_TAIL) {
        manager.mFree.pushBack(rest);
    } else {
        manager.mFree.pushFront(rest);
    }
    return member;
}

// A new page with its first block of `units` (or the whole page when the rest
// could hold no block); the rest becomes the page tail.
ScalableBlockHeader* KxScalableAllocator::startPage(Manager& manager, u64 units) {
    const u64 minimum = units + kScalableHeaderUnits;
    ScalableBlockHeader* page = takePage(manager, minimum, kxAlignUp(minimum, mPageGranularity));
    if (page == nullptr) {
        return nullptr;
    }
    const u64 room = page->units() - kScalableHeaderUnits;
    const bool whole = room - units <= kScalableHeaderUnits;
    ScalableBlockHeader* block = writeHeader(scalableBytesOf(page) + HEADER_BYTES, whole ? room : units, KIND_BLOCK, manager.mNumber);
    block->mpPage = page;
    if (!whole) {
        ScalableBlockHeader* tail = writeHeader(scalableBytesOf(block) + units * kScalableUnit, room - units, KIND_PAGE_TAIL, manager.mNumber);
        tail->mpPage = page;
        tail->mpPrev = block;
        block->mpNext = tail;
        manager.mFree.pushBack(tail);
    }
    return block;
}

ScalableBlockHeader* KxScalableAllocator::handOut(Manager& manager, ScalableBlockHeader* block) {
    block->mFlagWord = KIND_BLOCK | manager.mNumber << 2 | (block->mFlagWord & 0xFC000000u);
    setUnits(block, block->units(), true);
    manager.mLive.pushBack(block);
    ++block->mpPage->mLiveBlocks;
    countIn(manager, block->units() * kScalableUnit);
    return block;
}

// --- Statistics --------------------------------------------------------------
// Invariants: every manager's bytes in use <= its bytes counted; the managers'
// bytes counted add up to mCountedBytes <= mMaxUsedSize. So the total in use
// never passes the mark without the mark being raised first.

void KxScalableAllocator::countIn(Manager& manager, u64 bytes) {
    const u64 inUse = manager.mBytesInUse + bytes;
    if (inUse > manager.mBytesCounted) {
        growCount(manager, inUse);
    }
    poke(manager.mBytesInUse, inUse);
}

void KxScalableAllocator::countOut(Manager& manager, u64 bytes) {
    poke(manager.mBytesInUse, manager.mBytesInUse - bytes);
}

// The manager's share must cover `bytesInUse`. Room under the mark comes
// first; without it every share is cut back to its bytes in use, and only
// what is still missing raises the mark, which then equals the managers'
// bytes in use added up, this block included.
void KxScalableAllocator::growCount(Manager& manager, u64 bytesInUse) {
    ScalableHold hold(mStatisticsLock);
    u64 room = mMaxUsedSize - mCountedBytes;
    if (room < bytesInUse - manager.mBytesCounted) {
        cutCountsBack(manager);
        room = mMaxUsedSize - mCountedBytes;
        const u64 missing = bytesInUse - manager.mBytesCounted;
        if (room < missing) {
            poke(mMaxUsedSize, mCountedBytes + missing);
            room = missing;
        }
    }
    const u64 grant = std::min(room, bytesInUse - manager.mBytesCounted + kCountStep);
    poke(manager.mBytesCounted, manager.mBytesCounted + grant);
    mCountedBytes += grant;
}

// Under the statistics lock and the holder's manager lock. Another manager is
// cut back only when its lock is free at once: one whose lock is held is in
// use, and waiting for it could deadlock against its holder, who may be
// waiting for the statistics lock. Its share then stays, and the mark rises
// by it at most.
void KxScalableAllocator::cutCountsBack(Manager& holder) {
    const bool locks = locksManagers();
    for (Manager& manager : mManagers) {
        if (&manager != &holder) {
            if (peek(manager.mBytesCounted) <= peek(manager.mBytesInUse) || (locks && !manager.mLock.tryEnter())) {
                continue;
            }
        }
        mCountedBytes -= manager.mBytesCounted - manager.mBytesInUse;
        poke(manager.mBytesCounted, manager.mBytesInUse);
        if (&manager != &holder && locks) {
            manager.mLock.leave();
        }
    }
}

u64 KxScalableAllocator::handedOutSize() const {
    ScalableHold hold(mStatisticsLock);
    u64 used = 0;
    for (const Manager& manager : mManagers) {
        used += peek(manager.mBytesInUse);
    }
    return used;
}

// --- Free --------------------------------------------------------------------

u64 KxScalableAllocator::sizeOf(const void* block) {
    return block != nullptr ? headerOf(block)->mRequestedSize : 0;
}

u64 KxScalableAllocator::usedSizeOf(const void* block) {
    return block != nullptr ? u64{headerOf(block)->units()} * kScalableUnit : 0;
}

void KxScalableAllocator::free(void* block) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(block);
    if (mpRegion == nullptr || at < reinterpret_cast<uintptr_t>(mpRegion) + HEADER_BYTES ||
        at >= reinterpret_cast<uintptr_t>(mpRegionEnd)) {
        return;
    }
    ScalableBlockHeader* header = scalableHeaderAt(static_cast<char*>(block) - reinterpret_cast<u64*>(block)[-1]);
    const u32 number = header->managerNumber();
    if (number == 0 || number > MAX_MANAGERS) {
        return;
    }
    Manager& manager = mManagers[number - 1];
    ManagerHold hold(manager.mLock, locksManagers());
    if (!header->isHandedOut() || header->kind() != KIND_BLOCK) {
        return;
    }
    manager.mLive.remove(header);
    setUnits(header, header->units(), false);
    --header->mpPage->mLiveBlocks;
    countOut(manager, header->units() * kScalableUnit);
    releaseBlock(manager, header);
}

// Merges a block that is on no list with its free neighbours in the page, and
// files the result, or gives the page back when nothing in it is handed out.
void KxScalableAllocator::releaseBlock(Manager& manager, ScalableBlockHeader* block) {
    bool isTail = false;
    ScalableBlockHeader* next = block->mpNext;
    if (next != nullptr && !next->isHandedOut()) {
        manager.mFree.remove(next);
        isTail = next->kind() == KIND_PAGE_TAIL;
        absorb(block, next);
    }
    ScalableBlockHeader* previous = block->mpPrev;
    const bool previousFree =
        previous != nullptr && !previous->isHandedOut() && previous->kind() == KIND_BLOCK;
    if (previousFree) {
        manager.mFree.remove(previous);
    }
    ScalableBlockHeader* page = block->mpPage;
    if (page->mLiveBlocks == 0) {
        retirePage(manager, page);
        return;
    }
    if (previousFree) {
        absorb(previous, block);
        block = previous;
    }
    setKind(block, isTail ? KIND_PAGE_TAIL : KIND_BLOCK);
    if (isTail) {
        manager.mFree.pushBack(block);
    } else {
        manager.mFree.pushFront(block);
    }
}

// --- Pages -------------------------------------------------------------------

// A kept page that can serve the request whole; else the region serves it,
// under the chunk lock: the manager's kept pages go back first (they cannot
// serve it), then best fit from the smallest chunk up; when no chunk has
// `wantedUnits`, the largest chunk whole when it has `minimumUnits`. The page
// is fully marked here, under the chunk lock, since neighbouring pages read
// its header.
ScalableBlockHeader* KxScalableAllocator::takePage(Manager& manager, u64 minimumUnits, u64 wantedUnits) {
    if (ScalableBlockHeader* kept = takeKeptPage(manager, minimumUnits, wantedUnits)) {
        return kept;
    }
    ScalableHold hold(mChunkLock);
    giveBackKeptPages(manager);
    ScalableBlockHeader* chunk = bestFitChunk(wantedUnits);
    if (chunk != nullptr) {
        mChunkList.remove(chunk);
        splitChunk(chunk, wantedUnits);
    } else {
        chunk = mChunkList.mpBack;
        if (chunk == nullptr || chunk->units() < minimumUnits) {
            return nullptr;
        }
        mChunkList.remove(chunk);
    }
    chunk->mFlagWord = KIND_PAGE | manager.mNumber << 2 | (getRegistryIndex() & 0x3F) << 26;
    setUnits(chunk, chunk->units(), true);
    chunk->mLiveBlocks = 0;
    chunk->mpPage = nullptr;
    return chunk;
}

// A kept page stays marked as the manager's page, so it is handed on as it is.
ScalableBlockHeader* KxScalableAllocator::takeKeptPage(Manager& manager, u64 minimumUnits, u64 wantedUnits) {
    for (ScalableBlockHeader*& kept : manager.mpKeptPages) {
        if (kept != nullptr && servesWhole(kept, minimumUnits, wantedUnits)) {
            ScalableBlockHeader* page = kept;
            kept = nullptr;
            return page;
        }
    }
    return nullptr;
}

// What takePage would hand out whole had the page been a chunk: no smaller
// than the minimum and short of what it would split.
bool KxScalableAllocator::servesWhole(const ScalableBlockHeader* page, u64 minimumUnits, u64 wantedUnits) const {
    const u64 threshold = mPageGranularity == 1 ? kScalableHeaderUnits : mPageGranularity;
    return page->units() >= minimumUnits && page->units() < wantedUnits + threshold;
}

void KxScalableAllocator::retirePage(Manager& manager, ScalableBlockHeader* page) {
    if (!keepPage(manager, page)) {
        returnPage(page);
    }
}

bool KxScalableAllocator::keepPage(Manager& manager, ScalableBlockHeader* page) {
    for (ScalableBlockHeader*& kept : manager.mpKeptPages) {
        if (kept == nullptr) {
            kept = page;
            return true;
        }
    }
    return false;
}

ScalableBlockHeader* KxScalableAllocator::bestFitChunk(u64 wantedUnits) {
    ScalableBlockHeader* chunk = mChunkList.mpFront;
    while (chunk != nullptr && chunk->units() < wantedUnits) {
        chunk = chunk->mpListBack;
    }
    return chunk;
}

// Cuts a chunk that is off the list to `units` when the rest reaches the
// split threshold; the rest goes back on the list.
void KxScalableAllocator::splitChunk(ScalableBlockHeader* chunk, u64 units) {
    const u64 threshold = mPageGranularity == 1 ? kScalableHeaderUnits : mPageGranularity;
    if (chunk->units() - units < threshold) {
        return;
    }
    ScalableBlockHeader* rest = writeHeader(scalableBytesOf(chunk) + units * kScalableUnit, chunk->units() - units, KIND_BLOCK, 0);
    rest->mpPrev = chunk;
    rest->mpNext = chunk->mpNext;
    if (rest->mpNext != nullptr) {
        rest->mpNext->mpPrev = rest;
    }
    chunk->mpNext = rest;
    setUnits(chunk, units, false);
    insertChunk(rest);
}

bool KxScalableAllocator::giveBackKeptPages(Manager& manager) {
    bool gaveBack = false;
    for (ScalableBlockHeader*& kept : manager.mpKeptPages) {
        if (kept != nullptr) {
            mergeIntoRegion(kept);
            kept = nullptr;
            gaveBack = true;
        }
    }
    return gaveBack;
}

// Each manager in turn, under its lock alone and then the chunk lock, as a
// request takes them.
bool KxScalableAllocator::takeBackKeptPages() {
    bool tookBack = false;
    for (u32 index = 0; index < mManagerCount; ++index) {
        Manager& manager = mManagers[index];
        ManagerHold hold(manager.mLock, locksManagers());
        if (keptPageCount(manager) > 0) {
            ScalableHold chunks(mChunkLock);
            tookBack = giveBackKeptPages(manager) || tookBack;
        }
    }
    return tookBack;
}

u32 KxScalableAllocator::keptPageCount(const Manager& manager) {
    u32 count = 0;
    for (const ScalableBlockHeader* kept : manager.mpKeptPages) {
        count += kept != nullptr ? 1 : 0;
    }
    return count;
}

// A manager's lock keeps its kept pages where they are while they are read.
u64 KxScalableAllocator::getKeptPageUnits() const {
    u64 units = 0;
    for (const Manager& manager : mManagers) {
        ManagerHold hold(manager.mLock, locksManagers());
        for (const ScalableBlockHeader* kept : manager.mpKeptPages) {
            units += kept != nullptr ? kept->units() : 0;
        }
    }
    return units;
}

void KxScalableAllocator::returnPage(ScalableBlockHeader* page) {
    ScalableHold hold(mChunkLock);
    mergeIntoRegion(page);
}

void KxScalableAllocator::mergeIntoRegion(ScalableBlockHeader* page) {
    page->mFlagWord = KIND_BLOCK | (getRegistryIndex() & 0x3F) << 26;
    setUnits(page, page->units(), false);
    if (isFreeChunk(page->mpNext)) {
        mChunkList.remove(page->mpNext);
        absorb(page, page->mpNext);
    }
    if (isFreeChunk(page->mpPrev)) {
        ScalableBlockHeader* previous = page->mpPrev;
        mChunkList.remove(previous);
        absorb(previous, page);
        page = previous;
    }
    insertChunk(page);
}

void KxScalableAllocator::insertChunk(ScalableBlockHeader* chunk) {
    BlockList& list = mChunkList;
    if (list.mpBack == nullptr || chunk->units() >= list.mpBack->units()) {
        list.pushBack(chunk);
        return;
    }
    if (chunk->units() <= list.mpFront->units()) {
        list.pushFront(chunk);
        return;
    }
    ScalableBlockHeader* member = list.mpFront;
    while (member->units() < chunk->units()) {
        member = member->mpListBack;
    }
    list.insertBefore(member, chunk);
}
