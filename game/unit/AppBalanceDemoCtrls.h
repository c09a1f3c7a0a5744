#pragma once
// The scales-demo controllers of both episode sets, one at a time each, on
// unit line 9. Least form: the 14-byte record they keep in the game block
// (bit 0 of its first byte: a demo is present); the demo comes later.
#include "game/gui/framework/cStateRecord.h"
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

namespace nQK {
KX_APP_BALANCE_DEMO_CLASS()
}  // namespace nQK

namespace nVX {
KX_APP_BALANCE_DEMO_CLASS()
}  // namespace nVX

#undef KX_APP_BALANCE_DEMO_CLASS
