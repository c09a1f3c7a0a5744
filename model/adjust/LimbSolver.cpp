#include "model/adjust/LimbSolver.h"

#include <cmath>

#include "app/unit/uCoord.h"

namespace nLimbSolver {

KxVector3 rowOf(const KxMatrix44& m, int row) { return {m.m[row][0], m.m[row][1], m.m[row][2], 0.0f}; }

void setRow(KxMatrix44& m, int row, const KxVector3& v, f32 w) {
    m.m[row][0] = v.x;
    m.m[row][1] = v.y;
    m.m[row][2] = v.z;
    m.m[row][3] = w;
}

KxMatrix44 frameOf(const KxVector3& x, const KxVector3& y, const KxVector3& z, const KxVector3& translation) {
    KxMatrix44 m;
    setRow(m, 0, x, 0.0f);
    setRow(m, 1, y, 0.0f);
    setRow(m, 2, z, 0.0f);
    setRow(m, 3, translation, 1.0f);
    return m;
}

KxMatrix44 rotationBlock(const KxMatrix44& m) {
    return frameOf(rowOf(m, 0), rowOf(m, 1), rowOf(m, 2), KxVector3{0.0f, 0.0f, 0.0f, 0.0f});
}

KxMatrix44 withTranslation(KxMatrix44 m, const KxVector3& translation) {
    setRow(m, 3, translation, 1.0f);
    return m;
}

KxMatrix44 rotationMatrix(const KxQuaternion& q) { return uCoord::rotationOf(q); }

KxVector3 pointTimes(const KxVector3& p, const KxMatrix44& m) {
    return directionTimes(p, m) + rowOf(m, 3);
}

KxVector3 directionTimes(const KxVector3& v, const KxMatrix44& m) {
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0], v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2], 0.0f};
}

KxMatrix44 rigidInverse(const KxMatrix44& m) {
    KxMatrix44 out;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) out.m[r][c] = m.m[c][r];
    }
    setRow(out, 3, -directionTimes(rowOf(m, 3), out), 1.0f);
    return out;
}

KxVector3 normalise(const KxVector3& v) { return v.normalized(); }

bool isTooShort(const KxVector3& v) { return !(v.length() >= kMinLength); }

f32 clampCosine(f32 c) {
    if (c < -1.0f) c = -1.0f;
    if (c > 1.0f) c = 1.0f;
    return c;
}

bool lookUpChain(const uModel& model, u8 first, u32 count, Joint** joints) {
    for (u32 i = 0; i < count; ++i) {
        joints[i] = model.findJoint(u8(first + i));
        if (joints[i] == nullptr) return false;
    }
    return true;
}

KxMatrix44 parentFrame(const uModel& model, const Joint& joint, const KxMatrix44& reference) {
    KxMatrix44 frame = KxMatrix44::identity();
    // The parent links are checked when they are set, so the walk ends at a
    // root; the step bound only guards the walk.
    u32 steps = 0;
    for (u32 a = joint.mParent; a < model.getJointNum() && steps < model.getJointNum(); ++steps) {
        const Joint* ancestor = model.getJoint(a);
        KxMatrix44 local;
        frame = frame * *ancestor->getLocalMatrix(&local);
        a = ancestor->mParent;
    }
    return frame * reference;
}

void writeGoal(Joint& holder, const KxMatrix44& rotation, const KxVector3& position) {
    holder.mWorldMatrix = frameOf(rowOf(rotation, 0), rowOf(rotation, 1), rowOf(rotation, 2), position);
}

KxVector3 runHook(uModel& model, Joint& holder, const KxVector3& start, bool ground) {
    KxVector4 point{start.x, start.y, start.z, 1.0f};
    if (ground) {
        model.probeFootGround(&holder, &point);
    } else {
        model.probeFootGroundAlt(&holder, &point);
    }
    return {point.x, point.y, point.z, 0.0f};
}

bool Reach::isDegenerate() const { return !(distance >= kMinLength && upper >= kMinLength && lower >= kMinLength); }

f32 Reach::startAngle() const {
    return std::acos(clampCosine((upper * upper - lower * lower + distance * distance) / (2.0f * upper * distance)));
}

f32 Reach::bendAngle() const {
    return kPi - std::acos(clampCosine((upper * upper - distance * distance + lower * lower) / (2.0f * upper * lower)));
}

bool planeAxes(const KxVector3& e, const KxVector3& d, KxVector3& n, KxVector3& m) {
    n = e.cross(d);
    m = d.cross(n);
    if (isTooShort(n) || isTooShort(m)) return false;
    n = normalise(n);
    m = normalise(m);
    return true;
}

SolvedFrames solvedFrames(Turn turn, f32 a1, f32 a2, const KxMatrix44& bend, const KxVector3& middleOffset) {
    SolvedFrames frames;
    frames.first = turn(a1) * bend;
    frames.middle = withTranslation(turn(a1 + a2) * bend, pointTimes(middleOffset, frames.first));
    return frames;
}

void writeLocal(Joint& joint, const KxMatrix44& world, const KxMatrix44& parentWorld) {
    joint.setFromMatrix(world * rigidInverse(parentWorld));
}

}  // namespace nLimbSolver
