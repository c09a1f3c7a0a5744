#include "game/setvx/model/uBg.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "model/resource/rModel.h"

KX_DEFINE_CLASS(nVX::uBg, nVX::uAppCameraModel, 0);

namespace nVX {

uBg::uBg() {
    setVFCullLevel(3);
    mLightGroup = 0;
}

void uBg::buildPropertyList(KxPropertyList& list) {
    using T = uBg;
    KxProperty model;
    list.add(KxProperty::initCustom<&T::getModelResource, &T::setModelResource>(model, this, "mpModel", "resource", 0));
    list.add(KxProperty::field(this, "mPos", KX_PROP_TYPE_VECTOR3, &mPos));
    list.add(KxProperty::field(this, "mQuat", KX_PROP_TYPE_QUATERNION, &mQuat));
    uAppCameraModel::buildPropertyList(list);
}

cResource* uBg::getModelResource() const { return getModel(); }

void uBg::setModelResource(cResource* model) {
    if (model == nullptr || model->isKindOf(&rModel::DTI)) setModel(static_cast<rModel*>(model));
}

void uBg::move() {
    if (getModel() != nullptr) uAppCameraModel::move();
}

void uBg::draw(cDraw& draw) {
    if (getModel() != nullptr) uAppCameraModel::draw(draw);
}

void uBg::requestDelete() {
    setModel(nullptr);
    cUnit::requestDelete();
}

}  // namespace nVX
