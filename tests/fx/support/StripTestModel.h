#pragma once
// A model unit without joints for strips that follow a parent model: every
// strip point goes through its attach matrix, which doubles x and lifts by 10.
#include "fx/effect/EffectWorldServices.h"
#include "fx/effect/cEffectStripModel.h"
#include "fx/effect/uEffect.h"

class StripTestModel : public cEffectStripModel {
public:
    u32 getJointNum() const override { return 0; }
    const KxMatrix44& getJointWorld(u32) const override { return mAttach; }
    const KxMatrix44& getInverseBind(u32) const override { return mAttach; }
    u32 remapJoint(u32) const override { return 255; }
    KxVector3 getQuantOrigin() const override { return {}; }
    f32 getQuantExtent() const override { return 1.0f; }
    const KxMatrix44& getAttachMatrix(u32) const override { return mAttach; }

    KxMatrix44 mAttach = [] {
        KxMatrix44 m = KxMatrix44::identity();
        m.m[0][0] = 2.0f;
        m.m[3][1] = 10.0f;
        return m;
    }();
};

// Lends a strip model to every parent through the effects' world service
// while it lives (or while `lend(true)`), and withdraws it after.
class StripModelLoan {
public:
    explicit StripModelLoan(const cEffectStripModel* model) {
        spModel = model;
        lend(true);
    }
    ~StripModelLoan() {
        lend(false);
        spModel = nullptr;
    }
    StripModelLoan(const StripModelLoan&) = delete;
    StripModelLoan& operator=(const StripModelLoan&) = delete;
    void lend(bool on) { uEffect::sWorldServices.stripModelOf = on ? &lent : nullptr; }

private:
    static const cEffectStripModel* lent(const cUnit*) { return spModel; }
    static inline const cEffectStripModel* spModel = nullptr;
};
