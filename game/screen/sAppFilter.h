#pragma once
// The game's filter and light systems, with the filters the filter system
// owns:
//   uDispFilter: a colour-correction filter with three display-mode slots;
//     each mode sets the first three correctors.
//   sAppFilter: owns the display filter and the TV-noise filter of the QK
//     set's scripts (uAppTVNoiseFilter, game/setqk/unit), resets them when the
//     areas change and keeps their state in the 13-byte filter record of a
//     game save.
//   sAppLight: the light system; nothing of its own yet but its instance.
#include "app/unit/cSystem.h"
#include "app/unit/cUnitRef.h"
#include "fx/filter/PostFilters.h"
#include "game/setqk/unit/uAppTVNoiseFilter.h"

class uDispFilter : public uColorCorrectFilter {
    KX_DECLARE_CLASS(uDispFilter)

public:
    static constexpr u32 SLOT_NUM = 3;
    static constexpr s32 PRIORITY = 26000;
    enum Mode : s32 { MODE_NONE = 0, MODE_GREY = 1, MODE_TINT = 2, MODE_DARK = 3, MODE_BLACK = 4 };

    void init() override;
    // The mode of slot 0-2; 0 for any other slot.
    s32 getMode(s32 slot) const;
    // Sets the slot's mode and its correctors; a slot outside 0-2 does nothing.
    void setMode(s32 mode, s32 slot);
    // setMode for each slot whose mode differs from the given one.
    void loadModes(const s32 (&modes)[SLOT_NUM]);
    void storeModes(s32 (&modes)[SLOT_NUM]) const;

private:
    void setCorrector(u32 index, bool enable, s32 type, f32 factor);
    s32 mModes[SLOT_NUM] = {};
};

class sAppFilter : public cSystem {
    KX_DECLARE_CLASS(sAppFilter)

public:
    static constexpr u32 RECORD_BYTES = 13;
    static constexpr u32 NOISE_VIEW = 1u << 2;

    sAppFilter();
    // Asks the display filter to be deleted; the noise filter is left to
    // the unit manager.
    ~sAppFilter() override;
    static sAppFilter* getInstance() { return mpInstance; }

    void update() override;
    // Creates and files a new display filter and a new noise filter (off).
    void setup();
    // Switches the noise filter on or off; nothing without one.
    void setNoise(bool on);
    // The noise filter exists and is switched on.
    bool isTVNoiseOn() const;
    // The second screen filter, the noise filter, is drawn or not.
    void setSecondFilter(bool on) { setNoise(on); }
    bool isSecondFilterOn() const { return isTVNoiseOn(); }
    // Slots 0 and 1 of the display filter back to mode 0; noise off.
    void reset();
    void storeState(u8* record) const;
    void loadState(const u8* record);

    uDispFilter* getDispFilter() const { return static_cast<uDispFilter*>(mpDispFilter.get()); }
    uAppTVNoiseFilter* getNoiseFilter() const { return static_cast<uAppTVNoiseFilter*>(mpNoiseFilter.get()); }

private:
    static void switchNoise(cUnit& filter, bool on);
    static sAppFilter* mpInstance;
    cUnitRef mpDispFilter;
    cUnitRef mpNoiseFilter;
};

class sAppLight : public cSystem {
    KX_DECLARE_CLASS(sAppLight)

public:
    sAppLight();
    ~sAppLight() override;
    static sAppLight* getInstance() { return mpInstance; }
    void update() override;

private:
    static sAppLight* mpInstance;
};
