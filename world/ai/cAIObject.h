#pragma once
// The roots of the AI classes: run-time objects (services, machines, user
// processes) and the objects read from AI files (state-machine data and the
// parameters of its commands).
#include <vector>

#include "core/object/KxObject.h"

// While an AI file is read on this thread: every AI data object the read
// makes, in order. The reader owns them until it has checked the graph they
// form; until then no setter deletes what it replaces.
inline thread_local std::vector<KxObject*>* gAIFileMade = nullptr;
inline bool isAIFileReading() { return gAIFileMade != nullptr; }

class cAIObject : public KxObject {
    KX_DECLARE_CLASS(cAIObject)
};

class cAIResource : public KxObject {
    KX_DECLARE_CLASS(cAIResource)

public:
    cAIResource();
    // Forgets the objects this one owns without deleting them: a file read
    // leaves every object it made in its table, which then owns them.
    virtual void dropOwned() {}
};

// The parameter record of a state-machine command: plain fields only, so a
// copy is a block copy over the instance size of the source's class.
class cAICopiableParameter : public cAIResource {
    KX_DECLARE_CLASS(cAICopiableParameter)

public:
    // Copies `from` over this object when both are of the same class; a
    // parameter of another class is not copied.
    virtual void copy(const cAICopiableParameter& from);
};
