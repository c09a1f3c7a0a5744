#pragma once
// uCameraEffect: a particle effect that travels with the camera. Each frame it
// places itself at the camera of the first viewport it is drawn in, turned
// towards the camera's viewing direction (about the vertical axis only,
// unless mYAngleFlag is set), and it can keep its particles inside the
// emitter box by wrapping those that leave it to the opposite side.
#include "fx/effect/uEffect.h"

class uCamera;

class uCameraEffect : public uEffect {
    KX_DECLARE_CLASS(uCameraEffect)

public:
    // In ConstUpdateMode: its joints follow the camera every frame.
    uCameraEffect();

    void buildPropertyList(KxPropertyList& list) override;
    void update() override;
    void draw(cDraw& draw) override;
    void updateWorldMatrix() override;

    // Wraps the live particles of every active particle generator into its
    // emission box around the generator frame.
    void wrapParticles();

    bool mRepeatFlag = false;
    bool mYAngleFlag = false;

private:
    uCamera* findCamera() const;
    KxMatrix44 turnTowards(const KxVector3& direction) const;
};
