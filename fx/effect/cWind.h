#pragma once
// cWind: the wind the effect system hands to particles. A direction swings
// around mBaseDir by a pitch and a yaw, and a speed swings around its mean;
// each of the three is a logistic oscillator, whose amplitude changes
// chaotically from cycle to cycle so that gusts never repeat.
#include "core/math/KxLogisticWave.h"
#include "core/math/KxVector.h"
#include "core/object/KxObject.h"

class cWind : public KxObject {
    KX_DECLARE_CLASS(cWind)

public:
    // A "rangef" value: a minimum and a length.
    struct Range {
        f32 mMin = 0.0f;
        f32 mLength = 0.0f;
    };
    // Stored as a centre and a half width.
    struct Swing {
        f32 mCentre = 0.0f;
        f32 mHalfWidth = 0.0f;

        Range toRange() const;
        static Swing fromRange(Range range);
        f32 at(f32 value) const { return value * mHalfWidth + mCentre; }
    };

    cWind() = default;
    void buildPropertyList(KxPropertyList& list) override;

    // Steps pitch, yaw and speed by dt (in that order); stores and returns
    // the new wind vector.
    KxVector3 evaluate(f32 dt);
    // The wind vector made unit length (unchanged when too short).
    KxVector3 getWindDir() const { return mWindVec.normalized(); }
    const KxVector3& getWindVec() const { return mWindVec; }

    // The vector of the angles (degrees) and speed in the frame of mBaseDir.
    KxVector3 windFor(f32 pitchDegrees, f32 yawDegrees, f32 speed) const;

    // The clamps of the amplitude value and rate setters.
    static f32 clampAmpValue(f32 value) { return value < 0.01f ? 0.01f : (value < 0.99f ? value : 0.99f); }
    static f32 clampAmpRate(f32 value) { return value < 3.57f ? 3.57f : (value > 4.0f ? 4.0f : value); }

    KxVector3 mBaseDir{0.0f, 0.0f, 1.0f, 0.0f};
    KxLogisticWave mPitch{0.5f, 3.96f, 0.0f, 0.01f};
    KxLogisticWave mYaw{0.1f, 3.96f, 0.25f, -0.01f};
    KxLogisticWave mSpeed{0.9f, 3.96f, 0.5f, 0.02f};
    Swing mPitchRange{0.0f, 45.0f};
    Swing mYawRange{0.0f, 45.0f};
    Swing mSpeedRange{35.0f, 5.0f};

private:
    // The accessor family of one oscillator and its range.
    template <KxLogisticWave cWind::*Wave>
    f32 getCycle() { return (this->*Wave).mPhase; }
    template <KxLogisticWave cWind::*Wave>
    void setCycle(f32 value) { (this->*Wave).mPhase = value; }
    template <KxLogisticWave cWind::*Wave>
    f32 getCycleAdd() { return (this->*Wave).mRate; }
    template <KxLogisticWave cWind::*Wave>
    void setCycleAdd(f32 value) { (this->*Wave).mRate = value; }
    template <KxLogisticWave cWind::*Wave>
    f32 getAmpValue() { return (this->*Wave).mAmplitude; }
    template <KxLogisticWave cWind::*Wave>
    void setAmpValue(f32 value) { (this->*Wave).mAmplitude = clampAmpValue(value); }
    template <KxLogisticWave cWind::*Wave>
    f32 getAmpRate() { return (this->*Wave).mFactor; }
    template <KxLogisticWave cWind::*Wave>
    void setAmpRate(f32 value) { (this->*Wave).mFactor = clampAmpRate(value); }
    template <Swing cWind::*Field>
    Range getRange() { return (this->*Field).toRange(); }
    template <Swing cWind::*Field>
    void setRange(Range range) { this->*Field = Swing::fromRange(range); }
    KxVector3 getWindDirValue() { return getWindDir(); }

    template <KxLogisticWave cWind::*Wave, Swing cWind::*Field>
    void addOscillator(KxPropertyList& list, const char* const (&names)[5]);

    KxVector3 mWindVec{};
};
