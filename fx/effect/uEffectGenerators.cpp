// The generator factory, the work block and the joint placement of the effect unit.
#include "fx/effect/uEffect.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "app/main/sMain.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/sEffect.h"
#include "fx/particle/cEffectJoint.h"
#include "fx/particle/cParticleGenerator.h"
#include "geometry/shape/KxMatrixOps.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"


namespace {

// Generator classes by type code: the first for variant bytes below 16, the
// second for 16 and above.
struct cEffectGeneratorClass {
    const char* mFirst;
    const char* mSecond;
};
constexpr cEffectGeneratorClass kEffectGeneratorClasses[] = {
    {"cParticleGeneratorBillboard", "cParticleGeneratorLiteBillboard"},
    {"cParticleGeneratorPolyline", "cParticleGeneratorLitePolyline"},
    {"cParticleGeneratorPolygon", "cParticleGeneratorLitePolygon"},
    {"cParticleGeneratorTexline", nullptr},
    {"cParticleGeneratorLine", nullptr},
    {"cParticleGeneratorModel", nullptr},
    {"cParticleGeneratorPrimModel", nullptr},
    {"cParticleGeneratorLensFlare", nullptr},
    {"cParticleGeneratorMassBillboard", nullptr},
    {"cParticleGeneratorFilter", nullptr},
    {"cParticleGeneratorLight", nullptr},
    {"cParticleGeneratorHit", nullptr},
    {"cParticleGeneratorPolyline", nullptr},
    {"cParticleGeneratorTexline", nullptr},
    {"cParticleGeneratorLine", nullptr},
    {"cParticleGeneratorPolygonStrip", nullptr},
    {"cParticleGeneratorCustom", nullptr},
    {"cParticleGeneratorClothPolygon", nullptr},
    {"cParticleGeneratorAdhesion", nullptr},
    {"cParticleGeneratorBillboardStrip", nullptr},
    {"cParticleGeneratorSizeBillboard", nullptr},
    {"cParticleGeneratorLightShaft", nullptr},
    {"cParticleGeneratorPoint", nullptr},
    {"cParticleGeneratorAxisPolygon", nullptr},
    {"cParticleGeneratorForce", nullptr},
    {"cParticleNode", "cParticleNodeInfinite"},
    {"cParticleGeneratorTrail", nullptr},
};
constexpr u32 kEffectGeneratorCodeNum = sizeof(kEffectGeneratorClasses) / sizeof(kEffectGeneratorClasses[0]);
constexpr u32 kEffectJointRecordBytes = (sizeof(cEffectJoint) + 15) & ~size_t(15);
// An effect with a parent effect follows one of its particles with this record.
constexpr u32 kEffectFollowerExtra = 128;
constexpr u32 kEffectNoJoint = 0xFFFFFFFFu;

u32 effectJobThreadNo() {
    const sMain* main = sMain::getInstance();
    const s32 n = main != nullptr ? main->getJobThreadNo() : 0;
    return n > 0 ? u32(n) : 0;
}

KxVector3 effectRow(const KxMatrix44& m, int r) { return {m.m[r][0], m.m[r][1], m.m[r][2], 0.0f}; }

f32 effectRowLength(const KxMatrix44& m, int r) {
    return KxVector4{m.m[r][0], m.m[r][1], m.m[r][2], m.m[r][3]}.length();
}

// Row r over four components normalised; short rows stay.
void effectNormalizeRow(KxMatrix44& m, int r) {
    const f32 length = effectRowLength(m, r);
    if (length < KX_NORMALIZE_EPSILON) return;
    for (int c = 0; c < 4; ++c) m.m[r][c] /= length;
}

}  // namespace

// ---- Generators ----

cParticleManager* uEffect::newGenerator(const char* name) {
    if (name == nullptr) return nullptr;
    KxDTI* record = cParticleManager::DTI.findByName(name);
    if (record == nullptr || record->isAbstract()) return nullptr;
    KxObject* object = record->newInstance();
    if (object == nullptr) return nullptr;
    if (!object->isKindOf(&cParticleManager::DTI)) {
        kxDelete(object);
        return nullptr;
    }
    return static_cast<cParticleManager*>(object);
}

