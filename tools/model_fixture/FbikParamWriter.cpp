#include "model_fixture/FbikParamWriter.h"

#include "model_fixture/FixtureBytes.h"

namespace nModelFixture {

std::vector<uint8_t> writeFbikParam(const FbikParamSpec& spec) {
    std::vector<uint8_t> out;
    put32(out, FBIK_PARAM_MAGIC);
    put32(out, 1);
    putZeros(out, 4);
    put32(out, spec.iteration);
    putFloats(out, spec.rates.data(), spec.rates.size());
    putFloats(out, spec.lookAtRates.data(), spec.lookAtRates.size());
    putF(out, spec.waistHeightLimit);
    putZeros(out, 8);
    for (const FbikParamEntry& entry : spec.entries) {
        put32(out, uint32_t(entry.fbikJointNo));
        put32(out, uint32_t(entry.jointNo));
        putFloats(out, entry.effOffset.data(), 3);
        putZeros(out, 4);
        put8(out, entry.rotate ? 1 : 0);
        putZeros(out, 23);
    }
    putZeros(out, 136);
    putFloats(out, spec.collarBlends.data(), spec.collarBlends.size());
    putFloats(out, spec.spineRates.data(), spec.spineRates.size());
    return out;
}

}  // namespace nModelFixture
