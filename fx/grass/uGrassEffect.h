#pragma once
// uGrassEffect: the base of the grass winds and marks, units whose float
// properties a grass-wind resource can animate. It holds the resource (with
// a reference), the binder that plays it and the unit's priority.
#include "app/unit/cUnit.h"
#include "fx/grass/cGrassParamBinder.h"

class cResource;

class uGrassEffect : public cUnit {
    KX_DECLARE_CLASS(uGrassEffect)

public:
    static constexpr u32 DEFAULT_PRIORITY = 127;

    explicit uGrassEffect(u32 priority = DEFAULT_PRIORITY) : mPriority(priority) {}
    // Releases the resource.
    ~uGrassEffect() override;
    void buildPropertyList(KxPropertyList& list) override;
    // Binds the resource again when one is set.
    void init() override;

    // Releases the old resource; a new one is held, bound to this unit's
    // properties and gives the unit its priority.
    void setResource(rGrassWind* resource);
    rGrassWind* getResource() const { return mpResource; }
    // Plays the resource on by the time scale x the frame's delta.
    void updateParams();

    virtual u32 getPriority() const { return mPriority; }
    void setPriority(u32 priority) { mPriority = priority; }

    u32 mPriority;
    cGrassParamBinder mBinder;
    f32 mTimeScale = 1.0f;

private:
    cResource* getResourceValue() { return mpResource; }
    // The property's setter: a resource of another class counts as none.
    void setResourceValue(cResource* resource);
    u32 getPriorityValue() { return mPriority; }
    void setPriorityValue(u32 priority) { mPriority = priority; }

    rGrassWind* mpResource = nullptr;
};
