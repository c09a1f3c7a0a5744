#pragma once
// cResourceHolder: one counted resource reference for the soft-body unit,
// and the collision sound it looks up in that resource when it is the soft
// body's sound-physics table.
#include "platform/types.h"

class cResource;
class uCoord;

class cResourceHolder {
public:
    cResourceHolder() = default;
    ~cResourceHolder();
    cResourceHolder(const cResourceHolder&) = delete;
    cResourceHolder& operator=(const cResourceHolder&) = delete;

    // Keeps the resource with a reference of its own and drops the old one;
    // null is ignored (the held resource stays).
    void set(cResource* resource);
    cResource* get() const { return mpResource; }

    // Requests the sound the held table gives surface `surface` at `speed`:
    // of the surface's category, the first entry whose threshold the speed
    // reaches, at the translation of the model's matrix for the joint.
    // Nothing without a table, an owner or such an entry, or for a surface
    // above 63. True when a request was filed.
    bool playCollisionSound(u32 surface, f32 speed, uCoord* model, s32 joint, u64 owner) const;

private:
    cResource* mpResource = nullptr;
};
