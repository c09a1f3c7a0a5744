#include "physics/static/rGeometry2.h"

#include "core/io/KxBinaryReader.h"
#include "core/io/KxBinaryWriter.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomSphere.h"
#include "model/animated/uModel.h"
#include "physics/collision/nCollisionGeometryJoint.h"
#include "physics/collision/nCollisionImage.h"
#include "physics/static/nGeometryResourceGraph.h"

KX_DEFINE_CLASS(rGeometry2, cResource, 0);
KX_DEFINE_CLASS(rGeometry2::cGeometry, nCollision::cGeometry, 0);
KX_DEFINE_CLASS(rGeometry2::cGeometryArray, nCollision::cCollisionNode, 0);

namespace {

// Editors offer a class picker for these pointers.
constexpr u32 kPropClassChoice = 0x40000;

bool isSweptSphere(const KxGeometry* shape) {
    return shape != nullptr && shape->mType == KX_GEOM_LINE_SWEPT_SPHERE && shape->isKindOf(&KxGeomCapsule::DTI);
}

// The resource's owned objects, each reached once.
bool reachNode(rGeometry2::cGeometryArray* node, nGeometryResource::cMadeObjects& made) {
    if (node == nullptr) return true;
    if (!made.reach(node, rGeometry2::cGeometryArray::DTI) || !made.reachLeaf(node->mpAddonObject)) return false;
    for (u32 i = 0; i < node->getGeometryNum(); ++i) {
        KxObject* element = node->mGeometryArray.get(i);
        if (!made.reach(element, rGeometry2::cGeometry::DTI)) return false;
        auto* entry = static_cast<rGeometry2::cGeometry*>(element);
        if (entry == nullptr) continue;
        // Every shape of a file is the entry's own.
        if (entry->mpGeometry != nullptr && !entry->mLocalAllocate) return false;
        if (!made.reach(entry->mpGeometry, KxGeometry::DTI) || !made.reachLeaf(entry->mpAddonObject)) return false;
    }
    return true;
}

}  // namespace

// ---- The entry ----

rGeometry2::cGeometry::~cGeometry() {
    deleteWorldShape();
    setAddonObject(nullptr);
}

nCollision::cJointAttach rGeometry2::cGeometry::attach() const {
    const u8 mode = mAttachMode < FIRST_FIXED_MODE ? mAttachMode : u8{nCollision::cJointAttach::FIXED};
    return {mpAttachModel, mode, {mJointNo0, mJointNo1}, mScale, mpGeometry, mpAttachGeometry, mBeforeAttachPos0};
}

void rGeometry2::cGeometry::deleteWorldShape() {
    if (mpAttachGeometry != nullptr) kxDelete(mpAttachGeometry);
    mpAttachGeometry = nullptr;
}

void rGeometry2::cGeometry::setAddonObject(KxObject* addon) {
    if (addon == mpAddonObject) return;
    if (mpAddonObject != nullptr) kxDelete(mpAddonObject);
    mpAddonObject = addon;
}

void rGeometry2::cGeometry::rebuildAttachGeometry() { nCollision::rebuildWorldShape(mpAttachGeometry, mpGeometry); }

void rGeometry2::cGeometry::setType(u32 type) {
    if (mLocalAllocate && mpGeometry != nullptr && mpGeometry->mType == type) return;
    releaseGeometry();
    mpGeometry = KxGeometry::createByType(type);
    mLocalAllocate = true;
    rebuildAttachGeometry();
}

void rGeometry2::cGeometry::updateAttachGeometry() {
    if (mpGeometry == nullptr || mpAttachGeometry == nullptr) return;
    nCollision::cJointAttach rules = attach();
    if (rules.refreshWorld()) {
        mBeforeAttachPos0 = rules.mBeforeAttachPos0;
        return;
    }
    mpAttachGeometry->set(*mpGeometry);
    nCollision::cGeometry::updateAABB();
}

void rGeometry2::cGeometry::resetSweptSphere() {
    nCollision::cJointAttach rules = attach();
    rules.resetSweep();
    mBeforeAttachPos0 = rules.mBeforeAttachPos0;
}

void rGeometry2::cGeometry::updateAABB() {
    if (mpGeometry == nullptr) return;
    KxAABB box;
    if (!attach().worldBox(box)) {
        nCollision::cGeometry::updateAABB();
        return;
    }
    box.minpos.w = 0.0f;
    box.maxpos.w = 0.0f;
    mGeometryAABB = box;
}

void rGeometry2::cGeometry::update() {
    if (!mActive) return;
    updateAttachGeometry();
    updateAABB();
}

void rGeometry2::cGeometry::setActive(bool active) {
    if (!mActive && active) updateAttachGeometry();
    mActive = active;
}

