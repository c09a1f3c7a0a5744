// Takes fuzzer bytes as an effect-list file, loaded over a resource manager
// whose data folder is empty, so every named resource is missing. Then every
// entry's blocks are read through their views, every curve offset of each
// block is evaluated in every curve form, and the list is saved and loaded
// again. Counts, offsets and key counts are all outside data.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/resource/sResource.h"
#include "core/io/KxFileSystem.h"
#include "core/io/KxMemoryStream.h"
#include "fx/effect/EffectListBlocks.h"
#include "fx/effect/rEffectList.h"
#include "fx/particle/EffectCurveEval.h"

namespace {

volatile f32 gSink;

void evaluateEveryForm(const cEffectBlock& block, u32 at) {
    static constexpr u32 kTimes[] = {0, 1, 7, 90, 0x7FFFFFFF, 0xFFFFFFFF};
    const f32 weights[3] = {0.5f, 0.25f, 1.0f};
    const u32 randoms[3] = {0xFFFFFFFF, 3, 4096};
    for (u32 time : kTimes) {
        if (const cEffectCurve* curve = block.curve(at, cEffectCurve::FLOAT_KEY)) gSink = particleEvalCurve(curve, time, 0.5f);
        if (const cEffectCurve* curve = block.curve(at, cEffectCurve::COLOR_KEY)) {
            u8 color[4];
            particleEvalColorCurve(color, curve, time, 256);
            gSink = color[0];
        }
        KxVector4 vector;
        if (const cEffectCurve* curve = block.curve(at, cEffectCurve::VECTOR_KEY)) {
            particleEvalVectorCurve(&vector, curve, time, weights);
            gSink = vector.x;
        }
        if (const cEffectCurve* curve = block.curve(at, cEffectCurve::ANGLE_KEY)) {
            particleEvalAngleCurve(&vector, curve, time, randoms);
            gSink = vector.y;
        }
        if (const cEffectCurve* curve = block.curve(at, cEffectCurve::VECTOR2_KEY)) {
            f32 pair[2];
            particleEvalVector2Curve(pair, curve, time, weights);
            gSink = pair[1];
        }
        if (const cEffectCurve* curve = block.curve(at, cEffectCurve::INT_KEY))
            gSink = f32(particleEvalIntCurve(curve, time, 12345));
    }
}

// Every 16-bit field of the first `extent` bytes taken as a curve offset,
// and every field as a sub-block and a path.
void walkBlock(const cEffectBlock& block, u32 extent) {
    if (!block) return;
    for (u32 at = 0; at + 2 <= extent; at += 2) {
        evaluateEveryForm(block, at);
        const cEffectBlock sub = block.sub(at);
        gSink = sub.f32At(0) + f32(block.pathAt(at)[0]);
    }
    if (block.holds(0, nEffectAux::ENVELOPE_EXTENT))
        gSink = effectEnvelopeValue(effectEnvelopeAt(block.data()), 0.3f);
}

void walk(const rEffectList& list) {
    for (u32 n = 0; n < list.getEntryStateNum(); ++n) {
        const rEffectList::EntryState* state = list.getEntryState(n);
        gSink = rEffectList::getTextureInvWidth(*state) + f32(list.isEntryBound(n));
        walkBlock(list.getCommonBlock(n), nEffectCommon::EXTENT);
        walkBlock(list.getTypeBlock(n), 128);
        walkBlock(list.getAuxBlock(n), 40);
        walkBlock(list.getMotionBlock(n), 128);
        gSink = list.getTypeBlock(n).pathField(nEffectType::ANIMATION_PATH)[0];
        gSink = list.getJointBlock(list.getJointIndex(n)).f32At(nEffectJoint::OFFSET);
    }
    walkBlock(list.getListExtraBlock(), nEffectListExtra::EXTENT);
    walkBlock(list.getUnitJointBlock(), 16);
    for (u32 j = 0; j <= list.getJointNum(); ++j) gSink = list.getJointBlock(j).f32At(0);
}

sResource* gManager = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string scratch = "/tmp/kx-fuzz-efl-XXXXXX";
    if (::mkdtemp(scratch.data()) == nullptr) abort();
    kxSetCurrentDirectory(scratch.c_str());
    gManager = kxNew<sResource>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (4u << 20)) return 0;
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data), u32(size), KxMemoryStream::READABLE);
    rEffectList* list = kxNew<rEffectList>();
    if (list->load(stream)) {
        walk(*list);
        std::vector<uint8_t> out(size + 64);
        KxMemoryStream written;
        written.attach(out.data(), u32(out.size()), KxMemoryStream::WRITABLE);
        if (!list->save(written)) abort();
        out.resize(written.tell());
        KxMemoryStream again;
        again.attach(out.data(), u32(out.size()), KxMemoryStream::READABLE);
        rEffectList* reloaded = kxNew<rEffectList>();
        if (!reloaded->load(again) || reloaded->getListNum() != list->getListNum()) abort();
        kxDelete(reloaded);
    }
    kxDelete(list);
    return 0;
}
