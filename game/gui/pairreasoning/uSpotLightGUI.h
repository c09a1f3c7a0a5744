#pragma once
// uSpotLightGUI (GUI id 40): a light picture standing in the 3D stage, drawn
// on the stage camera's viewport. The script places, moves, scales and fades
// it and switches it between a plain form and four lit forms; the jury panel
// and the demos aim it at a speaker. Its state goes into a 32-byte record of
// the scenario's save block.
#include "core/math/KxVector.h"
#include "game/gui/framework/uAppGUI.h"
#include "game/util/cInterpolator.h"

class cGUIInstAnimation;
class cGUIInstNull;

class uSpotLightGUI : public uAppGUI {
    KX_DECLARE_CLASS(uSpotLightGUI)

public:
    static constexpr const char* LAYOUT = "UI\\3_mg\\30_together\\together_light_3D";
    static constexpr u32 RECORD_BYTES = 32;
    static constexpr f32 SCALE_FACTOR = 0.45f;
    static constexpr u32 SEQUENCE_OFF = 10012;
    static constexpr u32 SEQUENCE_PLAIN = 7;
    // The stage camera's viewport, and viewport 0 for a light that outlives a lost trial.
    static constexpr u32 DRAW_VIEW_STAGE = 1u << 2;
    static constexpr u32 DRAW_VIEW_SCREEN = 1u << 0;
    enum LightState : s32 { LIGHT_HIDDEN = 0, LIGHT_PLAIN = 1, LIGHT_FORM_FIRST = 2, LIGHT_FORM_LAST = 5 };
    enum LightRoutine : u32 { ROUTINE_NONE = 0, ROUTINE_WAIT, ROUTINE_FADE_IN, ROUTINE_FADE_OUT };
    enum FadeKind : s32 { FADE_IN = 0, FADE_OUT_PLAIN = 1, FADE_OUT_FIRST = 2, FADE_OUT_LAST = 3, FADE_OUT_LIT = 4 };

    // The sequences of each light state (0-5): entering, resting, turning plain.
    struct Form {
        u32 mEnter, mRest, mPlain;
    };
    static const Form FORMS[LIGHT_FORM_LAST + 1];

    uSpotLightGUI();
    void init() override;
    // The light routine, then both moves, then the unit step.
    void move() override;
    // Writes `Priority` into the sort word before the GUI draw.
    void draw(cDraw& draw) override;

    // ---- What the script asks ----
    // Modes of the current set's table; set nQK's `Billboard` rule after it.
    void setMode(s32 mode);
    void setFade(s32 kind, f32 frames);
    // Frames 0 or more restart the move over that length; negative frames
    // keep the running time and length.
    void setMoveTo(f32 x, f32 y, f32 z, f32 frames, s32 kind);
    void setScaleTo(f32 x, f32 y, f32 frames, s32 kind);
    void place(f32 x, f32 y, f32 z, f32 sx, f32 sy, f32 alpha);
    void setPosition(f32 x, f32 y, f32 z);
    void setAlpha(f32 alpha, s32 frames);
    bool isAnimating() const { return mLightRoutine != ROUTINE_NONE; }
    bool isMoving() const;

    // ---- Save record ----
    void store(u8* record) const;
    // A record with a value that is not finite, or a state outside 0-5,
    // restores the light hidden.
    void restore(const u8* record);

    // ---- The jury panel's aim ----
    // Full alpha, the position and the scale as given (no script factor),
    // both moves stopped there, then the first lit form.
    void litAt(const KxVector3& position, f32 sx, f32 sy);
    // Full alpha, the first form's resting look, then the fade out.
    void fadeFirstForm() { fadeForm(LIGHT_FORM_FIRST); }

    KxVector3 getLightPosition() const;
    KxVector3 getLightScale() const;

    u32 mLightRoutine = ROUTINE_NONE;
    cGUIInstAnimation* mpLight = nullptr;
    cGUIInstNull* mpNull = nullptr;
    cInterpolator<KxVector3> mPosMove;
    cInterpolator<KxVector3> mSclMove;
    s32 mLightState = LIGHT_HIDDEN;
    f32 mAlpha = 1.0f;
    f32 mAlphaFull = 1.0f;
    f32 mAlphaSpeed = 1.0f;
    f32 mScaleFactor = SCALE_FACTOR;

private:
    void setModeVX(s32 mode);
    void setModeQK(s32 mode);
    void runLightRoutine();
    void stepMove(cInterpolator<KxVector3>& move, bool position);
    void applyAlpha();
    void playLight(u32 sequence);
    void setLightPosition(const KxVector3& position);
    void setLightScale(f32 sx, f32 sy);
    void resetMoves();
    void rest();
    void appear(s32 form);
    void turnPlain(s32 form);
    void fadeForm(s32 form);
    void prepareFade();
    void shrink();
    // The step for the current lit form (2-5); `last` is the highest form it takes.
    void plainByState(s32 last);
    void fadeByState(s32 last);
    // The whole frames of a fade: below one frame (or not a number) acts at once.
    static f32 speedOver(f32 amount, f32 frames);
};
