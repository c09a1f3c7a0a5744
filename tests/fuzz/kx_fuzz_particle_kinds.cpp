// Takes fuzzer bytes as a particle's pattern set-up, a generator kind's
// type code and kind block, and an effect animation image read in place:
// every pattern the image could hold (and one past it) stored into a
// particle record, its frame to draw chosen between two updates, and that
// frame's rectangle turned into a billboard's corner texels and offsets, as
// the billboard builders do per particle; then the kind block bound in a
// valid list with the image as its pattern resource, set up, eight emit
// steps, and one draw of every live particle's quad and of the GPU list
// (polygons: each particle's quad in its own matrix, and the draw;
// polylines: the chain step runs with the updates, then every draw type's
// routine on the live ribbons; primitive models: both builders of the kind
// into a primitive context of their own, whatever the kind block's counts;
// cloths: every live cloth's points and normals at the draw blend, a
// translate, and the draw; texture lines and lines: every strip builder
// and the GPU segments into a primitive context of their own, a translate;
// models: both draw types of every live particle's part, layers and range;
// polygon strips: a translate and both draw types through the owner's draw
// with a slice of the strip area; filters: the requests of the updates
// queued to the filter units of a drawn move line; lens flares: a
// translate and the draw of every element, once with the light moved
// outside the viewport; light shafts: a translate, a refresh and both draw
// types; lights, light shafts in unit mode and forces: their units made and
// written with the updates, and all deleted after the run).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/gpuparticle/sGpuParticle.h"
#include "render/device/cDraw.h"
#include "fx/particle/ParticleKindRoutines.h"
#include "fx/particle/cParticleGenerator.h"
#include "fx/particle/generators/BillboardVertices.h"
#include "fx/particle/generators/cParticleGeneratorBillboard.h"
#include "fx/particle/generators/cParticleGeneratorClothPolygon.h"
#include "fx/particle/generators/cParticleGeneratorPolygon.h"
#include "fx/particle/generators/PolylineRibbons.h"
#include "fx/particle/generators/cParticleGeneratorPolyline.h"
#include "fx/particle/generators/cParticleGeneratorLine.h"
#include "fx/particle/generators/cParticleGeneratorModel.h"
#include "fx/particle/ParticleKindMath.h"
#include "fx/particle/cParticleGeneratorPolygonStrip.h"
#include "fx/particle/generators/cParticleGeneratorTrail.h"
#include "fx/particle/cParticleGeneratorLensFlare.h"
#include "fx/particle/cParticleGeneratorLightShaft.h"
#include "app/unit/sUnit.h"
#include "fx/effect/EffectModelServices.h"
#include "fx/particle/generators/cParticleGeneratorPrimModel.h"
#include "fx/particle/generators/cParticleGeneratorTexline.h"
#include "render/primitive/sPrimitive.h"

