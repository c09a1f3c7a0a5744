#pragma once
// uCourtRecordGUI: the court record (GUI id 34). Least form: the reload of
// the add-on episodes' name and caption messages, counted; the record's
// views come later.
#include "game/gui/framework/uAppGUI.h"

class uCourtRecordGUI : public uAppGUI {
    KX_DECLARE_CLASS(uCourtRecordGUI)

public:
    void reloadAddOnNames() { ++mAddOnNameLoads; }
    u32 getAddOnNameLoads() const { return mAddOnNameLoads; }

private:
    u32 mAddOnNameLoads = 0;
};