bool uEffect::isEntryEnabled(u32 n) const {
    const rEffectList* list = getList();
    if (list == nullptr) return false;
    const rEffectList::EntryState* state = list->getEntryState(n);
    const sEffect* effects = sEffect::getInstance();
    const u32 excluded = u32(mExclusionTrait) | (effects != nullptr ? effects->mExclusionTrait : 0u);
    if (state == nullptr || (state->mTraits & excluded) != 0) return false;
    const cEffectBlock common = list->getCommonBlock(n);
    return common && (common.u32At(0) & mGroupFlag) != 0 && (common.u32At(4) & mMaterialFlag) != 0;
}

bool uEffect::failSetup(u32 modeBit) {
    mMode |= modeBit;
    return false;
}

void uEffect::appendGenerator(cParticleManager* generator) {
    generator->mpNext = nullptr;
    if (mpGenerators == nullptr) {
        mpGenerators = generator;
        return;
    }
    cParticleManager* last = mpGenerators;
    while (last->mpNext != nullptr) last = last->mpNext;
    last->mpNext = generator;
}

bool uEffect::createGenerators() {
    // A second set-up starts from nothing: the first one's generators,
    // joints and work block go.
    if (mpGenerators != nullptr || mpWorkBlock != nullptr) releaseGenerators();
    const rEffectList* list = getList();
    mMode &= ~MODE_UNIT_GENERATOR;
    mUnitGeneratorId = 0;
    if (list != nullptr && list->getUnitGeneratorType() != 0 && (mMode & MODE_UG_INVALID) == 0) {
        if (const uEffect* parent = getParentEffect()) {
            mUnitGeneratorId = parent->getUnitGeneratorId();
        } else {
            mMode |= MODE_UNIT_GENERATOR;
            const sEffect* effects = sEffect::getInstance();
            mUnitGeneratorId = effects != nullptr ? effects->getFrameCounter() : 0;
        }
    }
    mGeneratorNum = 0;
    if (list == nullptr) return failSetup(MODE_SETUP_REFUSED);
    if ((mMode & MODE_UNIT_GENERATOR) != 0) return createUnitGenerator();
    for (u32 i = 0; i < list->getListNum(); ++i) {
        if (!isEntryEnabled(i)) continue;
        if (!addEntryGenerator(*list, i)) return false;
    }
    return mGeneratorNum != 0 || failSetup(MODE_NO_GENERATOR);
}

bool uEffect::createUnitGenerator() {
    const rEffectList* list = getList();
    u32 enabled = 0;
    for (u32 i = 0; i < list->getListNum(); ++i) enabled += isEntryEnabled(i) ? 1 : 0;
    if (enabled == 0) return failSetup(MODE_NO_GENERATOR);
    cParticleManager* generator = newGenerator("cEffectUnitGenerator");
    if (generator == nullptr) return failSetup(MODE_SETUP_ALLOC);
    appendGenerator(generator);
    if (!generator->bindListEntry(this, 0, 0)) return failSetup(MODE_SETUP_REFUSED);
    mGeneratorNum = 1;
    return true;
}

const char* uEffect::getGeneratorClassName(u32 code, u32 variant) {
    if (code >= kEffectGeneratorCodeNum) return nullptr;
    const cEffectGeneratorClass& names = kEffectGeneratorClasses[code];
    return names.mSecond != nullptr && variant >= 16 ? names.mSecond : names.mFirst;
}

bool uEffect::addEntryGenerator(const rEffectList& list, u32 entry) {
    // An unknown code and a class not built yet fail alike.
    const char* name = getGeneratorClassName(list.getTypeCode(entry), list.getDescriptorWord(entry, 3) & 0xFFu);
    cParticleManager* generator = newGenerator(name);
    if (generator == nullptr) return failSetup(MODE_SETUP_ALLOC);
    appendGenerator(generator);
    if (!generator->bindListEntry(this, entry, mGeneratorNum)) return failSetup(MODE_SETUP_REFUSED);
    ++mGeneratorNum;
    return true;
}

cEffectJoint* uEffect::getJoint(u32 slot) const {
    return slot < mJointNum ? reinterpret_cast<cEffectJoint*>(mpWorkBlock + slot * kEffectJointRecordBytes) : nullptr;
}

