#pragma once
// uCloudControl: a cloud layer. Once started it spawns a uCloud every mFreq
// seconds (at most one a move), at a random place of a ring (mMode 0) or of
// a rectangle turned about the vertical (any other mode) around mCenter,
// built from one of four candidate resources chosen by weight; "Preset"
// spawns mPresetNum at once. The clouds belong to the unit manager; the
// controller hands them its wind, scale and the sun and ambient light that
// the weather unit sets.
#include "app/unit/cUnit.h"
#include "core/math/KxColor.h"
#include "core/math/KxVector.h"

class rCloud;
class uCloud;

class uCloudControl : public cUnit {
    KX_DECLARE_CLASS(uCloudControl)

public:
    static constexpr u32 RESOURCE_NUM = 4;

    uCloudControl();
    ~uCloudControl() override;
    void buildPropertyList(KxPropertyList& list) override;
    void move() override;
    void addPosition(const KxVector3& offset, const KxVector3& second) override;

    // The events "Start", "Stop" and "Preset".
    void start();
    void stop();
    void preset();
    // Places `cloud`, and gives it a resource and its puffs.
    void placeCloud(uCloud* cloud);

    void setSunDirection(const KxVector3& direction);
    void setSunColor(const KxVector3& color);
    void setAmbientColor(const KxColor& color);
    // Takes a reference on `resource` for candidate `index`.
    void setResource(u32 index, rCloud* resource);
    bool isRunning() const { return mRunning; }
    f32 getSpawnTimer() const { return mSpawnTimer; }

    u32 mMode = 0;
    KxVector3 mCenter{0.0f, 200000.0f, 0.0f, 0.0f};
    f32 mInnerRadius = 0.0f;
    f32 mOuterRadius = 2000000.0f;
    f32 mAxis0 = 2000000.0f;
    f32 mAxis1 = 2000000.0f;
    f32 mAxisAngle = 0.0f;
    f32 mThickness = 50000.0f;
    f32 mScale = 1.0f;
    f32 mFreq = 10.0f;
    KxVector3 mWind{};
    KxVector3 mSunDirection{0.0f, 1.0f, 0.0f, 0.0f};
    // A stand-alone layer is lit white until someone sets the sun.
    KxVector3 mSunColor{1.0f, 1.0f, 1.0f, 0.0f};
    KxColor mAmbientColor{0, 0, 0, 255};
    rCloud* mpResourceArray[RESOURCE_NUM] = {};
    f32 mAppearanceRatio[RESOURCE_NUM] = {1.0f, 1.0f, 1.0f, 1.0f};
    u32 mCloudLine = 10;

private:
    // A new cloud placed and handed to the unit manager; false when none could be had.
    bool spawnCloud(bool discardOne);
    void placeOnLayer(uCloud* cloud);
    // The candidate chosen by weight, or null.
    rCloud* chooseResource();

    bool mRunning = false;
    f32 mSpawnTimer = 0.0f;

public:
    f32 mPlaybackSpeed = 1.0f;
    f32 mFar = 1000000.0f;
    u32 mPresetNum = 100;
    u32 mPresetSkip = 1000;
};
