#pragma once
// Small classes registered below the layout-object and instance records, so
// that the GUI system's class property tables and layout binding have setters
// to find; and a GUI system with counting hooks.
#include <string>
#include <vector>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"

#include "core/text/KxString.h"
#include "gui/draw/GUIDraw.h"
#include "gui/layout/GUILayoutFormat.h"
#include "gui/instance/cGUIInstance.h"
#include "gui/object/cGUIObject.h"
#include "gui/system/sGUI.h"
#include "gui/unit/uGUI.h"

class cTestGUIObj : public cGUIObject {
    KX_DECLARE_CLASS(cTestGUIObj)

public:
    void buildPropertyList(KxPropertyList& list) override;

    f32 getPosX() const { return PosX; }
    void setPosX(f32 value) { PosX = value; }
    s32 getCount() const { return Count; }
    void setCount(s32 value) { Count = value; }
    u8 getLevel() const { return Level; }
    void setLevel(u8 value) { Level = value; }
    u32 getColor() const { return Color; }
    void setColor(u32 value) { Color = value; }
    bool getVisible() const { return Visible; }
    void setVisible(bool value) { Visible = value; }
    const char* getText() const { return Text.text(); }
    void setText(const KxString& value) { Text = value; }
    struct Point {
        s32 x, y;
    };
    Point getPos() const { return Pos; }
    void setPos(Point value) { Pos = value; }
    struct RectF {
        f32 l, t, r, b;
    };
    RectF getArea() const { return Area; }
    void setArea(RectF value) { Area = value; }
    void onFire() { ++Fired; }
    void onEvent(u32 argument) { LastEvent = argument; }

    f32 PosX = 0;
    s32 Count = 0;
    u8 Level = 0;
    u32 Color = 0;
    bool Visible = false;
    KxString Text;
    Point Pos{};
    RectF Area{};
    s32 Fired = 0;
    u32 LastEvent = 0xFFFFFFFFu;
    u32 ReadOnly = 0;
};

class cTestGUIInst : public cGUIInstance {
    KX_DECLARE_CLASS(cTestGUIInst)

public:
    // The base's properties ("Priority" among them) are what layouts bind.
    void update(f32) override {}
    void beginDraw(nGUI::Draw&) override {}
    void draw(nGUI::Draw&) override {}
    void updateWorldMatrix(const KxMatrix44&) override {}
    // Flow actions set "Level" (s32) and "Ratio" (f32) and fire "Poke".
    void buildActionPropertyList(KxPropertyList& list) override;
    void buildEventList(KxPropertyList& list) override;
    bool isFinished() override { return Finished; }
    s32 getLevel() const { return Level; }
    void setLevel(s32 v) { Level = v; }
    f32 getRatio() const { return Ratio; }
    void setRatio(f32 v) { Ratio = v; }
    void poke() { ++Pokes; }

    s32 Level = 0;
    f32 Ratio = 0.0f;
    s32 Pokes = 0;
    bool Finished = true;
};

// A run-time instance that draws one quad through the GUI draw helper, as a
// layout object does: optionally masked (a stencil mask or a mask-texture
// layer of `mMaskKind` shaped by `mMask`, drawn with `mpMaskTexture` when
// one is set), its children drawn inside the mask, under a pushed colour
// and saturation when asked. Rectangles are left, top, right, bottom in the
// parent's space; texture coordinates span the bound texture.
class cTestGUIQuadInst : public cGUIInstance {
    KX_DECLARE_CLASS(cTestGUIQuadInst)

public:
    struct Area {
        f32 l, t, r, b;
    };
    void update(f32) override {}
    void beginDraw(nGUI::Draw& draw) override;
    void draw(nGUI::Draw& draw) override;
    void endDraw(nGUI::Draw& draw) override;
    void updateWorldMatrix(const KxMatrix44& parent) override { mWorld = parent; }

