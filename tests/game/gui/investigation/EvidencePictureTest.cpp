// The sample evidence (EvidenceSamples.h) drawn on the headless device on
// viewport 2, each box in its flat colour, against the picture computed by
// casting each pixel's ray into the generated boxes from a camera placed as
// the rows place the evidence camera: the start view, and the move view with
// the model turned by its row's quaternion. Pixels the boxes' outlines cross
// are left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "game/gui/investigation/u3DEvidenceThrustCtrl.h"
#include "game/gui/investigation/uEvidenceModel.h"
#include "model/support/ModelDrawFixture.h"
#include "sampledata/EvidenceSamples.h"

namespace {

using Vec = std::array<f32, 3>;

Vec cross(const Vec& a, const Vec& b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
Vec unit(const Vec& a) {
    const f32 length = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    return {a[0] / length, a[1] / length, a[2] / length};
}

// An evidence camera: eye, target, up (0, 1, 0), vertical field of view.
struct View {
    Vec eye;
    f32 fovDegrees;
    f32 turnY;  // the model's turn about +y, radians
};

constexpr f32 kNear = 40.0f, kFar = 1000.0f;

// The box a ray through the point (x, y) of the picture (pixels from the top
// left) meets first, or -1. The camera is right-handed and looks at the
// origin; the ray goes into the model's space by the inverse turn.
s32 boxUnder(const View& view, f32 x, f32 y) {
    const f32 size = f32(ModelDrawFixture::kSize);
    const f32 t = std::tan(view.fovDegrees * 0.5f * 0.017453292f);
    const f32 vx = (x / size * 2.0f - 1.0f) * t, vy = (1.0f - y / size * 2.0f) * t;
    const Vec back = unit(view.eye);  // eye - target
    const Vec right = unit(cross({0.0f, 1.0f, 0.0f}, back));
    const Vec up = cross(back, right);
    Vec d{}, o{};
    for (u32 i = 0; i < 3; ++i) d[i] = vx * right[i] + vy * up[i] - back[i];
    const f32 c = std::cos(view.turnY), s = std::sin(view.turnY);
    const auto unturn = [&](const Vec& v) { return Vec{c * v[0] - s * v[2], v[1], s * v[0] + c * v[2]}; };
    d = unturn(d);
    o = unturn(view.eye);
    s32 nearest = -1;
    f32 best = 1e30f;
    for (u32 box = 0; box < nSampleData::kEvidenceBoxCount; ++box) {
        const nModelFixture::FlatBox b = nSampleData::evidenceBox(box);
        f32 enter = 0.0f, leave = 1e30f;
        for (u32 i = 0; i < 3; ++i) {
            if (std::fabs(d[i]) < 1e-9f) {
                if (o[i] < b.low[i] || o[i] > b.high[i]) leave = -1.0f;
                continue;
            }
            f32 t0 = (b.low[i] - o[i]) / d[i], t1 = (b.high[i] - o[i]) / d[i];
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
        }
        if (enter <= leave && enter < best) {
            best = enter;
            nearest = s32(box);
        }
    }
    return nearest;
}

class EvidencePictureTest : public ModelDrawFixture {
protected:
    uEvidenceModel* makeEvidence() {
        const std::vector<nModelFixture::FlatBox> boxes = {nSampleData::evidenceBox(0), nSampleData::evidenceBox(1),
                                                           nSampleData::evidenceBox(2)};
        rModel* model = loadModel(nSampleData::kEvidenceModel, nModelFixture::flatBoxes(boxes, nSampleData::kEvidenceBoxMaterial));
        if (model == nullptr) return nullptr;
        auto* evidence = kxNew<uEvidenceModel>();
        mUnits.push_back(evidence);
        evidence->setBeFlag(cUnit::BE_ALIVE);
        evidence->setModel(model);
        evidence->setDrawView(1u << u3DEvidenceThrustCtrl::VIEWPORT);
        for (u32 k = 0; k < nSampleData::kEvidenceBoxCount; ++k) {
            const u32 colour = nSampleData::evidenceBoxColour(k);
            evidence->setMaterial(
                makeMaterial(f32(colour & 0xFF) / 255.0f, f32(colour >> 8 & 0xFF) / 255.0f, f32(colour >> 16 & 0xFF) / 255.0f), k);
        }
        return evidence;
    }
    std::vector<u8> draw(uEvidenceModel& evidence, const View& view) {
        evidence.mQuat = {0.0f, std::sin(view.turnY / 2.0f), 0.0f, std::cos(view.turnY / 2.0f)};
        evidence.move();
        evidence.maintainDrawCache();
        beginFrame(u3DEvidenceThrustCtrl::VIEWPORT);
        KxMatrix44 viewMatrix, projection;
        viewMatrix.setLookAtRH({view.eye[0], view.eye[1], view.eye[2], 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f});
        projection.setPerspectiveFovRH(kNear, kFar, view.fovDegrees * 0.017453292f, 1.0f);
        f32 viewWords[16], projectionWords[16];
        std::memcpy(viewWords, viewMatrix.m, sizeof(viewWords));
        std::memcpy(projectionWords, projection.m, sizeof(projectionWords));
        mDraw.setCamera(viewWords, projectionWords, cDraw::Rect{0, 0, s32(kSize), s32(kSize)},
                        std::sqrt(view.eye[0] * view.eye[0] + view.eye[1] * view.eye[1] + view.eye[2] * view.eye[2]));
        evidence.draw(mDraw);
        return endFrame();
    }
    // Every pixel whose middle and corners see one box (or none) shows that
    // box's colour (or the clear colour) within 2 per channel; the count of
    // pixels of each box checked is returned.
    std::array<u32, 4> expectPicture(const std::vector<u8>& picture, const View& view) {
        std::array<u32, 4> checked{};
        for (u32 y = 0; y < kSize; ++y) {
            for (u32 x = 0; x < kSize; ++x) {
                const s32 box = boxUnder(view, f32(x) + 0.5f, f32(y) + 0.5f);
                bool inside = true;
                for (f32 dy : {0.0f, 1.0f})
                    for (f32 dx : {0.0f, 1.0f}) inside = inside && boxUnder(view, f32(x) + dx, f32(y) + dy) == box;
                if (!inside) continue;
                const u32 colour = box < 0 ? 0xFF404040u : nSampleData::evidenceBoxColour(u32(box));
                ++checked[box < 0 ? 3 : u32(box)];
                for (u32 k = 0; k < 3; ++k)
                    EXPECT_NEAR(pixel(picture, x, y, k), colour >> (8 * k) & 0xFF, 2) << "pixel " << x << ", " << y << " box " << box;
            }
        }
        return checked;
    }
};

}  // namespace

TEST_F(EvidencePictureTest, TheBoxesShowInTheirColoursWhereTheEvidenceCameraSeesThem) {
    uEvidenceModel* evidence = makeEvidence();
    ASSERT_NE(evidence, nullptr);
    const View start{{0.0f, 0.0f, nSampleData::kEvidenceCamZ}, nSampleData::kEvidenceFov, 0.0f};
    const View moved{nSampleData::kEvidenceMoveCam, nSampleData::kEvidenceMoveFov, 2.0f * std::asin(nSampleData::kEvidenceMoveQuat[1])};
    for (const View* at : {&start, &moved}) {
        const View& view = *at;
        const std::vector<u8> picture = draw(*evidence, view);
        ASSERT_EQ(picture.size(), size_t(kSize) * kSize * 4);
        const std::array<u32, 4> checked = expectPicture(picture, view);
        EXPECT_GT(checked[3], 0u) << "the clear colour around them";
        if (&view != &start) continue;
        for (u32 box = 0; box < nSampleData::kEvidenceBoxCount; ++box) EXPECT_GT(checked[box], 0u) << "box " << box << " shows";
    }
}
