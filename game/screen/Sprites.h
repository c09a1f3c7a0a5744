#pragma once
// Sprites made by data that names their class and set through properties:
//   uIdSprite: one textured rectangle, on the screen or placed in the scene.
//   uAppSprite: a sprite whose scene position follows a character of the
//     current episode set.
#include "app/unit/cUnitRef.h"
#include "core/math/KxColor.h"
#include "core/math/KxVector.h"
#include "app/unit/cUnit.h"

class cPrim;
class cResource;

class uIdSprite : public cUnit {
    KX_DECLARE_CLASS(uIdSprite)

public:
    uIdSprite();
    // Releases the texture it holds.
    ~uIdSprite() override;
    void buildPropertyList(KxPropertyList& list) override;
    void draw(cDraw& draw) override;

    cResource* getTexture() const { return mpTexture; }
    // Holds a reference of its own (null: none) and releases the old one.
    void setTexture(cResource* texture);

    f32 mDestX = 0.0f;
    f32 mDestY = 0.0f;
    f32 mDestW = 64.0f;
    f32 mDestH = 64.0f;
    s32 mSrcX = 0;
    s32 mSrcY = 0;
    s32 mSrcW = 64;
    s32 mSrcH = 64;
    KxColor mColor = KxColor::WHITE;
    bool mSprite3D = false;
    KxVector3 mWorldPos{};

private:
    void drawScreen(cDraw& draw);
    // The texel columns (left, right) and rows (top, bottom) of the source
    // rectangle under the context's horizontal and vertical flip bits.
    void screenTexels(u32 flipBits, u16 (&u)[2], u16 (&v)[2]) const;
    void drawScene(cDraw& draw);
    // Binds the texture, if any, as the context's current record.
    void bindTexture(cPrim& prim) const;
    cResource* mpTexture = nullptr;
};

class uAppSprite : public uIdSprite {
    KX_DECLARE_CLASS(uAppSprite)

public:
    void buildPropertyList(KxPropertyList& list) override;
    // A scene sprite at its parent's position, the parent character's model
    // offset and mOffset; nothing without a parent of the current set.
    void move() override;

    cUnitRef mpParentVX;
    cUnitRef mpParentQK;
    KxVector3 mOffset{};
};
