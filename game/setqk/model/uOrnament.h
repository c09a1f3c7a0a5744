#pragma once
// nQK::uOrnament: one of a place's 32 ornament models; the place layout
// writes its view mask each frame.
#include "game/setqk/model/uAppCameraModel.h"

namespace nQK {

class uOrnament : public uAppCameraModel {
    KX_DECLARE_CLASS(uOrnament)

public:
    using uAppCameraModel::playMotion;
    // Plays the motion once, forwards from frame 0 or backwards from its
    // last frame; the request is kept for the stage's scripts.
    void playMotion(s32 motion, bool reverse);

    s32 mPlayedMotion = -1;
    bool mPlayedReverse = false;
};

}  // namespace nQK