namespace {

volatile u32 gParticleKindsSink;

// The head of the input: the set-up and the draw's blend.
struct ParticleKindsFuzzHead {
    u16 mFlags;
    u16 mDrawFlags;
    u32 mDrawFlagsHigh;
    f32 mStart;
    f32 mStep;
    f32 mEnd;
    f32 mBlend;
    s32 mPivot[2];
    u8 mType;       // the kind: billboard, strip, size billboard, polygon, axis polygon, polyline (1, 12), primitive model, cloth, adhesion
    u8 mVariant;    // the class variant byte (16 and up: the light-weight billboard or polygon)
    u16 mKindBytes; // the kind block's length, taken after the head
};

// The type codes of the kinds built so far.
constexpr u8 kParticleKindsFuzzTypes[] = {0, 19, 20, 2, 23, 1, 12, 6, 17, 18, 3, 13, 4, 14, 5, 9, 15, 26, 7,
                                          10, 21, 24};
constexpr u32 kParticleKindsFuzzSteps = 8;

struct alignas(16) ParticleKindsFuzzNode : cParticleNodeBase {
    u8 mKindBytes[64];
};

// The kind block bound in a list of one entry with `anim` as its pattern
// image, set up and stepped, then its particles drawn.
void fuzzParticleKind(const ParticleKindsFuzzHead& head, const u8* kind, u32 kindBytes, rEffectAnim* anim) {
    static sEffect* effects = kxNew<sEffect>();
    static sGpuParticle* gpu = kxNew<sGpuParticle>();
    // The filter kind queues only for an owner on a drawn move line.
    static sUnit* units = kxNew<sUnit>();
    static std::optional<sPrimitive> primitiveStore;
    if (!primitiveStore) primitiveStore.emplace(1u << 20, 1u << 18);
    sPrimitive* primitives = &*primitiveStore;
    nEffectFixture::List fixture;
    fixture.baseFps = 60.0f;
    nEffectFixture::Entry entry;
    entry.type = kParticleKindsFuzzTypes[head.mType % sizeof(kParticleKindsFuzzTypes)];
    entry.aux = 0x10;
    entry.motion = u8(1 | (head.mVariant & 0xF0u));
    nEffectFixture::Block common = nEffectFixture::commonBlock(8, 2);
    entry.common = common.u32(0, 1).u32(4, 1).u32(8, 1u << 2).u16(80, 600).f32(136, 1.0f).f32(144, 1.0f);
    nEffectFixture::Block block(kindBytes);
    for (u32 i = 0; i < kindBytes; ++i) block.u8(i, kind[i]);
    entry.typeBlock = block;
    entry.auxBlock = nEffectFixture::Block(48).u16(8, 20);
    entry.motionBlock = nEffectFixture::motionBlock();
    fixture.entries.push_back(entry);
    fixture.joints.push_back(nEffectFixture::jointBlock());
    std::vector<uint8_t> bytes = nEffectFixture::writeList(fixture);
    rEffectList* list = kxNew<rEffectList>();
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    if (list->load(stream)) {
        auto* state = const_cast<rEffectList::EntryState*>(list->getEntryState(0));
        state->mBindFlags &= ~(rEffectList::MISSING_ANIMATION | rEffectList::MISSING_TEXTURE0);
        state->mpResource[rEffectList::SLOT_ANIMATION] = anim;
        // The model kind binds the pattern image as a stand-in model of four parts.
        state->mBindFlags &= ~(rEffectList::MISSING_MODEL | 1u << rEffectList::SLOT_MODEL);
        state->mpResource[rEffectList::SLOT_MODEL] = anim;
        uEffect::sModelServices.primitiveCount = [](const cResource*) { return 4u; };
        uEffect::sModelServices.findPrimitiveByParts = [](const cResource*, u32 partsNo) { return partsNo & 7u; };
        uEffect::sModelServices.drawModelPart = [](cPrim&, cDraw&, const cModelPartDraw& part) {
            u32 bits;
            std::memcpy(&bits, &part.mpWorld[12], sizeof(bits));
            gParticleKindsSink = bits ^ part.mColor ^ (part.mpUvs->mCount != 0 ? 1u : 0u);
        };
        uEffect* effect = kxNew<uEffect>();
        effect->setBeFlag(cUnit::BE_ALIVE);
        effect->setMoveLine(1);
        effect->setDrawView(1);
        effect->startWithList(list, -1, -1);
        for (u32 step = 0; step < kParticleKindsFuzzSteps; ++step) effect->update();
        cDraw draw;
        gpu->beginFrame();
        for (cParticleManager* m = effect->getGeneratorList(); m != nullptr; m = m->mpNext) {
            if (m->isKindOf(&cParticleGeneratorClothPolygon::DTI)) {
                auto* g = static_cast<cParticleGeneratorClothPolygon*>(m);
                const u32 strands = g->mDrawParam.u8At(CLOTH_KIND_STRANDS), points = g->mDrawParam.u8At(CLOTH_KIND_POINTS);
                std::vector<KxVector3> scratch(cParticleGeneratorClothPolygon::scratchBytes(strands, points) / 16);
                const KxMatrix44 identity = KxMatrix44::identity();
                for (const cParticleNodeBase* n = g->getLiveHead(); n != nullptr; n = n->mpNext) {
                    g->buildClothPoints(*static_cast<const cClothRecord*>(n), reinterpret_cast<u8*>(scratch.data()),
                                        identity);
                    KxVector3* normals = scratch.data() + strands * points;
                    particleClothNormals(scratch.data(), normals, normals + strands * points, strands, points);
                    u32 bits;
                    std::memcpy(&bits, &normals[0].x, sizeof(bits));
                    gParticleKindsSink = bits;
                }
                g->translate({0.5f, 0.0f, 0.0f, 0.0f});
                effect->update();
                g->draw(draw);
                continue;
            }
            if (m->isKindOf(&cParticleGeneratorPolygon::DTI)) {
                auto* g = static_cast<cParticleGeneratorPolygon*>(m);
                u8 quad[128];
                for (const cParticleNodeBase* n = g->getLiveHead(); n != nullptr; n = n->mpNext) {
                    if (g->writeParticleQuad(quad, *n, 256)) gParticleKindsSink = quad[31];
                }
                g->draw(draw);
                continue;
            }
            if (m->isKindOf(&cParticleGeneratorTexline::DTI) || m->isKindOf(&cParticleGeneratorLine::DTI)) {
                auto* g = static_cast<cParticleGeneratorLineBase*>(m);
                std::vector<u8> scratch(g->scratchBytes() + 16);
                primitives->beginFrame();
                static cDraw::ViewConstants lineView{};
                for (u32 i = 0; i < 4; ++i) lineView.mView[i * 5] = 1.0f;
                lineView.mView[14] = 5.0f;
                draw.setSlot(cDraw::SLOT_VIEW, &lineView, 0);
                if (primitives->beginContexts(draw, nullptr, 0, 1) == 0) {
                    g->draw(draw);
                    g->drawPathStrips(draw, 256, scratch.data(), g->scratchBytes());
                    g->drawPathStripsFaded(draw, 200, scratch.data(), g->scratchBytes());
                    g->drawAttachedStrips(draw, 256, scratch.data(), g->scratchBytes());
                    g->drawAttachedStripsFaded(draw, 256, scratch.data(), g->scratchBytes());
                    if (m->isKindOf(&cParticleGeneratorLine::DTI)) {
                        auto* line = static_cast<cParticleGeneratorLine*>(m);
                        line->drawGpuSegments(draw, 256, scratch.data(), g->scratchBytes());
                        line->drawGpuSegmentsFaded(draw, 128, scratch.data(), g->scratchBytes());
                    }
                    primitives->endContexts(draw, nullptr, 0);
                }
                g->translate({0.5f, 0.0f, 0.0f, 0.0f});
                continue;
            }
            if (m->isKindOf(&cParticleGeneratorPolygonStrip::DTI)) {
                auto* g = static_cast<cParticleGeneratorPolygonStrip*>(m);
                g->translate({0.5f, 0.0f, 0.0f, 0.0f});
                // The slice as large as the set-up required, 16-byte aligned.
                std::vector<KxVector4> slice(effect->getRequiredTempBuffer() / 16 + 1);
                primitives->beginFrame();
                static cDraw::ViewConstants stripView{};
                for (u32 i = 0; i < 4; ++i) stripView.mView[i * 5] = 1.0f;
                stripView.mView[14] = 5.0f;
                draw.setSlot(cDraw::SLOT_VIEW, &stripView, 0);
                if (primitives->beginContexts(draw, nullptr, 0, 1) == 0) {
                    for (const u8 type : {cParticleGeneratorPolygonStrip::DRAW_PLAIN, cParticleGeneratorPolygonStrip::DRAW_FADED}) {
                        g->mDrawType = type;
                        effect->drawGenerators(draw, 200, reinterpret_cast<u8*>(slice.data()), false);
                    }
                    primitives->endContexts(draw, nullptr, 0);
                }
                continue;
            }
            if (m->isKindOf(&cParticleGeneratorTrail::DTI)) {
                auto* g = static_cast<cParticleGeneratorTrail*>(m);
                g->translate({0.5f, 0.0f, 0.0f, 0.0f});
                g->refreshParticles();
                std::vector<KxVector4> slice(effect->getRequiredTempBuffer() / 16 + 1);
                primitives->beginFrame();
                static cDraw::ViewConstants trailView{};
                for (u32 i = 0; i < 4; ++i) trailView.mView[i * 5] = 1.0f;
                trailView.mView[14] = 5.0f;
                draw.setSlot(cDraw::SLOT_VIEW, &trailView, 0);
                if (primitives->beginContexts(draw, nullptr, 0, 1) == 0) {
                    // Every instance: plain and faded, as laid, smoothed and trimmed.
                    for (const u8 type : {cParticleGeneratorTrail::DRAW_PLAIN, cParticleGeneratorTrail::DRAW_FADED}) {
                        g->mDrawType = type;
                        for (const u32 trim : {0u, 1u << 17}) {
                            g->mDrawFlags = (g->mDrawFlags & ~(1u << 17)) | trim;
                            effect->drawGenerators(draw, 200, reinterpret_cast<u8*>(slice.data()), false);
                        }
                    }
                    primitives->endContexts(draw, nullptr, 0);
                }
                continue;
            }
            if (m->isKindOf(&cParticleGeneratorLensFlare::DTI)) {
                auto* g = static_cast<cParticleGeneratorLensFlare*>(m);
                g->translate({0.5f, 0.0f, 0.0f, 0.0f});
                primitives->beginFrame();
                static cDraw::ViewConstants flareView{};
                for (u32 i = 0; i < 4; ++i) flareView.mView[i * 5] = 1.0f;
                flareView.mView[14] = 5.0f;
                draw.setSlot(cDraw::SLOT_VIEW, &flareView, 0);
                if (primitives->beginContexts(draw, nullptr, 0, 1) == 0) {
                    g->draw(draw);
                    for (cParticleNodeBase* n = const_cast<cParticleNodeBase*>(g->getLiveHead()); n != nullptr;
                         n = n->mpNext) {
                        n->mPos[0] = n->mPos[1] = {1e6f, -1e6f, 0.0f, 0.0f};
                    }
                    g->draw(draw);
                    primitives->endContexts(draw, nullptr, 0);
                }
                continue;
            }
            if (m->isKindOf(&cParticleGeneratorLightShaft::DTI)) {
                auto* g = static_cast<cParticleGeneratorLightShaft*>(m);
                g->translate({0.5f, 0.0f, 0.0f, 0.0f});
                g->refreshParticles();
                primitives->beginFrame();
                static cDraw::ViewConstants shaftView{};
                for (u32 i = 0; i < 4; ++i) shaftView.mView[i * 5] = 1.0f;
                shaftView.mView[14] = 5.0f;
                draw.setSlot(cDraw::SLOT_VIEW, &shaftView, 0);
                if (primitives->beginContexts(draw, nullptr, 0, 1) == 0) {
                    for (const u8 type :
                         {cParticleGeneratorLightShaft::DRAW_PLAIN, cParticleGeneratorLightShaft::DRAW_FADED}) {
                        g->mDrawType = type;
                        g->draw(draw);
                    }
                    primitives->endContexts(draw, nullptr, 0);
                }
                continue;
            }
            if (m->isKindOf(&cParticleGeneratorModel::DTI)) {
                auto* g = static_cast<cParticleGeneratorModel*>(m);
                primitives->beginFrame();
                static cDraw::ViewConstants modelView{};
                for (u32 i = 0; i < 4; ++i) modelView.mView[i * 5] = 1.0f;
                modelView.mView[14] = 5.0f;
                draw.setSlot(cDraw::SLOT_VIEW, &modelView, 0);
                if (primitives->beginContexts(draw, nullptr, 0, 1) == 0) {
                    for (const u8 type : {u8(MODEL_DRAW_UNFADED), u8(MODEL_DRAW_FADED)}) {
                        g->mDrawType = type;
                        g->drawWith(draw, 200);
                    }
                    primitives->endContexts(draw, nullptr, 0);
                }
                continue;
            }
            if (m->isKindOf(&cParticleGeneratorPrimModel::DTI)) {
                auto* g = static_cast<cParticleGeneratorPrimModel*>(m);
                std::vector<u8> scratch(g->scratchBytes() + 16);
                primitives->beginFrame();
                static cDraw::ViewConstants view{};
                for (u32 i = 0; i < 4; ++i) view.mView[i * 5] = 1.0f;
                view.mView[14] = 5.0f;
                draw.setSlot(cDraw::SLOT_VIEW, &view, 0);
                if (primitives->beginContexts(draw, nullptr, 0, 1) == 0) {
                    for (const u8 type : {u8(PRIM_DRAW_UNFADED), u8(PRIM_DRAW_FADED)}) {
                        g->mDrawType = type;
                        g->drawWith(draw, 256, scratch.data());
                    }
                    primitives->endContexts(draw, nullptr, 0);
                }
                continue;
            }
            if (m->isKindOf(&cParticleGeneratorPolyline::DTI)) {
                auto* g = static_cast<cParticleGeneratorPolyline*>(m);
                std::vector<u8> scratch(g->scratchBytes() + 16);
                g->draw(draw);
                g->drawCellRibbons(draw, 256, scratch.data(), g->scratchBytes());
                g->drawRunRibbonsFaded(draw, 200, scratch.data(), g->scratchBytes());
                g->drawChainCellRibbons(draw, 256, scratch.data(), g->scratchBytes());
                g->drawChainRunRibbonsFaded(draw, 256, scratch.data(), g->scratchBytes());
                g->drawGpuRibbons(draw, 256, scratch.data(), g->scratchBytes());
                // Without a renderer the batches are not begun: the
                // preparation and the vertices of every live ribbon here.
                const u32 n = g->drawnPointCount();
                std::vector<cRibbonPoint> points(n + 1);
                std::vector<cRibbonVertex> vertices(2 * n + 2);
                for (const cParticleNodeBase* node = g->getLiveHead(); node != nullptr; node = node->mpNext) {
                    const auto& p = *static_cast<const cPolylineRecord*>(node);
                    u64 cell = 0;
                    auto* bytes = reinterpret_cast<u8*>(points.data());
                    if (g->prepareCellRibbon(p, bytes, cell, 256, n)) {
                        polylineWriteCellRibbon(vertices.data(), points.data(), n, cell, head.mDrawFlagsHigh, 0, 0);
                    }
                    if (g->prepareRunRibbon(p, bytes, 128, n)) {
                        polylineWriteRunRibbon(vertices.data(), points.data(), n, head.mDrawFlagsHigh, 0, 0);
                    }
                    if (g->prepareCellRibbonAllPoints(p, bytes, cell, 256)) gParticleKindsSink = points[0].mColor;
                    gParticleKindsSink = u32(vertices[0].mU);
                }
                continue;
            }
            if (!m->isKindOf(&cParticleGeneratorBillboard::DTI)) continue;
            auto* g = static_cast<cParticleGeneratorBillboard*>(m);
            u8 quad[128];
            for (const cParticleNodeBase* n = g->getLiveHead(); n != nullptr; n = n->mpNext) {
                if (g->getTypeCode() == 0 && g->writeParticleQuad(quad, *n, 256)) gParticleKindsSink = quad[31];
            }
            g->drawGpu(draw, 256);
        }
        effect->setEffectList(nullptr);
        kxDelete(effect);
        // The synchronised units the run made (on lines 30 and 31), asked to
        // go as their particles ended: two move passes delete them.
        for (u32 pass = 0; pass < 2; ++pass) {
            units->moveLine(30);
            units->moveLine(31);
        }
        state->mpResource[rEffectList::SLOT_ANIMATION] = nullptr;
        state->mpResource[rEffectList::SLOT_MODEL] = nullptr;
    }
    kxDelete(list);
    (void)effects;
    (void)units;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < sizeof(ParticleKindsFuzzHead) || size > (1u << 20)) return 0;
    ParticleKindsFuzzHead head;
    std::memcpy(&head, data, sizeof(head));
    const u8* kind = data + sizeof(head);
    const u32 kindBytes = std::min<u32>(head.mKindBytes, u32(size - sizeof(head)));
    // The image is read in place, as a loaded one is.
    const size_t imageBytes = size - sizeof(head) - kindBytes;
    u8* image = new u8[imageBytes + 1];
    std::memcpy(image, kind + kindBytes, imageBytes);
    rEffectAnim* anim = kxNew<rEffectAnim>();
    anim->mpData = image;
    anim->mDataSize = u32(imageBytes);

