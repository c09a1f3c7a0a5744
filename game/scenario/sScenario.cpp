#include "game/scenario/sScenario.h"

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS_NO_CREATE(sScenario, cSystem, KxDTI::ABSTRACT);

sScenario* sScenario::mpCurrent = nullptr;

sScenario::sScenario() { mpCurrent = this; }

sScenario::~sScenario() {
    if (mpCurrent == this) mpCurrent = nullptr;
}

void sScenario::update() { kxTraceCall("sScenario", "update"); }

s32 sScenario::getGlobalScriptNo(s32 scenario, s32 script) const {
    constexpr s32 kTableNum = 17;
    s32 number = script;
    for (s32 table = 0; table < scenario && table < kTableNum; ++table) number += getScriptCount(table);
    return number;
}
