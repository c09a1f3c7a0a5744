#include "game/gui/trial/JuryCursor.h"

namespace nJuryCursor {

bool canTakeCursor(const s32 (&states)[JUROR_NUM], s32 selected, s32 juror) {
    return isJuror(juror) && juror != selected && states[juror] != 1;
}

s32 firstCursor(const s32 (&states)[JUROR_NUM], s32 selected) {
    for (s32 juror = 0; juror < JUROR_NUM; ++juror)
        if (canTakeCursor(states, selected, juror)) return juror;
    return 0;
}

s32 stepCursor(const s32 (&states)[JUROR_NUM], s32 selected, s32 cursor, s32 step) {
    if (step == 0) return boundJuror(cursor);
    const s32 direction = step > 0 ? 1 : -1;
    for (s32 juror = boundJuror(cursor) + direction; isJuror(juror); juror += direction)
        if (canTakeCursor(states, selected, juror)) return juror;
    return boundJuror(cursor);
}

s32 lampAnimation(s32 state) {
    switch (state) {
        case 0: return 1;
        case 1: return 2;
        case 2: return 0;
        default: return LAMP_KEEP;
    }
}

}  // namespace nJuryCursor