    const cParticlePatternFields fields{128, {144, 148}, 152};
    for (u32 n = 0; n <= anim->mDataSize / rEffectAnim::PATTERN_BYTES + 1 && n < 4096; ++n) {
        ParticleKindsFuzzNode node{};
        cParticlePatternRequest setup;
        setup.mFlags = head.mFlags;
        setup.mPattern = n;
        setup.mStartFrame = head.mStart;
        setup.mRate = head.mStep;
        particleStorePattern(&node, anim, setup, fields);
        cParticlePatternState state;
        std::memcpy(&state, node.mKindBytes, sizeof(state));
        if (state.mFrameCount == 0 || state.mLastFrame != state.mFrameCount - 1) abort();
        // A pattern that does not advance draws its start frame unclamped.
        const u32 frame = particlePatternFrameForDraw(state, head.mStart, head.mEnd, head.mBlend);
        rEffectAnim::Frame rect;
        // A frame outside the image skips the particle.
        if (!anim->getFrame(state.mPattern, frame, rect)) continue;
        const u32 drawFlags = u32(head.mDrawFlags) | head.mDrawFlagsHigh;
        const cBillboardCornerTexels texels = billboardCornerTexels(rect.mX, rect.mY, rect.mW, rect.mH, drawFlags);
        const bool pivot = (head.mFlags & 1u) != 0;
        const cBillboardCornerOffsets corners =
            billboardCornerOffsets(rect.mW, rect.mH, pivot, head.mPivot[0] % 65536, head.mPivot[1] % 65536);
        cBillboardVertex quad[4];
        billboardFillQuad(quad, cBillboardVertex{}, texels, corners);
        gParticleKindsSink = quad[3].mU + u32(u8(quad[2].mCornerY));
    }
    fuzzParticleKind(head, kind, kindBytes, anim);
    anim->mpData = nullptr;
    anim->mDataSize = 0;
    kxDelete(anim);
    delete[] image;
    return 0;
}
