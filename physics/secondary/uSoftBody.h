#pragma once
// uSoftBody: a skinned model whose soft vertices a simulation unit moves on
// the GPU. The model owns its simulation unit ("mpSimSoftBody"), passes it
// five collision values every move and draws through it; without one it
// draws as any model.
//
// The simulation unit is a unit of its own that the unit manager may still
// move and draw: a unit the model gives up, or holds when it is destroyed,
// is ended through the manager (or at once when it is in no move line), and
// the model holds it by a unit reference, so one deleted elsewhere reads
// as none.
#include "app/unit/cUnitRef.h"
#include "model/animated/uModel.h"

class uSimSoftBody;

class uSoftBody : public uModel {
    KX_DECLARE_CLASS(uSoftBody)

public:
    uSoftBody() = default;
    ~uSoftBody() override;

    void buildPropertyList(KxPropertyList& list) override;
    void move() override;
    void draw(cDraw& ctx) override;

    // The unit it holds is kept; another one ends the held one first, and
    // a new unit takes this model as its target.
    void setSimSoftBody(uSimSoftBody* unit);
    uSimSoftBody* getSimSoftBody() const;

    KxVector3 mBlowSpPos{0.0f, 0.0f, 0.0f, 0.0f};
    f32 mBlowSpRad = 100.0f;
    bool mColMode = false;
    bool mColTest = false;
    f32 mMaxForce = 100.0f;

private:
    KxObject* getSimSoftBodyValue() const;
    void setSimSoftBodyValue(KxObject* object);
    static void endUnit(uSimSoftBody* unit);

    cUnitRef mSimSoftBody;
};
