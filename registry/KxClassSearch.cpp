#include "registry/KxClassSearch.h"

#include <algorithm>
#include <cstring>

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