bool uEffect::allocateUnitJoint() {
    void* block = kxAllocatorOf(&uEffect::DTI)->alloc(kEffectJointRecordBytes, 16);
    if (block == nullptr) return failSetup(MODE_SETUP_ALLOC);
    std::memset(block, 0, kEffectJointRecordBytes);
    mpWorkBlock = static_cast<u8*>(block);
    mGeneratorBuffSize = kEffectJointRecordBytes;
    mJointNum = mJointMoveNum = 1;
    cEffectJoint* joint = new (block) cEffectJoint();
    joint->initUnit(this);
    if (mpGenerators != nullptr) {
        mpGenerators->mJointSlot = 0;
        mpGenerators->mpJoint = joint;
    }
    return true;
}

bool uEffect::allocateJoints() {
    if ((mMode & MODE_UNIT_GENERATOR) != 0) return allocateUnitJoint();
    const rEffectList* list = getList();
    sEffect* effects = sEffect::getInstance();
    const u32 n = list != nullptr ? list->getJointNum() : 0;
    auto* scratch = effects != nullptr ? reinterpret_cast<u32*>(effects->getTempBuffer(effectJobThreadNo(), n * 4))
                                       : nullptr;
    if (scratch == nullptr) return failSetup(MODE_SETUP_REFUSED);
    std::fill(scratch, scratch + n, kEffectNoJoint);
    const u32 follower = getParentEffect() != nullptr
                             ? std::max(particleMotionRecordBytes(list->getUnitMoveType()), particleMotionRecordBytes(0)) +
                                   kEffectFollowerExtra
                             : 0;
    u32 slots = 0;
    u64 buffers = 0;
    for (cParticleManager* g = mpGenerators; g != nullptr; g = g->mpNext) {
        // The list refuses such entries already; a joint past the table is never indexed.
        if (g->mJointNo >= n) return failSetup(MODE_SETUP_ALLOC);
        if (scratch[g->mJointNo] == kEffectNoJoint) scratch[g->mJointNo] = slots++;
        g->mJointSlot = u16(scratch[g->mJointNo]);
        buffers += (u64(g->mBufferSize) + 15) & ~u64(15);
    }
    const u64 total = u64(slots) * kEffectJointRecordBytes + buffers + follower;
    void* block = total <= 0xFFFFFFF0u ? kxAllocatorOf(&uEffect::DTI)->alloc(total, 16) : nullptr;
    if (block == nullptr) return failSetup(MODE_SETUP_ALLOC);
    std::memset(block, 0, total);
    mpWorkBlock = static_cast<u8*>(block);
    mGeneratorBuffSize = u32(total);
    mJointNum = mJointMoveNum = u16(slots);
    for (u32 j = 0; j < n; ++j) {
        if (scratch[j] == kEffectNoJoint) continue;
        cEffectJoint* joint = new (getJoint(scratch[j])) cEffectJoint();
        joint->init(this, u16(j), u16(scratch[j]));
    }
    u8* next = mpWorkBlock + slots * kEffectJointRecordBytes;
    for (cParticleManager* g = mpGenerators; g != nullptr; g = g->mpNext) {
        g->mpJoint = getJoint(g->mJointSlot);
        if (g->mBufferSize == 0) continue;
        g->setParticleBuffer(next);
        next += (g->mBufferSize + 15) & ~15u;
    }
    mpFollower = follower != 0 ? next : nullptr;
    return true;
}

void uEffect::releaseGenerators() {
    while (mpGenerators != nullptr) {
        cParticleManager* next = mpGenerators->mpNext;
        kxDelete(mpGenerators);
        mpGenerators = next;
    }
    for (u32 i = 0; i < mJointNum; ++i) {
        cEffectJoint* joint = getJoint(i);
        joint->releaseExtras();
        joint->~cEffectJoint();
    }
    if (mpWorkBlock != nullptr) kxAllocatorOf(&uEffect::DTI)->free(mpWorkBlock);
    mpWorkBlock = nullptr;
    mpFollower = nullptr;
    mGeneratorNum = 0;
    mJointNum = mJointMoveNum = 0;
    mGeneratorBuffSize = 0;
    mMode &= ~MODE_UNIT_GENERATOR;
    mKillNo = 0;
    mTempBufferNeed = 0;
    clearGeneratorsSetUp();
}

// ---- Joint placement ----

