#pragma once
#include "platform/types.h"
// The core's part of the program's start and end. The program's entry calls
// kxCoreStartup on its own thread right after it has built the application
// object (whose constructor installs the fatal-error handler) and before that
// object makes its windows, reads a setting or starts another thread; the
// main system's destructor calls kxCoreTeardown as its last step, after the
// game thread's work has ended. Everything before kxCoreStartup runs on the
// static default allocator, which every slot holds from load on.

// The whole start-up, in this order:
//  1. setupAllocatorCategories below;
//  2. the protected keys and defaults of "config.ini" go into kxRegistry, so
//     every later read sees both lists;
//  3. the class tree is sorted by name (the main system need not sort it
//     again);
//  4. the allocators of the resource, system and array classes, those of the
//     GLOBAL and TEMPORARY slots and the string allocator lock around every
//     operation, and slot 21 ("TEST_UNIT") holds the "Unit" heap too.
// A heap that cannot be made, or a class whose own record disagrees with
// the class tree (checked first), is a fatal error.
void kxCoreStartup();

// The same start-up for a test program that defines classes of its own:
// those `count` classes (and only those) may be missing from the class
// tree; any other difference is the same fatal error. The program itself
// uses the form above.
class KxDTI;
void kxCoreStartupWithOwnClasses(const KxDTI* const* ownClasses, u32 count);

// Names slots 10 to 21 (slot 22 stays unnamed; 23 named slots), gives every
// class its allocator slot by name, makes the ten heaps in their slots and
// points the string allocator at slot 2. Part of kxCoreStartup; must run
// before any string buffer exists.
void setupAllocatorCategories();

// Releases the property pool, then deletes every heap: afterwards slot 0
// alone holds an allocator (the static default allocator), later string
// releases free nothing, and objects and blocks deleted later are not
// returned to any heap. The heaps' memory is gone with them, so every string,
// array and object that lives in a heap must be released before.
void kxCoreTeardown();
