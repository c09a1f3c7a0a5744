#pragma once
// Least form of the effect unit: a placed unit with its effect flag word, its
// offset, its placement matrix and the particle parts (generators and
// nodes) it owns.
#include <vector>

#include "fx/effect/uBaseEffect.h"

class cParticleManager;
class cResource;

class uEffect : public uBaseEffect {
    KX_DECLARE_CLASS(uEffect)

public:
    // Effect flags.
    static constexpr u32 FLAG_FORCE_GENERATORS = 0x40000;
    // Skips drawing and particle wrapping.
    static constexpr u32 FLAG_HIDDEN = 0x80000;

    ~uEffect() override;

    void buildPropertyList(KxPropertyList& list) override;
    void update() override;
    void draw(cDraw& draw) override;
    // The effect's own world matrix once set, else the placed unit's.
    const KxMatrix44* getWorldMatrix(s32 joint) override;

    // Sets or clears flag 0x40000; while set every generator carries its
    // forced flag, otherwise each follows its own setting.
    void setForceGeneratorFlag(bool on);
    // Takes the part over.
    void addGenerator(cParticleManager* generator);
    const std::vector<cParticleManager*>& getGenerators() const { return mGenerators; }

    // Drops the parent unit and the linked unit once they are no longer
    // alive; false when either was dropped.
    bool checkLinks();

    // Binds the effect list (null: none), holding one reference.
    virtual void setEffectList(cResource* list);
    cResource* getEffectList() const { return getResource(); }
    // Plays `list` on its own (the parent link cleared) with the groups of
    // `groupMask` (-1 every group); the mask is kept so that callers can
    // tell which groups already play.
    void startWithList(cResource* list, s32 groupMask, s32 second);
    s32 getStartGroupMask() const { return mStartParams[0]; }
    s32 getStartSecond() const { return mStartParams[1]; }
    // The entry sound of a generator that begins or ends emitting; the
    // effect unit's sound handling fills these in.
    virtual void playGeneratorSound(cParticleManager*) {}
    virtual void stopGeneratorSound(cParticleManager*) {}
    // "mTransparency": the first colour-scale vector's value; a write sets
    // all four components of both vectors.
    f32 getTransparency() const { return mColorScale[0].x; }
    void setTransparency(f32 value);

    u32 mEffectFlags = 0;
    KxVector4 mColorScale[2] = {{1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
    KxMatrix44 mPlacement = KxMatrix44::identity();

protected:
    // For effects that place themselves their own way.
    void setEffectWorldMatrix(const KxMatrix44& world) {
        mEffectWorld = world;
        mHasEffectWorld = true;
    }

private:
    std::vector<cParticleManager*> mGenerators;
    s32 mStartParams[2] = {0, 0};
    KxMatrix44 mEffectWorld = KxMatrix44::identity();
    bool mHasEffectWorld = false;
};