void uEffect::updateJointFlags() {
    const bool constant = (mMode & MODE_CONST_UPDATE) != 0;
    const bool hasParent = getParent() != nullptr || getParentEffect() != nullptr;
    for (u32 i = 0; i < mJointNum; ++i) {
        cEffectJoint* joint = getJoint(i);
        const bool moves = (joint->mKind & (cEffectJoint::KIND_MOVING | cEffectJoint::KIND_CURVES)) != 0;
        const bool perFrame = constant || moves || (joint->followsParent() && hasParent);
        joint->mFlags = perFrame ? joint->mFlags | cEffectJoint::FLAG_PER_FRAME
                                 : joint->mFlags & ~cEffectJoint::FLAG_PER_FRAME;
    }
}

bool uEffect::isJointMatrixUpdatable() const {
    if ((getFlags2() & FLAG2_PARENT_LOST) != 0) return false;
    if ((mMode & MODE_JOINT_UPDATE) != 0) return true;
    return (mMode & MODE_JOINT_FIX) == 0;
}

void uEffect::beginJointStep() {
    const bool updatable = isJointMatrixUpdatable();
    for (u32 i = 0; i < mJointNum; ++i) {
        cEffectJoint& joint = *getJoint(i);
        if ((joint.mKind & cEffectJoint::KIND_ACTIVE) == 0) continue;
        joint.stepSpin();
        const KxVector3 kept = joint.getPosition();
        if (updatable) updateJointMatrix(joint);
        joint.mDisplacement = joint.getPosition() - kept;
        joint.stepDelay();
    }
}

void uEffect::endJointStep() {
    mJointMoveNum = 0;
    for (u32 i = 0; i < mJointNum; ++i) {
        cEffectJoint& joint = *getJoint(i);
        if ((joint.mKind & cEffectJoint::KIND_ACTIVE) == 0) continue;
        joint.mPrevPos = joint.getPosition();
        bool used = false;
        for (const cParticleManager* g = mpGenerators; g != nullptr && !used; g = g->mpNext) {
            used = g->mJointSlot == i && (g->mState & 0x7u) != 0;
        }
        if (used) ++mJointMoveNum;
        else joint.mKind &= ~cEffectJoint::KIND_ACTIVE;
    }
}

bool uEffect::parentIsModel() const { return getParent() != nullptr && (getFlags2() & FLAG2_PARENT_MODEL) != 0; }

KxMatrix44 uEffect::getParentJointMatrix(s32 jointNo, bool symmetric) const {
    uCoord* parent = getParent();
    if (parent == nullptr || jointNo < 0) return getEffectMatrix();
    const bool mirrored = symmetric && (mMode & MODE_PARENT_SYMMETRY) != 0 && parentIsModel();
    const KxMatrix44* matrix =
        mirrored && sSymmetricJointHook != nullptr ? sSymmetricJointHook(parent, jointNo) : nullptr;
    if (matrix == nullptr) matrix = parent->getWorldMatrix(jointNo);
    return matrix != nullptr ? *matrix : getEffectMatrix();
}

void uEffect::placeJointMatrix(KxMatrix44& out, const KxMatrix44& rotation, KxVector3 position, s32 parentNo,
                               u32 rotationMode, u32 scaleMode, bool symmetric, f32 mirror, cEffectJoint& joint,
                               bool second) {
    if (rotationMode == 3) {
        out = rotation;
        out.m[3][0] = position.x;
        out.m[3][1] = position.y;
        out.m[3][2] = position.z;
        out.m[3][3] = 1.0f;
        return;
    }
    KxMatrix44 p = getParentJointMatrix(parentNo, symmetric);
    KxVector3 scale = joint.mWorldScale;
    if (scaleMode == 0) {
        const f32 lengths[3] = {effectRowLength(p, 0), effectRowLength(p, 1), effectRowLength(p, 2)};
        for (int r = 0; r < 3; ++r) effectNormalizeRow(p, r);
        scale = {scale.x * lengths[0], scale.y * lengths[1], scale.z * lengths[2], 0.0f};
        if (!second) {
            joint.mWorldScale = scale;
            joint.mMaxScale = std::max({scale.x, scale.y, scale.z});
        }
    } else if (second && scaleMode == 2) {
        for (int r = 0; r < 3; ++r) effectNormalizeRow(p, r);
    }
    if (second || (joint.mFlags & cEffectJoint::FLAG_SCALE_POSITION) != 0) {
        position = {position.x * scale.x, position.y * scale.y, position.z * scale.z, 0.0f};
    }
    position.x *= mirror;
    const KxVector3 placed = effectRow(p, 0) * position.x + effectRow(p, 1) * position.y +
                             effectRow(p, 2) * position.z + effectRow(p, 3);
    for (int r = 0; r < 3; ++r) {
        if (rotationMode == 2) {
            for (int c = 0; c < 4; ++c) out.m[r][c] = rotation.m[r][c];
            continue;
        }
        for (int c = 0; c < 4; ++c) {
            out.m[r][c] = rotation.m[r][0] * p.m[0][c] + rotation.m[r][1] * p.m[1][c] + rotation.m[r][2] * p.m[2][c];
        }
        effectNormalizeRow(out, r);
    }
    out.m[3][0] = placed.x;
    out.m[3][1] = placed.y;
    out.m[3][2] = placed.z;
    out.m[3][3] = 1.0f;
}

