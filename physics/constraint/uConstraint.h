#pragma once
// Least form of the joint constraints: the constraint unit base, as far as a
// chain of constraint units needs it, and uConstraint::cConstraint, the
// object a constraint unit installs in a joint (uModel::Joint::setConstraint).
// It holds the head of the joint's chain: applying it applies every unit of
// the chain in order, and its dependencies are the head's; the joint order
// reads the dependencies of every unit. The constraint units themselves come
// with the constraint subsystem.
#include "app/unit/cUnit.h"
#include "model/animated/uModel.h"

class uConstraint : public cUnit {
    KX_DECLARE_CLASS(uConstraint)

public:
    class cConstraint;

    // What this unit does to the joint, right after its world matrix.
    virtual void applyToJoint(uModel::Joint* joint, uModel* model) = 0;
    // The joints this unit reads, which must be evaluated before its joint.
    virtual u32 getDependencyNum() { return 0; }
    virtual uModel::Joint* getDependency(u32) { return nullptr; }

    // The next unit of the joint's chain, or null.
    uConstraint* mpNextConstraint = nullptr;
};

class uConstraint::cConstraint : public uModel::Constraint {
    KX_DECLARE_CLASS(cConstraint)

public:
    explicit cConstraint(uConstraint* head = nullptr) : mpHead(head) {}

    // Every unit of the chain, from the head along the next links.
    void apply(uModel::Joint* joint, uModel* model) override;
    u32 getDependencyNum() override { return mpHead != nullptr ? mpHead->getDependencyNum() : 0; }
    uModel::Joint* getDependency(u32 index) override {
        return mpHead != nullptr ? mpHead->getDependency(index) : nullptr;
    }

    // The dependencies of every unit of the chain, the head's first.
    u32 getChainDependencyNum() override;
    uModel::Joint* getChainDependency(u32 index) override;
    bool isChain() const override { return true; }

    uConstraint* getHead() const { return mpHead; }
    void setHead(uConstraint* head) { mpHead = head; }

private:
    uConstraint* mpHead;
};
static_assert(sizeof(uConstraint::cConstraint) == 16);
