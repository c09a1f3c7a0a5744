#pragma once
// The jury's cursor rule: which of the six jurors may take the cursor, the
// first one a battle view starts on and the next one a step reaches, and the
// stage lamp animation each juror state shows. A juror in state 1 and the
// selected (speaking) juror never take the cursor.
#include "platform/types.h"

namespace nJuryCursor {

inline constexpr s32 JUROR_NUM = 6;
// The lamp animation left as it is (a state outside 0-2).
inline constexpr s32 LAMP_KEEP = -1;

inline bool isJuror(s32 juror) { return juror >= 0 && juror < JUROR_NUM; }
// A juror index kept inside the six seats: anything else is seat 0.
inline s32 boundJuror(s32 juror) { return isJuror(juror) ? juror : 0; }
bool canTakeCursor(const s32 (&states)[JUROR_NUM], s32 selected, s32 juror);
// The first juror in index order that may take the cursor, else 0.
s32 firstCursor(const s32 (&states)[JUROR_NUM], s32 selected);
// The nearest juror past `cursor` in the direction of `step` (+1 up, -1
// down) that may take the cursor; `cursor` itself (kept inside the seats)
// when there is none.
s32 stepCursor(const s32 (&states)[JUROR_NUM], s32 selected, s32 cursor, s32 step);
// Animation 1 for state 0, 2 for state 1, 0 for a seat not in use (2).
s32 lampAnimation(s32 state);

}  // namespace nJuryCursor
