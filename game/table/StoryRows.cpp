#include "game/table/StoryRows.h"

#include "game/app/sAppFlag.h"

bool kxFlagReadsAs(const sAppFlag* flags, u32 type, u32 number, u8 check) {
    const bool known = flags != nullptr && type < sAppFlag::TYPE_COUNT && number <= 0x7FFFFFFFu;
    const bool set = known && flags->getFlag(type, static_cast<s32>(number));
    return set == (check != 0);
}