void rGeometry2::cGeometry::setWorldSphere(const KxSphere& world) {
    // From mode 3 on only the radius is taken: the centre stays where it is.
    KxSphere taken = world;
    if (mpAttachModel != nullptr && mAttachMode >= FIRST_FIXED_MODE && mpGeometry != nullptr &&
        mpGeometry->isKindOf(&KxGeomSphere::DTI)) {
        taken.pos = static_cast<KxGeomSphere*>(mpGeometry)->mSphere.pos;
    }
    attach().setWorldSphere(taken);
}

void rGeometry2::cGeometry::setWorldSweptSphere(const KxCapsule& world) {
    nCollision::cJointAttach rules = attach();
    rules.setWorldSweptSphere(world);
    mBeforeAttachPos0 = rules.mBeforeAttachPos0;
}

KxSphere rGeometry2::cGeometry::getWorldSweptSphereAsSphere() const {
    const KxCapsule world = getWorldSweptSphere();
    return {{world.p1.x, world.p1.y, world.p1.z}, world.r};
}

void rGeometry2::cGeometry::setWorldSweptSphereFromSphere(const KxSphere& world) {
    const KxVector3 c{world.pos.x, world.pos.y, world.pos.z, 0.0f};
    setWorldSweptSphere({c, c, world.r});
}

void rGeometry2::cGeometry::copy(KxObject* source) {
    if (source == nullptr || source == this || !source->isKindOf(&rGeometry2::cGeometry::DTI)) return;
    auto& from = *static_cast<rGeometry2::cGeometry*>(source);
    nCollision::cGeometry::copy(source);
    nCollision::copyWorldShape(mpAttachGeometry, from.mpGeometry, from.mpAttachGeometry);
    mAttachMode = from.mAttachMode;
    mJointNo0 = from.mJointNo0;
    mJointNo1 = from.mJointNo1;
    mScale = from.mScale;
    nCollision::copyObjectByPosition(mpAddonObject, from.mpAddonObject);
    mpAttachModel = from.mpAttachModel;
}

bool rGeometry2::cGeometry::save(KxBinaryWriter& writer, KxStream& stream) {
    // A swept sphere is stored with no sweep.
    if (isSweptSphere(mpGeometry)) {
        KxCapsule& local = static_cast<KxGeomCapsule*>(mpGeometry)->mCapsule;
        local.p0 = local.p1;
    }
    if (!nCollision::cGeometry::save(writer, stream)) return false;
    writer.writeU8(mAttachMode);
    writer.writeU8(mJointNo0);
    writer.writeU8(mJointNo1);
    writer.writeU8(mScale ? 1 : 0);
    return nCollision::saveAddonObject(writer, stream, mpAddonObject);
}

bool rGeometry2::cGeometry::load(KxBinaryReader& reader, KxStream& stream) {
    setAddonObject(nullptr);
    if (!nCollision::cGeometry::load(reader, stream)) return false;
    mAttachMode = reader.readU8();
    mJointNo0 = reader.readU8();
    mJointNo1 = reader.readU8();
    mScale = reader.readU8() == 1;
    return nCollision::loadAddonObject(reader, stream, mpAddonObject);
}

