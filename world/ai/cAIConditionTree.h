#pragma once
// cAIConditionTree: the transition conditions of a running state machine,
// named by numeric ids; its variables read properties of the machine's
// owner. Least form: no tree is held and every condition answers false.
#include "world/ai/cAIObject.h"

class cAIConditionTree : public cAIObject {
    KX_DECLARE_CLASS(cAIConditionTree)

public:
    // The tree of a machine resource (none yet).
    void setResource(KxObject* tree) { mpResource = tree; }
    // The object whose properties the variables read.
    void setOwner(KxObject* owner) { mpOwner = owner; }
    KxObject* getOwner() const { return mpOwner; }
    // Evaluates condition `id`; false when there is no such condition or its
    // evaluation fails, else true with the result kept for isTrue.
    virtual bool evaluate(u32 id);
    bool isTrue() const { return mResult; }

protected:
    bool mResult = false;

private:
    KxObject* mpResource = nullptr;
    KxObject* mpOwner = nullptr;
};
