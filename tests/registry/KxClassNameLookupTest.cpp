// findByName and findInChildren over the whole class tree against a plain
// depth-first walk (the reference), from the hidden root and from inner
// records, for every name in the tree and a few that are not.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/object/KxDTI.h"
#include "core/object/KxObject.h"
#include "registry/KxClassRegistry.h"

namespace {

const char* textOf(const KxDTI* record) { return record->getName() != nullptr ? record->getName() : ""; }

// The reference: the first descendant of `start` named `name` in pre-order.
const KxDTI* walkBelow(const KxDTI* start, const char* name) {
    for (const KxDTI* child = start->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        if (std::strcmp(textOf(child), name) == 0) {
            return child;
        }
        if (const KxDTI* found = walkBelow(child, name)) {
            return found;
        }
    }
    return nullptr;
}

void preOrder(KxDTI* record, std::vector<KxDTI*>& out) {
    out.push_back(record);
    for (KxDTI* child = record->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        preOrder(child, out);
    }
}

TEST(KxClassNameLookup, EveryNameAnswersWhatTheWalkFindsFromAnyStart) {
    std::vector<KxDTI*> records;
    preOrder(&kxClassRoot, records);
    ASSERT_GT(records.size(), 2000u);

    std::map<std::string, u32> uses;
    for (size_t i = 1; i < records.size(); ++i) {
        ++uses[textOf(records[i])];
    }
    std::vector<std::string> names;
    u32 doubled = 0;
    for (const auto& [name, count] : uses) {
        names.push_back(name);
        doubled += count > 1 ? 1 : 0;
    }
    EXPECT_GE(doubled, 9u);  // the names both episode sets define
    names.insert(names.end(), {"", "noSuchClass", "kxobject", "KxObjectX"});

    // The root, KxObject, the parents of records with a doubled name (their
    // subtrees hold one copy, not the other), and inner records all over.
    std::vector<KxDTI*> starts = {&kxClassRoot, &KxObject::DTI};
    for (size_t i = 1; i < records.size(); ++i) {
        const bool everySeventyth = i % 70 == 0 && records[i]->getFirstChild() != nullptr;
        if (uses[textOf(records[i])] > 1 || everySeventyth) {
            starts.push_back(records[i]->getParent());
        }
    }
    for (KxDTI* start : starts) {
        for (const std::string& name : names) {
            const KxDTI* below = walkBelow(start, name.c_str());
            ASSERT_EQ(start->findInChildren(name.c_str()), below) << textOf(start) << " / " << name;
            const bool isStart = start->getName() != nullptr && name == start->getName();
            ASSERT_EQ(start->findByName(name.c_str()), isStart ? start : below) << textOf(start) << " / " << name;
        }
    }
}

}  // namespace
