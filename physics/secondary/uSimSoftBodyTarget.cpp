// The soft-body unit's facade over its target model: every read of the
// model's joints, primitives, buffers and bounds goes through here.
#include <algorithm>

#include "model/animated/uModel.h"
#include "physics/secondary/SoftBodyMatrix.h"
#include "physics/secondary/uSimSoftBody.h"

using nSoftBody::writeColumns;

void uSimSoftBody::releaseTarget() { mTarget.set(nullptr); }

bool uSimSoftBody::isTargetReady() {
    const uModel* model = target();
    return model != nullptr && model->getModel() != nullptr;
}

bool uSimSoftBody::isTargetAlive() {
    const uModel* model = target();
    return model != nullptr && model->isAlive();
}

nDraw::VertexBuffer* uSimSoftBody::getTargetVertexBuffer() {
    return isTargetReady() ? target()->getModel()->mpVertexBuffer : nullptr;
}

nDraw::IndexBuffer* uSimSoftBody::getTargetIndexBuffer() {
    return isTargetReady() ? target()->getModel()->mpIndexBuffer : nullptr;
}

const rModel::Primitive* uSimSoftBody::getTargetPrimitives() {
    return isTargetReady() ? target()->getModel()->mpPrimitive : nullptr;
}

u32 uSimSoftBody::getTargetPrimitiveNum() { return isTargetReady() ? target()->getModel()->mPrimitiveNum : 0; }

u32 uSimSoftBody::getJointNum() {
    const uModel* model = target();
    return model != nullptr ? model->getJointNum() : 0;
}

bool uSimSoftBody::isTargetPartVisible(u32 part) {
    const uModel* model = target();
    return model != nullptr && model->getPartsDisp(part);
}

const KxVector3* uSimSoftBody::getTargetPosition() {
    uModel* model = target();
    return model != nullptr ? &model->mPos : nullptr;
}

void uSimSoftBody::getTargetReferencePosition(KxVector4& out) {
    if (uModel* model = target()) model->getDrawPosition(&out);
}

u32 uSimSoftBody::getTargetLODLevel(s32 distance) {
    const uModel* model = target();
    if (model == nullptr) return 1;
    const s32 type = model->getLODType();
    if (type >= 0) return static_cast<u32>(type);
    const f32 d = static_cast<f32>(distance);
    if (d > model->mLODLowDist) return 4;
    return d > model->mLODMidDist ? 2 : 1;
}

void uSimSoftBody::setupTargetPrimitiveDraw(cDraw& draw, const rModel::Primitive* primitive) {
    if (uModel* model = target()) model->setupPrimitiveShader(draw, primitive);
}

const KxMatrix44* uSimSoftBody::getJointMatrix(s32 index) {
    uModel* model = target();
    if (model == nullptr) return nullptr;
    const uModel::Joint* joint = index >= 0 ? model->getJoint(static_cast<u32>(index)) : nullptr;
    return joint != nullptr ? &joint->mWorldMatrix : &model->worldMatrix();
}

void uSimSoftBody::getJointModelMatrix(KxMatrix44& out, s32 index) {
    uModel* model = target();
    out = KxMatrix44::identity();
    if (model == nullptr) return;
    if (index < 0) {
        out = model->worldMatrix();
        return;
    }
    // Child first, up to the root; a parent chain is never longer than the
    // joint count.
    const uModel::Joint* joint = model->getJoint(static_cast<u32>(index));
    for (u32 steps = 0; joint != nullptr && steps < model->getJointNum(); ++steps) {
        KxMatrix44 local;
        joint->getLocalMatrix(&local);
        out = out * local;
        joint = joint->getParent();
    }
}

s32 uSimSoftBody::getJointIndex(s32 number) {
    const uModel* model = target();
    if (number < 0 || model == nullptr || model->getJointMap() == nullptr) return -1;
    const u32 index = model->getJointMap()[static_cast<u32>(number) & 0xFF];
    return index < model->getJointNum() ? static_cast<s32>(index) : -1;
}

s32 uSimSoftBody::cullTarget(cDraw& draw) {
    const uModel* model = target();
    return model != nullptr ? model->getCullMask(draw) : -1;
}

void uSimSoftBody::prepareTargetDraw(cDraw& draw) {
    if (uModel* model = target()) model->prepareDraw(draw);
}

void uSimSoftBody::updateTargetBounds() {
    if (uModel* model = target()) model->updateBounds();
}

const KxVector4* uSimSoftBody::getTargetBoundingSphere() {
    uModel* model = target();
    return model != nullptr ? &model->mWorldSphere : nullptr;
}

void uSimSoftBody::getTargetBoundingBox(KxVector4 out[2]) {
    const KxVector4* sphere = getTargetBoundingSphere();
    const KxVector4 s = sphere != nullptr ? *sphere : KxVector4{};
    out[0] = {s.x - s.w, s.y - s.w, s.z - s.w, 0.0f};
    out[1] = {s.x + s.w, s.y + s.w, s.z + s.w, 0.0f};
}

void uSimSoftBody::getTargetBoxBounds(KxVector4 out[2]) {
    const uModel* model = target();
    if (model == nullptr) {
        out[0] = out[1] = {};
        return;
    }
    const KxMatrix44& box = model->mWorldObb;
    const f32 half[3] = {model->mWorldObbHalf.x, model->mWorldObbHalf.y, model->mWorldObbHalf.z};
    const KxVector4 centre{box.m[3][0], box.m[3][1], box.m[3][2], 0.0f};
    out[0] = out[1] = centre;
    for (u32 corner = 0; corner < 8; ++corner) {
        KxVector4 p = centre;
        for (u32 axis = 0; axis < 3; ++axis) {
            const f32 sign = (corner >> axis & 1) != 0 ? half[axis] : -half[axis];
            p = p + KxVector4{box.m[axis][0], box.m[axis][1], box.m[axis][2], 0.0f} * sign;
        }
        out[0] = {std::min(out[0].x, p.x), std::min(out[0].y, p.y), std::min(out[0].z, p.z), 0.0f};
        out[1] = {std::max(out[1].x, p.x), std::max(out[1].y, p.y), std::max(out[1].z, p.z), 0.0f};
    }
}

void uSimSoftBody::getSkinMatrices(f32* out, u32 count) {
    uModel* model = target();
    if (model == nullptr) return;
    if (count == 0) {
        writeColumns(out, *getJointMatrix(-1));
        return;
    }
    const rModel* resource = model->getModel();
    const u32 inverses = resource != nullptr && resource->mpInverseMatrix != nullptr ? resource->mJointNum : 0;
    for (u32 i = 0; i < count; ++i) {
        const uModel::Joint* joint = model->getJoint(i);
        // A joint the model or its resource lacks stands at the model's own frame.
        const KxMatrix44 m = joint != nullptr && i < inverses ? resource->mpInverseMatrix[i] * joint->mWorldMatrix
                                                              : model->worldMatrix();
        writeColumns(out + i * 12, m);
    }
}

bool uSimSoftBody::isTargetOrParent(const cUnit* unit) {
    const uModel* model = target();
    return model != nullptr && unit != nullptr && (unit == model || unit == model->getParent());
}
