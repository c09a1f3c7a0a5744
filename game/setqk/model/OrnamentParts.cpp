#include "game/setqk/model/OrnamentParts.h"

#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "render/camera/uMotionCamera.h"

namespace nOrnament {

bool readDisplayFlag(s32 ownSet, s32 type, s32 index) {
    const sAppFlag* flags = sAppFlag::getInstance();
    const sLauncher* launcher = sLauncher::getInstance();
    if (flags == nullptr || launcher == nullptr) return false;
    const s32 live = launcher->getEpisodeSet();
    if (live == sLauncher::EPISODE_VX || live == sLauncher::EPISODE_QK) return flags->getFlag(u32(type), index);
    // The collection has no scenario tables of its own; only the six kinds
    // of progress flags of the ornament's own set mean anything there.
    if (live == sLauncher::EPISODE_COLLECTION && type >= 0 && type <= 5) return flags->getFlagOfSet(ownSet, u32(type), index);
    return false;
}

bool faceCameraMatrix(cUnit* camera, KxMatrix44& out) {
    if (camera == nullptr || !camera->isKindOf(&uMotionCamera::DTI)) return false;
    const KxMatrix44 view = static_cast<uMotionCamera*>(camera)->getViewMatrix();
    for (u32 r = 0; r < 4; ++r)
        for (u32 c = 0; c < 4; ++c) out.m[r][c] = view.m[c][r];
    out.m[3][0] = out.m[3][1] = out.m[3][2] = 0.0f;
    out.m[3][3] = 1.0f;
    return true;
}

void faceJoint(uModel& model, u32 jointNo, const KxMatrix44& facing) {
    uModel::Joint* joint = model.getJointMap() != nullptr ? model.findJoint(jointNo) : nullptr;
    if (joint == nullptr) return;
    KxMatrix44 local = facing;
    local.m[3][0] = joint->mTrans.x;
    local.m[3][1] = joint->mTrans.y;
    local.m[3][2] = joint->mTrans.z;
    local.m[3][3] = 1.0f;
    joint->setFromMatrix(local);
}

}  // namespace nOrnament
