#pragma once
// Writer of full-body IK parameter files ("fbp"): magic, version and the
// 1,408-byte body of rates, 24 node entries, collar blends and spine rates,
// every unused byte 0. The defaults are the unit's own.
#include <array>
#include <cstdint>
#include <vector>

namespace nModelFixture {

struct FbikParamEntry {
    int32_t fbikJointNo = 255;
    int32_t jointNo = 255;
    std::array<float, 3> effOffset{};
    bool rotate = false;
};
struct FbikParamSpec {
    uint32_t iteration = 30;
    // Upper rot, trans, sync, lower rot, trans, sync.
    std::array<float, 6> rates{0.4f, 0.3f, 0.5f, 0.2f, 0.1f, 0.3f};
    // Head, upper body, lower body.
    std::array<float, 3> lookAtRates{0.5f, 0.01f, 0.01f};
    float waistHeightLimit = 30.0f;
    std::array<FbikParamEntry, 24> entries{};
    std::array<float, 10> collarBlends{0.5f, 0.5f, 1.0f, 0.3f, 0.5f, 0.5f, 1.0f, 0.3f, 0.5f, 0.5f};
    std::array<float, 6> spineRates{0.0f, 4.0f, 3.0f, 2.0f, 1.0f, 0.0f};
};

inline constexpr uint32_t FBIK_PARAM_MAGIC = 0x50424B46;  // "FKBP"

std::vector<uint8_t> writeFbikParam(const FbikParamSpec& spec);

}  // namespace nModelFixture
