#pragma once
// The walk of the class-list browser: which records of the class tree a tool
// lists, under the five search options that KxDtiArray::DtiSearchParam holds.
#include "core/object/KxDTI.h"
#include "core/object/KxDtiArray.h"
#include "platform/types.h"

struct KxClassSearchOptions {
    bool mNestSpaces = true;        // indent each name by its depth below the start
    bool mSortNames = false;        // list in byte order of the names, not in tree order
    s32 mNestDepth = -1;            // levels below the start record that are searched; -1 all
    bool mIncludeAbstract = false;  // list abstract classes as well
    bool mIncludeHidden = false;    // list hidden classes as well
};

struct KxClassMatch {
    const KxDTI* mpRecord;
    u32 mDepth;  // levels below the start record
};

// Walks `start` and the records below it, depth-first in sibling order, down
// to the nesting depth. A record that is left out (abstract or hidden) still
// has its subtree searched. Stores up to `capacity` matches in `out`, sorted
// by name when asked (equal names keep their tree order), and returns the
// number of matches, which may exceed `capacity`.
u32 kxSearchClasses(const KxDTI& start, const KxClassSearchOptions& options, KxClassMatch* out, u32 capacity);

// The options a list's search parameters stand for.
KxClassSearchOptions kxClassSearchOptionsOf(const KxDtiArray::DtiSearchParam& param);

// Replaces the entries of `list` by one new entry per record that
// kxSearchClasses finds from `start` under the list's search options, in the
// order it finds them, each with its depth. False when memory runs out; the
// list then holds the entries made so far.
bool kxFillDtiArray(KxDtiArray& list, const KxDTI& start);