    Area mArea{};
    u32 mColour = 0xFFFFFFFF;  // bytes R, G, B, A
    u32 mMaskKind = 0;         // 0 none, 1-2 stencil, 3, 6, 7, 8 mask texture
    Area mMask{};
    nDraw::Texture* mpMaskTexture = nullptr;
    u32 mBlend = 1;
    u32 mSampler = 0;
    bool mSamplingOption = false;
    nDraw::Texture* mpTexture = nullptr;
    const nGUI::Texture* mpEntry = nullptr;  // a layout's texture entry, in place of mpTexture
    bool mPushColour = false;
    nGUI::Draw::Color mMul{1, 1, 1, 1};
    nGUI::Draw::Color mAdd{};
    f32 mSaturation = -1.0f;  // below 0: off

private:
    void drawArea(nGUI::Draw& draw, const Area& area, u32 colour, nDraw::Texture* texture,
                  const nGUI::Texture* entry) const;
    bool isStencilKind() const { return mMaskKind == 1 || mMaskKind == 2; }
    bool isLayerKind() const { return mMaskKind == 3 || mMaskKind == 6 || mMaskKind == 7 || mMaskKind == 8; }
};

// Below an abstract record: visited, though its parent gets no entry.
class cTestGUIAbstractObj : public cGUIObject {
    KX_DECLARE_CLASS(cTestGUIAbstractObj)
};
class cTestGUIConcreteObj : public cTestGUIAbstractObj {
    KX_DECLARE_CLASS(cTestGUIConcreteObj)
};
// A record that creates nothing (as a class not built yet).
class cTestGUIStandInObj : public cGUIObject {
    KX_DECLARE_CLASS(cTestGUIStandInObj)
};

// A GUI unit that records the object events its animations fire.
class cTestGUIUnit : public uGUI {
    KX_DECLARE_CLASS(cTestGUIUnit)

public:
    struct Event {
        u32 mOwner, mAnimation, mNumber;
    };
    void onObjectEvent(u32 ownerInstanceId, u32 animationId, u32 event) override {
        mEvents.push_back(Event{ownerInstanceId, animationId, event});
    }
    // Typing notifications of text objects and instances alike.
    struct State {
        u32 mState, mOld;
        bool operator==(const State&) const = default;
    };
    void onObjectCharTyped(KxObject*, u32 code) override { mTyped.push_back(code); }
    void onInstanceCharTyped(cGUIInstance*, u32 code) override { mTyped.push_back(code); }
    void onObjectTextTyped(KxObject*, u32 count) override { mCounts.push_back(count); }
    void onInstanceTextTyped(cGUIInstance*, u32 count) override { mCounts.push_back(count); }
    void onObjectTypingState(KxObject*, u32 state, u32 old) override { mStates.push_back({state, old}); }
    void onInstanceTypingState(cGUIInstance*, u32 state, u32 old) override { mStates.push_back({state, old}); }
    void onFlowChange(const nGUI::FlowRecord* record, const nGUI::FlowRecord*) override {
        mFlowChanges.push_back(record != nullptr ? record->mId : 0xFFFFFFFFu);
    }
    void onFlowEnd() override { ++mFlowEnds; }

    std::vector<Event> mEvents;
    std::vector<u32> mTyped;
    std::vector<u32> mCounts;
    std::vector<State> mStates;
    std::vector<u32> mFlowChanges;
    int mFlowEnds = 0;
};

class TestGUI : public sGUI {
public:
    explicit TestGUI(const Settings& settings) : sGUI(settings) {}
    void onTagPoolEmpty() override { ++mEmptyCalls; }
    void releaseTagPayload(void* payload) override { mPayloads.push_back(payload); }

    int mEmptyCalls = 0;
    std::vector<void*> mPayloads;
};

// A GUI system made with settings (as the game's manager makes it), deleted
// at the end of the scope.
template <class T = TestGUI>
struct ScopedGUI {
    explicit ScopedGUI(const sGUI::Settings& settings = sGUI::Settings{64, 1024, 1024, 1}) {
        void* block = kxAllocatorOf(&sGUI::DTI)->allocTagged(sizeof(T), 16, sGUI::DTI.getId());
        gui = ::new (block) T(settings);
    }
    ~ScopedGUI() { kxDelete(gui); }
    T* operator->() const { return gui; }
    T* gui;
};
