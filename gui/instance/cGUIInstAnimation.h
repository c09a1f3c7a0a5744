#pragma once
// cGUIInstAnimation: an instance that plays one animation of layout objects
// (of its own layout, or of one its layout references) with a frame counter,
// a speed and sequences; it can mask its subtree by its own drawing and, in
// 3D GUIs, turn its objects toward the camera. The builder of animations,
// `instantiate`, also serves child animation roots.
#include "gui/instance/cGUIInstNull.h"

class cGUIObject;
class cGUIObjRoot;

namespace nGUI {
// The matrix that turns an instance of world matrix `world` in `owner`
// toward the camera of `inverseView`: mode 1 faces it, 2 turns about the
// vertical axis; the owner's world matrix without a view.
KxMatrix44 billboardMatrix(const KxMatrix44& world, const uGUI* owner, u32 mode, const KxMatrix44* inverseView);
}  // namespace nGUI

class cGUIInstAnimation : public cGUIInstNull {
    KX_DECLARE_CLASS(cGUIInstAnimation)

public:
    // Child animation roots nest animations: at most this deep.
    static constexpr u32 NESTING_LIMIT = 8;
    // The deepest object tree an animation may have.
    static constexpr u32 TREE_DEPTH_LIMIT = 256;

    cGUIInstAnimation();
    ~cGUIInstAnimation() override;

    void buildPropertyList(KxPropertyList& list) override;
    void buildEventList(KxPropertyList& list) override;
    void initOnPlay() override;
    void releaseObjects() override;
    bool isFinished() override;
    void clearDrawBuffer() override;
    void update(f32 delta) override;
    void beginDraw(nGUI::Draw& draw) override;
    void draw(nGUI::Draw& draw) override;
    void endDraw(nGUI::Draw& draw) override;
    void updateWorldMatrix(const KxMatrix44& parent) override;
    bool hitTest(const KxVector3& point, f32 scale, const PickRays* rays, const KxMatrix44* inverseView) override;
    void reset() override;
    void getBoundingBox(KxVector4 (&box)[2], const KxMatrix44* inverseView) override;
    void setResolutionAdjust(u32 mode) override;
    void setInheritedResolutionAdjust(u32 mode) override;
    virtual void onFrameReset();

    // Builds animation `id` of `layout` for `unit`: the root, with the
    // object table (record order) in `objects`; null when the animation is
    // absent, its records do not form one tree, it is being built further up
    // a chain of child animations, or that chain is too deep.
    static cGUIObjRoot* instantiate(uGUI* unit, rGUI* layout, u32 id, cGUIObject*** objects);
    // setFrame on `object` and, except below child animation roots, its subtree.
    static void setFrameTree(cGUIObject* object, f32 frame, bool force);

    void setAnimationId(u32 id);
    u32 getAnimationId() const { return mAnimationId; }
    void setResourceId(u32 id);
    u32 getResourceId() const { return mResourceId; }
    u32 getSequenceId() const;
    u32 getSequenceLength() const;
    void setSequenceId(u32 id);
    void setSequenceByName(const char* name);
    void setFrame(f32 frame, bool force);
    void playFrom(f32 frame, bool force);
    void stopAt(f32 frame, bool force);
    void resetAnimation();
    // The billboard matrix of `mode` (1 facing the camera, 2 about the
    // vertical axis) from the inverse view matrix; the unit's matrix without one.
    KxMatrix44 billboardMatrix(u32 mode, const KxMatrix44* inverseView) const;

    f32 getFrame() const { return mFrame; }
    f32 getSpeed() const { return mSpeed; }
    void setSpeed(f32 v) { mSpeed = v; }
    u32 getMask() const { return mAnimWord & 0xF; }
    void setMask(u32 v) { mAnimWord = (mAnimWord & ~0xFu) | (v & 0xF); }
    u32 getBillboard() const { return (mAnimWord >> 4) & 0xF; }
    void setBillboard(u32 v);
    bool getFoundation() const { return (mAnimWord & FOUNDATION) != 0; }
    void setFoundation(bool on) { mAnimWord = on ? (mAnimWord | FOUNDATION) : (mAnimWord & ~FOUNDATION); }
    cGUIObjRoot* getRootObject() const { return mpRootObject; }
    cGUIObject* getObject(u32 index) const;
    bool hasObjects() const { return mpRootObject != nullptr; }

protected:
    static constexpr u32 FOUNDATION = 1u << 8;
    // Moves to frame `f` unless it is the current one (the control kinds' jump).
    void jumpTo(f32 f);
    // Frame `f`, the objects set to it and refreshed, Play on: an entry's start.
    void startAt(f32 f);

    f32 mFrame = 0.0f;
    u32 mAnimWord = 0;
    f32 mSpeed = 1.0f;
    u32 mResourceId = NONE;
    u32 mAnimationId = NONE;
    cGUIObject** mppObjects = nullptr;
    cGUIObjRoot* mpRootObject = nullptr;

private:
    void switchMask(nGUI::Draw& draw);
    void setDepthKey(nGUI::Draw& draw, const KxMatrix44* given);
    rGUI* sourceLayout() const;
    bool stencilSuspended(const nGUI::Draw& draw) const;
    void setAnimationIdValue(u32 id) { setAnimationId(id); }
    void setResourceIdValue(u32 id) { setResourceId(id); }
    void setSequenceIdValue(u32 id) { setSequenceId(id); }
};
