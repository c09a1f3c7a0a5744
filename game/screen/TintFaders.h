#pragma once
// The faders whose running value drives something other than a screen quad:
//   uBgFader: kind 0 tints the stage's camera models and fades the place's
//     colour fog out while it covers; kind 1 tints the event pictures.
//     White is neutral for both.
//   uBokehFader: the level is the far blur limit of its bokeh filter.
//   uScrnFader: the level is the alpha of its full-screen image plane.
//   uDispFader: blends the display filter's correctors between neutral and
//     the display mode of slot 1.
#include "app/unit/cUnitRef.h"
#include "game/screen/uFader.h"

class uBokehFilter;
class uImagePlaneFilter;

class uBgFader : public uFader {
    KX_DECLARE_CLASS(uBgFader)

public:
    enum Kind : u32 { KIND_BACKGROUND = 0, KIND_EVENT = 1 };
    // What the slot of a fade block holds: kind, saved density, the state.
    static constexpr u32 SLOT_BYTES = 84;
    static constexpr f32 NO_DENSITY = -1.0f;

    // Kind 0, white at once.
    uBgFader();
    // A new fader of `kind`, white at once; null without memory.
    static uBgFader* create(u32 kind);
    void buildPropertyList(KxPropertyList& list) override;

    void start(const KxVector4& from, const KxVector4& to, f32 frames);
    void move() override;
    void apply();
    // Moving, or the current colour is not white.
    bool isActive() const;

    void storeState(u8* slot) const;
    void restoreState(const u8* slot);

    u32 getKind() const { return mKind; }
    f32 getSavedDensity() const { return mSavedDensity; }

private:
    void startFog(const KxVector4& to, f32 frames);
    void tintModels();
    void tintPictures();
    void fadeFog();

    u32 mKind = KIND_BACKGROUND;
    f32 mSavedDensity = NO_DENSITY;
};

class uBokehFader : public uFader {
    KX_DECLARE_CLASS(uBokehFader)

public:
    // Creates its bokeh filter and files it on the filter line.
    uBokehFader();
    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    void start(f32 from, f32 to, f32 frames);
    void move() override;
    void apply();
    // Deletes the filter with the fader.
    void requestDelete() override;

    uBokehFilter* getFilter() const;

private:
    cUnitRef mpBokehFilter;
};

class uScrnFader : public uFader {
    KX_DECLARE_CLASS(uScrnFader)

public:
    static constexpr const char* WHITE_TEXTURE = "system\\texture\\NullWhite";

    // Creates its image-plane filter with the white texture and files it.
    uScrnFader();
    void buildPropertyList(KxPropertyList& list) override;
    // From level `from` to `to` in colour's R, G and B.
    void start(f32 from, f32 to, f32 frames, KxColor color);
    // From 1 to 0 in the filter's present colour.
    void fadeIn(f32 frames);
    void move() override;
    void requestDelete() override;

    // Each component above 1 gives 255, any other trunc(component x 255)
    // (below 0, and NaN, give 0).
    static KxColor toColor8(const KxVector4& color);

    void storeState(u8* slot) const;
    void restoreState(const u8* slot);

    uImagePlaneFilter* getFilter() const;

private:
    u32 getDispValue() const;
    bool getFadeOutValue() const { return isCovering(); }
    cUnitRef mpImagePlaneFilter;
};

class uDispFader : public uFader {
    KX_DECLARE_CLASS(uDispFader)

public:
    static constexpr u32 MODE_COLOR_NUM = 3;
    // The display filter slot the fader drives.
    static constexpr s32 FILTER_SLOT = 1;

    uDispFader();
    // From level `from` to `to`; a mode other than the fader's own display
    // mode is set on the filter at once.
    void start(f32 from, f32 to, f32 frames, s32 mode);
    void setDisplayMode(s32 mode);
    void move() override;
    void onFinish() override;
    // The correctors at level `level` of the filter's slot-1 mode.
    void apply(f32 level);

    void storeState(u8* slot) const;
    void restoreState(const u8* slot);

    s32 getDisplayMode() const { return mDisplayMode; }
    const KxVector4& getModeColor(u32 k) const { return mModeColors[k]; }

private:
    s32 mDisplayMode = 0;
    KxVector4 mModeColors[MODE_COLOR_NUM];
};
