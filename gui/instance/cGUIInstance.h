#pragma once
// cGUIInstance: the base of every instance kind of a GUI unit's instance
// tree. It owns the tree links (first child, next sibling, parent), the id,
// the flag word the walks test, the world matrix and the start parameters
// the layout gives it. The per-frame walks (matrix, update, draw) move along
// the links without recursion or a stack, keeping their place in the walk
// bit; picking recurses from the last child to the first.
#include "core/math/KxMatrix44.h"
#include "core/object/KxObject.h"
#include "gui/layout/GUILayoutFormat.h"

class uGUI;
class rGUI;
class cGUIObject;
namespace nGUI {
class Draw;
}

class cGUIInstance : public KxObject {
    KX_DECLARE_CLASS(cGUIInstance)

public:
    static constexpr u32 NONE = 0xFFFFFFFFu;

    static constexpr u32 FLAG_VISIBLE = 1u << 0;
    static constexpr u32 FLAG_PLAY = 1u << 1;
    static constexpr u32 FLAG_MOUSE_REACTION = 1u << 2;
    static constexpr u32 FLAG_ACTIVE = 1u << 3;
    static constexpr u32 FLAG_UPDATE = 1u << 4;
    static constexpr u32 FLAG_TRANSFORM_DIRTY = 1u << 16;
    static constexpr u32 FLAG_ORDER_DIRTY = 1u << 18;
    static constexpr u32 FLAG_WALK = 1u << 20;
    static constexpr u32 FLAG_3D = 1u << 21;
    static constexpr u32 FLAG_RUNTIME = 1u << 22;
    static constexpr u32 FLAG_PARENT_CHANGED = 1u << 23;
    static constexpr u32 FLAG_ENABLED = 1u << 24;
    // Both must be set for an instance to take part in a walk.
    static constexpr u32 PRESENT_MASK = FLAG_ACTIVE | FLAG_ENABLED;
    static constexpr u32 INITIAL_FLAGS = 0x1050003;

    // The two rays of a 3D pick: in the unit's own space, then in world space.
    struct PickRays {
        KxVector4 mLocalOrigin, mLocalDirection, mWorldOrigin, mWorldDirection;
    };

    cGUIInstance() = default;
    ~cGUIInstance() override;
    cGUIInstance(const cGUIInstance&) = delete;
    cGUIInstance& operator=(const cGUIInstance&) = delete;

    void buildPropertyList(KxPropertyList& list) override;

    // ---- Slots ----
    virtual void buildActionPropertyList(KxPropertyList& list);
    virtual void buildEventList(KxPropertyList& list);
    virtual void initOnPlay();
    virtual void releaseObjects();
    virtual bool isFinished();
    virtual void addChild(cGUIInstance* child);
    virtual void clearDrawBuffer();
    virtual void update(f32 delta) = 0;
    virtual void beginDraw(nGUI::Draw& draw) = 0;
    virtual void draw(nGUI::Draw& draw) = 0;
    virtual void endDraw(nGUI::Draw& draw);
    virtual void updateWorldMatrix(const KxMatrix44& parent) = 0;
    virtual bool hitTest(const KxVector3& point, f32 scale, const PickRays* rays, const KxMatrix44* inverseView);
    virtual void reset();
    // Minimum and maximum x, y, z, w.
    virtual void getBoundingBox(KxVector4 (&box)[2], const KxMatrix44* inverseView);
    virtual bool isParentMatrixChanged();
    virtual void setExtraData(const void* data);
    virtual void copyExtraData(cGUIInstance* target);

    // ---- Tree ----
    void linkParents();
    cGUIInstance* findById(u32 id);
    void sortChildren();
    void updateWorldMatrixTree(const KxMatrix44& base);
    void updateTree(f32 delta);
    void drawTree(nGUI::Draw& draw);
    u32 pickTree(const KxVector3& point, u8 mode, f32 scale, const PickRays* rays, const KxMatrix44* inverseView);
    void resetTree();
    void clearDrawBufferTree();
    // Sets the transform-dirty bit on this instance and every one below it.
    void markTransformDirtyTree();
    // The hit test of one layout object at a screen point, in the coordinates
    // of this instance's GUI unit; false without an object or a unit.
    bool hitTestObject(cGUIObject* object, const KxVector2& point, f32 scale);

    // ---- State ----
    void setActive(bool on) { setResettingBit(FLAG_ACTIVE, on); }
    void setVisible(bool on) { setResettingBit(FLAG_VISIBLE, on); }
    void setEnabled(bool on) { setResettingBit(FLAG_ENABLED, on); }
    void setPlay(bool on) { setBit(FLAG_PLAY, on); }
    void setMouseReaction(bool on) { setBit(FLAG_MOUSE_REACTION, on); }
    void setPriority(u32 value);
    bool getVisible() const { return hasFlag(FLAG_VISIBLE); }
    bool getPlay() const { return hasFlag(FLAG_PLAY); }
    bool getMouseReaction() const { return hasFlag(FLAG_MOUSE_REACTION); }
    bool isActive() const { return hasFlag(FLAG_ACTIVE); }
    bool isEnabled() const { return hasFlag(FLAG_ENABLED); }
    bool isPresent() const { return (mFlags & PRESENT_MASK) == PRESENT_MASK; }
    bool is3D() const { return hasFlag(FLAG_3D); }
    u32 getPriority() const { return mPriority; }
    bool hasFlag(u32 bit) const { return (mFlags & bit) != 0; }
    void setBit(u32 bit, bool on) { mFlags = on ? (mFlags | bit) : (mFlags & ~bit); }

    cGUIInstance* getFirstChild() const { return mpFirstChild; }
    cGUIInstance* getNextSibling() const { return mpNextSibling; }
    cGUIInstance* getParent() const { return mpParent; }
    uGUI* getOwner() const { return mpOwner; }
    rGUI* getLayout() const { return mpLayout; }
    const KxMatrix44& getWorldMatrix() const { return mWorld; }

    u32 mId = NONE;
    u32 mPriority = 0;
    KxMatrix44 mWorld = KxMatrix44::identity();
    s32 mCloneSource = -1;
    u32 mFlags = INITIAL_FLAGS;
    u16 mViewMask = 15;
    u16 mStartCount = 0;
    const nGUI::StaticParam* mpStart = nullptr;
    cGUIInstance* mpFirstChild = nullptr;
    cGUIInstance* mpNextSibling = nullptr;
    cGUIInstance* mpParent = nullptr;
    uGUI* mpOwner = nullptr;
    rGUI* mpLayout = nullptr;
    // A word the owning GUI may use for its own ends; the instance never reads it.
    u32 mUserWord = 0;

private:
    void setResettingBit(u32 bit, bool on);
    // The pre-order walk without a stack; Enter and Leave act on one node.
    template <class Enter, class Leave>
    void walk(cGUIInstance* start, Enter enter, Leave leave);
};
