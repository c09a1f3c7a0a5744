#include "gui/object/cGUIObjRoot.h"

#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "gui/object/cGUIObjChildAnimationRoot.h"
#include "gui/unit/uGUI.h"

KX_DEFINE_CLASS(cGUIObjRoot, cGUIObject, KxDTI::HIDDEN);

namespace {

constexpr u32 kEventFlags = KX_PROP_EVENT_MARK | KX_PROP_TRANSIENT;
constexpr const char* kEventNames[cGUIObjRoot::EVENT_NUM] = {
    "Event00", "Event01", "Event02", "Event03", "Event04", "Event05", "Event06", "Event07",
    "Event08", "Event09", "Event10", "Event11", "Event12", "Event13", "Event14", "Event15"};

bool differs(f32 a, f32 b) { return a < b || a > b; }

}  // namespace

cGUIObjRoot::~cGUIObjRoot() { deallocate(mpParamBlock); }

void cGUIObjRoot::buildPropertyList(KxPropertyList& list) {
    cGUIObject::buildPropertyList(list);
    for (KxProperty* p = list.first(); p != nullptr; p = p->mNext) p->mAttr |= KX_PROP_READONLY;
    [&]<u32... I>(std::integer_sequence<u32, I...>) {
        (list.add(KxProperty::event<&cGUIObjRoot::fireEvent>(this, kEventNames[I], I)), ...);
    }(std::make_integer_sequence<u32, EVENT_NUM>{});
    for (KxProperty* p = list.first(); p != nullptr; p = p->mNext) {
        if (p->getType() == KX_PROP_TYPE_EVENT32) p->mAttr |= kEventFlags;
    }
}

bool cGUIObjRoot::bindAnimation(const nGUI::Animation* record, cGUIObject** objects, u32 objectCount, u32 slotCount,
                                u32 drawableCount) {
    mpAnimation = record;
    mppObjects = objects;
    mObjectCount = objectCount;
    // Every object may become drawable at run time; each takes two entries at most.
    mDrawListCapacity = drawableCount != 0 ? 2 * objectCount + 1 : 0;
    const u64 slotBytes = u64{slotCount} * sizeof(nGUI::KeyedSlot);
    const u64 bytes = slotBytes + u64{mDrawListCapacity} * sizeof(DrawEntry);
    if (bytes == 0) return true;
    if (bytes > 0x7FFFFFFFu) return false;
    mpParamBlock = allocate(u32(bytes));
    if (mpParamBlock == nullptr) return false;
    nGUI::KeyedSlot* slots = static_cast<nGUI::KeyedSlot*>(mpParamBlock);
    for (u32 i = 0; i < slotCount; ++i) ::new (&slots[i]) nGUI::KeyedSlot{};
    if (mDrawListCapacity != 0) {
        mpDrawList = reinterpret_cast<DrawEntry*>(static_cast<u8*>(mpParamBlock) + slotBytes);
        mpDrawList[0] = DrawEntry{DrawEntry::END, nullptr};
    }
    return true;
}

void cGUIObjRoot::setSequences(u32 count, const nGUI::Sequence* table) {
    mSequenceCount = table != nullptr ? count : 0;
    mpSequences = table;
}

void cGUIObjRoot::restart() {
    cGUIObject::restart();
    if (mpDrawList != nullptr) mpDrawList[0] = DrawEntry{DrawEntry::END, nullptr};
    mRootWord |= WORD_REBUILD_LIST;
}

void cGUIObjRoot::setResolutionAdjust(u32 mode) {
    if ((mode & 0xF) == cGUIObject::getResolutionAdjust()) return;
    cGUIObject::setResolutionAdjust(mode);
    mFlags |= FLAG_TRANSFORM_DIRTY;
}

void cGUIObjRoot::restartAll() {
    for (u32 i = 0; i < mObjectCount; ++i) mppObjects[i]->restart();
}

void cGUIObjRoot::rewindAll() {
    for (u32 i = 0; i < mObjectCount; ++i) mppObjects[i]->rewind();
}

// ---- Frames ----

void cGUIObjRoot::advance(cGUIObject* o, f32 delta) {
    if (o->hasFlag(FLAG_FRAME_SET)) {
        o->mFlags &= ~FLAG_FRAME_SET;
        return;
    }
    if (o->hasFlag(FLAG_FIX_FRAME)) return;
    f32 previous = o->mFrame, next;
    if (!(previous >= 0.0f)) {
        o->mFrame = next = 0.0f;
        previous = -1.0f;
    } else if (previous >= FRAME_LIMIT) {
        next = previous;
    } else {
        o->mFrame = next = previous + delta;
    }
    const f32 length = f32(o->mLoopEnd) + 1.0f;
    if (o->hasFlag(FLAG_LOOP) && next >= length) {
        o->mFrame = next = std::fmod(next, length) + f32(o->mLoopStart);
        previous = std::fmod(previous, length) + f32(o->mLoopStart);
    }
    if (!differs(previous, next)) return;
    for (u32 i = 0; i < o->getKeyedCount(); ++i) nGUI::evaluateKeyedParam(o->mFrame, previous, &o->mpSlots[i], false);
}

