#pragma once
// The picture a row of sample drums should make, computed from the drum the
// data set generates and its materials' colours: each drum turned about x
// by its angle (right-handed, as the dial's rotation order has it) and
// moved to its place (model_fixture/ModelPicture.h does the projection and fill).
#include <cmath>
#include <vector>

#include "model_fixture/ModelPicture.h"
#include "sampledata/DialLockSamples.h"

namespace nDialPicture {

using nModelPicture::Picture;
using nModelPicture::wrongPixels;

struct Drum {
    f32 x;             // world position (x, 0, 0)
    f32 angleDegrees;  // X angle
};

// The drums of `drums` through `viewProjection` over w x h, the clear colour
// where no drum is.
inline Picture expectedPicture(const std::vector<Drum>& drums, const KxMatrix44& viewProjection, u32 w, u32 h, u32 clear) {
    const nModelFixture::Model drum = nSampleData::dialDrum();
    nModelPicture::Samples samples(w, h);
    for (const Drum& at : drums) {
        const f32 a = at.angleDegrees * 3.14159265f / 180.0f;
        const auto place = [&](const nModelPicture::Point& p) {
            return nModelPicture::Point{p[0] + at.x, p[1] * std::cos(a) - p[2] * std::sin(a), p[1] * std::sin(a) + p[2] * std::cos(a)};
        };
        samples.fillModel(drum, place, viewProjection);
    }
    return samples.resolve([](u32 material) { return nSampleData::dialMaterialColour(material); }, clear);
}

}  // namespace nDialPicture
