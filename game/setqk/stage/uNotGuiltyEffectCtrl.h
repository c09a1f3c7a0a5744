#pragma once
// uNotGuiltyEffectCtrl: the effect of the not-guilty verdict at one of five
// seats. It owns one effect unit per seat, each playing its seat's effect
// list, and shows at most one of them. A timeline creates it and keys its
// one property, the seat.
#include "app/unit/cUnitRef.h"
#include "game/unit/uAppUnit.h"

class uNotGuiltyEffectCtrl : public uAppUnit {
    KX_DECLARE_CLASS(uNotGuiltyEffectCtrl)

public:
    static constexpr u32 SEAT_NUM = 5;
    // Seats 5 and 6 show nothing; 6 is also where any other value ends.
    static constexpr s32 NO_SEAT = 6;
    static constexpr const char* EFFECT_PATHS[SEAT_NUM] = {
        "effect\\efc012\\qk_efc012_010", "effect\\efc012\\qk_efc012_011", "effect\\efc012\\qk_efc012_012",
        "effect\\efc012\\qk_efc012_013", "effect\\efc012\\qk_efc012_014"};

    ~uNotGuiltyEffectCtrl() override;
    void buildPropertyList(KxPropertyList& list) override;
    // Runs setup when the unit becomes alive.
    void init() override;
    // One effect unit per seat whose list loads, stopping at the first that does not.
    virtual void setup();
    void requestDelete() override;

    s32 getSeat() const { return mSeat; }
    void setSeat(s32 value);
    cUnit* getEffect(u32 seat) const { return seat < SEAT_NUM ? mEffects[seat].get() : nullptr; }

private:
    void showSeat(s32 seat, bool shown) const;
    void deleteEffects();

    s32 mSeat = NO_SEAT;
    cUnitRef mEffects[SEAT_NUM];
};
