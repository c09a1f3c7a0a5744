#pragma once
// uFilter: the base of the post-process filter units (abstract). A filter
// runs in a pass of the scene's filter chain, ordered there by its priority.
#include "app/unit/cUnit.h"

class uFilter : public cUnit {
    KX_DECLARE_CLASS(uFilter)

public:
    void buildPropertyList(KxPropertyList& list) override;

    s32 mPass = 0;
    s32 mPriority = 0;
};
