#pragma once
// The class registry: the records of all classes of the system, built from the
// class table before any other static object exists.
//
// Every entry of kxClassTable first gets a stand-in record (its name, parent
// and flags, size 0, creating nothing), registered in table order: parents
// before children, each child list in byte order of the names, the QK set's
// copy of a doubled name before the VX set's. Then, whenever a class's own
// record registers (KX_DEFINE_CLASS in its source file), it takes its
// stand-in's place in the tree and the id table, so the final tree is the same
// whatever order the source files are initialised in. A record whose name is
// not in the table, or whose place is taken already, is registered as it is
// and reported by the start-up check.
#include "core/object/KxDTI.h"
#include "platform/types.h"
#include "registry/KxClassTable.h"

// The record at entry `entry` of kxClassTable: the class's own record once it
// has registered, its stand-in otherwise.
KxDTI& kxClassTreeRecord(u32 entry);

// Whether the record at `entry` is the one its class defines (the class is
// built), not the stand-in.
bool kxClassTreeIsDefined(u32 entry);

// Set once the stand-ins are in place. Its definition also keeps the
// registry's start-up in every program that links the registry.
extern bool kxClassTreeReady;

// The start-up self-check: compares every class's own record with its table
// entry (name, parent and flags) and calls `report` once for each difference.
// Returns the number of differences; 0 means the tree is as the table says.
using KxClassCheckReport = void (*)(const char* message, void* user);
u32 kxCheckClassRecords(KxClassCheckReport report, void* user);

// A record that is to take the VX set's place of a name that both episode sets
// define (aScenario, aTest and the others); other records take the QK set's
// place, or the only one. Use KX_CLASS_VX_COPY.
struct KxClassVxCopyMark {
    explicit KxClassVxCopyMark(KxDTI& record);
};

// Put right before the KX_DEFINE_CLASS... line of the VX set's copy:
//     KX_CLASS_VX_COPY(nVX::aScenario);
//     KX_DEFINE_CLASS_NAMED(nVX::aScenario, "aScenario", aAppArea, 0);
// (Definitions in one source file are initialised in order, so the mark is
// known when the record registers.)
#define KX_CLASS_VX_COPY(Class) KX_CLASS_VX_COPY_AT(Class, __COUNTER__)
#define KX_CLASS_VX_COPY_AT(Class, id)                                                 \
    namespace {                                                                        \
    const KxClassVxCopyMark KX_CLASS_VX_COPY_CONCAT(kxClassVxCopyMark, id){Class::DTI}; \
    }                                                                                  \
    static_assert(true, "")

#define KX_CLASS_VX_COPY_CONCAT_INNER(a, b) a##b
#define KX_CLASS_VX_COPY_CONCAT(a, b) KX_CLASS_VX_COPY_CONCAT_INNER(a, b)
