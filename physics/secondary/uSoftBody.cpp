#include "physics/secondary/uSoftBody.h"

#include "app/unit/sUnit.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "physics/secondary/uSimSoftBody.h"

KX_DEFINE_CLASS(uSoftBody, uModel, 0);

uSoftBody::~uSoftBody() { endUnit(getSimSoftBody()); }

void uSoftBody::buildPropertyList(KxPropertyList& list) {
    using T = uSoftBody;
    // The model's registration puts some of its own in front of the list:
    // these go in front of all of them.
    KxPropertyList own;
    own.add(KxProperty::accessor<&T::getSimSoftBodyValue, &T::setSimSoftBodyValue>(this, "mpSimSoftBody",
                                                                                   KX_PROP_TYPE_CLASSREF));
    own.add(KxProperty::field(this, "mColTest", KX_PROP_TYPE_BOOL, &mColTest));
    own.add(KxProperty::field(this, "mMaxForce", KX_PROP_TYPE_F32, &mMaxForce));
    own.add(KxProperty::field(this, "mColMode", KX_PROP_TYPE_BOOL, &mColMode));
    own.add(KxProperty::field(this, "mBlowSpPos", KX_PROP_TYPE_VECTOR3, &mBlowSpPos));
    own.add(KxProperty::field(this, "mBlowSpRad", KX_PROP_TYPE_F32, &mBlowSpRad));
    uModel::buildPropertyList(list);
    list.insertListCopy(own, nullptr);
}

void uSoftBody::move() {
    uModel::move();
    uSimSoftBody* unit = getSimSoftBody();
    if (unit == nullptr) return;
    unit->mBlowSpPos = {mBlowSpPos.x, mBlowSpPos.y, mBlowSpPos.z, 0.0f};
    unit->mBlowSpRad = mBlowSpRad;
    unit->mColMode = mColMode;
    unit->mColTest = mColTest;
    unit->mMaxForce = mMaxForce;
}

void uSoftBody::draw(cDraw& ctx) {
    if (uSimSoftBody* unit = getSimSoftBody()) {
        unit->drawTarget(ctx);
        return;
    }
    uModel::draw(ctx);
}

void uSoftBody::setSimSoftBody(uSimSoftBody* unit) {
    uSimSoftBody* held = getSimSoftBody();
    if (unit == held) return;
    mSimSoftBody.set(unit);
    endUnit(held);
    if (unit != nullptr) unit->attachTarget(this);
}

uSimSoftBody* uSoftBody::getSimSoftBody() const { return static_cast<uSimSoftBody*>(mSimSoftBody.get()); }

KxObject* uSoftBody::getSimSoftBodyValue() const { return getSimSoftBody(); }

void uSoftBody::setSimSoftBodyValue(KxObject* object) {
    setSimSoftBody(kxCast<uSimSoftBody>(object));
}

void uSoftBody::endUnit(uSimSoftBody* unit) {
    if (unit == nullptr) return;
    // Until the manager frees it, the unit no longer simulates this model.
    unit->releaseTarget();
    // A unit in a move line is the manager's to free; one in none is ours.
    const sUnit* units = sUnit::getInstance();
    const u32 line = unit->getMoveLine();
    const bool linked = unit->getPrev() != nullptr ||
                        (units != nullptr && line < units->getMoveLineNum() &&
                         const_cast<sUnit*>(units)->getMoveLine(line).mpHead == unit);
    if (linked) {
        unit->requestDelete();
        return;
    }
    kxDelete(unit);
}
