#include "stage_writer/ExaminationSamples.h"

#include <cstdio>
#include <string>

namespace nStageWriter {

namespace {

// Two triangles over (x0, y0)-(x1, y1) at depth z, facing -z, as the
// cameras look at them; `record` indexes the mesh's attribute words.
void addSquare(nModelFixture::SbcPartIn& part, float x0, float y0, float x1, float y1, float z, uint16_t record) {
    part.triangles.push_back({{x0, y0, z, x0, y1, z, x1, y1, z}, record});
    part.triangles.push_back({{x0, y0, z, x1, y1, z, x1, y0, z}, record});
}

}  // namespace

bool isHitShown(uint32_t spot, uint32_t cut) {
    for (const HiddenHit& hidden : kHiddenHits)
        if (hidden.spot == spot && hidden.cut == cut) return false;
    return true;
}

nModelFixture::SbcMesh examinationCollision() {
    nModelFixture::SbcMesh mesh;
    mesh.attributes.clear();
    nModelFixture::SbcPartIn part;
    for (const ExamineSpot& spot : kExamineSpots) {
        const uint16_t record = uint16_t(mesh.attributes.size());
        mesh.attributes.push_back(spot.spot);
        addSquare(part, spot.x - kExamineSpotHalf, spot.y - kExamineSpotHalf, spot.x + kExamineSpotHalf,
                  spot.y + kExamineSpotHalf, 0.0f, record);
    }
    for (uint32_t band = 0; band < kDepthBandNum; ++band) {
        const uint16_t record = uint16_t(mesh.attributes.size());
        mesh.attributes.push_back(kDepthAttribute + band);
        const float left = kDepthBandLeft + float(band) * kDepthBandWidth;
        addSquare(part, left, kDepthBandBottom, left + kDepthBandWidth, kDepthBandTop, kDepthBandZ[band], record);
    }
    mesh.parts.push_back(part);
    return mesh;
}

List examinationHitList(bool vx) {
    const char* className = vx ? "nVX::rLayoutParameter::cHitInfo" : "nQK::rLayoutParameter::cHitInfo";
    List list{"mHitList", {}};
    for (uint32_t spot = 0; spot < kHitListNum; ++spot) {
        Object entry{className, {}, {}, {}};
        for (const HiddenHit& hidden : kHiddenHits) {
            if (hidden.spot != spot) continue;
            char cut[8];
            std::snprintf(cut, sizeof cut, "%02u", unsigned(hidden.cut));
            entry.values.push_back({cut, "false"});
        }
        list.elements.push_back(std::move(entry));
    }
    return list;
}

}  // namespace nStageWriter
