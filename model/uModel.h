#pragma once
// Least forms of the model unit and the actor model unit: the classes the
// game's stage models and characters derive from. Joints, motions and
// constraints come with the models.
#include "model/draw/uBaseModel.h"

class uModel : public uBaseModel {
    KX_DECLARE_CLASS(uModel)
};

class uActorModel : public uModel {
    KX_DECLARE_CLASS(uActorModel)
};