void cGUIObjRoot::update(f32 delta) {
    bool sort = false;
    for (u32 i = 0; i < mObjectCount; ++i) {
        cGUIObject* o = mppObjects[i];
        if (o->hasFlag(FLAG_ANIMATED)) advance(o, delta);
        if (o != this && o->hasFlag(FLAG_UPDATE)) o->update(delta);
        if (o->hasFlag(FLAG_TRANSFORM_DIRTY)) mRootWord |= WORD_TRANSFORM_DIRTY;
        if (o->hasFlag(FLAG_ORDER_DIRTY)) sort = true;
    }
    if (!sort) return;
    for (u32 i = 0; i < mObjectCount; ++i) {
        cGUIObject* o = mppObjects[i];
        if (!o->hasFlag(FLAG_ORDER_DIRTY)) continue;
        sortChildrenOf(o);
        o->mFlags &= ~FLAG_ORDER_DIRTY;
    }
    mRootWord |= WORD_REBUILD_LIST;
}

// Stable: one pass per child, swapping neighbours whose Priority decreases.
void cGUIObjRoot::sortChildrenOf(cGUIObject* object) {
    u32 count = 0;
    for (cGUIObject* c = object->mpFirstChild; c != nullptr; c = c->mpNextSibling) ++count;
    for (u32 pass = 0; pass < count; ++pass) {
        cGUIObject** link = &object->mpFirstChild;
        while (*link != nullptr && (*link)->mpNextSibling != nullptr) {
            cGUIObject* current = *link;
            cGUIObject* next = current->mpNextSibling;
            if (next->getPriority() < current->getPriority()) {
                current->mpNextSibling = next->mpNextSibling;
                next->mpNextSibling = current;
                *link = next;
                link = &next->mpNextSibling;
            } else {
                link = &current->mpNextSibling;
            }
        }
    }
}

// ---- Sequences ----

void cGUIObjRoot::setSequence(u32 id) {
    if (mpCurrentSequence != nullptr && mpCurrentSequence->mId == id) return;
    u32 k = 0;
    while (k < mSequenceCount && mpSequences[k].mId != id) ++k;
    if (k == mSequenceCount) {
        mpCurrentSequence = nullptr;
        return;
    }
    for (u32 i = 0; i < mObjectCount; ++i) {
        cGUIObject* o = mppObjects[i];
        const f32 remembered = o->hasFlag(FLAG_FIX_FRAME) ? o->mFrame : -1.0f;
        if (o->isKindOf(&cGUIObjChildAnimationRoot::DTI)) {
            o->mFlags |= FLAG_TRANSFORM_DIRTY;
            o->mFrame = -1.0f;
            o->rewind();
        } else {
            o->restart();
        }
        o->applyStaticParams(false);
        o->startParamSet(k);
        if (o->hasFlag(FLAG_FIX_FRAME)) o->setFrame(remembered > 0.0f ? remembered : 0.0f, true);
    }
    update(0.0f);
    mpCurrentSequence = &mpSequences[k];
}

u32 cGUIObjRoot::findSequenceId(const char* name) const {
    for (u32 i = 0; i < mSequenceCount && name != nullptr; ++i) {
        if (mpSequences[i].mpName != nullptr && std::strcmp(mpSequences[i].mpName, name) == 0) return mpSequences[i].mId;
    }
    return NONE;
}

// ---- Drawing ----

void cGUIObjRoot::rebuildDrawList() {
    u32 used = 0;
    // Two entries per drawable object at most, and the end entry: the capacity.
    struct Builder {
        DrawEntry* list;
        u32 capacity;
        u32& used;
        void add(u32 kind, cGUIObject* object) const {
            if (used + 1 < capacity) list[used++] = DrawEntry{kind, object};
        }
        void visit(cGUIObject* o) const {
            for (cGUIObject* c = o->mpFirstChild; c != nullptr; c = c->mpNextSibling) {
                if (!c->getVisible()) continue;
                const bool drawable = c->hasFlag(FLAG_DRAWABLE);
                if (drawable) add(DrawEntry::ENTER, c);
                visit(c);
                if (drawable) add(DrawEntry::LEAVE, c);
            }
        }
    };
    Builder{mpDrawList, mDrawListCapacity, used}.visit(this);
    mpDrawList[used] = DrawEntry{DrawEntry::END, nullptr};
    mRootWord &= ~WORD_REBUILD_LIST;
}

void cGUIObjRoot::drawTree(nGUI::Draw& draw) {
    if (mpDrawList == nullptr) return;
    if ((mRootWord & WORD_REBUILD_LIST) != 0) rebuildDrawList();
    for (const DrawEntry* entry = mpDrawList; entry->mKind != DrawEntry::END; ++entry) {
        cGUIObject* o = entry->mpObject;
        if (entry->mKind == DrawEntry::ENTER) {
            o->beginDraw(draw);
            o->draw(draw);
        } else {
            o->endDraw(draw);
            o->mFlags &= ~FLAG_TRANSFORM_CHANGED;
        }
    }
}

// ---- Owner ----

void cGUIObjRoot::fireEvent(u32 number) {
    if (mpOwner != nullptr) mpOwner->onObjectEvent(u32(mOwnerInstanceId), u32(mAnimationId), number);
}

void cGUIObjRoot::setOwnerInstanceId(s32 id) {
    mOwnerInstanceId = id;
    for (u32 i = 0; i < mObjectCount; ++i) {
        cGUIObject* o = mppObjects[i];
        if (!o->isKindOf(&cGUIObjChildAnimationRoot::DTI)) continue;
        if (cGUIObjRoot* child = static_cast<cGUIObjChildAnimationRoot*>(o)->getChildRoot()) child->setOwnerInstanceId(id);
    }
}
