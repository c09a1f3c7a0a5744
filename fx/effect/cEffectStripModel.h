#pragma once
// What a model unit lends an effect strip so that the strip follows it: the
// unit's joint count and joint world matrices, its resource's inverse bind
// matrices, joint remap table and quantisation, and the world matrix an
// effect's attachment joint maps to. The effect unit fills one from the model
// unit it hangs on; tests fill one from a model description.
#include "core/math/KxMatrix44.h"
#include "platform/types.h"

class cEffectStripModel {
public:
    virtual ~cEffectStripModel() = default;
    virtual u32 getJointNum() const = 0;
    // By joint index, below getJointNum.
    virtual const KxMatrix44& getJointWorld(u32 index) const = 0;
    virtual const KxMatrix44& getInverseBind(u32 index) const = 0;
    // The joint index of joint number `number` (0-255); 255 or more: none.
    virtual u32 remapJoint(u32 number) const = 0;
    // Positions of the model's quantised vertices: (v - origin) / extent.
    virtual KxVector3 getQuantOrigin() const = 0;
    virtual f32 getQuantExtent() const = 0;
    // The world matrix of the joint the effect's joint number maps to; the
    // unit's own matrix when it maps to none.
    virtual const KxMatrix44& getAttachMatrix(u32 effectJoint) const = 0;
};
