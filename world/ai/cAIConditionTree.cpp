#include "world/ai/cAIConditionTree.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(cAIConditionTree, cAIObject, 0);

bool cAIConditionTree::evaluate(u32) {
    mResult = false;
    return false;
}
