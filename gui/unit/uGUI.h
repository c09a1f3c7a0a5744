#pragma once
// uGUI: a placed unit that shows one GUI layout. Binding a layout builds the
// instance tree under a cGUIInstRoot, the variables and the run-time tables
// of the flow's tracks; every frame the unit updates the tree, and when it
// is drawn it recomputes the screen mapping (anchors and resolution-adjust
// factors), projects the tree in 2D onto the viewport or places it in the
// 3D scene, and draws it through one nGUI::Draw. It also answers picks and
// offers instance creation, cloning and lookup to game code.
#include <vector>

#include "app/unit/uCoord.h"
#include "core/container/KxArray.h"
#include "core/math/KxRect.h"
#include "gui/draw/GUIDraw.h"
#include "gui/layout/GUILayoutFormat.h"
#include "gui/param/GUIParam.h"

class rGUI;
class cResource;
class cGUIInstance;
class cGUIInstRoot;
class cGUIVariable;

class uGUI : public uCoord {
    KX_DECLARE_CLASS(uGUI)

public:
    static constexpr u32 FLAG_PLAY = 1u << 0;
    static constexpr u32 FLAG_WAIT = 1u << 1;
    static constexpr u32 FLAG_VIRTUAL_SCREEN = 1u << 2;
    static constexpr u32 FLAG_USE_VIEW_INSTANCE = 1u << 3;
    static constexpr u32 FLAG_DRAW_STENCIL = 1u << 4;
    static constexpr u32 FLAG_RESTART_STATE = 1u << 8;
    static constexpr u32 FLAG_STATE_ENTERED = 1u << 9;
    static constexpr u32 FLAG_3D = 1u << 10;
    static constexpr u32 FLAG_3D_MATRICES = 1u << 11;
    static constexpr u32 FLAG_INSTANCES_INITIALISED = 1u << 12;
    static constexpr u32 FLAG_ENTERED_THIS_FRAME = 1u << 13;
    static constexpr u32 FLAG_MANUAL_3D_PRIORITY = 1u << 20;

    static constexpr u32 PRIORITY_MAX = 0xFFFFF;
    static constexpr u32 SCREEN_LAYER_MAX = 127;
    static constexpr u32 CALL_DEPTH = 8;
    static constexpr u32 FACTOR_NUM = 11;
    static constexpr u32 ANCHOR_NUM = 10;

    // One bound track: the keyed record, its key position and its target.
    using Track = nGUI::KeyedSlot;
    struct StateEntry {
        u32 mTrackCount = 0;
        Track* mpTracks = nullptr;
        const nGUI::State* mpState = nullptr;
    };
    struct LayoutRect {
        s32 mLeft = 0, mTop = 0, mRight = 0, mBottom = 0;
        bool operator==(const LayoutRect&) const = default;
    };

    uGUI();
    ~uGUI() override;

    void buildPropertyList(KxPropertyList& list) override;
    void update() override;
    void draw(cDraw& draw) override;
    const char* getName() override;

    // ---- Slots after uCoord ----
    virtual void draw3D(nGUI::Draw& draw);
    virtual void draw2D(nGUI::Draw& draw);
    virtual void setResource(rGUI* layout);
    virtual bool setResourceChecked(rGUI* layout, u64 key, bool force);
    virtual bool acceptLayout(rGUI* layout);
    virtual void setPlay(bool on);
    virtual void onObjectEvent(u32 ownerInstanceId, u32 animationId, u32 event);
    virtual void onInstanceEvent(u32 flowId, u32 event);
    virtual void onHook();
    virtual void onInstanceTextTyped(cGUIInstance* text, u32 count);
    virtual void onObjectTextTyped(KxObject* text, u32 count);
    virtual void onInstanceCharTyped(cGUIInstance* text, u32 code);
    virtual void onObjectCharTyped(KxObject* text, u32 code);
    virtual void onInstanceTypingState(cGUIInstance* text, u32 state, u32 old);
    virtual void onObjectTypingState(KxObject* text, u32 state, u32 old);
    virtual void releaseResource();
    virtual void* allocate(u32 size);
    virtual void free(void* block);
    virtual void onFlowChange(const nGUI::FlowRecord* record, const nGUI::FlowRecord* old);
    virtual void onFlowEnd();
    virtual const nGUI::FlowRecord* getCurrentFlow() { return mpCurrentFlow; }
    virtual void initInstances(cGUIInstance* instance);

