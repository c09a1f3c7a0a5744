// Takes fuzzer bytes as a 2D effect ("e2d") without a resource manager, so
// every path fails to resolve: a load that succeeds has checked each record,
// curve and block the entries reach, which are then read back through the
// resource's views; the file is saved, must give its bytes back (the
// reserved header bytes as zero), and loads again. Then every entry is given
// a fixed pattern table as if its paths had loaded, a unit is set up over
// the effect, each emitter spawns up to ten particles, draws them in each of
// the three passes into a recording draw context (a texture object without
// pixels standing for every pass texture), and the unit restarts; then it
// runs sixty updates and draws what they left once more.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/effect/sEffect.h"
#include "fx/effect2d/cEffect2DEmitter.h"
#include "fx/effect2d/rEffect2D.h"
#include "fx/effect2d/uEffect2D.h"
#include "render/device/cDraw.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/sPrimitive.h"
#include "render/texture/rTexture.h"

namespace {

volatile u32 gSink;

rEffectAnim* patternTable() {
    static rEffectAnim* anim = [] {
        std::vector<uint8_t> bytes = nEffectFixture::gridAnim2x2();
        KxMemoryStream stream;
        stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
        rEffectAnim* loaded = kxNew<rEffectAnim>();
        if (!loaded->load(stream)) abort();
        return loaded;
    }();
    return anim;
}

// A draw context recording into a small primitive system, begun afresh
// for every input so that no input sees the tags of another.
struct cRecording {
    sPrimitive mPrimitives{1u << 20, 1u << 18};
    cDraw mDraw;
    std::vector<cDraw::SortItem> mItems = std::vector<cDraw::SortItem>(256);

    cPrim* begin() {
        mDraw.beginFrame(mItems.data(), u32(mItems.size()));
        const f32 identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        mDraw.setCamera(identity, identity, cDraw::Rect{0, 0, 640, 360}, 1.0f);
        mPrimitives.beginFrame();
        if (mPrimitives.beginContexts(mDraw, nullptr, 0, 1) != 0) return nullptr;
        return mPrimitives.beginPrimitive(mDraw, 17, this);
    }
    void end() { mPrimitives.endContexts(mDraw, nullptr, 0); }
};

void drawOnce(uEffect2D& unit) {
    static cRecording* recording = new cRecording;
    cPrim* prim = recording->begin();
    if (prim == nullptr) return;
    std::vector<u8> scratch(unit.mTempBuffSize + 16);
    for (u32 pass = 0; pass < 3; ++pass) {
        for (u32 i = 0; i < unit.mGeneratorNum; ++i)
            unit.getEmitter(i)->draw(recording->mDraw, *prim, 256, pass, cEffect2DScratch{scratch.data(), unit.mTempBuffSize});
    }
    gSink = gSink + prim->currentCount();
    recording->end();
}

void playEffect(rEffect2D& effect) {
    static sEffect* effects = kxNew<sEffect>();
    (void)effects;
    for (u32 n = 0; n < effect.getListNum(); ++n) {
        auto* state = const_cast<E2DEntryState*>(effect.getEntryState(n));
        state->mFlags = 0;
        state->mpResource = effect.getRecordType(n, 1) <= 2 ? patternTable() : nullptr;
        static rTexture* texture = kxNew<rTexture>();
        for (rTexture*& t : state->mpTexture) t = texture;
    }
    uEffect2D* unit = kxNew<uEffect2D>();
    unit->setEffect2D(&effect);
    for (int round = 0; round < 2 && unit->isPlaying(); ++round) {
        for (u32 i = 0; i < unit->mGeneratorNum; ++i) {
            cEffect2DEmitter& emitter = *unit->getEmitter(i);
            for (u32 k = 0; k < 10; ++k) {
                cEffect2DParticle* p = emitter.takeParticle();
                if (p == nullptr) break;
                p->mSpawnNo = u16(k), p->mSpawnWord = 0, p->mAge = 0, p->mLifeFactor = 1.0f;
                if (!emitter.spawn(*p)) emitter.freeParticle(p);
                u32 bits;
                std::memcpy(&bits, &p->mPos[0][0], 4);
                gSink = gSink + bits + p->mSpawnWord;
            }
        }
        drawOnce(*unit);
        unit->restart();
    }
    // Sixty updates on the effect's own time line: lifetimes, spawns, every
    // kind's step, the fades and motions, the pass blocks' ranges.
    for (u32 s = 0; s < 60 && unit->isPlaying(); ++s) {
        unit->update();
        for (u32 i = 0; i < unit->mGeneratorNum; ++i) gSink = gSink + unit->getEmitter(i)->mLiveNum;
    }
    if (unit->isPlaying()) drawOnce(*unit);
    kxDelete(unit);
    // The states are the resource's again: nothing of them is released.
    for (u32 n = 0; n < effect.getListNum(); ++n) {
        auto* state = const_cast<E2DEntryState*>(effect.getEntryState(n));
        state->mpResource = nullptr;
        for (rTexture*& t : state->mpTexture) t = nullptr;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data), u32(size), KxMemoryStream::READABLE);
    rEffect2D* effect = kxNew<rEffect2D>();
    if (effect->load(stream)) {
        for (u32 n = 0; n < effect->getListNum(); ++n) {
            for (u32 w = 0; w < 4; ++w) {
                const cEffectBlock record = effect->getRecord(n, w);
                if (record) gSink = gSink + record.u32At(0) + effect->getRecordType(n, w);
            }
            gSink = gSink + effect->getEntryState(n)->mFlags;
        }
        for (u32 i = 0; i < 3; ++i) gSink = gSink + u32(std::strlen(effect->getTargetPath(i)));
        std::vector<uint8_t> out(size + 16);
        KxMemoryStream written;
        written.attach(out.data(), u32(out.size()), KxMemoryStream::WRITABLE);
        // The reserved header bytes are written as zero; the rest comes back.
        if (!effect->save(written) || written.tell() != size || std::memcmp(out.data(), data, 20) != 0 ||
            std::memcmp(out.data() + 32, data + 32, size - 32) != 0) {
            abort();
        }
        KxMemoryStream again;
        again.attach(out.data(), u32(size), KxMemoryStream::READABLE);
        rEffect2D* reloaded = kxNew<rEffect2D>();
        if (!reloaded->load(again) || reloaded->getDataSize() != effect->getDataSize()) abort();
        kxDelete(reloaded);
        playEffect(*effect);
    }
    kxDelete(effect);
    return 0;
}
