#pragma once
// uScrollCollision: the abstract base of the stage's collision units. Least
// form: the class alone; its members come with the static-body collision.
#include "app/unit/cUnit.h"

class uScrollCollision : public cUnit {
    KX_DECLARE_CLASS(uScrollCollision)
};
