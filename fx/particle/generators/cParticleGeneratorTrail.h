#pragma once
// cParticleGeneratorTrail: every particle drags a trail, a history of its
// positions sampled every few frames, drawn as one camera-facing ribbon.
// While a particle records, the newest samples may drift sideways; once it
// stops, the samples stay where they were laid while the head still
// follows the particle, and the trail ages, fades and ends the particle.
// The record and the history arithmetic are TrailRecord.h and
// TrailHistory.h.
#include "fx/particle/cParticleGenerator.h"
#include "fx/particle/generators/TrailHistory.h"
#include "fx/particle/generators/TrailRecord.h"
#include "fx/particle/generators/TrailStrip.h"

class cPrim;
struct cBillboardFade;

// The trail fields of the kind block.
enum : u32 {
    TRAIL_KIND_VERTEX_WORD = 12,
    TRAIL_KIND_COLOR_CURVE = 66,
    TRAIL_KIND_ASPECT_WORD = 80,  // bit 12: the aspect bit with a pattern table
    TRAIL_KIND_WORD = 624,        // n, s, a and the trail bits 24-27
    TRAIL_KIND_INTERVAL = 628,
    TRAIL_KIND_SCROLL = 630,
    TRAIL_KIND_DRIFT_SPEED = 644,
    TRAIL_KIND_TEX_SCALE = 648,
    TRAIL_KIND_WIDTH = 656,
    TRAIL_KIND_WIDTH_RATE = 664,
    TRAIL_KIND_GROWTH_START = 672,
    TRAIL_KIND_RECORD_TIME = 676,
    TRAIL_KIND_FULL_TIME = 680,
    TRAIL_KIND_FADE_TIME = 684,
    TRAIL_KIND_END = 688,
};
// Bits of the word at TRAIL_KIND_WORD beyond the three counts.
enum : u32 {
    TRAIL_WORD_TIMING = 1u << 24,
    TRAIL_WORD_WIDTH_FIXED = 1u << 25,
    TRAIL_WORD_WHOLE_FADE = 1u << 26,
};

class cParticleGeneratorTrail : public cParticleGenerator {
    KX_DECLARE_CLASS(cParticleGeneratorTrail)

public:
    static constexpr u8 DRAW_PLAIN = 13;
    static constexpr u8 DRAW_FADED = 37;
    // mFlags3: texture width / height instead of height / width.
    static constexpr u16 FLAGS3_ASPECT = 1u << 15;

