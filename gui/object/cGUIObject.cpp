#include "gui/object/cGUIObject.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "gui/object/cGUIObjRoot.h"
#include "gui/object/cGUIObjScissorMask.h"
#include "gui/unit/uGUI.h"

KX_DEFINE_CLASS_NO_CREATE(cGUIObject, KxObject, KxDTI::ABSTRACT);

namespace {

bool differs(f32 a, f32 b) { return a < b || a > b; }

bool isEventType(u8 type) { return type == 12 || type == 15; }

}  // namespace

cGUIObject::~cGUIObject() {
    cGUIObject* child = mpFirstChild;
    mpFirstChild = nullptr;
    while (child != nullptr) {
        cGUIObject* next = child->mpNextSibling;
        delete child;
        child = next;
    }
}

void cGUIObject::buildPropertyList(KxPropertyList& list) {
    using S = cGUIObject;
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mId", KX_PROP_TYPE_U32, &mId, KX_PROP_READONLY));
    list.add(KxProperty::accessor<&S::getVisible, &S::setVisible>(this, "Visible", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&S::getPriority, &S::setPriority>(this, "Priority", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&S::getLoop, &S::setLoop>(this, "Loop", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&S::getLoopStartFrame, &S::setLoopStartFrame>(this, "LoopStartFrame",
                                                                                KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&S::getFixFrame, &S::setFixFrame>(this, "FixFrame", KX_PROP_TYPE_BOOL));
}

void* cGUIObject::allocateBlock(u32 size) {
    KxAllocator* allocator = kxAllocatorOf(&cGUIObject::DTI);
    return allocator != nullptr && size != 0 ? allocator->alloc(size, 16) : nullptr;
}

void cGUIObject::freeBlock(void* block) {
    if (block == nullptr) return;
    if (KxAllocator* allocator = kxAllocatorOf(&cGUIObject::DTI)) allocator->free(block);
}

// ---- Base slots ----

void cGUIObject::pointBox(nGUI::Box& box) const {
    const KxVector4 t{mWorld.m[3][0], mWorld.m[3][1], mWorld.m[3][2], 0.0f};
    box[0] = t;
    box[1] = t;
}

void cGUIObject::getBoundingBox(nGUI::Box& box) { pointBox(box); }
void cGUIObject::getMaskBoundingBox(nGUI::Box& box) { pointBox(box); }

void cGUIObject::restart() {
    mFlags |= FLAG_TRANSFORM_DIRTY;
    mFrame = -1.0f;
}

void cGUIObject::applyStaticParams(bool flaggedOnly) {
    if (mpRecord != nullptr && mpRecord->mpStatic != nullptr) {
        for (u32 i = 0; i < mpRecord->mStaticCount; ++i) {
            const nGUI::StaticParam& param = mpRecord->mpStatic[i];
            if (!flaggedOnly || (param.mFlags & 1) != 0) nGUI::applyStaticParam(this, &param);
        }
    }
    markParentOrderDirty();
}

bool cGUIObject::rewind() {
    const bool fixed = hasFlag(FLAG_FIX_FRAME);
    if (!fixed) mFrame = -1.0f;
    return fixed;
}

void cGUIObject::setResolutionAdjust(u32 mode) {
    mOrder = (mOrder & ~(0xFu << ADJUST_SHIFT)) | (mode & 0xF) << ADJUST_SHIFT;
    for (cGUIObject* child = mpFirstChild; child != nullptr; child = child->mpNextSibling) {
        child->setResolutionAdjust(mode);
    }
}

KxVector2 cGUIObject::factorsOf(u32 mode) const {
    return mpOwner != nullptr ? mpOwner->getResolutionAdjustFactor(mode) : KxVector2{1.0f, 1.0f};
}

// ---- Binding ----

void cGUIObject::bindObjectData(const nGUI::Object* record, nGUI::KeyedSlot* slots) {
    mpRecord = record;
    mpSlots = slots;
    if (record == nullptr) return;
    mId = record->mId;
    for (u32 i = 0; slots != nullptr && i < record->mKeyedMax; ++i) slots[i] = nGUI::KeyedSlot{nullptr, 0, this};
}

void cGUIObject::setFirstChild(cGUIObject* child) {
    mpFirstChild = child;
    if (child != nullptr) child->mpParent = this;
}

void cGUIObject::setNextSibling(cGUIObject* sibling) {
    mpNextSibling = sibling;
    if (sibling != nullptr) sibling->mpParent = mpParent;
}

// ---- Frames ----

void cGUIObject::setFrame(f32 frame, bool force) {
    if (!force && hasFlag(FLAG_FIX_FRAME)) return;
    const f32 length = f32(mLoopEnd) + 1.0f;
    if (hasFlag(FLAG_LOOP) && frame > length) frame = std::fmod(frame, length) + f32(mLoopStart);
    if (!differs(frame, mFrame)) return;
    mFrame = frame;
    const f64 at = std::trunc(f64(frame));
    for (u32 i = 0; i < getKeyedCount(); ++i) {
        nGUI::KeyedSlot* slot = &mpSlots[i];
        const nGUI::KeyedParam* param = slot->mpParam;
        if (param == nullptr) continue;
        if (!isEventType(param->mType)) {
            nGUI::evaluateKeyedParam(frame, -1.0f, slot, true);
            continue;
        }
        // An event fires only when the frame lands exactly on one of its keys.
        for (u32 k = 0; k < param->mKeyCount && param->mpKeys != nullptr; ++k) {
            if (f64(param->mpKeys[k].getFrame()) == at) nGUI::evaluateKeyedParam(frame, -1.0f, slot, true);
        }
    }
    mFlags |= FLAG_FRAME_SET;
}

void cGUIObject::setFrameTree(f32 frame, bool force) {
    setFrame(frame, force);
    for (cGUIObject* child = mpFirstChild; child != nullptr; child = child->mpNextSibling) {
        child->setFrameTree(frame, force);
    }
}

void cGUIObject::startParamSet(u32 index) {
    if (mpRecord == nullptr || mpRecord->mpParamSets == nullptr) return;
    const nGUI::ParamSet& set = mpRecord->mpParamSets[index];
    const u32 keyed = set.mKeyedCount < mpRecord->mKeyedMax ? set.mKeyedCount : mpRecord->mKeyedMax;
    setBit(FLAG_ANIMATED, keyed > 0);
    setBit(FLAG_LOOP, (set.mLoop & 1) != 0);
    mLoopEnd = set.mLoopEndFrame;
    mLoopStart = set.mLoopStartFrame;
    for (u32 i = 0; i < set.mStaticCount && set.mpStatic != nullptr; ++i) nGUI::applyStaticParam(this, &set.mpStatic[i]);
    setKeyedCount(set.mpKeyed != nullptr && mpSlots != nullptr ? keyed : 0);
    for (u32 i = 0; i < getKeyedCount(); ++i) {
        mpSlots[i] = nGUI::KeyedSlot{&set.mpKeyed[i], 0, this};
        nGUI::evaluateKeyedParam(0.0f, 0.0f, &mpSlots[i], false);
    }
}

// ---- Tree ----

cGUIObject* cGUIObject::findById(u32 id) {
    if (mId == id) return this;
    for (cGUIObject* child = mpFirstChild; child != nullptr; child = child->mpNextSibling) {
        if (cGUIObject* found = child->findById(id)) return found;
    }
    return nullptr;
}

cGUIObject* cGUIObject::findByName(const char* name) {
    if (name == nullptr || !isKindOf(&cGUIObjRoot::DTI)) return nullptr;
    const cGUIObjRoot* root = static_cast<const cGUIObjRoot*>(this);
    for (u32 i = 1; i < root->getObjectCount(); ++i) {
        cGUIObject* object = root->getObject(i);
        const char* own = object != nullptr && object->mpRecord != nullptr ? object->mpRecord->mpName : nullptr;
        if (own != nullptr && std::strcmp(own, name) == 0) return object;
    }
    return nullptr;
}

cGUIObjRoot* cGUIObject::findRoot() {
    for (cGUIObject* object = this; object != nullptr; object = object->mpParent) {
        if (object->isKindOf(&cGUIObjRoot::DTI)) return static_cast<cGUIObjRoot*>(object);
    }
    return nullptr;
}

void cGUIObject::setVisible(bool on) {
    if (hasFlag(FLAG_VISIBLE) == on) return;
    setBit(FLAG_VISIBLE, on);
    if (!on) {
        reset();
        for (cGUIObject* child = mpFirstChild; child != nullptr; child = child->mpNextSibling) child->resetTree();
    }
    if (cGUIObjRoot* root = findRoot()) root->requestDrawList();
}

void cGUIObject::setDrawable(bool on) {
    if (hasFlag(FLAG_DRAWABLE) == on) return;
    setBit(FLAG_DRAWABLE, on);
    if (cGUIObjRoot* root = findRoot()) root->requestDrawList();
}

void cGUIObject::setPriority(u32 value) {
    const u32 clamped = value < PRIORITY_MASK ? value : PRIORITY_MASK;
    if (clamped == getPriority()) return;
    mOrder = (mOrder & ~PRIORITY_MASK) | clamped;
    markParentOrderDirty();
}

s32 cGUIObject::hitTestTree(const KxVector3& point, f32 scale, const nGUI::Ray* ray) {
    if (getDTI() == &cGUIObjScissorMask::DTI && !hitTest(point, scale, ray)) return -1;
    // The children from the last to the first.
    cGUIObject* tested = nullptr;
    for (;;) {
        cGUIObject* child = mpFirstChild;
        if (child == nullptr || child == tested) break;
        while (child->mpNextSibling != tested) child = child->mpNextSibling;
        tested = child;
        if (!child->getVisible()) continue;
        const s32 hit = child->hitTestTree(point, scale, ray);
        if (hit != -1) return hit;
    }
    return hitTest(point, scale, ray) ? s32(mId) : -1;
}

void cGUIObject::updateWorldMatrixTree(cGUIObject* root, const KxMatrix44& outer, bool force) {
    if (root == nullptr) return;
    const KxMatrix44 base = root->mpParent != nullptr ? root->mpParent->mWorld : outer;
    if (force) root->mFlags |= FLAG_TRANSFORM_DIRTY | FLAG_FORCED;
    struct Walk {
        const KxMatrix44& base;
        cGUIObject* root;
        void visit(cGUIObject* o) const {
            const bool dirty = o->hasFlag(FLAG_TRANSFORM_DIRTY);
            if (dirty) {
                o->updateWorldMatrix(o == root ? base : o->mpParent->mWorld);
                o->mFlags |= FLAG_VISITED;
            }
            if (dirty || o->hasFlag(FLAG_FORCED)) {
                for (cGUIObject* c = o->mpFirstChild; c != nullptr; c = c->mpNextSibling) {
                    c->mFlags |= FLAG_TRANSFORM_DIRTY | FLAG_FORCED;
                }
            }
            for (cGUIObject* c = o->mpFirstChild; c != nullptr; c = c->mpNextSibling) visit(c);
            if (o->hasFlag(FLAG_VISITED)) {
                o->setBit(FLAG_TRANSFORM_CHANGED, o->hasFlag(FLAG_TRANSFORM_DIRTY));
                o->mFlags &= ~(FLAG_TRANSFORM_DIRTY | FLAG_VISITED | FLAG_FORCED);
            }
        }
    };
    Walk{base, root}.visit(root);
    root->mFlags &= ~(FLAG_TRANSFORM_DIRTY | FLAG_VISITED | FLAG_FORCED);
    if (root->isKindOf(&cGUIObjRoot::DTI)) static_cast<cGUIObjRoot*>(root)->clearTransformDirtyMark();
}

void cGUIObject::emptyBox(nGUI::Box& box) {
    box[0] = KxVector4{FLT_MAX, FLT_MAX, FLT_MAX, 0.0f};
    box[1] = KxVector4{-FLT_MAX, -FLT_MAX, -FLT_MAX, 0.0f};
}

void cGUIObject::growBox(nGUI::Box& box, const KxVector4& p) {
    box[0] = KxVector4{std::fmin(box[0].x, p.x), std::fmin(box[0].y, p.y), std::fmin(box[0].z, p.z), 0.0f};
    box[1] = KxVector4{std::fmax(box[1].x, p.x), std::fmax(box[1].y, p.y), std::fmax(box[1].z, p.z), 0.0f};
}

bool cGUIObject::isZeroBox(const nGUI::Box& box) {
    for (const KxVector4& corner : box) {
        if (corner.x != 0.0f || corner.y != 0.0f || corner.z != 0.0f) return false;
    }
    return true;
}

void cGUIObject::mergeTreeBox(nGUI::Box& box, bool mask) {
    if (!getVisible()) {
        box[0] = box[1] = KxVector4{};
        return;
    }
    if (mask) {
        getMaskBoundingBox(box);
    } else {
        getBoundingBox(box);
    }
    for (cGUIObject* child = mpFirstChild; child != nullptr; child = child->mpNextSibling) {
        nGUI::Box inner;
        child->mergeTreeBox(inner, mask);
        if (isZeroBox(inner)) continue;
        growBox(box, inner[0]);
        growBox(box, inner[1]);
    }
}

void cGUIObject::getTreeBoundingBox(nGUI::Box& box) { mergeTreeBox(box, false); }
void cGUIObject::getTreeMaskBoundingBox(nGUI::Box& box) { mergeTreeBox(box, true); }

void cGUIObject::resetTree() {
    reset();
    for (cGUIObject* child = mpFirstChild; child != nullptr; child = child->mpNextSibling) child->resetTree();
}

void cGUIObject::clearDrawBufferTree() {
    clearDrawBuffer();
    for (cGUIObject* child = mpFirstChild; child != nullptr; child = child->mpNextSibling) {
        child->clearDrawBufferTree();
    }
}