    // ---- The flow (uGUIFlow.cpp): handlers answer true to go on ----
    virtual bool onJump(const nGUI::FlowRecord* record);
    virtual bool onReturn(const nGUI::FlowRecord* record);
    virtual bool enterState(const nGUI::FlowRecord* record);
    virtual bool onWait(const nGUI::FlowRecord* record);
    virtual bool onBranch(const nGUI::FlowRecord* record);
    virtual bool onCall(const nGUI::FlowRecord* record);
    virtual bool gotoFlow(const nGUI::FlowRecord* record, bool notify);
    virtual bool testTransition(const StateEntry& entry);
    virtual void runAction(const nGUI::Action& action);
    virtual bool testConditions(const nGUI::BranchEntry& entry);
    virtual void applyStateParams(StateEntry& entry, bool force);

    // One frame step of the flow and the tree, `delta` in GUI frames (0 runs
    // the flow without advancing the clocks).
    void advanceFrame(f32 delta);
    bool jumpToNextState();
    // Every enabled, active and playing instance below `instance` finished.
    bool isAllFinished(cGUIInstance* instance);
    bool isStateAnimationDone(bool withInstances);
    f32 getStateClock() const { return mStateClock; }
    f32 getFlowClock() const { return mFlowClock; }
    u32 getCallDepth() const { return mCallDepth; }
    // Recomputes the screen mapping for the draw's viewport rectangle.
    void updateLayout(const LayoutRect& viewport);

    // ---- Instances ----
    cGUIInstance* createInstance(const KxDTI* record);
    void addInstance(cGUIInstance* instance);
    cGUIInstance* cloneInstance(cGUIInstance* source);
    cGUIInstance* findInstance(u32 id);
    cGUIInstance* findInstanceByName(const char* name);
    cGUIVariable* findVariable(u32 id);
    cGUIVariable* findVariableByName(const char* name);
    const nGUI::FlowRecord* findFlow(u32 id);

    // ---- Picking (points in pixels of the viewport) ----
    s32 pickInstance(const KxVector2& point, u8 mode, f32 scale);
    s32 pickInstance3D(const KxVector2& point, u32 viewport, u8 mode, f32 scale);
    bool hitTestInstance(cGUIInstance* instance, const KxVector2& point, f32 scale);
    // The world-space ray through `point` of the camera system's viewport:
    // origin at the camera, direction normalised; false without one.
    static bool getScreenRay(const KxVector2& point, u32 viewport, KxVector3& origin, KxVector3& direction);
    // The ray in the unit's own space (inverse world matrix, direction normalised).
    void getLocalRay(const KxVector3& origin, const KxVector3& direction, KxVector3& localOrigin,
                     KxVector3& localDirection) const;
    // True for viewport indexes of 8 and above and for a viewport with a camera.
    static bool viewportHasCamera(u32 index);

    // ---- Layout mapping ----
    KxVector2 getResolutionAdjustFactor(u32 mode) const { return mFactors[mode < FACTOR_NUM ? mode : 0]; }
    KxVector2 getAlignmentAnchor(u32 index) const { return mAnchors[index < ANCHOR_NUM ? index : 0]; }
    void setResolutionAdjustFactors(s32 layoutWidth, s32 layoutHeight, s32 screenWidth, s32 screenHeight);
    // The aspect scale pairs for a screen rectangle of that size (the
    // layout's size onto it); an empty rectangle changes nothing.
    void fitViewToRect(const KxRect& rect);

