#pragma once
// cFootGroundQuery: the ground a foot probe stands on. The models ask it
// through one function that the collision system files when it is made, so a
// foot finds whatever collision world exists while the model library knows
// nothing of the collision system; with no function filed there is no ground.
#include "core/math/KxVector.h"
#include "platform/types.h"

class cFootGroundQuery {
public:
    // A segment from `mFrom` to `mTo`, the filters of the probing model and
    // the unit it probes for (its own shapes are not ground).
    struct Request {
        KxVector3 mFrom;
        KxVector3 mTo;
        u32 mTypeMask = 0;
        u32 mAttributeMask = 0;
        u32 mGroupMask = 0;
        const void* mpOwner = nullptr;
    };
    // Where the nearest ground lies and its normal.
    struct Hit {
        KxVector3 mHitPos{0.0f, 0.0f, 0.0f, 0.0f};
        KxVector3 mNormal{0.0f, 0.0f, 0.0f, 0.0f};
    };
    // The answer is the collision system's segment-query result (bits 0 and
    // 1: something was hit); 0 leaves `hit` unchanged.
    using Function = u32 (*)(const Request& request, Hit& hit);

    static void setFunction(Function function) { mpFunction = function; }
    static u32 query(const Request& request, Hit& hit) {
        return mpFunction != nullptr ? mpFunction(request, hit) : 0u;
    }

private:
    static inline Function mpFunction = nullptr;
};
