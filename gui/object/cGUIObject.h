#pragma once
// cGUIObject: the base of every layout object kind. An animation of a layout
// is a tree of these objects under one cGUIObjRoot; each object takes its
// layout record's static parameters, the parameter set of the current
// sequence and its keyed parameters, follows its own frame, and takes part
// in the tree walks (world matrices, drawing through the root's draw list,
// hit tests, bounding boxes, resets).
#include "core/math/KxMatrix44.h"
#include "core/object/KxObject.h"
#include "gui/layout/GUILayoutFormat.h"
#include "gui/param/GUIParam.h"

class uGUI;
class rGUI;
class cGUIObjRoot;
namespace nGUI {
class Draw;

// A ray of a 3D hit test: origin and direction (x, y, z, w).
struct Ray {
    KxVector4 mOrigin;
    KxVector4 mDirection;
};

// Minimum x, y, z and maximum x, y, z (w unused).
using Box = KxVector4[2];
}  // namespace nGUI

class cGUIObject : public KxObject {
    KX_DECLARE_CLASS(cGUIObject)

public:
    static constexpr u32 NONE = 0xFFFFFFFFu;

    // Flag word.
    static constexpr u32 FLAG_VISIBLE = 1u << 0;
    static constexpr u32 FLAG_LOOP = 1u << 2;
    static constexpr u32 FLAG_FIX_FRAME = 1u << 3;
    static constexpr u32 FLAG_UPDATE = 1u << 4;
    static constexpr u32 FLAG_RESET_BUFFERS = 1u << 5;
    static constexpr u32 FLAG_FRAME_SET = 1u << 16;
    static constexpr u32 FLAG_TRANSFORM_DIRTY = 1u << 17;
    static constexpr u32 FLAG_TRANSFORM_CHANGED = 1u << 18;
    static constexpr u32 FLAG_ORDER_DIRTY = 1u << 19;
    static constexpr u32 FLAG_VISITED = 1u << 21;
    static constexpr u32 FLAG_3D = 1u << 22;
    static constexpr u32 FLAG_ANIMATED = 1u << 23;
    static constexpr u32 FLAG_FORCED = 1u << 24;
    static constexpr u32 FLAG_DRAWABLE = 1u << 25;
    static constexpr u32 INITIAL_FLAGS = 0xA0001;

    static constexpr u32 PRIORITY_MASK = 0xFFFF;
    static constexpr u32 ADJUST_SHIFT = 16;
    static constexpr u32 KEYED_SHIFT = 20;
    static constexpr f32 FRAME_LIMIT = 65535.0f;
    static constexpr f32 EPSILON = 1.1920929e-7f;

    cGUIObject() = default;
    // Deletes the children, sibling by sibling.
    ~cGUIObject() override;
    cGUIObject(const cGUIObject&) = delete;
    cGUIObject& operator=(const cGUIObject&) = delete;

    void buildPropertyList(KxPropertyList& list) override;

    // ---- Slots ----
    virtual bool isDrawable() const { return false; }
    virtual void getBoundingBox(nGUI::Box& box);
    virtual void getMaskBoundingBox(nGUI::Box& box);
    virtual u32 getResolutionAdjust() const { return (mOrder >> ADJUST_SHIFT) & 0xF; }
    virtual void clearDrawBuffer() {}
    virtual void restart();
    virtual void applyStaticParams(bool flaggedOnly);
    // Frame -1 unless FixFrame; answers the FixFrame state.
    virtual bool rewind();
    virtual void update(f32) {}
    virtual void beginDraw(nGUI::Draw&) {}
    virtual void draw(nGUI::Draw&) {}
    virtual void endDraw(nGUI::Draw&) {}
    virtual void updateWorldMatrix(const KxMatrix44& parent) { mWorld = parent; }
    virtual bool hitTest(const KxVector3&, f32, const nGUI::Ray*) { return false; }
    virtual void reset() {}
    virtual void invalidateVertices() {}
    virtual void setResolutionAdjust(u32 mode);
    virtual void* allocate(u32 size) { return allocateBlock(size); }
    virtual void deallocate(void* block) { freeBlock(block); }
    virtual void setExtraData(const void*) {}

    // Blocks of the cGUIObject class allocator, 16-byte aligned.
    static void* allocateBlock(u32 size);
    static void freeBlock(void* block);

