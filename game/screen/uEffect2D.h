#pragma once
// uEffect2D: a full-screen 2D effect played once at a screen position (its
// coordinate's position). It keeps the effect's path and screen size and
// deletes itself when its length of frames has run; drawing the effect's
// layers comes with the effect system's 2D effects.
#include "app/unit/uCoord.h"
#include "core/math/KxVector.h"

class cResource;

class uEffect2D : public uCoord {
    KX_DECLARE_CLASS(uEffect2D)

public:
    static constexpr u32 PATH_SIZE = 128;

    uEffect2D();
    ~uEffect2D() override;
    // A new effect of `path` (cut to PATH_SIZE - 1 characters); null
    // without memory.
    static uEffect2D* create(const char* path);
    void buildPropertyList(KxPropertyList& list) override;
    void move() override;

    const char* getPath() const { return mPath; }
    void setPosition(f32 x, f32 y) { mPos = KxVector3{x, y, 0.0f, 0.0f}; }
    const KxVector3& getPosition() const { return mPos; }
    bool isFinished() const { return mFrame >= mLength; }
    // The effect's resource, held with a reference of its own (null: none).
    void setEffect(cResource* effect);
    cResource* getEffect() const { return mpEffect; }

    // Frames the effect plays; one unless its data says otherwise.
    f32 mLength = 1.0f;
    f32 mFrame = 0.0f;
    // The effect's screen size in pixels.
    f32 mScreenWidth = 0.0f;
    f32 mScreenHeight = 0.0f;

private:
    char mPath[PATH_SIZE] = {};
    cResource* mpEffect = nullptr;
};
