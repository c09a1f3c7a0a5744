#include "physics/constraint/uConstraint.h"

#include "app/main/sMain.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "physics/constraint/rConstraint.h"

KX_DEFINE_CLASS_NO_CREATE(uConstraint, cUnit, KxDTI::ABSTRACT);
KX_DEFINE_CLASS_NAMED(uConstraint::cConstraint, "uConstraint::cConstraint", uModel::Constraint, 0);

// ---- The link ----

void uConstraint::cConstraint::buildPropertyList(KxPropertyList& list) {
    uModel::Constraint::buildPropertyList(list);
    list.add(KxProperty::field(this, "mpParent", KX_PROP_TYPE_CLASSREF, &mpParent, KX_PROP_TRANSIENT));
}

void uConstraint::cConstraint::apply(uModel::Joint* joint, uModel* model) {
    // The next member is taken first: a joint update may unhook its own constraint.
    for (uConstraint* unit = mpParent; unit != nullptr;) {
        uConstraint* next = unit->mpNextCns;
        unit->updateJoint(joint, model);
        unit = next;
    }
}

u32 uConstraint::cConstraint::getChainDependencyNum() {
    u32 total = 0;
    for (uConstraint* unit = mpParent; unit != nullptr; unit = unit->mpNextCns) total += unit->getDependJointNum();
    return total;
}

uModel::Joint* uConstraint::cConstraint::getChainDependency(u32 index) {
    for (uConstraint* unit = mpParent; unit != nullptr; unit = unit->mpNextCns) {
        const u32 count = unit->getDependJointNum();
        if (index < count) return unit->getDependJoint(index);
        index -= count;
    }
    return nullptr;
}

uConstraint::cConstraint* uConstraint::cConstraint::getNext() const {
    return mpParent != nullptr && mpParent->mpNextCns != nullptr ? &mpParent->mpNextCns->mLink : nullptr;
}

uConstraint::cConstraint* uConstraint::cConstraint::getPrev() const {
    return mpParent != nullptr && mpParent->mpPrevCns != nullptr ? &mpParent->mpPrevCns->mLink : nullptr;
}

// ---- Life ----

uConstraint::uConstraint() { setDefaults(); }

uConstraint::~uConstraint() { detachJoint(); }

void uConstraint::setDefaults() {
    mpPrevCns = nullptr;
    mpNextCns = nullptr;
    mpParentJnt = nullptr;
    mBlendWeight = 1.0f;
    mID = 0;
    mChainIndex = -1;
    mPri = DEFAULT_PRIORITY;
    mModel.set(nullptr);
    mBlendSpeed = DEFAULT_BLEND_SPEED;
    mBlend = 1.0f;
    mEnable = true;
    mHookModel.set(nullptr);
    mHookGeneration = 0;
    mHookOwned = false;
}

void uConstraint::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    using T = uConstraint;
    constexpr u32 linkFlags = KX_PROP_REFERENCE | KX_PROP_TRANSIENT | KX_PROP_READONLY;
    list.add(KxProperty::accessor<&T::getPriorityValue, &T::setPriority>(this, "Pri", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mID", KX_PROP_TYPE_U32, &mID));
    list.add(KxProperty::field(this, "mpPrevCns", KX_PROP_TYPE_CLASSREF, &mpPrevCns, linkFlags));
    list.add(KxProperty::field(this, "mpNextCns", KX_PROP_TYPE_CLASSREF, &mpNextCns, linkFlags));
    list.add(KxProperty::field(this, "mpParentJnt", KX_PROP_TYPE_CLASSREF, &mpParentJnt, linkFlags));
    list.add(KxProperty::event<&T::relink>(this, "update"));
    list.add(KxProperty::event<&T::unlink>(this, "remove"));
    list.add(KxProperty::field(this, "mEnable", KX_PROP_TYPE_BOOL, &mEnable));
    list.add(KxProperty::field(this, "mBlend", KX_PROP_TYPE_F32, &mBlend));
    list.add(KxProperty::field(this, "mBlendSpeed", KX_PROP_TYPE_F32, &mBlendSpeed));
    list.add(KxProperty::field(this, "mBlendWeight", KX_PROP_TYPE_F32, &mBlendWeight, KX_PROP_READONLY));
    list.add(KxProperty::accessor<&T::getModelObject, &T::attachModelObject>(this, "mpModel", KX_PROP_TYPE_CLASSREF,
                                                                             KX_PROP_REFERENCE));
}

void uConstraint::init() { setDrawMode(1); }

f32 uConstraint::frameDelta() const {
    if (const cUnit* model = mModel.get()) return model->mDeltaTime;
    const sMain* main = sMain::getInstance();
    return main != nullptr ? main->mDeltaTime : 1.0f;
}

void uConstraint::move() {
    if (mModel.get() != nullptr && !mModel.get()->isAlive()) {
        unlink();
        mModel.set(nullptr);
    }
    const f32 step = frameDelta() * mBlendSpeed;
    if (mBlend > mBlendWeight) {
        mBlendWeight += step;
        if (mBlendWeight >= mBlend) mBlendWeight = mBlend;
    } else if (mBlend < mBlendWeight) {
        mBlendWeight -= step;
        if (mBlendWeight <= mBlend) mBlendWeight = mBlend;
    }
}

void uConstraint::requestDelete() {
    if (getFix()) return;
    if (isAlive()) setBeFlag(BE_DELETE_REQUESTED);
    unlink();
}

// ---- Model and resource ----

uModel* uConstraint::getModel() const { return static_cast<uModel*>(mModel.get()); }

void uConstraint::setModel(uModel* model) {
    if (mModel.get() != nullptr) unlink();
    mModel.set(model);
}

void uConstraint::attachModel(uModel* model) {
    setModel(model);
    relink();
}

KxObject* uConstraint::getModelObject() const { return mModel.get(); }

void uConstraint::attachModelObject(KxObject* object) {
    // A data file can name any object: only a model is taken.
    attachModel(kxCast<uModel>(object));
}

void uConstraint::setResourceParams(cResource* resource) {
    if (resource == nullptr || !resource->isKindOf(&rConstraint::DTI)) return;
    const rConstraint* source = static_cast<const rConstraint*>(resource);
    mPri = source->mPri;
    mID = source->mID;
}

void uConstraint::setJoints(uModel::Joint*, u32) {}
