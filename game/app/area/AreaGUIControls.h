#pragma once
// What the areas ask of the GUIs they drive: the loading indicator, the
// start-up title, the maker logo, the system dialog, the save-data GUI and
// the save/load GUI. Each of those GUI classes (game/gui/front/) implements
// its control next to its GUI base; the game's loading indicator,
// uLoadingIconGUI, is called directly and the control stands for other
// indicators (tests). An area fetches the unit from the GUI registry and asks
// it for its control (null while the id's class is not built, so the area
// then waits or passes, as its step says). A GUI is idle while the low byte
// of its routine word is 0.
#include "app/unit/cUnit.h"

class cLoadingIconControl {
public:
    virtual void show(bool delay) = 0;
    virtual void hide(bool animate) = 0;

protected:
    ~cLoadingIconControl() = default;
};

// Routine 0 until set up, 5 once its sequence is done.
class cStartupTitleControl {
public:
    virtual void start() = 0;

protected:
    ~cStartupTitleControl() = default;
};

// Routine 0 until set up; running while its routine is 2.
class cLogoControl {
public:
    virtual void start(f32 frames) = 0;
    virtual bool isSkippable() const = 0;
    virtual bool isFinished() const = 0;

protected:
    ~cLogoControl() = default;
};

class cSysMsgControl {
public:
    // The system sound of a decided answer, as most questions have it.
    static constexpr s32 SOUND_DECIDE = 1;
    // The display mode and window size say which window and text show the
    // message; the decide sound is the system sound of an answer decided.
    virtual void open(s32 message, s32 displayMode, s32 windowSize, bool playOpenSound, s32 decideSound) = 0;
    virtual s32 getResult() const = 0;
    // At once, or through its closing sequence.
    virtual void close(bool now) = 0;
    // Bit 0 of its flag word: opening, showing or closing.
    virtual bool isBusy() const = 0;
    // The texts again, after the language changed.
    virtual void reloadTexts() = 0;

protected:
    ~cSysMsgControl() = default;
};

// The save-data GUI's reads as the loading area files them; the GUI is idle
// again (routine 0) when the operation has ended, its flags then tell how.
class cSaveDataControl {
public:
    // Read and check the system file (routine 2), check game slot `slot`
    // and take its summary (3), create a fresh system file (9).
    virtual void requestLoadSystem() = 0;
    virtual void requestCheckSlot(s32 slot) = 0;
    virtual void requestCreateSystem() = 0;
    // The operation failed (after its message was shown).
    virtual bool isFailed() const = 0;
    // The file looked for existed and was read.
    virtual bool isFileFound() const = 0;
    // A damaged file was deleted: the caller starts over.
    virtual bool isReplaced() const = 0;

protected:
    ~cSaveDataControl() = default;
};

class cSaveLoadControl {
public:
    virtual void start(s32 mode, s32 second, bool showA, bool showB, s32 value, bool last, bool third,
                       bool fourth) = 0;
    virtual bool isSettled() const = 0;

protected:
    ~cSaveLoadControl() = default;
};

namespace nAreaGUI {

// The control of a GUI unit, or null (also for no unit).
template <class Control>
Control* controlOf(cUnit* unit) {
    return dynamic_cast<Control*>(unit);
}

inline bool isIdle(const cUnit* unit) { return unit == nullptr || (unit->mRno & 0xFFu) == 0; }
inline u32 routineOf(const cUnit* unit) { return unit != nullptr ? unit->mRno & 0xFFu : 0; }

}  // namespace nAreaGUI
