#pragma once
// sAppEffect: the game's effect system. Besides the engine's effect
// bookkeeping it owns the quake and flash units of slots 0 and 1 (drawn in
// views 0 and 1) and holds the two quake offsets, which the motion camera
// and the 2D GUIs add to their positions; the offsets are cleared at the
// start of every frame that runs.
#include "app/unit/cUnit.h"
#include "app/unit/cUnitRef.h"
#include "core/math/KxVector.h"
#include "fx/effect/sEffect.h"

class uFlashEffect;
class uQuakeEffect;
struct cEffectModelServices;

// The model services the game gives the effects at start-up: the model
// resource's parts and materials, and its primitives drawn through the
// primitive contexts.
cEffectModelServices appEffectModelServices();

class sAppEffect : public sEffect {
    KX_DECLARE_CLASS(sAppEffect)

public:
    static constexpr u32 QUAKE_SLOT_NUM = 2;
    static constexpr s32 QUAKE_NONE = -1;
    static constexpr u8 GUI_QUAKE_SCALE = 5;
    static constexpr u32 DEFAULT_SCREEN_WIDTH = 480;
    static constexpr u32 DEFAULT_SCREEN_HEIGHT = 320;

    sAppEffect();
    ~sAppEffect() override;
    static sAppEffect* getInstance() {
        sEffect* effect = sEffect::getInstance();
        return effect != nullptr && effect->isKindOf(&DTI) ? static_cast<sAppEffect*>(effect) : nullptr;
    }
    void buildPropertyList(KxPropertyList& list) override;

    // Four new units, quakes then flashes of slots 0 and 1, on the effect
    // line with the keep group, in place of the ones held.
    void createScreenEffects();
    // Both offsets back to 0, unless the main loop is paused this frame.
    void resetQuakeOffsets();
    // The main system's call at each frame start.
    void prepareFrame();

    uQuakeEffect* getQuakeEffect(u32 slot) const;
    uFlashEffect* getFlashEffect(u32 slot) const;
    // This frame's quake offset of a slot (0 for other slots).
    KxVector3 getQuakeOffset(u32 slot) const { return slot < QUAKE_SLOT_NUM ? mQuakeOffset[slot] : KxVector3{}; }
    // The type of the slot's last started quake; QUAKE_NONE before any.
    s32 getQuakeType(u32 slot) const { return slot < QUAKE_SLOT_NUM ? mQuakeType[slot] : QUAKE_NONE; }

    u8 mGuiQuakeScale = GUI_QUAKE_SCALE;
    // Written by the quake units.
    KxVector3 mQuakeOffset[QUAKE_SLOT_NUM] = {};
    s32 mQuakeType[QUAKE_SLOT_NUM] = {QUAKE_NONE, QUAKE_NONE};

private:
    KxObject* getQuakeValue(u32 slot) { return slot < QUAKE_SLOT_NUM ? mpQuakeEffect[slot].get() : nullptr; }
    KxObject* getFlashValue(u32 slot) { return slot < QUAKE_SLOT_NUM ? mpFlashEffect[slot].get() : nullptr; }
    u32 getSlotCount() const { return QUAKE_SLOT_NUM; }
    void resizeNothing(u32) {}

    cUnitRef mpQuakeEffect[QUAKE_SLOT_NUM];
    cUnitRef mpFlashEffect[QUAKE_SLOT_NUM];
};
