// Takes fuzzer bytes as an effect-list file and plays its set-up on an
// effect unit: the generator factory, the work block with its joint records
// and particle buffers, the joints' extras, seeds and starts, and a few
// joint steps with the generators' matrices and directions, their kind
// data, a few emission steps with the births by motion kind, the
// per-particle initialisers and update steps, the colour pick and a
// particle path whose word and block come from the type block, a particle
// node's frames and draws into its GPU context (every
// entry places on one fixed emission strip, so the list's pick flags, parts
// and slots meet it); then releases everything. Joint numbers, capacities,
// curve, spin, scroll and emission offsets are outside data.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/resource/sResource.h"
#include "core/io/KxFileSystem.h"
#include "core/io/KxMemoryStream.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/rEffectStrip.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/cEffectJoint.h"
#include "fx/gpuparticle/sGpuParticle.h"
#include "fx/particle/cParticleGenerator.h"
#include "fx/particle/cParticleNode.h"
#include "render/device/cDraw.h"

namespace {

volatile f32 gSetupSink;
sResource* gSetupManager = nullptr;
sEffect* gSetupEffects = nullptr;
sGpuParticle* gSetupGpu = nullptr;
rEffectStrip* gSetupStrip = nullptr;

// A strip of a part with four vertices and two triangles, and an empty part.
rEffectStrip* makeSetupStrip() {
    nEffectFixture::StripPart part;
    part.vertices.resize(4);
    for (u32 i = 0; i < 4; ++i) part.vertices[i].pos[0] = f32(i);
    part.triangles = {{0, 1, 2}, {1, 2, 3}};
    std::vector<uint8_t> bytes = nEffectFixture::writeStrip({part, nEffectFixture::StripPart{}}, 0);
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    rEffectStrip* strip = kxNew<rEffectStrip>();
    if (!strip->load(stream)) abort();
    return strip;
}

void bindSetupStrip(rEffectList& list, cResource* strip) {
    for (u32 i = 0; i < list.getListNum(); ++i) {
        if (const rEffectList::EntryState* state = list.getEntryState(i)) {
            const_cast<rEffectList::EntryState*>(state)->mpResource[rEffectList::SLOT_EMIT_STRIP] = strip;
        }
    }
}

// The initialisers the generator kinds call, on the first live particle,
// with curve and block offsets taken from the entry's type block.
void emitAndInitialise(cParticleGenerator& g) {
    cParticleNodeBase* node = g.getLiveHead();
    if (node == nullptr) return;
    const f32 ranges[6] = {0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f};
    const u32 curve = g.mDrawParam.u16At(56);
    KxVector3 a;
    KxVector3 b;
    g.initRotationPair(node, a, b, ranges, ranges, curve);
    g.initVectorPair(node, a, b, ranges, ranges, curve);
    gSetupSink = g.initParticleGrowth(node, 0.0f) + a.x + b.x;
    g.initParticleUvScroll(node, g.mDrawParam.u16At(60), 128);
    if (g.mNodeBytes >= sizeof(cParticleRotationNode)) {
        g.initParticleRotation(static_cast<cParticleRotationNode*>(node), ranges, ranges, curve);
        g.updateParticleRotation(static_cast<cParticleRotationNode*>(node), curve, 0.5f);
    }
    // The per-update steps and the colour pick over the same outside offsets.
    gSetupSink = g.updateParticleGrowth(node, 0.0f) ? 1.0f : 0.0f;
    g.updateParticleUvScroll(node, g.mDrawParam.u16At(60), 128);
    u32 colour = 0;
    gSetupSink = f32(g.pickColor1(colour) & 0xFFu);
}

// A path node layout, the path word bound from the type block and one
// particle's path born and stepped on it; the buffer is the generator's
// again (none) afterwards.
void exercisePath(cParticleGenerator& g) {
    if (!g.computeBufferLayout(sizeof(cParticlePathNode), 64 * 8 + 144, cParticleGenerator::NODE_FORM_PATH)) return;
    std::vector<KxVector4> buffer(g.mBufferSize / 16 + 1);
    g.setParticleBuffer(buffer.data());
    const u32 word = g.mDrawParam.u32At(16);
    auto* node = static_cast<cParticlePathNode*>(g.takeFreeNode());
    if (node != nullptr && g.bindParticlePath(word & 0xF000FF07u)) {
        node->mFlags |= cParticleNodeBase::FLAG_CURRENT_SLOT | 0x180u;
        node->mPath = g.mPathWord;
        g.initParticlePath(node, g.mDrawParam, nullptr);
        for (int step = 0; step < 3; ++step) {
            node->mFlags ^= cParticleNodeBase::FLAG_CURRENT_SLOT | cParticleNodeBase::FLAG_PREVIOUS_SLOT;
            gSetupSink = f32(g.updateParticlePath(node, g.mDrawParam));
        }
    }
    g.freeAllParticles();
    g.setParticleBuffer(nullptr);
}

// A particle node's start, frames and draws into its GPU context.
void exerciseNode(cParticleNode& node) {
    node.initRandomSeed();
    node.start();
    node.resetRandom();
    if (!node.setupKindData()) return;
    cDraw draw;
    for (int frame = 0; frame < 4; ++frame) {
        node.prepareFrame();
        node.emitStep();
        node.postUpdate();
        gSetupGpu->beginFrame();
        node.draw(draw);
    }
    node.finish(false);
    node.restart();
}

void exerciseGenerators(uEffect& effect) {
    for (cParticleManager* part = effect.getGeneratorList(); part != nullptr; part = part->mpNext) {
        if (part->isKindOf(&cParticleNode::DTI)) exerciseNode(*static_cast<cParticleNode*>(part));
        if (!part->isKindOf(&cParticleGenerator::DTI)) continue;
        auto* g = static_cast<cParticleGenerator*>(part);
        part->initRandomSeed();
        part->start();
        for (int i = 0; i < 3; ++i) {
            if (cParticleNodeBase* node = g->takeFreeNode()) node->mFlags |= 0x180;
        }
        KxMatrix44 m;
        KxVector3 v;
        g->buildParticleMatrix(m, 0x80, {0.1f, 0.2f, 0.3f, 0}, {0, 1, 0, 0}, 1.0f);
        g->calcParticleDirection(v, {0.1f, 0.2f, 0.3f, 0}, {1, 0, 0, 0}, 0x80);
        if (g->getLiveHead() != nullptr) g->calcInitialRotation(v, *g->getLiveHead());
        g->translate({1, 2, 3, 0});
        g->translateParticles({1, 0, 0, 0});
        g->freeAllParticles();
        gSetupSink = m.m[0][0] + v.x;
        g->resetRandom();
        if (!g->setupKindData()) continue;
        for (int frame = 0; frame < 4; ++frame) {
            g->prepareFrame();
            g->emitStep();
        }
        emitAndInitialise(*g);
        g->restart();
        exercisePath(*g);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string scratch = "/tmp/kx-fuzz-efx-XXXXXX";
    if (::mkdtemp(scratch.data()) == nullptr) abort();
    kxSetCurrentDirectory(scratch.c_str());
    gSetupManager = kxNew<sResource>();
    gSetupEffects = kxNew<sEffect>();
    gSetupGpu = kxNew<sGpuParticle>();
    gSetupStrip = makeSetupStrip();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data), u32(size), KxMemoryStream::READABLE);
    rEffectList* list = kxNew<rEffectList>();
    if (list->load(stream)) {
        bindSetupStrip(*list, gSetupStrip);
        uEffect* effect = kxNew<uEffect>();
        effect->setEffectList(list);
        effect->resetTime();
        if (effect->createGenerators() && effect->allocateJoints()) {
            for (u32 i = 0; i < effect->getJointNum(); ++i) {
                cEffectJoint& joint = *effect->getJoint(i);
                if (!joint.allocExtras()) break;
                joint.initSeed();
                joint.start();
                effect->updateJointMatrix(joint);
            }
            effect->updateJointFlags();
            for (int step = 0; step < 3; ++step) {
                effect->beginJointStep();
                effect->endJointStep();
            }
            exerciseGenerators(*effect);
        }
        effect->releaseGenerators();
        effect->setEffectList(nullptr);
        kxDelete(effect);
        bindSetupStrip(*list, nullptr);
    }
    kxDelete(list);
    return 0;
}
