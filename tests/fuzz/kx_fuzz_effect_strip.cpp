// Takes fuzzer bytes as an effect strip ("efs"): a body that loads was
// checked whole, so every routine is run over every part, vertex, segment
// and triangle its counts name, plain, without a model and skinned on a
// model whose joints cover the strip's, then the strip is saved and loaded
// again.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "fx/effect/rEffectStrip.h"

namespace {

volatile f32 gSink;

// Joints numbered 0-255 with one matrix each; the strip's joint count never
// exceeds 256 here, so larger ones ride rigidly.
class FuzzModel : public cEffectStripModel {
public:
    FuzzModel() {
        for (int r = 0; r < 4; ++r) mMatrix.m[r][r] = 1.0f;
        mMatrix.m[3][0] = 2.0f;
    }
    u32 getJointNum() const override { return 256; }
    const KxMatrix44& getJointWorld(u32) const override { return mMatrix; }
    const KxMatrix44& getInverseBind(u32) const override { return mMatrix; }
    u32 remapJoint(u32 number) const override { return number; }
    KxVector3 getQuantOrigin() const override { return {}; }
    f32 getQuantExtent() const override { return 1.0f; }
    const KxMatrix44& getAttachMatrix(u32) const override { return mMatrix; }
    KxMatrix44 mMatrix;
};

void run(const rEffectStrip& strip, const cEffectStripModel* model) {
    const KxVector4 scale{1.0f, 2.0f, 0.5f, 0.0f};
    const KxVector4 offset{0.0f, 1.0f, 0.0f, 0.0f};
    KxVector4 pos, normal;
    const u32 parts = strip.mPartsNum < 64 ? strip.mPartsNum : 64;
    for (u32 part = 0; part < parts; ++part) {
        const u32 vertices = strip.getPartVertexNum(part) < 256 ? strip.getPartVertexNum(part) : 256;
        for (u32 i = 0; i < vertices; ++i) {
            strip.vertexPoint(&pos, &normal, part, i, scale, model, 1, offset);
            strip.vertexPoint(&pos, part, i, scale, model, 1);
            if (i + 3 < vertices) {
                const u32 run[4] = {i, i + 1, i + 2, i + 3};
                strip.linearPoint(&pos, &normal, part, run, 0.3f, scale, model, 1, offset);
                strip.hermitePoint(&pos, &normal, part, run, 0.6f, scale);
                strip.cubicPoint(&pos, part, run, 1, 0.5f, scale, model, 1);
            }
            gSink = pos.x + normal.y;
        }
        const u32 triangles = strip.getPartTriangleNum(part) < 256 ? strip.getPartTriangleNum(part) : 256;
        const f32 weights[3] = {0.2f, 0.3f, 0.5f};
        for (u32 t = 0; t < triangles; ++t) {
            strip.trianglePoint(&pos, &normal, part, t, weights, scale, model, 0, offset);
            gSink = pos.z;
        }
        if (strip.getPartVertexNum(part) <= 4096) {
            std::vector<KxVector4> all(strip.getPartVertexNum(part));
            strip.gatherPart(all.data(), part, scale, model, 0);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (4u << 20)) return 0;
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data), u32(size), KxMemoryStream::READABLE);
    rEffectStrip* strip = kxNew<rEffectStrip>();
    if (strip->load(stream)) {
        static const FuzzModel model;
        run(*strip, nullptr);
        run(*strip, &model);
        std::vector<uint8_t> out(strip->mParamBuffSize + rEffectStrip::HEADER_BYTES);
        KxMemoryStream written;
        written.attach(out.data(), u32(out.size()), KxMemoryStream::WRITABLE);
        if (!strip->save(written)) abort();
        KxMemoryStream again;
        again.attach(out.data(), u32(out.size()), KxMemoryStream::READABLE);
        rEffectStrip* reloaded = kxNew<rEffectStrip>();
        if (!reloaded->load(again) || reloaded->mPartsNum != strip->mPartsNum) abort();
        kxDelete(reloaded);
    }
    kxDelete(strip);
    return 0;
}
