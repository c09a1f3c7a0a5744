#include "gui/object/cGUIObjChildAnimationRoot.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/layout/rGUI.h"
#include "gui/object/cGUIObjRoot.h"

KX_DEFINE_CLASS(cGUIObjChildAnimationRoot, cGUIObjNull, KxDTI::HIDDEN);

cGUIObjChildAnimationRoot::cGUIObjChildAnimationRoot() { mFlags |= FLAG_UPDATE | FLAG_DRAWABLE; }

cGUIObjChildAnimationRoot::~cGUIObjChildAnimationRoot() { releaseChild(); }

void cGUIObjChildAnimationRoot::buildPropertyList(KxPropertyList& list) {
    using S = cGUIObjChildAnimationRoot;
    cGUIObjNull::buildPropertyList(list);
    list.add(KxProperty::accessor<&S::getChildAnimPlay, &S::setChildAnimPlay>(this, "ChildAnimPlay", KX_PROP_TYPE_BOOL));
    KxProperty frame = KxProperty::event<&S::onChildAnimFrame>(this, "ChildAnimFrame");
    frame.mAttr |= KX_PROP_EVENT_MARK | KX_PROP_TRANSIENT;
    list.add(frame);
    list.add(KxProperty::accessor<&S::getChildSequenceId, &S::setChildSequenceId>(this, "ChildSequenceId",
                                                                                  KX_PROP_TYPE_U32));
}

void cGUIObjChildAnimationRoot::releaseChild() {
    delete mpChildRoot;
    mpChildRoot = nullptr;
    freeBlock(mppChildObjects);
    mppChildObjects = nullptr;
}

void cGUIObjChildAnimationRoot::setExtraData(const void* data) {
    if (mpLayout == nullptr) return;
    releaseChild();
    s32 ids[2];
    if (!mpLayout->containsData(data, sizeof(ids))) return;
    std::memcpy(ids, data, sizeof(ids));
    if (ids[1] == -1) return;
    rGUI* source = mpLayout;
    if (ids[0] != -1) {
        const nGUI::ResourceRecord* entry = mpLayout->findReferencedLayout(u32(ids[0]));
        cResource* layout = entry != nullptr ? entry->mpResource : nullptr;
        if (layout == nullptr || !layout->isKindOf(&rGUI::DTI)) return;
        source = static_cast<rGUI*>(layout);
    }
    mpChildRoot = cGUIInstAnimation::instantiate(mpOwner, source, u32(ids[1]), &mppChildObjects);
}

// ---- Child clock ----

void cGUIObjChildAnimationRoot::update(f32 delta) {
    if (mpChildRoot == nullptr) return;
    if (getChildAnimPlay()) {
        mChildFrame = mChildFrame < 0.0f ? 0.0f : mChildFrame + delta;
        mpChildRoot->update(delta);
    }
    if (mpChildRoot->isTransformDirty()) mFlags |= FLAG_TRANSFORM_DIRTY;
}

void cGUIObjChildAnimationRoot::setChildSequenceId(u32 id) {
    mChildSequenceId = id;
    if (mpChildRoot == nullptr || mpChildRoot->getCurrentSequenceId() == id) return;
    mChildFrame = 0.0f;
    mpChildRoot->setSequence(id);
}

u32 cGUIObjChildAnimationRoot::getChildSequenceId() const {
    return mpChildRoot != nullptr ? mpChildRoot->getCurrentSequenceId() : mChildSequenceId;
}

void cGUIObjChildAnimationRoot::setChildFrame(f32 frame, bool force) {
    if (mpChildRoot == nullptr) return;
    mChildFrame = frame;
    mpChildRoot->setFrameTree(frame, force);
}

bool cGUIObjChildAnimationRoot::isChildAnimationFinished() const {
    return mpChildRoot == nullptr || mChildFrame >= f32(mpChildRoot->getCurrentFrameCount());
}

void cGUIObjChildAnimationRoot::restart() {
    if (mpChildRoot != nullptr) {
        mChildFrame = 0.0f;
        mpChildRoot->restartAll();
    }
    cGUIObjNull::restart();
}

bool cGUIObjChildAnimationRoot::rewind() {
    const bool fixed = cGUIObjNull::rewind();
    mChildFrame = -1.0f;
    if (mpChildRoot != nullptr) mpChildRoot->rewindAll();
    return fixed;
}

// ---- Tree work of the child ----

void cGUIObjChildAnimationRoot::updateWorldMatrix(const KxMatrix44& parent) {
    cGUIObjNull::updateWorldMatrix(parent);
    updateWorldMatrixTree(mpChildRoot, mWorld, hasFlag(FLAG_TRANSFORM_DIRTY));
}

void cGUIObjChildAnimationRoot::draw(nGUI::Draw& draw) {
    if (mpChildRoot != nullptr) mpChildRoot->drawTree(draw);
}

bool cGUIObjChildAnimationRoot::hitTest(const KxVector3& point, f32 scale, const nGUI::Ray* ray) {
    return mpChildRoot != nullptr && mpChildRoot->hitTestTree(point, scale, ray) != -1;
}

void cGUIObjChildAnimationRoot::getBoundingBox(nGUI::Box& box) {
    if (mpChildRoot == nullptr) {
        box[0] = box[1] = KxVector4{};
        return;
    }
    mpChildRoot->getTreeBoundingBox(box);
}

void cGUIObjChildAnimationRoot::getMaskBoundingBox(nGUI::Box& box) {
    if (mpChildRoot == nullptr) {
        box[0] = box[1] = KxVector4{};
        return;
    }
    mpChildRoot->getTreeMaskBoundingBox(box);
}

void cGUIObjChildAnimationRoot::setResolutionAdjust(u32 mode) {
    if ((mode & 0xF) == getResolutionAdjust()) return;
    cGUIObjNull::setResolutionAdjust(mode);
    if (mpChildRoot != nullptr) mpChildRoot->setResolutionAdjust(mode);
}
