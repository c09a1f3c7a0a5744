#pragma once
// uAppGUI: the base of every game GUI unit. It loads its layout (in the
// user's text language) when the unit starts and plays it from the start
// record, finds instances, layout objects and variables by name, hit-tests
// screen points in whole pixels, swaps textures of its layout at run time
// and can fire one-shot handlers when an awaited state of its flow is
// entered or left. uAppGUISub is an abstract class under it with nothing of
// its own.
#include "gui/unit/uGUI.h"

class cGUIObject;
class cGUIObjMessage;
class cGUIInstance;
class cGUIVariable;
class rTexture;

class uAppGUI : public uGUI {
    KX_DECLARE_CLASS(uAppGUI)

public:
    // Paths live in buffers of this size; longer paths load nothing.
    static constexpr u32 PATH_SIZE = 260;
    enum CameraUsage : u32 { CAMERA_NONE = 0, CAMERA_TOP = 1, CAMERA_BOTTOM = 2, CAMERA_DEFAULT = 3 };

    // One-shot handler of an awaited flow record: the GUI and a flow record
    // (the entered state, or the record the state handed over to).
    using FlowHandler = void (*)(uAppGUI* gui, const nGUI::FlowRecord* record);

    // `path`: the layout, written with the Japanese language code; null or
    // empty for a GUI without layout. The GUI keeps its own copy.
    explicit uAppGUI(const char* path = nullptr);

    void buildPropertyList(KxPropertyList& list) override;
    // The set-up, once when the unit starts: drawn in viewport 0 only with
    // draw mode 1, the layout loaded and bound, and played from its start.
    void init() override;
    // The move step: the elapsed time grows by the unit's delta.
    void move() override;
    // uGUI's state handler, then the awaited-flow handlers.
    bool enterState(const nGUI::FlowRecord* record) override;

    // ---- Loading ----
    // The set-up's loading again, playing when `play` is set.
    void reload(bool play);
    // Takes `path` as the layout, loads and binds it and plays; the draw
    // settings stay as they are.
    void loadLayout(const char* path);
    // Plays from the flow record `flowId`; false (nothing changed) when the
    // layout has none.
    bool startSequence(u32 flowId);

    // ---- Lookups (null when nothing matches; no reference taken) ----
    cGUIInstance* findInstance(const char* name);
    using uGUI::findInstance;
    // The layout object `name` in the animation of `instance`.
    cGUIObject* findChild(cGUIInstance* instance, const char* name);
    cGUIVariable* findVariable(const char* name);
    using uGUI::findVariable;

    // ---- Hit tests (screen points in pixels, truncated to whole pixels) ----
    // The id of the "Mouse Reaction" instance under the point, or -1.
    s32 hitTest(const KxVector2& point);
    // The same for a GUI drawn in 3D, through camera viewport 0.
    s32 hitTest3D(const KxVector2& point);
    bool hitTestInstance(cGUIInstance* instance, const KxVector2& point);
    using uGUI::hitTestInstance;
    // Whether the pixel lies on viewport 0's screen.
    static bool isPointInScreen(s32 x, s32 y);

    // Shows `text` in a message object, or clears it for a null text; a
    // null object is left alone.
    static void showMessageText(cGUIObjMessage* object, const char* text);

    // ---- Texture replacement ----
    // Puts the texture at `path` into the layout's texture entry `textureId`;
    // the previous texture comes back with the layout's reference (the caller
    // releases it). Null, and nothing changed, without a layout, without the
    // texture or without such an entry.
    rTexture* replaceTexture(u32 textureId, const char* path);
    // The same for the texture entry that `object` draws with.
    rTexture* replaceObjectTexture(cGUIObject* object, const char* path);

    // ---- Sequences ----
    // Switches the instance's animation to `sequenceId` from frame 0 unless
    // it is current already.
    virtual void setInstanceSequence(cGUIInstance* instance, u32 sequenceId);

    // ---- Awaited flow ----
    // Arms a wait on the state record `flowId`: `onEntered` fires once when
    // its entry actions have run, `onLeft` once when it hands over (either
    // may be null).
    void awaitFlow(s32 flowId, FlowHandler onEntered, FlowHandler onLeft);

    // The debug action "Epilogue for 2": 1 draws the instance "Null0" in
    // pass 1 with depth state 3, 2 in pass 0 with depth state 0.
    void onEpilogueAction(s32 value);

    const char* getResourcePath() const { return mResourcePath; }
    f32 getElapsedTime() const { return mElapsedTime; }
    s32 getWaitFlowId() const { return mWaitFlowId; }

    f32 mElapsedTime = 0.0f;
    s32 mWaitFlowId = -1;
    FlowHandler mpOnFlowEntered = nullptr;
    FlowHandler mpOnFlowLeft = nullptr;
    u32 mCameraUsage = CAMERA_NONE;

private:
    void setResourcePath(const char* path);
    // Loads the layout at the kept path in the text language and binds it
    // (null when it cannot be loaded).
    void bindLayout();
    // Steps 1-3 of the set-up with `play` as the last step's choice.
    void setupAndPlay(bool play);

    char mResourcePath[PATH_SIZE] = {};
};

class uAppGUISub : public uAppGUI {
    KX_DECLARE_CLASS(uAppGUISub)

public:
    using uAppGUI::uAppGUI;
};
