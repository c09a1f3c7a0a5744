#include "platform/os/Memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "platform/os/LastError.h"

namespace nOs {

namespace {

constexpr u64 kGranularity = 64 * 1024;

// Base address -> region size in bytes, for every live region.
class RegionTable {
public:
    void add(void* base, u64 bytes) {
        std::lock_guard<std::mutex> hold(mLock);
        mSizes[address(base)] = bytes;
    }

    // The size of the region starting at `base`, removed from the table; 0 when unknown.
    u64 take(void* base) {
        std::lock_guard<std::mutex> hold(mLock);
        const auto found = mSizes.find(address(base));
        if (found == mSizes.end()) {
            return 0;
        }
        const u64 bytes = found->second;
        mSizes.erase(found);
        return bytes;
    }

    bool containsRange(uintptr_t begin, uintptr_t end) {
        std::lock_guard<std::mutex> hold(mLock);
        auto after = mSizes.upper_bound(begin);
        if (after == mSizes.begin()) {
            return false;
        }
        const auto region = std::prev(after);
        return end <= region->first + region->second;
    }

private:
    static uintptr_t address(void* pointer) { return reinterpret_cast<uintptr_t>(pointer); }

    std::mutex mLock;
    std::map<uintptr_t, u64> mSizes;
};

// Never destroyed: allocators may release their memory from exit-time destructors.
RegionTable& regions() {
    static RegionTable* table = new RegionTable;
    return *table;
}

u64 roundUp(u64 value, u64 multiple) { return (value + multiple - 1) / multiple * multiple; }

u32 memoryErrorFromErrno(int code) {
    return code == ENOMEM ? kErrorNotEnoughMemory : code == EINVAL ? kErrorInvalidParameter : kErrorAccessDenied;
}

// Maps `bytes` (rounded to pages) at a granularity-aligned address: maps a
// granule more than needed and unmaps the slack on both sides.
void* mapRegion(u64 bytes, int protection, int extraFlags) {
    const u64 limit = ~u64{0} - 2 * kGranularity;
    if (bytes == 0 || bytes > limit) {
        setLastError(kErrorInvalidParameter);
        return nullptr;
    }
    const u64 size = roundUp(bytes, pageSize());
    const u64 mapped = size + kGranularity;
    void* raw = mmap(nullptr, mapped, protection, MAP_PRIVATE | MAP_ANONYMOUS | extraFlags, -1, 0);
    if (raw == MAP_FAILED) {
        setLastError(memoryErrorFromErrno(errno));
        return nullptr;
    }
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t base = roundUp(start, kGranularity);
    if (base > start) {
        munmap(raw, base - start);
    }
    const uintptr_t tail = base + size;
    if (start + mapped > tail) {
        munmap(reinterpret_cast<void*>(tail), start + mapped - tail);
    }
    regions().add(reinterpret_cast<void*>(base), size);
    return reinterpret_cast<void*>(base);
}

struct PageRange {
    void* begin;
    size_t bytes;
};

// The whole pages covering [address, address + bytes), when they lie inside one region.
bool pagesInRegion(void* address, u64 bytes, PageRange& range) {
    const uintptr_t first = reinterpret_cast<uintptr_t>(address);
    if (address == nullptr || bytes == 0 || bytes > ~uintptr_t{0} - first - pageSize()) {
        setLastError(kErrorInvalidParameter);
        return false;
    }
    const uintptr_t begin = first / pageSize() * pageSize();
    const uintptr_t end = roundUp(first + bytes, pageSize());
    if (!regions().containsRange(begin, end)) {
        setLastError(kErrorInvalidAddress);
        return false;
    }
    range = {reinterpret_cast<void*>(begin), static_cast<size_t>(end - begin)};
    return true;
}

}  // namespace

void* allocateMemory(u64 bytes) { return mapRegion(bytes, PROT_READ | PROT_WRITE, 0); }

void* reserveMemory(u64 bytes) { return mapRegion(bytes, PROT_NONE, MAP_NORESERVE); }

bool commitMemory(void* address, u64 bytes) {
    PageRange range{};
    if (!pagesInRegion(address, bytes, range)) {
        return false;
    }
    if (mprotect(range.begin, range.bytes, PROT_READ | PROT_WRITE) != 0) {
        setLastError(memoryErrorFromErrno(errno));
        return false;
    }
    return true;
}

bool decommitMemory(void* address, u64 bytes) {
    PageRange range{};
    if (!pagesInRegion(address, bytes, range)) {
        return false;
    }
    // Dropping the pages first is what makes them read zero when committed again.
    if (madvise(range.begin, range.bytes, MADV_DONTNEED) != 0 ||
        mprotect(range.begin, range.bytes, PROT_NONE) != 0) {
        setLastError(memoryErrorFromErrno(errno));
        return false;
    }
    return true;
}

bool releaseMemory(void* base) {
    const u64 bytes = base == nullptr ? 0 : regions().take(base);
    if (bytes == 0) {
        setLastError(kErrorInvalidAddress);
        return false;
    }
    munmap(base, bytes);
    return true;
}

u32 pageSize() {
    static const u32 size = static_cast<u32>(sysconf(_SC_PAGESIZE));
    return size;
}

u32 allocationGranularity() { return static_cast<u32>(kGranularity); }

}  // namespace nOs
