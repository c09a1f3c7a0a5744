#include "model/animated/uModelMotion.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "model/animated/uModel.h"

KX_DEFINE_CLASS_NAMED(uModelMotion, "uModel::Motion", KxObject, 0);

uModelMotion::~uModelMotion() { freeJointWork(); }

void uModelMotion::buildPropertyList(KxPropertyList& list) { KxObject::buildPropertyList(list); }

void uModelMotion::freeJointWork() {
    // The array comes from the model's allocator (the model setter makes it).
    if (mpJointWork != nullptr) kxAllocatorOf(&uModel::DTI)->free(mpJointWork);
    mpJointWork = nullptr;
}
