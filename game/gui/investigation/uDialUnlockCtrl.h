#pragma once
// uDialUnlockCtrl: the dial lock of the pair reasoning, one at a time, on
// unit line 15. Least form: its set-up values and whether its dials show;
// the dials themselves come later.
#include "game/unit/uAppUnit.h"

class uDialUnlockCtrl : public uAppUnit {
    KX_DECLARE_CLASS(uDialUnlockCtrl)

public:
    uDialUnlockCtrl();
    ~uDialUnlockCtrl() override;
    // Makes the controller once and files it on line 15; the one that exists otherwise.
    static uDialUnlockCtrl* createInstance();
    static uDialUnlockCtrl* getInstance() { return mpInstance; }

    void setup(f32 first, f32 second, f32 third);
    void setDialsVisible(bool visible) { mDialsVisible = visible; }
    bool areDialsVisible() const { return mDialsVisible; }

    f32 mSetup[3] = {};
    bool mDialsVisible = true;

private:
    static uDialUnlockCtrl* mpInstance;
};
