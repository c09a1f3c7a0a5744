#pragma once
// The scales-demo controllers of both episode sets, one at a time each, on
// unit line 9. The QK one is the stage's; the VX one is still its least
// form: the 14-byte record it keeps in the game block (bit 0 of its first
// byte: a demo is present).
#include "game/gui/framework/cStateRecord.h"
#include "game/setqk/stage/uBalanceDemoCtrl.h"
#include "game/unit/uAppUnit.h"

#define KX_APP_BALANCE_DEMO_CLASS()                                            \
    class uBalanceDemoCtrl : public uAppUnit {                                 \
        KX_DECLARE_CLASS(uBalanceDemoCtrl)                                     \
                                                                               \
    public:                                                                    \
        static constexpr u32 RECORD_BYTES = 14;                                \
        uBalanceDemoCtrl();                                                    \
        ~uBalanceDemoCtrl() override;                                          \
        /* Makes the controller once and files it on line 9; true. */          \
        static bool createInstance();                                          \
        static uBalanceDemoCtrl* getInstance() { return mpInstance; }          \
        void storeState(u8* record) const;                                     \
        void restoreState(const u8* record);                                   \
        cStateRecord<RECORD_BYTES> mRecord;                                    \
                                                                               \
    private:                                                                   \
        static uBalanceDemoCtrl* mpInstance;                                   \
    };

namespace nVX {
KX_APP_BALANCE_DEMO_CLASS()
}  // namespace nVX

#undef KX_APP_BALANCE_DEMO_CLASS