    // ---- Binding (done by the animation builder) ----
    void bindObjectData(const nGUI::Object* record, nGUI::KeyedSlot* slots);
    void setFirstChild(cGUIObject* child);
    void setNextSibling(cGUIObject* sibling);

    // ---- Frames ----
    void setFrame(f32 frame, bool force);
    void setFrameTree(f32 frame, bool force);
    // Selects parameter set `index` of the record (the sequence start of one object).
    void startParamSet(u32 index);

    // ---- Tree ----
    cGUIObject* findById(u32 id);
    cGUIObject* findByName(const char* name);
    cGUIObjRoot* findRoot();
    s32 hitTestTree(const KxVector3& point, f32 scale, const nGUI::Ray* ray);
    // Recomputes the world matrices of `root`'s dirty subtree; `outer` stands
    // for the root's parent when it has none.
    static void updateWorldMatrixTree(cGUIObject* root, const KxMatrix44& outer, bool force);
    void getTreeBoundingBox(nGUI::Box& box);
    void getTreeMaskBoundingBox(nGUI::Box& box);
    void resetTree();
    void clearDrawBufferTree();

    // ---- Properties ----
    void setVisible(bool on);
    bool getVisible() const { return hasFlag(FLAG_VISIBLE); }
    void setDrawable(bool on);
    u32 getPriority() const { return mOrder & PRIORITY_MASK; }
    void setPriority(u32 value);
    bool getLoop() const { return hasFlag(FLAG_LOOP); }
    void setLoop(bool on) { setBit(FLAG_LOOP, on); }
    u32 getLoopStartFrame() const { return mLoopStart; }
    void setLoopStartFrame(u32 value) { mLoopStart = u16(value); }
    bool getFixFrame() const { return hasFlag(FLAG_FIX_FRAME); }
    void setFixFrame(bool on) { setBit(FLAG_FIX_FRAME, on); }
    u32 getKeyedCount() const { return (mOrder >> KEYED_SHIFT) & 0xFF; }

    bool hasFlag(u32 bit) const { return (mFlags & bit) != 0; }
    void setBit(u32 bit, bool on) { mFlags = on ? (mFlags | bit) : (mFlags & ~bit); }
    bool is3D() const { return hasFlag(FLAG_3D); }
    f32 getFrame() const { return mFrame; }
    const KxMatrix44& getWorldMatrix() const { return mWorld; }
    cGUIObject* getFirstChild() const { return mpFirstChild; }
    cGUIObject* getNextSibling() const { return mpNextSibling; }
    cGUIObject* getParent() const { return mpParent; }
    const nGUI::Object* getRecord() const { return mpRecord; }
    nGUI::KeyedSlot* getSlots() const { return mpSlots; }
    // The owner's factor pair of a resolution-adjust mode; (1, 1) without one.
    KxVector2 factorsOf(u32 mode) const;

    KxMatrix44 mWorld = KxMatrix44::identity();
    u32 mId = NONE;
    u32 mFlags = INITIAL_FLAGS;
    f32 mFrame = -1.0f;
    u16 mLoopEnd = 0;
    u16 mLoopStart = 0;
    u32 mOrder = 1u << ADJUST_SHIFT;
    nGUI::KeyedSlot* mpSlots = nullptr;
    cGUIObject* mpFirstChild = nullptr;
    cGUIObject* mpNextSibling = nullptr;
    cGUIObject* mpParent = nullptr;
    uGUI* mpOwner = nullptr;
    rGUI* mpLayout = nullptr;
    const nGUI::Object* mpRecord = nullptr;

protected:
    void markParentOrderDirty() {
        if (mpParent != nullptr) mpParent->mFlags |= FLAG_ORDER_DIRTY;
    }
    // Box helpers: empty (to be grown), grown by a point, the zero box test.
    static void emptyBox(nGUI::Box& box);
    static void growBox(nGUI::Box& box, const KxVector4& point);
    static bool isZeroBox(const nGUI::Box& box);
    void pointBox(nGUI::Box& box) const;

private:
    void setKeyedCount(u32 count) { mOrder = (mOrder & ~(0xFFu << KEYED_SHIFT)) | (count & 0xFF) << KEYED_SHIFT; }
    void setResolutionAdjustValue(u32 mode) { setResolutionAdjust(mode); }
    void mergeTreeBox(nGUI::Box& box, bool mask);
};
