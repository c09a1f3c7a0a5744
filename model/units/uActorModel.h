#pragma once
// Least form of the actor model unit: the animated model that the game's
// characters derive from. Its joint-constraint records, position and angle
// offsets and montage come with the actor model.
#include "model/animated/uModel.h"

class uActorModel : public uModel {
    KX_DECLARE_CLASS(uActorModel)
};
