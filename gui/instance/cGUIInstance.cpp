#include "gui/instance/cGUIInstance.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "gui/draw/GUIDraw.h"
#include "gui/instance/cGUIInstScissorMask.h"
#include "gui/object/cGUIObject.h"
#include "gui/param/GUIParam.h"
#include "gui/unit/uGUI.h"
#include "render/device/cDraw.h"

KX_DEFINE_CLASS_NO_CREATE(cGUIInstance, KxObject, KxDTI::ABSTRACT);

cGUIInstance::~cGUIInstance() {
    cGUIInstance* child = mpFirstChild;
    mpFirstChild = nullptr;
    while (child != nullptr) {
        cGUIInstance* next = child->mpNextSibling;
        delete child;
        child = next;
    }
}

void cGUIInstance::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mId", KX_PROP_TYPE_U32, &mId, KX_PROP_READONLY));
    list.add(KxProperty::accessor<&cGUIInstance::getVisible, &cGUIInstance::setVisible>(this, "Visible",
                                                                                        KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&cGUIInstance::getPlay, &cGUIInstance::setPlay>(this, "Play", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&cGUIInstance::getMouseReaction, &cGUIInstance::setMouseReaction>(
        this, "Mouse Reaction", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&cGUIInstance::getPriority, &cGUIInstance::setPriority>(this, "Priority",
                                                                                          KX_PROP_TYPE_U32));
}

void cGUIInstance::buildActionPropertyList(KxPropertyList&) {}
void cGUIInstance::buildEventList(KxPropertyList&) {}
void cGUIInstance::releaseObjects() {}
bool cGUIInstance::isFinished() { return true; }
void cGUIInstance::clearDrawBuffer() {}
void cGUIInstance::endDraw(nGUI::Draw&) {}
bool cGUIInstance::hitTest(const KxVector3&, f32, const PickRays*, const KxMatrix44*) { return false; }
void cGUIInstance::reset() {}
bool cGUIInstance::isParentMatrixChanged() { return hasFlag(FLAG_PARENT_CHANGED); }
void cGUIInstance::setExtraData(const void*) {}
void cGUIInstance::copyExtraData(cGUIInstance*) {}

void cGUIInstance::getBoundingBox(KxVector4 (&box)[2], const KxMatrix44*) {
    const KxVector4 t{mWorld.m[3][0], mWorld.m[3][1], mWorld.m[3][2], 0.0f};
    box[0] = t;
    box[1] = t;
}

void cGUIInstance::initOnPlay() {
    mFlags |= FLAG_TRANSFORM_DIRTY;
    if (mpParent != nullptr) mpParent->mFlags |= FLAG_ORDER_DIRTY;
    for (u32 i = 0; i < mStartCount && mpStart != nullptr; ++i) nGUI::applyStaticParam(this, &mpStart[i]);
}

void cGUIInstance::addChild(cGUIInstance* child) {
    if (child != nullptr) child->mpParent = this;
    cGUIInstance** link = &mpFirstChild;
    while (*link != nullptr) link = &(*link)->mpNextSibling;
    *link = child;
    mFlags |= FLAG_ORDER_DIRTY;
}

void cGUIInstance::setResettingBit(u32 bit, bool on) {
    if (hasFlag(bit) == on) return;
    setBit(bit, on);
    if (on) return;
    reset();
    for (cGUIInstance* child = mpFirstChild; child != nullptr; child = child->mpNextSibling) child->resetTree();
}

void cGUIInstance::setPriority(u32 value) {
    if (value == mPriority) return;
    mPriority = value < 65535 ? value : 65535;
    if (mpParent != nullptr) mpParent->mFlags |= FLAG_ORDER_DIRTY;
}

// ---- Tree ----

void cGUIInstance::linkParents() {
    for (cGUIInstance* child = mpFirstChild; child != nullptr; child = child->mpNextSibling) {
        child->mpParent = this;
        child->linkParents();
    }
}

cGUIInstance* cGUIInstance::findById(u32 id) {
    if (mId == id) return this;
    for (cGUIInstance* child = mpFirstChild; child != nullptr; child = child->mpNextSibling) {
        if (cGUIInstance* found = child->findById(id)) return found;
    }
    return nullptr;
}

void cGUIInstance::sortChildren() {
    u32 count = 0;
    for (cGUIInstance* child = mpFirstChild; child != nullptr; child = child->mpNextSibling) ++count;
    for (u32 pass = 0; pass < count; ++pass) {
        cGUIInstance** link = &mpFirstChild;
        for (u32 step = 0; step < count && *link != nullptr; ++step) {
            cGUIInstance* current = *link;
            cGUIInstance* next = current->mpNextSibling;
            if (next != nullptr && next->mPriority < current->mPriority) {
                current->mpNextSibling = next->mpNextSibling;
                next->mpNextSibling = current;
                *link = next;
                link = &next->mpNextSibling;
            } else {
                link = &current->mpNextSibling;
            }
        }
    }
    mFlags &= ~FLAG_ORDER_DIRTY;
}

template <class Enter, class Leave>
void cGUIInstance::walk(cGUIInstance* node, Enter enter, Leave leave) {
    bool back = false;
    while (node != nullptr) {
        if (!back) {
            enter(node);
            if (node->hasFlag(FLAG_WALK) && node->mpFirstChild != nullptr) {
                node = node->mpFirstChild;
                if (node == this) break;
                continue;
            }
        }
        leave(node);
        // The start's own siblings are outside the walk.
        if (node == this) break;
        if (node->mpNextSibling != nullptr) {
            node = node->mpNextSibling;
            back = false;
        } else {
            node = node->mpParent;
            back = true;
        }
        if (node == this) break;
    }
    mFlags &= ~FLAG_WALK;
}

void cGUIInstance::updateWorldMatrixTree(const KxMatrix44& base) {
    walk(
        this,
        [&base](cGUIInstance* node) {
            if (!node->isPresent()) return;
            node->updateWorldMatrix(node->mpParent != nullptr ? node->mpParent->mWorld : base);
            node->mFlags |= FLAG_WALK;
            if (node->mpFirstChild == nullptr) return;
            if (!node->isParentMatrixChanged() && !node->hasFlag(FLAG_TRANSFORM_DIRTY)) return;
            for (cGUIInstance* child = node->mpFirstChild; child != nullptr; child = child->mpNextSibling) {
                child->mFlags |= FLAG_TRANSFORM_DIRTY | FLAG_PARENT_CHANGED;
            }
        },
        [](cGUIInstance* node) {
            if (node->hasFlag(FLAG_WALK)) node->mFlags &= ~(FLAG_TRANSFORM_DIRTY | FLAG_PARENT_CHANGED | FLAG_WALK);
        });
    mFlags &= ~(FLAG_TRANSFORM_DIRTY | FLAG_WALK | FLAG_PARENT_CHANGED);
}

void cGUIInstance::updateTree(f32 delta) {
    walk(
        this,
        [delta](cGUIInstance* node) {
            if (!node->isPresent() || !node->hasFlag(FLAG_PLAY)) return;
            if (node->hasFlag(FLAG_UPDATE)) node->update(delta);
            node->mFlags |= FLAG_WALK;
        },
        [](cGUIInstance* node) { node->mFlags &= ~FLAG_WALK; });
}

void cGUIInstance::drawTree(nGUI::Draw& draw) {
    if (mpFirstChild == nullptr || mpFirstChild->mpOwner == nullptr) return;
    if (hasFlag(FLAG_ORDER_DIRTY)) sortChildren();
    const cDraw* context = draw.getContext();
    const u32 viewBit = context != nullptr ? (1u << context->getViewportNumber()) & 0xFFFF : 1;
    // The draw walk never enters its start instance.
    walk(
        mpFirstChild,
        [&draw, viewBit](cGUIInstance* node) {
            if (!node->isPresent() || !node->hasFlag(FLAG_VISIBLE) || !draw.isDrawing()) return;
            if (node->mpOwner != nullptr && node->mpOwner->getUseViewInstance() && (node->mViewMask & viewBit) == 0) {
                return;
            }
            node->mFlags |= FLAG_WALK;
            node->beginDraw(draw);
            node->draw(draw);
            if (node->hasFlag(FLAG_ORDER_DIRTY)) node->sortChildren();
        },
        [&draw](cGUIInstance* node) {
            if (!node->hasFlag(FLAG_WALK)) return;
            node->endDraw(draw);
            node->mFlags &= ~FLAG_WALK;
        });
}

u32 cGUIInstance::pickTree(const KxVector3& point, u8 mode, f32 scale, const PickRays* rays,
                           const KxMatrix44* inverseView) {
    if (getDTI() == &cGUIInstScissorMask::DTI && !hitTest(point, scale, rays, inverseView)) return NONE;
    cGUIInstance* visited = nullptr;
    for (;;) {
        cGUIInstance* child = mpFirstChild;
        if (child == nullptr || child == visited) break;
        while (child->mpNextSibling != visited) child = child->mpNextSibling;
        visited = child;
        if (!child->isPresent() || !child->hasFlag(FLAG_VISIBLE)) continue;
        const u32 hit = child->pickTree(point, mode, scale, rays, inverseView);
        if (hit != NONE) return hit;
        const bool candidate = mode == 0 || (mode == 1 && child->hasFlag(FLAG_MOUSE_REACTION));
        if (candidate && child->hitTest(point, scale, rays, inverseView)) return child->mId;
    }
    return NONE;
}

void cGUIInstance::resetTree() {
    reset();
    for (cGUIInstance* child = mpFirstChild; child != nullptr; child = child->mpNextSibling) child->resetTree();
}

void cGUIInstance::clearDrawBufferTree() {
    clearDrawBuffer();
    for (cGUIInstance* child = mpFirstChild; child != nullptr; child = child->mpNextSibling) {
        child->clearDrawBufferTree();
    }
}

void cGUIInstance::markTransformDirtyTree() {
    mFlags |= FLAG_TRANSFORM_DIRTY;
    for (cGUIInstance* child = mpFirstChild; child != nullptr; child = child->mpNextSibling) {
        child->markTransformDirtyTree();
    }
}

bool cGUIInstance::hitTestObject(cGUIObject* object, const KxVector2& point, f32 scale) {
    if (object == nullptr || mpOwner == nullptr) return false;
    const KxVector3& position = mpOwner->mPos;
    const KxVector3& unitScale = mpOwner->mScale;
    const KxVector3 local{(point.x - position.x) / unitScale.x, (point.y - position.y) / unitScale.y, 0.0f, 0.0f};
    return object->hitTest(local, scale, nullptr);
}