    bool bindListEntry(uEffect* owner, u32 index, u16 generatorNo) override;
    void start() override;
    bool setupKindData() override;
    void translate(const KxVector3& v) override;
    void refreshParticles() override;
    void draw(cDraw& draw) override;
    bool initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) override;
    bool updateParticles() override;

    u32 getHistoryLength() const { return mDrawParam.u32At(TRAIL_KIND_WORD) & 0xFFFFu; }
    u32 getSubdivisions() const { return mDrawParam.u32At(TRAIL_KIND_WORD) >> 16 & 0xFu; }
    u32 getSplitPoints() const { return mDrawParam.u32At(TRAIL_KIND_WORD) >> 20 & 0xFu; }
    // An interval of 0 would divide the ages by zero: it samples every frame.
    u32 getInterval() const {
        const u32 i = mDrawParam.u16At(TRAIL_KIND_INTERVAL);
        return i != 0 ? i : 1;
    }
    // The temporary draw memory of one draw: the strip points, and the raw
    // points after them when the trail is smoothed.
    u32 tempAreaBytes() const;

    // Every relative point 0 and every world-space sample the particle's
    // current position.
    void resetHistory(cTrailRecord& p);
    // One update of one particle; false ends it.
    bool updateParticle(cTrailRecord& p);
    bool stepHistory(cTrailRecord& p);
    void pickDrift(cTrailRecord& p, const KxVector3& direction);
    // The head onto the particle, and the relative points of the current
    // position copy (and of the previous one with `bothHalves`).
    void updateRelativeHistory(cTrailRecord& p, bool bothHalves);
    // The v valid points between the previous and current copies by the
    // sub-frame factor: as raw 16-byte points behind the strip points of
    // `area` (interpolateHistory, answering them), or straight into the
    // strip points' positions (gatherPoints, answering v).
    const KxVector3* interpolateHistory(const cTrailRecord& p, u8* area, u32 subdivisions) const;
    u32 gatherPoints(const cTrailRecord& p, u8* area) const;
    u32 validPoints(const cTrailRecord& p) const {
        return trailValidPoints(p.mLastSampleAge, p.mInterval, p.historyLength());
    }

    // The eight draws: plain or faded (type 37), each from the history as
    // it is, smoothed by the spline, trimmed to its moving run, or both.
    enum class Gather : u8 { PLAIN, SMOOTH, TRIMMED, TRIMMED_SMOOTH };
    void drawPlain(cDraw& draw) { drawStrips(draw, false, Gather::PLAIN); }
    void drawSmooth(cDraw& draw) { drawStrips(draw, false, Gather::SMOOTH); }
    void drawTrimmed(cDraw& draw) { drawStrips(draw, false, Gather::TRIMMED); }
    void drawTrimmedSmooth(cDraw& draw) { drawStrips(draw, false, Gather::TRIMMED_SMOOTH); }
    void drawFadePlain(cDraw& draw) { drawStrips(draw, true, Gather::PLAIN); }
    void drawFadeSmooth(cDraw& draw) { drawStrips(draw, true, Gather::SMOOTH); }
    void drawFadeTrimmed(cDraw& draw) { drawStrips(draw, true, Gather::TRIMMED); }
    void drawFadeTrimmedSmooth(cDraw& draw) { drawStrips(draw, true, Gather::TRIMMED_SMOOTH); }
    // The strip points of one particle in `area`; their count m (0: none).
    u32 gatherSmoothPoints(const cTrailRecord& p, u8* area, u32 s) const;
    u32 gatherTrimmedSmoothPoints(const cTrailRecord& p, u8* area, u32 s) const;
    u32 gatherTrimmedPoints(const cTrailRecord& p, u8* area) const;
    void fillStripColors(const cTrailRecord& p, cTrailStripPoint* points, u32 c, cTrailAgeWindow w, u32 m,
                         u32 s) const;
    void fillStripWidths(const cTrailRecord& p, cTrailStripPoint* points, cTrailAgeWindow w, u32 m, u32 s) const;
    // `rect`: left, top, right, bottom.
    void fillStripTexCoords(const cTrailRecord& p, cTrailStripPoint* points, const f32 (&rect)[4], u32 m) const;
    // The texture rectangle of the first visible particle's pattern cell
    // (frame 0 for a frame the pattern lacks, the whole texture for a
    // pattern the set lacks).
    void getPatternCell(const cTrailRecord& p, f32 (&rect)[4]) const;

    static u32 currentOf(const cParticleNodeBase& p) {
        return (p.mFlags & cParticleNodeBase::FLAG_CURRENT_SLOT) != 0 ? 1 : 0;
    }
    static u32 previousOf(const cParticleNodeBase& p) {
        return (p.mFlags & cParticleNodeBase::FLAG_PREVIOUS_SLOT) != 0 ? 1 : 0;
    }

private:
    void drawStrips(cDraw& draw, bool faded, Gather gather);
    u32 gatherFor(Gather gather, const cTrailRecord& p, u8* area, u32 s) const;
    // Writes the particle's m vertex pairs and its primitive entry; false
    // when it was skipped (no vertex memory, behind the view).
    bool addStrip(cPrim& prim, const cTrailRecord& p, const cTrailStripPoint* points, u32 m, s32 depth,
                  f32 top) const;
    void initTiming(cTrailRecord& p);
    void interpolateInto(const cTrailRecord& p, u8* out, u32 stride) const;
    void adjustOwnerColor(cTrailRecord& p);
};
