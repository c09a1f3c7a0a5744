#pragma once
// Calendar dates to KxTime.
#include "core/system/KxTime.h"
#include "platform/types.h"

// The local date and time (month 1-12, day 1-31), taken as standard time
// whatever the daylight-saving rules say, as seconds since 1970 UTC. Fields
// out of range roll over into the next larger one; -1 seconds when the date
// cannot be represented.
KxTime kxTimeFromDate(s32 year, s32 month, s32 day, s32 hour, s32 minute, s32 second);
