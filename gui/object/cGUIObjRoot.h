#pragma once
// cGUIObjRoot: the root of one animation. It holds the animation's object
// table, its sequences and the parameter block (every keyed-parameter slot
// of the animation, then the cached draw list), advances the frames of all
// objects, sorts children by Priority, draws the tree through its draw list
// and hands keyed Event00-Event15 parameters to the owning GUI unit.
#include "gui/object/cGUIObject.h"

class cGUIObjRoot : public cGUIObject {
    KX_DECLARE_CLASS(cGUIObjRoot)

public:
    static constexpr u32 EVENT_NUM = 16;
    static constexpr u32 WORD_REBUILD_LIST = 1u << 0;
    static constexpr u32 WORD_TRANSFORM_DIRTY = 1u << 1;

    struct DrawEntry {
        enum Kind : u32 { ENTER = 0, LEAVE = 1, END = 2 };
        u32 mKind;
        cGUIObject* mpObject;
    };

    cGUIObjRoot() = default;
    ~cGUIObjRoot() override;

    void buildPropertyList(KxPropertyList& list) override;
    void restart() override;
    void setResolutionAdjust(u32 mode) override;
    virtual void restartAll();

    // Takes the animation record and the object table (entry 0 is this root;
    // the table stays its builder's) and allocates the parameter block:
    // `slotCount` keyed slots, then a draw list for `drawableCount` objects.
    bool bindAnimation(const nGUI::Animation* record, cGUIObject** objects, u32 objectCount, u32 slotCount,
                       u32 drawableCount);
    void setSequences(u32 count, const nGUI::Sequence* table);
    void setAnimationId(s32 id) { mAnimationId = id; }
    nGUI::KeyedSlot* getSlotArray() const { return static_cast<nGUI::KeyedSlot*>(mpParamBlock); }

    void update(f32 delta) override;
    void setSequence(u32 id);
    u32 findSequenceId(const char* name) const;
    void drawTree(nGUI::Draw& draw);
    void fireEvent(u32 number);
    void setOwnerInstanceId(s32 id);
    void rewindAll();

    const nGUI::Sequence* getCurrentSequence() const { return mpCurrentSequence; }
    // The current sequence's id, -1 when there is none.
    u32 getCurrentSequenceId() const { return mpCurrentSequence != nullptr ? mpCurrentSequence->mId : NONE; }
    u32 getCurrentFrameCount() const { return mpCurrentSequence != nullptr ? mpCurrentSequence->mFrameCount : 0; }
    u32 getSequenceCount() const { return mpSequences != nullptr ? mSequenceCount : 0; }
    // Entry `index` of the sequence table, null past its end.
    const nGUI::Sequence* getSequenceAt(u32 index) const { return index < getSequenceCount() ? &mpSequences[index] : nullptr; }
    u32 getObjectCount() const { return mObjectCount; }
    cGUIObject* getObject(u32 index) const { return index < mObjectCount ? mppObjects[index] : nullptr; }
    s32 getOwnerInstanceId() const { return mOwnerInstanceId; }
    s32 getAnimationId() const { return mAnimationId; }
    u32 getRootWord() const { return mRootWord; }
    void requestDrawList() { mRootWord |= WORD_REBUILD_LIST; }
    void clearTransformDirtyMark() { mRootWord &= ~WORD_TRANSFORM_DIRTY; }
    bool isTransformDirty() const { return (mRootWord & WORD_TRANSFORM_DIRTY) != 0; }
    const DrawEntry* getDrawList() const { return mpDrawList; }

private:
    void rebuildDrawList();
    void sortChildrenOf(cGUIObject* object);
    void advance(cGUIObject* object, f32 delta);

    DrawEntry* mpDrawList = nullptr;
    u32 mDrawListCapacity = 0;
    s32 mOwnerInstanceId = -1;
    s32 mAnimationId = -1;
    u32 mRootWord = WORD_REBUILD_LIST;
    u32 mSequenceCount = 0;
    const nGUI::Sequence* mpCurrentSequence = nullptr;
    const nGUI::Sequence* mpSequences = nullptr;
    const nGUI::Animation* mpAnimation = nullptr;
    cGUIObject** mppObjects = nullptr;
    u32 mObjectCount = 0;
    void* mpParamBlock = nullptr;
};
