#pragma once
// uAppModelParts<Self>: what the actor-model bases of both episode sets
// share: the base colour given to every material, the depth level kept from
// the motion camera's view depth, the switches the scripts and resources
// set, the property array of the set's joint rotation constraints (Self's
// `mRotConstraints`), and a pair of class-wide depth values for each set.
#include "core/math/KxVector.h"
#include "core/property/KxPropertyList.h"
#include "model/units/uActorModel.h"

namespace nAppModel {

// The view depth of `pos` in the motion camera's view; false (and `z`
// untouched) without a motion camera.
bool motionCameraViewZ(const KxVector3& pos, f32& z);

// Every material instance of the model takes `colour` as its base colour.
void setMaterialsBaseColor(uActorModel& model, KxVector4 colour);

}  // namespace nAppModel

template <class Self>
class uAppModelParts : public uActorModel {
public:
    static constexpr u32 ROT_CONSTRAINT_NUM = 8;

    // Every material instance takes `colour` as its base colour.
    void setBaseColor(KxVector4 colour) {
        nAppModel::setMaterialsBaseColor(*this, colour);
        mBaseColor = colour;
    }
    KxVector4 getBaseColor() const { return mBaseColor; }
    bool getCancelCamera() const { return mCancelCamera; }
    void setCancelCamera(bool on) { mCancelCamera = on; }

    // Class-wide values, registered as properties of every instance.
    static inline f32 mDefaultDepthLevelRadius = 10.0f;
    static inline f32 mDefaultDepthLevel = 146.0f;

    f32 mDepthLevel = 0.0f;
    f32 mDepthBias = 0.0f;
    bool mCancelCamera = false;
    bool mUpdateDrawView = true;
    bool mCheckBgFader = false;
    bool mUseConstraint = true;
    f32 mViewZ = 0.0f;
    f32 mDepthLevelRadius = mDefaultDepthLevelRadius;

protected:
    // The properties both sets register, in their order; the set's own and
    // uActorModel's follow.
    void addSharedProperties(KxPropertyList& list) {
        using T = uAppModelParts;
        list.add(KxProperty::accessor<&T::getBaseColor, &T::setBaseColor>(this, "BaseColor", KX_PROP_TYPE_VECTOR4));
        list.add(KxProperty::arrayAccessor<&T::getRotConstraintValue, nullptr, &T::getRotConstraintCount,
                                           &T::resizeNothing>(this, "mRotConstraints", KX_PROP_TYPE_CLASS));
        list.add(KxProperty::field(this, "mCancelCamera", KX_PROP_TYPE_BOOL, &mCancelCamera));
        list.add(KxProperty::field(this, "mUpdateDrawView", KX_PROP_TYPE_BOOL, &mUpdateDrawView));
        list.add(KxProperty::field(this, "mCheckBgFader", KX_PROP_TYPE_BOOL, &mCheckBgFader));
        list.add(KxProperty::field(this, "mUseConstraint", KX_PROP_TYPE_BOOL, &mUseConstraint));
        list.add(KxProperty::field(this, "mDepthLevel", KX_PROP_TYPE_F32, &mDepthLevel));
        list.add(KxProperty::field(this, "mDepthBias", KX_PROP_TYPE_F32, &mDepthBias));
        list.add(KxProperty::field(this, "mDefaultDepthLevelRadius", KX_PROP_TYPE_F32, &mDefaultDepthLevelRadius));
        list.add(KxProperty::field(this, "mDepthLevelRadius", KX_PROP_TYPE_F32, &mDepthLevelRadius));
        list.add(KxProperty::field(this, "mDefaultDepthLevel", KX_PROP_TYPE_F32, &mDefaultDepthLevel));
        list.add(KxProperty::field(this, "mViewZ", KX_PROP_TYPE_F32, &mViewZ));
    }

    // No joint keeps a constraint of this model; Self's destructor calls it
    // while the constraints still live.
    void detachConstraints() {
        for (u32 i = 0; i < getJointNum(); ++i) {
            uModel::Joint* joint = getJoint(i);
            for (const auto& constraint : self().mRotConstraints) {
                if (joint->mpConstraint == &constraint) joint->mpConstraint = nullptr;
            }
        }
    }

    // mViewZ from the motion camera's view depth; false (nothing changed)
    // without a motion camera.
    bool updateViewZ() { return nAppModel::motionCameraViewZ(mPos, mViewZ); }

    // mDepthLevel becomes `depth`, or the parent's level when the parent is
    // an app model of the same set.
    void setDepthLevelOrParents(f32 depth) {
        const uCoord* parent = getParent();
        if (parent != nullptr && parent->isKindOf(&Self::DTI)) depth = static_cast<const Self*>(parent)->mDepthLevel;
        mDepthLevel = depth;
    }

private:
    Self& self() { return static_cast<Self&>(*this); }
    KxObject* getRotConstraintValue(u32 index) {
        return index < ROT_CONSTRAINT_NUM ? &self().mRotConstraints[index] : nullptr;
    }
    u32 getRotConstraintCount() const { return ROT_CONSTRAINT_NUM; }
    void resizeNothing(u32) {}

    KxVector4 mBaseColor{1.0f, 1.0f, 1.0f, 1.0f};
};
