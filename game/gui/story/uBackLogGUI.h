#pragma once
// uBackLogGUI: the back log (GUI id 2). Least form: the reload of the
// add-on episodes' name messages, counted; the log itself comes later.
#include "game/gui/framework/uAppGUI.h"

class uBackLogGUI : public uAppGUI {
    KX_DECLARE_CLASS(uBackLogGUI)

public:
    void reloadAddOnNames() { ++mAddOnNameLoads; }
    u32 getAddOnNameLoads() const { return mAddOnNameLoads; }

private:
    u32 mAddOnNameLoads = 0;
};