void rGeometry2::cGeometry::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    nCollision::addWorldGeometryProperty(this, list, attach(), KX_PROP_TRANSIENT);
    list.add(KxProperty::field(this, "Scale", KX_PROP_TYPE_BOOL, &mScale));
    list.add(KxProperty::field(this, "mAttachMode", KX_PROP_TYPE_U8, &mAttachMode));
    list.add(KxProperty::field(this, "mJointNo0", KX_PROP_TYPE_U8, &mJointNo0));
    list.add(KxProperty::field(this, "mJointNo1", KX_PROP_TYPE_U8, &mJointNo1));
    list.add(KxProperty::field(this, "mpAddonObject", KX_PROP_TYPE_CLASSREF, &mpAddonObject, kPropClassChoice));
    addEntryProperties(list, 0);
    list.add(
        KxProperty::field(this, "mpAttachGeometry", KX_PROP_TYPE_CLASSREF, &mpAttachGeometry, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mpAttachModel", KX_PROP_TYPE_CLASSREF, &mpAttachModel,
                               KX_PROP_TRANSIENT | KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mBeforeAttachPos0", KX_PROP_TYPE_VECTOR3, &mBeforeAttachPos0, KX_PROP_NOWRITE));
    list.add(KxProperty::field(this, "Attach", KX_PROP_TYPE_U8, &mAttachMode, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "Jnt0", KX_PROP_TYPE_U8, &mJointNo0, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "Jnt1", KX_PROP_TYPE_U8, &mJointNo1, KX_PROP_TRANSIENT));
    nCollision::appendHeldObjectProperties(list, mpAddonObject);
}

// ---- The node ----

rGeometry2::cGeometryArray::cGeometryArray() : nCollision::cCollisionNode(&rGeometry2::cGeometry::DTI) {}

rGeometry2::cGeometryArray::~cGeometryArray() { setAddonObject(nullptr); }

void rGeometry2::cGeometryArray::setAddonObject(KxObject* addon) {
    if (addon == mpAddonObject) return;
    if (mpAddonObject != nullptr) kxDelete(mpAddonObject);
    mpAddonObject = addon;
}

rGeometry2::cGeometry* rGeometry2::cGeometryArray::getEntry(u32 index) const {
    nCollision::cGeometry* entry = getGeometryEntry(index);
    return entry != nullptr && entry->isKindOf(&rGeometry2::cGeometry::DTI) ? static_cast<rGeometry2::cGeometry*>(entry)
                                                                          : nullptr;
}

KxGeometry* rGeometry2::cGeometryArray::getWorldGeometry(u32 index) const {
    const rGeometry2::cGeometry* entry = getEntry(index);
    return entry != nullptr ? entry->mpAttachGeometry : nullptr;
}

KxObject* rGeometry2::cGeometryArray::getAddonObject(u32 index) const {
    const rGeometry2::cGeometry* entry = getEntry(index);
    return entry != nullptr ? entry->mpAddonObject : nullptr;
}

void rGeometry2::cGeometryArray::setAttachModel(uModel* model) {
    mpAttachModel = model;
    for (u32 i = 0; i < getGeometryNum(); ++i) {
        if (rGeometry2::cGeometry* entry = getEntry(i)) entry->mpAttachModel = model;
    }
}

void rGeometry2::cGeometryArray::resetSweptSpheres() {
    for (u32 i = 0; i < getGeometryNum(); ++i) {
        if (rGeometry2::cGeometry* entry = getEntry(i)) entry->resetSweptSphere();
    }
}

void rGeometry2::cGeometryArray::setActive(bool active) {
    if (!mActive && active) {
        for (u32 i = 0; i < getGeometryNum(); ++i) {
            if (rGeometry2::cGeometry* entry = getEntry(i)) entry->updateAttachGeometry();
        }
    }
    mActive = active;
}

bool rGeometry2::cGeometryArray::sequenceSwitch(bool& on) {
    uModel* model = mpAttachModel;
    // The indices come from data: the model has 16 motion-list slots, 8
    // layers and 4 sequences per layer.
    if (!mFlgEnableSequence || model == nullptr || mMotionListIndex >= uModel::LAYER_NUM ||
        mMotionListIndex >= uModel::MOTION_LIST_NUM || mSequenceIndex >= SEQUENCE_NUM ||
        model->getMotionList(mMotionListIndex) == nullptr) {
        return false;
    }
    const uModel::Motion& layer = model->getMotionLayer(mMotionListIndex);
    const u32 motionNo = layer.mMotionNo;
    const f32 frame = layer.mFrame;
    const s64 whole = uModel::Motion::wholeFrame(frame);
    u32 bits = 0;
    if (motionNo != mLastMotionNo) {
        bits = layer.getSequenceBits(mSequenceIndex, 0, whole);
    } else if (frame > static_cast<f32>(mLastFrame)) {
        bits = layer.getSequenceBits(mSequenceIndex, mLastFrame, whole);
    } else {
        bits = layer.mSequence[mSequenceIndex];
    }
    mLastMotionNo = motionNo;
    mLastFrame = static_cast<s32>(whole < INT32_MIN ? INT32_MIN : whole > INT32_MAX ? INT32_MAX : whole);
    on = ((bits >> (mTargetSequenceBitIndex % 32)) & 1u) != 0;
    return true;
}

void rGeometry2::cGeometryArray::update() {
    bool on = false;
    if (sequenceSwitch(on)) setActive(on);
    nCollision::cCollisionNode::update();
}

void rGeometry2::cGeometryArray::copy(KxObject* source, bool keepEditDTI, bool deep) {
    if (source == nullptr || source == this || !source->isKindOf(&rGeometry2::cGeometryArray::DTI)) return;
    auto& from = *static_cast<rGeometry2::cGeometryArray*>(source);
    nCollision::cCollisionNode::copy(source, keepEditDTI, deep);
    nCollision::copyObjectByPosition(mpAddonObject, from.mpAddonObject);
    mFlgEnableSequence = from.mFlgEnableSequence;
    mMotionListIndex = from.mMotionListIndex;
    mSequenceIndex = from.mSequenceIndex;
    mTargetSequenceBitIndex = from.mTargetSequenceBitIndex;
    mLastMotionNo = from.mLastMotionNo;
    mLastFrame = from.mLastFrame;
}

bool rGeometry2::cGeometryArray::save(KxBinaryWriter& writer, KxStream& stream) {
    if (!nCollision::cCollisionNode::save(writer, stream)) return false;
    writer.writeU8(mFlgEnableSequence ? 1 : 0);
    writer.writeU8(mMotionListIndex);
    writer.writeU8(mSequenceIndex);
    writer.writeU8(mTargetSequenceBitIndex);
    return nCollision::saveAddonObject(writer, stream, mpAddonObject);
}

bool rGeometry2::cGeometryArray::load(KxBinaryReader& reader, KxStream& stream) {
    setAddonObject(nullptr);
    if (!nCollision::cCollisionNode::load(reader, stream)) return false;
    mFlgEnableSequence = reader.readU8() == 1;
    mMotionListIndex = reader.readU8();
    mSequenceIndex = reader.readU8();
    mTargetSequenceBitIndex = reader.readU8();
    return nCollision::loadAddonObject(reader, stream, mpAddonObject);
}

void rGeometry2::cGeometryArray::buildPropertyList(KxPropertyList& list) {
    nCollision::cCollisionNode::buildPropertyList(list);
    list.add(KxProperty::field(this, "mpAddonObject", KX_PROP_TYPE_CLASSREF, &mpAddonObject, kPropClassChoice));
    list.add(KxProperty::field(this, "mFlgEnableSequence", KX_PROP_TYPE_BOOL, &mFlgEnableSequence));
    list.add(KxProperty::field(this, "mMotionListIndex", KX_PROP_TYPE_U8, &mMotionListIndex));
    list.add(KxProperty::field(this, "mSequenceIndex", KX_PROP_TYPE_U8, &mSequenceIndex));
    list.add(KxProperty::field(this, "mTargetSequenceBitIndex", KX_PROP_TYPE_U8, &mTargetSequenceBitIndex));
    list.add(KxProperty::field(this, "UseSequence", KX_PROP_TYPE_BOOL, &mFlgEnableSequence, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "Index(Motion)", KX_PROP_TYPE_U8, &mMotionListIndex, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "Index(Sequence)", KX_PROP_TYPE_U8, &mSequenceIndex, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "Bit(Sequence)", KX_PROP_TYPE_U8, &mTargetSequenceBitIndex, KX_PROP_TRANSIENT));
}

// ---- The resource ----

rGeometry2::rGeometry2() { mAttr = ATTR; }

rGeometry2::~rGeometry2() { unload(); }

void rGeometry2::unload() { setGeometryArray(nullptr); }

void rGeometry2::setGeometryArray(cGeometryArray* node) {
    if (node == mpGeometry) return;
    if (mpGeometry != nullptr) kxDelete(mpGeometry);
    mpGeometry = node;
}

u32 rGeometry2::getGeometryCount() const { return mpGeometry != nullptr ? mpGeometry->getGeometryNum() : 0; }

bool rGeometry2::reachGraph(nGeometryResource::cMadeObjects& made) const { return reachNode(mpGeometry, made); }

void rGeometry2::finishGraph() {
    if (mpGeometry == nullptr) return;
    // The file's array flag is not trusted: the node owns its entries.
    mpGeometry->mGeometryArray.setAutoDelete(true);
    for (u32 i = 0; i < mpGeometry->getGeometryNum(); ++i) {
        if (cGeometry* entry = mpGeometry->getEntry(i)) entry->rebuildAttachGeometry();
    }
}

bool rGeometry2::load(KxStream& stream) {
    unload();
    if (!nGeometryResource::cHeaderFields{mMagic, mVersion}.read(stream, MAGIC, VERSION)) return false;
    nGeometryResource::cMadeObjects made;
    const bool kept = nGeometryResource::readGraph(stream, *this, made) && reachGraph(made);
    made.discard(!kept, *this);
    if (kept) finishGraph();
    return kept;
}

bool rGeometry2::save(KxStream& stream) {
    if (mpGeometry == nullptr) return false;
    return nGeometryResource::cHeaderFields{mMagic, mVersion}.write(stream, MAGIC, VERSION, *this);
}

void rGeometry2::buildPropertyList(KxPropertyList& list) {
    cResource::buildPropertyList(list);
    nGeometryResource::cHeaderFields{mMagic, mVersion}.addProperties(list, this);
    list.add(KxProperty::field(this, "mpGeometry", KX_PROP_TYPE_CLASSREF, &mpGeometry, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mpParentResource", KX_PROP_TYPE_CLASSREF, &mpParentResource,
                               KX_PROP_READONLY | KX_PROP_TRANSIENT | KX_PROP_REFERENCE));
}
