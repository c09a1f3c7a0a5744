#pragma once
// uAppSePlayer: a data-driven unit that plays or stops an SE of the current
// episode set. Schedules set its type and number, then write the event,
// which acts at once and keeps the value written. Each member is reachable
// under a Japanese and an English property name.
#include "game/unit/uAppUnit.h"

class uAppSePlayer : public uAppUnit {
    KX_DECLARE_CLASS(uAppSePlayer)

public:
    enum Event : u32 { EVENT_NONE = 0, EVENT_PLAY = 1, EVENT_STOP = 2 };

    // The SE type starts as the set's bank count, which maps to no sound.
    uAppSePlayer();
    void buildPropertyList(KxPropertyList& list) override;

    u32 getSeType() const { return mSeType; }
    void setSeType(u32 type) { mSeType = type; }
    u32 getSeNo() const { return mSeNo; }
    void setSeNo(u32 number) { mSeNo = number; }
    u32 getEvent() const { return mEvent; }
    // 1 plays the SE tracked without a source unit, 2 stops it at once.
    void setEvent(u32 event);

    u32 mSeType = 0;
    u32 mSeNo = ~0u;
    u32 mEvent = EVENT_NONE;
};
