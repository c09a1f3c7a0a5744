#pragma once
// cGUIObjChildAnimationRoot: a transform node that plays another animation
// (of its own layout, or of a layout its layout references) as its child,
// on a clock of its own, drawn and hit-tested inside this object.
#include "gui/object/cGUIObj2D.h"

class cGUIObjRoot;

class cGUIObjChildAnimationRoot : public cGUIObjNull {
    KX_DECLARE_CLASS(cGUIObjChildAnimationRoot)

public:
    static constexpr u32 CHILD_PLAY = 0x1;

    cGUIObjChildAnimationRoot();
    ~cGUIObjChildAnimationRoot() override;

    void buildPropertyList(KxPropertyList& list) override;
    bool isDrawable() const override { return true; }
    void getBoundingBox(nGUI::Box& box) override;
    void getMaskBoundingBox(nGUI::Box& box) override;
    void restart() override;
    bool rewind() override;
    void update(f32 delta) override;
    void draw(nGUI::Draw& draw) override;
    void updateWorldMatrix(const KxMatrix44& parent) override;
    bool hitTest(const KxVector3& point, f32 scale, const nGUI::Ray* ray) override;
    void setResolutionAdjust(u32 mode) override;
    // Two s32: the referenced-layout id (-1: the own layout), the animation id.
    void setExtraData(const void* data) override;

    void setChildSequenceId(u32 id);
    u32 getChildSequenceId() const;
    void setChildFrame(f32 frame, bool force);
    void onChildAnimFrame(u32 frame) { setChildFrame(f32(frame), true); }
    bool isChildAnimationFinished() const;
    bool getChildAnimPlay() const { return (mChildFlags & CHILD_PLAY) != 0; }
    void setChildAnimPlay(bool on) { mChildFlags = on ? (mChildFlags | CHILD_PLAY) : (mChildFlags & ~CHILD_PLAY); }
    cGUIObjRoot* getChildRoot() const { return mpChildRoot; }
    f32 getChildFrame() const { return mChildFrame; }

    u32 mChildFlags = CHILD_PLAY;
    u32 mChildSequenceId = 1;
    cGUIObject** mppChildObjects = nullptr;
    cGUIObjRoot* mpChildRoot = nullptr;
    f32 mChildFrame = 0.0f;

private:
    void releaseChild();
};
