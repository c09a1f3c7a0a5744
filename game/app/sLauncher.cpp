#include "game/app/sLauncher.h"

#include "app/main/KxCallTrace.h"
#include "app/main/sSkeletonMain.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(sLauncher, cSystem, 0);

sLauncher* sLauncher::mpInstance = nullptr;

sLauncher::sLauncher() { mpInstance = this; }

sLauncher::~sLauncher() {
    if (mpInstance == this) mpInstance = nullptr;
}

void sLauncher::update() { kxTraceCall("sLauncher", "update"); }
void sLauncher::clear() { kxTraceCall("sLauncher", "clear"); }

void sLauncher::changeEpisodeSet(s32 episodeSet) {
    mEpisodeSet = episodeSet;
    if (sSkeletonMain* main = sSkeletonMain::getInstance()) main->switchEpisodeSet();
}
