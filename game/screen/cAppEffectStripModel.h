#pragma once
// cAppEffectStripModel: what a model unit lends the effect strips that
// follow it, read from the unit's joints and its model resource. Counts and
// indices are bounded by both: a joint the resource has no inverse bind
// matrix for is no joint here.
#include "fx/effect/cEffectStripModel.h"

class cUnit;
class uModel;

class cAppEffectStripModel : public cEffectStripModel {
public:
    explicit cAppEffectStripModel(uModel* model = nullptr) : mpModel(model) {}
    void setModel(uModel* model) { mpModel = model; }
    uModel* getModel() const { return mpModel; }

    u32 getJointNum() const override;
    const KxMatrix44& getJointWorld(u32 index) const override;
    const KxMatrix44& getInverseBind(u32 index) const override;
    u32 remapJoint(u32 number) const override;
    KxVector3 getQuantOrigin() const override;
    f32 getQuantExtent() const override;
    const KxMatrix44& getAttachMatrix(u32 effectJoint) const override;

private:
    uModel* mpModel;
};

// The effects' world service: the view of `unit` when it is a model unit,
// else null. The view belongs to the calling thread and names `unit` until
// that thread's next call.
const cEffectStripModel* appEffectStripModelOf(const cUnit* unit);