void uEffect::updateJointMatrix(cEffectJoint& joint) {
    const bool symmetric = (joint.mFlags & cEffectJoint::FLAG_SYMMETRIC) != 0;
    const bool mirrored = symmetric && (mMode & MODE_PARENT_SYMMETRY) != 0 && parentIsModel();
    joint.mFlags = mirrored ? joint.mFlags | cEffectJoint::FLAG_MIRRORED : joint.mFlags & ~cEffectJoint::FLAG_MIRRORED;
    const f32 mirror = mirrored ? -1.0f : 1.0f;
    KxMatrix44 rotation;
    KxVector3 position;
    if (joint.isAnimated()) joint.buildAnimatedTransform(rotation, position, getTimeInterpolationRate());
    else joint.buildTransform(rotation, position);
    const KxVector3 ownScale = joint.mWorldScale;
    placeJointMatrix(joint.mWorld, rotation, position, joint.mParentJointNo, joint.getRotationMode(),
                     joint.getScaleMode(), symmetric, mirror, joint, false);
    if ((joint.mFlags & cEffectJoint::FLAG_SECOND_FRAME) != 0) {
        const KxVector3 placedScale = joint.mWorldScale;
        const f32 placedMax = joint.mMaxScale;
        joint.mWorldScale = ownScale;
        joint.buildSecondTransform(rotation, position);
        placeJointMatrix(joint.mWorld2, rotation, position, joint.mSecondParentJointNo,
                         joint.getSecondRotationMode(), joint.getSecondScaleMode(), symmetric, mirror, joint, true);
        joint.mWorldScale = placedScale;
        joint.mMaxScale = placedMax;
    }
    if ((joint.mFlags & cEffectJoint::FLAG_FACE_CAMERA) != 0) alignJointToCamera(joint);
}

void uEffect::alignJointToCamera(cEffectJoint& joint) {
    const sCamera* cameras = sCamera::getInstance();
    uCamera* camera = nullptr;
    const u32 views = getDrawView();
    for (u32 i = 0; cameras != nullptr && i < 8 && camera == nullptr; ++i) {
        if ((views >> i & 1u) != 0) camera = cameras->getViewportCamera(i);
    }
    if (camera == nullptr) return;
    const bool second = (joint.mFlags & cEffectJoint::FLAG_SECOND_FRAME) != 0;
    if ((joint.mFlags & cEffectJoint::FLAG_AIM_CAMERA) != 0) {
        effectAimMatrix(joint.mWorld, camera->mWorldCameraPos, camera->mCameraUp);
        if (second) effectAimMatrix(joint.mWorld2, camera->mWorldCameraPos, camera->mCameraUp);
        return;
    }
    const KxMatrix44 inverse = kxInverseOrIdentity(camera->getViewMatrix());
    KxMatrix44* matrices[2] = {&joint.mWorld, second ? &joint.mWorld2 : nullptr};
    for (KxMatrix44* m : matrices) {
        if (m == nullptr) continue;
        KxMatrix44 turned = *m;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) {
                turned.m[r][c] = m->m[r][0] * inverse.m[0][c] + m->m[r][1] * inverse.m[1][c] +
                                 m->m[r][2] * inverse.m[2][c] + m->m[r][3] * inverse.m[3][c];
            }
        }
        *m = turned;
    }
}