    // ---- Properties ----
    bool getVirtualScreen() const { return hasFlag(FLAG_VIRTUAL_SCREEN); }
    void setVirtualScreen(bool on) { setFlag(FLAG_VIRTUAL_SCREEN, on); }
    bool getUseViewInstance() const { return hasFlag(FLAG_USE_VIEW_INSTANCE); }
    void setUseViewInstance(bool on) { setFlag(FLAG_USE_VIEW_INSTANCE, on); }
    bool getManual3DPriority() const { return hasFlag(FLAG_MANUAL_3D_PRIORITY); }
    void setManual3DPriority(bool on) { setFlag(FLAG_MANUAL_3D_PRIORITY, on); }
    bool getPlay() const { return hasFlag(FLAG_PLAY); }
    bool getWait() const { return hasFlag(FLAG_WAIT); }
    void setWait(bool on) { setFlag(FLAG_WAIT, on); }
    bool getDrawStencil() const { return hasFlag(FLAG_DRAW_STENCIL); }
    void setDrawStencil(bool on) { setFlag(FLAG_DRAW_STENCIL, on); }
    u32 getPriority() const { return mPriority; }
    void setPriority(u32 value);
    u32 getScreenLayer() const { return mScreenLayer; }
    void setScreenLayer(u32 value) { mScreenLayer = value < SCREEN_LAYER_MAX ? value : SCREEN_LAYER_MAX; }
    u8 getStencilRef() const { return mStencilRef; }
    void setStencilRef(u8 value) { mStencilRef = value; }
    void clearDrawBuffer();

    rGUI* getLayout() const { return mpLayout; }
    cGUIInstRoot* getRoot() const { return mpRoot; }
    u32 getFlags() const { return mFlags; }
    bool hasFlag(u32 bit) const { return (mFlags & bit) != 0; }
    bool is3D() const { return hasFlag(FLAG_3D); }
    f32 getFrameRateFactor() const { return mFrameRateFactor; }
    const LayoutRect& getLastLayoutRect() const { return mLastRect; }
    u32 getStateCount() const { return u32(mStates.size()); }
    const StateEntry& getState(u32 index) const { return mStates[index]; }
    u32 getExecuteTrackCount() const { return u32(mExecuteTracks.size()); }
    const Track& getExecuteTrack(u32 index) const { return mExecuteTracks[index]; }
    const KxArray& getVariables() const { return mVariables; }
    // Every change a draw makes goes to `log` as well (null: none).
    void setDrawLog(nGUI::DrawLog* log) { mpDrawLog = log; }

private:
    void setFlag(u32 bit, bool on) { mFlags = on ? (mFlags | bit) : (mFlags & ~bit); }
    cResource* getResourceValue() const;
    void setResourceValue(cResource* resource);
    void setPlayValue(bool on) { setPlay(on); }
    void releaseLayoutOnly();
    // The layout's instance records form one tree under the root.
    bool checkInstanceTree(const nGUI::Header& header) const;
    bool buildInstances(const nGUI::Header& header);
    void buildVariables(const nGUI::Header& header);
    void buildTracks(const nGUI::Header& header);
    void bindInstance(cGUIInstance* instance);
    void markTransformDirty();
    // The handler of a record's kind; an unknown kind stops the GUI and goes on.
    bool handleFlow(const nGUI::FlowRecord* record);
    StateEntry* stateEntryOf(const nGUI::FlowRecord* record);
    bool isAnimationDone(cGUIInstance* instance);
    KxVector3 toLayoutSpace(const KxVector2& point) const;

    rGUI* mpLayout = nullptr;
    cGUIInstRoot* mpRoot = nullptr;
    std::vector<cGUIInstance*> mLayoutInstances;
    std::vector<StateEntry> mStates;
    std::vector<Track> mStateTracks;
    std::vector<Track> mExecuteTracks;
    f32 mFrameRateFactor = 60.0f;
    f32 mFlowClock = 0.0f;
    f32 mPreviousFlowClock = 0.0f;
    f32 mStateClock = 0.0f;
    f32 mPreviousStateClock = -1.0f;
    const nGUI::FlowRecord* mpCurrentFlow = nullptr;
    u32 mCallDepth = 0;
    const nGUI::FlowRecord* mpCallStack[CALL_DEPTH] = {};
    u32 mFlags = 0;
    u32 mPriority = 0;
    u32 mScreenLayer = 0;
    u8 mStencilRef = 0;
    u32 mNextInstanceId = 1;
    u32 mIdCounters[2] = {1, 1};
    s32 mVariableSnapshot = 0;
    LayoutRect mLastRect;
    KxVector2 mAnchors[ANCHOR_NUM] = {};
    KxVector2 mFactors[FACTOR_NUM];
    KxArray mVariables;
    nGUI::DrawLog* mpDrawLog = nullptr;
};
