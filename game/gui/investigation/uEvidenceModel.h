#pragma once
// uEvidenceModel: the model of a piece of evidence examined in 3D. It is a
// plain uModel but for its draw: set nQK hides it while status flag 72 is
// set (a scene that shows the evidence another way).
#include "model/animated/uModel.h"

class uEvidenceModel : public uModel {
    KX_DECLARE_CLASS(uEvidenceModel)

public:
    static constexpr s32 HIDE_FLAG_QK = 72;

    void draw(cDraw& ctx) override;
    // Whether the draw is withheld this frame.
    static bool isWithheld();
};
