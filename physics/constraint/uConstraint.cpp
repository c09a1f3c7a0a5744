#include "physics/constraint/uConstraint.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS_NO_CREATE(uConstraint, cUnit, KxDTI::ABSTRACT);
KX_DEFINE_CLASS_NAMED(uConstraint::cConstraint, "uConstraint::cConstraint", uModel::Constraint, 0);

void uConstraint::cConstraint::apply(uModel::Joint* joint, uModel* model) {
    for (uConstraint* unit = mpHead; unit != nullptr; unit = unit->mpNextConstraint) unit->applyToJoint(joint, model);
}
