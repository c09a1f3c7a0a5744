#pragma once
// sCollision: the collision manager. Its query parameters, sCollision::Param,
// are in physics/sCollisionParam.h.

class sCollision {
public:
    class Param;
};
