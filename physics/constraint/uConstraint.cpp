#include "physics/constraint/uConstraint.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS_NO_CREATE(uConstraint, cUnit, KxDTI::ABSTRACT);
KX_DEFINE_CLASS_NAMED(uConstraint::cConstraint, "uConstraint::cConstraint", uModel::Constraint, 0);

void uConstraint::cConstraint::apply(uModel::Joint* joint, uModel* model) {
    for (uConstraint* unit = mpHead; unit != nullptr; unit = unit->mpNextConstraint) unit->applyToJoint(joint, model);
}

u32 uConstraint::cConstraint::getChainDependencyNum() {
    u32 total = 0;
    for (uConstraint* unit = mpHead; unit != nullptr; unit = unit->mpNextConstraint) total += unit->getDependencyNum();
    return total;
}

uModel::Joint* uConstraint::cConstraint::getChainDependency(u32 index) {
    for (uConstraint* unit = mpHead; unit != nullptr; unit = unit->mpNextConstraint) {
        const u32 count = unit->getDependencyNum();
        if (index < count) return unit->getDependency(index);
        index -= count;
    }
    return nullptr;
}
