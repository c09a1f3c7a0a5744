// Hooking, unhooking and the priority order of a joint's constraint chain.
// Nothing here allocates: the links are embedded and the re-sort uses a
// fixed table.
#include "physics/constraint/uConstraint.h"

namespace {

uConstraint* headOf(uConstraint* member) {
    u32 steps = 0;
    while (member->getPrevConstraint() != nullptr && steps++ < uConstraint::CHAIN_CAPACITY) {
        member = member->getPrevConstraint();
    }
    return member;
}

}  // namespace

bool uConstraint::dropStaleHook() {
    if (mpParentJnt == nullptr) return false;
    const uModel* owner = static_cast<const uModel*>(mHookModel.get());
    const bool stale = mHookOwned && (owner == nullptr || owner->getJointGeneration() != mHookGeneration);
    if (stale) clearLinks();
    return stale;
}

bool uConstraint::isHooked() {
    dropStaleHook();
    return mpParentJnt != nullptr;
}

void uConstraint::clearLinks() {
    mpPrevCns = nullptr;
    mpNextCns = nullptr;
    mpParentJnt = nullptr;
    mChainIndex = -1;
    mHookModel.set(nullptr);
    mHookOwned = false;
}

bool uConstraint::isValidJointNo(const uModel* model, u32 jointNo) {
    if (jointNo > MAX_JOINT_NO) return false;
    return model == nullptr || model->getJointMap()[jointNo] < model->getJointNum();
}

bool uConstraint::attachJointNo(uModel* model, u32 jointNo) {
    detachJoint();
    if (model == nullptr || jointNo > MAX_JOINT_NO) return false;
    const u32 index = model->getJointMap()[jointNo];
    if (index >= model->getJointNum()) return false;
    return attachJoint(model->getJoint(index));
}

bool uConstraint::attachJoint(uModel::Joint* joint) {
    detachJoint();
    if (joint == nullptr) return false;
    uModel::Constraint* hook = joint->mpConstraint;
    uConstraint* head = nullptr;
    if (hook != nullptr && hook->isKindOf(&cConstraint::DTI)) head = static_cast<cConstraint*>(hook)->getOwner();
    if (head == nullptr || head == this) {
        // No hook, an ownerless link or a hook of another kind: replaced.
        hookAsHead(joint);
        return true;
    }
    uConstraint* last = head;
    s32 index = 0;
    for (uConstraint* at = head; at != nullptr; at = at->mpNextCns) {
        at->mChainIndex = index++;
        last = at;
        // A longer chain would lose members in the re-sort: refused.
        if (u32(index) >= CHAIN_CAPACITY) return false;
    }
    last->mpNextCns = this;
    mpPrevCns = last;
    mChainIndex = index;
    mpParentJnt = joint;
    mHookModel.set(joint->getOwner());
    mHookOwned = joint->getOwner() != nullptr;
    mHookGeneration = mHookOwned ? joint->getOwner()->getJointGeneration() : 0;
    setPriority(mPri);
    return true;
}

void uConstraint::hookAsHead(uModel::Joint* joint) {
    uModel* owner = joint->getOwner();
    mpParentJnt = joint;
    mChainIndex = 0;
    mHookModel.set(owner);
    mHookOwned = owner != nullptr;
    mHookGeneration = mHookOwned ? owner->getJointGeneration() : 0;
    joint->setConstraint(&mLink);
}

bool uConstraint::detachJoint() {
    if (!isHooked()) return false;
    if (mpPrevCns != nullptr) {
        mpPrevCns->mpNextCns = mpNextCns;
        if (mpNextCns != nullptr) mpNextCns->mpPrevCns = mpPrevCns;
    } else {
        if (mpNextCns != nullptr) mpNextCns->mpPrevCns = nullptr;
        // The joint is written only while it still holds this chain.
        if (mpParentJnt->mpConstraint == &mLink) {
            mpParentJnt->setConstraint(mpNextCns != nullptr ? &mpNextCns->mLink : nullptr);
        }
    }
    clearLinks();
    return true;
}

u32 uConstraint::collectChain(uConstraint* head, uConstraint** table) {
    u32 count = 0;
    for (uConstraint* at = head; at != nullptr && count < CHAIN_CAPACITY; at = at->mpNextCns) table[count++] = at;
    return count;
}

void uConstraint::setPriority(u32 priority) {
    mPri = priority;
    if (!isHooked()) return;
    uConstraint* table[CHAIN_CAPACITY];
    const u32 count = collectChain(headOf(this), table);
    if (count <= 1) return;
    for (u32 i = 0; i < count; ++i) {
        table[i]->mpPrevCns = nullptr;
        table[i]->mpNextCns = nullptr;
        table[i]->mChainIndex = -1;
    }
    for (u32 j = 0; j + 1 < count; ++j) {
        for (u32 k = j + 1; k < count; ++k) {
            if (table[j]->mPri > table[k]->mPri) {
                uConstraint* swap = table[j];
                table[j] = table[k];
                table[k] = swap;
            }
        }
    }
    relinkChain(table, count);
}

void uConstraint::relinkChain(uConstraint** table, u32 count) {
    for (u32 i = 0; i < count; ++i) {
        table[i]->mpPrevCns = i > 0 ? table[i - 1] : nullptr;
        table[i]->mpNextCns = i + 1 < count ? table[i + 1] : nullptr;
        table[i]->mChainIndex = s32(i);
    }
    table[0]->mpParentJnt->setConstraint(&table[0]->mLink);
}
