#pragma once
// CoprocessorObject: the job object of the secondary-motion coprocessor.
// Only its behaviour code is kept so far; owners embed it and set it.
#include "core/object/KxObject.h"

class CoprocessorObject : public KxObject {
    KX_DECLARE_CLASS(CoprocessorObject)

public:
    CoprocessorObject() = default;
    void buildPropertyList(KxPropertyList& list) override;
    void setBehavior(u32 code) { mBehavior = code; }
    u32 getBehavior() const { return mBehavior; }

private:
    u32 mBehavior = 0;
};
