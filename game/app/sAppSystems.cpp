#include "game/app/sAppSystems.h"

#include <cstring>
#include <initializer_list>

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sLauncher.h"

KX_DEFINE_CLASS(sAppGuide, cSystem, 0);
KX_DEFINE_CLASS(sAchievement, cSystem, 0);

void sAppGuide::update() { kxTraceCall("sAppGuide", "update"); }

sAchievement* sAchievement::mpInstance = nullptr;

sAchievement::sAchievement() {
    if (mpInstance == nullptr) mpInstance = this;
}

sAchievement::~sAchievement() {
    if (mpInstance == this) mpInstance = nullptr;
}

void sAchievement::update() { kxTraceCall("sAchievement", "update"); }
void sAchievement::setup() { kxTraceCall("sAchievement", "setup"); }
