#pragma once
// nQK::uShadowCharacter: the silhouette double of a character. Least form:
// it binds to a character (taking its model, motion list and rotation
// constraints) and keeps the mode, offset, scale and transparency that the
// character and the commands give it; its drawing comes with the stage.
#include "app/unit/cUnitRef.h"
#include "game/setqk/model/uAppModel.h"

namespace nQK {

class uCharacter;

class uShadowCharacter : public uAppModel {
    KX_DECLARE_CLASS(uShadowCharacter)

public:
    void buildPropertyList(KxPropertyList& list) override;
    void bind(uCharacter* character);
    uCharacter* getCharacter() const;

    s32 getMode() const { return mMode; }
    void setMode(s32 mode) { mMode = mode; }
    KxVector4 getOffset() const { return mOffset; }
    void setOffset(const KxVector4& offset) { mOffset = offset; }

    cUnitRef mCharacter;
    // Negative disables the double.
    s32 mMode = -1;
    KxVector4 mOffset{};
    f32 mScale = 1.0f;
};

}  // namespace nQK
