#pragma once
// uBackLogGUI: the back log (GUI id 2). Least form: the reload of the
// add-on episodes' name messages, counted; the log itself comes later.
#include "game/gui/framework/cStateRecord.h"
#include "game/gui/framework/uAppGUI.h"

class uBackLogGUI : public uAppGUI {
    KX_DECLARE_CLASS(uBackLogGUI)

public:
    void reloadAddOnNames() { ++mAddOnNameLoads; }
    u32 getAddOnNameLoads() const { return mAddOnNameLoads; }

    // Its record in the game block and at the start of the retry area.
    static constexpr u32 RECORD_BYTES = 1412;
    void storeState(u8* record) const { mRecord.store(record); }
    void restoreState(const u8* record) { mRecord.restore(record); }
    cStateRecord<RECORD_BYTES> mRecord;

private:
    u32 mAddOnNameLoads = 0;
};
