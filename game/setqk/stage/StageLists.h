#pragma once
// The owning lists of the stage resources after a file was read into them.
// A file names the class of every list element (the reader creates only the
// record classes of the resource's lists) and may point two elements, or
// elements of two lists, at one object, or at an object embedded in the
// resource; the resource owns and deletes its elements, so each list is
// claimed once a load has ended: every element becomes a distinct object of
// the list's kind, owned by that list alone.
#include "platform/types.h"

class KxArray;
class KxDTI;
class KxObject;
class KxPropertyList;

namespace nQK {

struct StageList {
    KxArray* list;
    const KxDTI* kind;
};

// Keeps an element in its list when it is of the list's kind and no earlier
// slot (of any list) kept it; every other slot gets a new record of the
// list's kind with its defaults (null when none can be made). Objects no
// slot keeps are deleted, unless they lie inside `owner` (its embedded
// records, its lists, the owner itself). Every list owns its elements
// afterwards.
void claimStageLists(KxObject* owner, StageList* lists, u32 count);

// Deletes a list's entries and frees its storage.
void emptyStageList(KxArray& list);

// One bool property per element of `elements`, named by its number.
void addStageBoolTable(KxObject* owner, KxPropertyList& list, bool* elements, u32 count);

}  // namespace nQK
