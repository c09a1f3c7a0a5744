#pragma once
// uMaterialControl: drives the draw materials of another model unit (its
// target). Each of its 32 controllers addresses the target's material
// instances by material ID (a negative ID: all of them); through its
// properties it reads and writes their base colour and UV transforms at
// once, and every move it shows a named material animation of each
// addressed material in one of its four animation slots at a frame of its
// own. While "mControlAllSlot" is set, the controllers own every slot: the
// slots none of them fills stay empty. The unit draws nothing.
//
// The target is held through a unit reference (cleared when it dies) and
// only a uBaseModel (or derived) is taken. A controller whose slot is past
// the material's four writes nothing; an animation of no frames is shown at
// time 0.
#include "app/unit/cUnit.h"
#include "app/unit/cUnitRef.h"
#include "core/math/KxVector.h"
#include "core/text/KxString.h"

class uBaseModel;

namespace nDraw {
class Material;
}

class uMaterialControl : public cUnit {
    KX_DECLARE_CLASS(uMaterialControl)

public:
    static constexpr u32 CONTROLLER_NUM = 32;
    static constexpr u32 SLOT_NUM = 4;

    class Controller : public KxObject {
        KX_DECLARE_CLASS(uMaterialControl::Controller)

    public:
        void buildPropertyList(KxPropertyList& list) override;

        // Whether the controller addresses a material of this ID.
        bool addresses(u32 materialId) const { return mControlID < 0 || u32(mControlID) == materialId; }

        // The values of the first addressed material; the defaults without one.
        KxVector4 getBaseMapFactor() const;
        void setBaseMapFactor(const KxVector4& factor);
        KxVector2 getBaseUVOffset() const;
        void setBaseUVOffset(const KxVector2& offset);
        KxVector2 getBaseUVScale() const;
        void setBaseUVScale(const KxVector2& scale);
        // The offset of UV transform 1 or 2 of the first addressed material
        // that has the constant block.
        template <u32 Transform>
        KxVector2 getUVOffset() const;
        template <u32 Transform>
        void setUVOffset(const KxVector2& offset);

        // Shows the animation in the addressed materials of the owner's target.
        void play() const;

        uMaterialControl* mpOwner = nullptr;
        s32 mControlID = -1;
        KxString mAnimation;
        f32 mFrame = 0.0f;
        u32 mSlot = 0;

    private:
        // The first addressed material of the owner's target; null when none.
        nDraw::Material* firstAddressed() const;
        // Calls `write` on every addressed material of the target.
        template <class Write>
        void forEachAddressed(const Write& write) const;
    };

    uMaterialControl();
    ~uMaterialControl() override = default;

    void buildPropertyList(KxPropertyList& list) override;
    void move() override;
    void draw(cDraw&) override {}

    // Only a uBaseModel (or derived) is stored; anything else stores null.
    void setTargetObject(KxObject* object);
    uBaseModel* getTarget() const;
    bool getControlAllSlot() const { return mControlAllSlot; }
    // Turning it off gives every target material its default slots back.
    void setControlAllSlot(bool on);
    Controller& getController(u32 index) { return mController[index]; }

private:
    KxObject* getTargetValue() const;
    bool getControlAllSlotValue() const { return mControlAllSlot; }

    cUnitRef mTarget;
    bool mControlAllSlot = true;
    Controller mController[CONTROLLER_NUM];
};
