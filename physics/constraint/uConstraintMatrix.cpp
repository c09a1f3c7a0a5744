// The rest pose of a joint and the axis frames several kinds build.
#include <cstring>

#include "model/resource/rModel.h"
#include "physics/constraint/uConstraint.h"

namespace {

KxVector3 rowOf(const KxMatrix44& m, u32 row) { return {m.m[row][0], m.m[row][1], m.m[row][2], 0.0f}; }

// Whole rows at once: a later load of the row need not wait for four partial stores.
void writeRow(KxMatrix44* out, u32 row, const KxVector3& v) {
    const KxVector4 r{v.x, v.y, v.z, 0.0f};
    std::memcpy(out->m[row], &r, sizeof r);
}

// Row `primary` = a, row `second` = c (a x b, or b x a with `bFirst`), the
// remaining row the right-handed cross product of the other two; nothing
// but the position when c is degenerate.
void buildAxes(KxMatrix44* out, u32 primary, u32 second, bool bFirst, const KxVector3& a, const KxVector3& b,
               const KxVector4& position) {
    const KxVector3 c = bFirst ? b.cross(a) : a.cross(b);
    if (c.dot(c) >= uConstraint::DEGENERATE) {
        writeRow(out, primary, a.normalized());
        writeRow(out, second, c.normalized());
        const u32 third = 3 - primary - second;
        writeRow(out, third, rowOf(*out, (third + 1) % 3).cross(rowOf(*out, (third + 2) % 3)));
    }
    std::memcpy(out->m[3], &position, sizeof position);
}

}  // namespace

KxMatrix44* uConstraint::getRestLocalMatrix(KxMatrix44* out, const uModel* model, u32 jointNo) {
    *out = KxMatrix44::identity();
    const rModel* resource = model != nullptr ? model->getModel() : nullptr;
    if (resource == nullptr || resource->mpLocalMatrix == nullptr || jointNo > MAX_JOINT_NO) return out;
    const u32 index = model->getJointMap()[jointNo];
    if (index < model->getJointNum() && index < resource->mJointNum) *out = resource->mpLocalMatrix[index];
    return out;
}

KxMatrix44* uConstraint::getRestWorldMatrix(KxMatrix44* out, uModel* model, u32 jointNo) {
    *out = KxMatrix44::identity();
    const uModel* own = getModel();
    if (model == nullptr || own == nullptr || jointNo > MAX_JOINT_NO) return out;
    const u32 index = own->getJointMap()[jointNo];
    if (index >= own->getJointNum()) return out;
    KxMatrix44 local;
    getRestLocalMatrix(&local, model, jointNo);
    // The parent index of the constraint's model picks the parent in the given model.
    const u8 parent = own->getJoint(index)->mParent;
    const uModel::Joint* parentJoint = parent != uModel::NO_JOINT ? model->getJoint(parent) : nullptr;
    const KxMatrix44* parentMatrix = parentJoint != nullptr ? &parentJoint->mWorldMatrix : model->getJointMatrix(-1);
    *out = local * *parentMatrix;
    return out;
}

void uConstraint::makeAxisMatrix(KxMatrix44* out, u32 codeA, u32 codeB, const KxVector3& a, const KxVector3& b,
                                 const KxVector4& position) {
    const u32 axisA = codeA & 3;
    const u32 axisB = codeB & 3;
    if (axisA == 0 || axisB == 0 || axisA == axisB) return;
    const KxVector3 va = (codeA & AXIS_NEGATIVE) != 0 ? -a : a;
    const KxVector3 vb = (codeB & AXIS_NEGATIVE) != 0 ? -b : b;
    using Builder = void (*)(KxMatrix44*, const KxVector3&, const KxVector3&, const KxVector4&);
    // [primary][second], axes 1-3.
    static constexpr Builder builders[3][3] = {
        {nullptr, &makeAxisMatrixXY, &makeAxisMatrixXZ},
        {&makeAxisMatrixYX, nullptr, &makeAxisMatrixYZ},
        {&makeAxisMatrixZX, &makeAxisMatrixZY, nullptr},
    };
    builders[axisA - 1][axisB - 1](out, va, vb, position);
}

void uConstraint::makeAxisMatrixXY(KxMatrix44* out, const KxVector3& a, const KxVector3& b, const KxVector4& p) {
    buildAxes(out, 0, 2, false, a, b, p);
}
void uConstraint::makeAxisMatrixXZ(KxMatrix44* out, const KxVector3& a, const KxVector3& b, const KxVector4& p) {
    buildAxes(out, 0, 1, true, a, b, p);
}
void uConstraint::makeAxisMatrixYX(KxMatrix44* out, const KxVector3& a, const KxVector3& b, const KxVector4& p) {
    buildAxes(out, 1, 2, true, a, b, p);
}
void uConstraint::makeAxisMatrixYZ(KxMatrix44* out, const KxVector3& a, const KxVector3& b, const KxVector4& p) {
    buildAxes(out, 1, 0, false, a, b, p);
}
void uConstraint::makeAxisMatrixZX(KxMatrix44* out, const KxVector3& a, const KxVector3& b, const KxVector4& p) {
    buildAxes(out, 2, 1, false, a, b, p);
}
void uConstraint::makeAxisMatrixZY(KxMatrix44* out, const KxVector3& a, const KxVector3& b, const KxVector4& p) {
    buildAxes(out, 2, 0, true, a, b, p);
}
