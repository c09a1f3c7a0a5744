#include "registry/KxClassSearch.h"

#include <algorithm>
#include <cstring>

#include "core/memory/KxTemporaryBlock.h"

namespace {

struct Search {
    const KxClassSearchOptions& mOptions;
    KxClassMatch* mpOut;
    u32 mCapacity;
    u32 mCount = 0;

    bool listed(const KxDTI& record) const {
        return (mOptions.mIncludeAbstract || !record.isAbstract()) && (mOptions.mIncludeHidden || !record.isHidden());
    }

    void visit(const KxDTI& record, u32 depth) {
        if (listed(record)) {
            if (mCount < mCapacity) {
                mpOut[mCount] = {&record, depth};
            }
            ++mCount;
        }
        if (mOptions.mNestDepth >= 0 && depth >= static_cast<u32>(mOptions.mNestDepth)) {
            return;
        }
        for (const KxDTI* child = record.getFirstChild(); child != nullptr; child = child->getNextSibling()) {
            visit(*child, depth + 1);
        }
    }
};

const char* textOf(const KxDTI* record) { return record->getName() != nullptr ? record->getName() : ""; }

}  // namespace

u32 kxSearchClasses(const KxDTI& start, const KxClassSearchOptions& options, KxClassMatch* out, u32 capacity) {
    Search search{options, out, capacity};
    search.visit(start, 0);
    if (options.mSortNames) {
        std::stable_sort(out, out + std::min(search.mCount, capacity), [](const KxClassMatch& a, const KxClassMatch& b) {
            return std::strcmp(textOf(a.mpRecord), textOf(b.mpRecord)) < 0;
        });
    }
    return search.mCount;
}

KxClassSearchOptions kxClassSearchOptionsOf(const KxDtiArray::DtiSearchParam& param) {
    return {param.mNestSpaces, param.mSortNames, param.mNestDepth, param.mIncludeAbstract, param.mIncludeHidden};
}

bool kxFillDtiArray(KxDtiArray& list, const KxDTI& start) {
    KxArray& entries = list.DtiArray;
    entries.deleteAll(false);
    const KxClassSearchOptions options = kxClassSearchOptionsOf(list.mDtiSearchParam);
    const u32 count = kxSearchClasses(start, options, nullptr, 0);
    if (count == 0) {
        return true;
    }
    KxTemporaryBlock block;
    if (!block.allocate(u64{count} * sizeof(KxClassMatch)) || !entries.reserve(count)) {
        return false;
    }
    KxClassMatch* matches = reinterpret_cast<KxClassMatch*>(block.data());
    kxSearchClasses(start, options, matches, count);
    for (u32 i = 0; i < count; ++i) {
        KxDtiArray::DtiSave* entry = kxNew<KxDtiArray::DtiSave>();
        if (entry == nullptr) {
            return false;
        }
        entry->mpDti = matches[i].mpRecord;
        entry->mDepth = matches[i].mDepth;
        entries.push(entry);  // within the reserved capacity
    }
    return true;
}
