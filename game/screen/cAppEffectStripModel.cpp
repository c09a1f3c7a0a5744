#include "game/screen/cAppEffectStripModel.h"

#include <algorithm>

#include "model/animated/uModel.h"
#include "model/resource/rModel.h"

namespace {

const KxMatrix44& appStripModelIdentity() {
    static const KxMatrix44 kAppStripModelIdentity = KxMatrix44::identity();
    return kAppStripModelIdentity;
}

}  // namespace

u32 cAppEffectStripModel::getJointNum() const {
    if (mpModel == nullptr) return 0;
    const rModel* resource = mpModel->getModel();
    const u32 bound = resource != nullptr && resource->mpInverseMatrix != nullptr ? resource->mJointNum : 0;
    return std::min(mpModel->getJointNum(), bound);
}

const KxMatrix44& cAppEffectStripModel::getJointWorld(u32 index) const {
    if (index >= getJointNum()) return appStripModelIdentity();
    return mpModel->getJoint(index)->mWorldMatrix;
}

const KxMatrix44& cAppEffectStripModel::getInverseBind(u32 index) const {
    if (index >= getJointNum()) return appStripModelIdentity();
    return mpModel->getModel()->mpInverseMatrix[index];
}

u32 cAppEffectStripModel::remapJoint(u32 number) const {
    if (mpModel == nullptr || number >= rModel::JOINT_MAP_SIZE || mpModel->getJointMap() == nullptr) return 255;
    return mpModel->getJointMap()[number];
}

KxVector3 cAppEffectStripModel::getQuantOrigin() const {
    const rModel* resource = mpModel != nullptr ? mpModel->getModel() : nullptr;
    return resource != nullptr ? resource->mPositionOffset : KxVector3{};
}

f32 cAppEffectStripModel::getQuantExtent() const {
    const rModel* resource = mpModel != nullptr ? mpModel->getModel() : nullptr;
    // A flat or empty box gives no extent to divide by: positions stay unscaled.
    return resource != nullptr && resource->mPositionScale > 0.0f ? resource->mPositionScale : 1.0f;
}

const KxMatrix44& cAppEffectStripModel::getAttachMatrix(u32 effectJoint) const {
    if (mpModel == nullptr) return appStripModelIdentity();
    // Joint numbers past the map's byte take the unit's own matrix, as 255 does.
    const s32 number = effectJoint < rModel::JOINT_MAP_SIZE ? s32(effectJoint) : -1;
    const KxMatrix44* matrix = mpModel->getJointMatrix(number);
    return matrix != nullptr ? *matrix : appStripModelIdentity();
}

const cEffectStripModel* appEffectStripModelOf(const cUnit* unit) {
    thread_local cAppEffectStripModel tAppStripModelView;
    if (unit == nullptr || !unit->isKindOf(&uModel::DTI)) return nullptr;
    tAppStripModelView.setModel(const_cast<uModel*>(static_cast<const uModel*>(unit)));
    return &tAppStripModelView;
}
