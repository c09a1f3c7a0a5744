#include "net/sNetwork.h"

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(sNetwork, cSystem, 0);
KX_DEFINE_CLASS(sRemoteProcedure, cSystem, 0);

sNetwork* sNetwork::mpInstance = nullptr;

sNetwork::sNetwork() {
    if (mpInstance == nullptr) mpInstance = this;
}

sNetwork::sNetwork(const Param& param) : sNetwork() { mParam = param; }

sNetwork::~sNetwork() {
    if (mpInstance == this) mpInstance = nullptr;
}

void sNetwork::update() { kxTraceCall("sNetwork", "update"); }
void sNetwork::clear() { kxTraceCall("sNetwork", "clear"); }

void sNetwork::createAchievementObject() {
    if (!mpAchievement) mpAchievement = std::make_unique<nNetwork::nAchievement::Object>();
}

void sNetwork::deleteAchievementObject() { mpAchievement.reset(); }

void sRemoteProcedure::update() { kxTraceCall("sRemoteProcedure", "update"); }
