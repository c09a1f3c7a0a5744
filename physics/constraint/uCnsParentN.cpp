#include "physics/constraint/uCnsParentN.h"

#include "core/io/KxBinaryReader.h"
#include "core/io/KxStream.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "model/units/HeldResource.h"
#include "physics/constraint/uCnsSingleJoint.h"

KX_DEFINE_CLASS(rCnsParentN, rConstraint, 0);
KX_DEFINE_CLASS(uCnsParentN, uCnsSkeleton, 0);
KX_DEFINE_CLASS(uCnsParentN::cParentNode, uCnsSkeleton::cNode, 0);

// ---- The resource ----

rCnsParentN::~rCnsParentN() { clear(); }

void rCnsParentN::buildPropertyList(KxPropertyList& list) {
    rConstraint::buildPropertyList(list);
    list.add(KxProperty::field(this, "mData.attr", KX_PROP_TYPE_U32, &mData.attr));
    list.add(KxProperty::field(this, "mData.jointNum", KX_PROP_TYPE_U32, &mData.jointNum));
    if (mpJointNo != nullptr)
        list.add(KxProperty::fieldArray(this, "mpJointNo", KX_PROP_TYPE_U8, mpJointNo, 2 * mData.jointNum, 0x200000));
}

void rCnsParentN::clear() {
    if (mpJointNo != nullptr) kxAllocatorOf(&rCnsParentN::DTI)->free(mpJointNo);
    mpJointNo = nullptr;
    mData = Data{};
}

bool rCnsParentN::load(KxStream& stream) {
    clear();
    KxBinaryReader reader(&stream, READER_BUFFER_SIZE);
    u32 id = 0;
    u32 priority = 0;
    Data data;
    if (!readTaggedHeader(reader, TAG, VERSION, id, priority) || !readExact(reader, &data, sizeof(data))) return false;
    // Two bytes a node: a count the stream cannot hold is refused before anything is allocated.
    const u32 size = stream.getSize();
    const u32 bodyStart = TAGGED_HEADER_SIZE + sizeof(Data);
    if (size < bodyStart || data.jointNum > (size - bodyStart) / 2) return false;
    u8* numbers = nullptr;
    if (data.jointNum != 0) {
        KxAllocator* allocator = kxAllocatorOf(&rCnsParentN::DTI);
        numbers = allocator != nullptr ? static_cast<u8*>(allocator->alloc(2 * u64(data.jointNum), 16)) : nullptr;
        if (numbers == nullptr) return false;
        if (!readExact(reader, numbers, 2 * data.jointNum)) {
            allocator->free(numbers);
            return false;
        }
    }
    mID = id;
    mPri = priority;
    mData = data;
    mpJointNo = numbers;
    return true;
}

// ---- The unit ----

uCnsParentN::~uCnsParentN() { exchangeHeldResource(mpResource, nullptr); }

void uCnsParentN::buildPropertyList(KxPropertyList& list) {
    uConstraint::buildPropertyList(list);
    using T = uCnsParentN;
    KxProperty resource;
    list.add(KxProperty::initCustom<&T::getResourceValue, &T::setResourceValue>(resource, this, "mpResource",
                                                                                "resource", 0));
    list.add(KxProperty::accessor<&T::getParentModelObject, &T::setParentModel>(this, "mpParentModel",
                                                                               KX_PROP_TYPE_CLASSREF,
                                                                               KX_PROP_REFERENCE));
    addNodeProperties(list);
    list.add(KxProperty::field(this, "mAttr", KX_PROP_TYPE_U32, &mAttr));
}

void uCnsParentN::move() {
    if (uModel* parent = getParentModel()) {
        const u32 state = parent->getBeFlag();
        if (state != cUnit::BE_NEW && state != cUnit::BE_ALIVE) mParentModel.set(nullptr);
    }
    uConstraint::move();
}

void uCnsParentN::setResourceParams(cResource* resource) {
    if (resource == nullptr) {
        exchangeHeldResource(mpResource, nullptr);
    } else if (resource->isKindOf(&rCnsParentN::DTI)) {
        applyResource(resource);
    }
}

void uCnsParentN::applyResource(cResource* resource) {
    // Public, so it checks the kind itself: another body could not be read.
    if (resource == mpResource || (resource != nullptr && !resource->isKindOf(&rCnsParentN::DTI))) return;
    exchangeHeldResource(mpResource, resource);
    if (resource == nullptr) return;
    uConstraint::setResourceParams(resource);
    const auto* settings = static_cast<rCnsParentN*>(resource);
    mAttr = settings->mData.attr;
    const u32 count = settings->getJointNumbers() != nullptr ? settings->mData.jointNum : 0;
    setNodeNum(count);
    for (u32 i = 0; i < getNodeNum(); ++i) {
        cParentNode* node = getParentNode(i);
        node->mJointNo = settings->getJointNumbers()[i];
        node->mParentJointNo = settings->getJointNumbers()[count + i];
    }
}

void uCnsParentN::setJoints(uModel::Joint* joints, u32 count) {
    setNodeNum(joints != nullptr ? count : 0);
    for (u32 i = 0; i < getNodeNum(); ++i) {
        cParentNode* node = getParentNode(i);
        node->mJointNo = joints[i].mNo;
        node->mParentJointNo = u8(joints[i].mNo);
    }
}

void uCnsParentN::setParentModel(KxObject* model) {
    // A data file can name any object: only a model has joints to follow.
    mParentModel.set(kxCast<uModel>(model));
    relink();
}

void uCnsParentN::onRelinked() {
    if (uModel* model = getModel()) model->requestJointDependencyUpdate();
}

uCnsParentN::cParentNode* uCnsParentN::getParentNode(u32 index) const {
    // Every node of this kind is made by createNode.
    return static_cast<cParentNode*>(getNode(index));
}

uCnsSkeleton::cNode* uCnsParentN::createNode() {
    return static_cast<cNode*>(cParentNode::DTI.newInstance());
}

uModel::Joint* uCnsParentN::getNodeDependJoint(u32 index, u32, cCnsChild*) {
    uModel* parent = getParentModel();
    const cParentNode* node = getParentNode(index);
    return parent != nullptr && node != nullptr ? parent->findJoint(node->mParentJointNo) : nullptr;
}

void uCnsParentN::updateNode(u32 index, uModel::Joint* joint, uModel*) {
    if (joint == nullptr || mAttr == 0 || mAttr > 7) return;
    const uModel::Joint* followed = getNodeDependJoint(index, 0, nullptr);
    if (followed == nullptr) return;
    const KxMatrix44 target =
        uCnsSingleJoint::followMatrix(joint->mWorldMatrix, followed->mWorldMatrix, (mAttr & TAKE_ROTATION) != 0,
                                      (mAttr & TAKE_TRANSLATION) != 0, (mAttr & TAKE_SCALE) != 0);
    uCnsSingleJoint::applyBlend(joint->mWorldMatrix, target, mBlendWeight,
                                uCnsSingleJoint::BlendUse::EXACT_ONE_COPIES);
}

// ---- Nodes ----

void uCnsParentN::cParentNode::buildPropertyList(KxPropertyList& list) {
    uCnsSkeleton::cNode::buildPropertyList(list);
    list.add(KxProperty::field(this, "mParentJointNo", KX_PROP_TYPE_U8, &mParentJointNo));
}
