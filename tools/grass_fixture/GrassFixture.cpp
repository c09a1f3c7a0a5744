#include "GrassFixture.h"

#include <cstring>

namespace nGrassFixture {
namespace {

template <class T>
void put(std::vector<uint8_t>& out, T value) {
    // Grown first, then copied into: g++ 12 misreads an insert into an
    // empty vector as a write past its end.
    const size_t at = out.size();
    out.resize(at + sizeof value);
    std::memcpy(out.data() + at, &value, sizeof value);
}

}  // namespace

std::vector<uint8_t> writeGrw(const Grw& file) {
    std::vector<uint8_t> out;
    put(out, file.magic);
    put(out, file.version);
    put<uint16_t>(out, 0);
    put(out, file.dti);
    put(out, file.maxFrame);
    put(out, file.priority);
    put<uint8_t>(out, file.loop);
    put<uint8_t>(out, file.autoDeath);
    put(out, file.countOverride >= 0 ? uint32_t(file.countOverride) : uint32_t(file.sets.size()));
    for (const GrwSet& set : file.sets) {
        put(out, set.lengthOverride >= 0 ? uint32_t(set.lengthOverride) : uint32_t(set.name.size()));
        out.insert(out.end(), set.name.begin(), set.name.end());
        out.push_back(0);
        put(out, set.max);
        put(out, set.min);
        put(out, uint32_t(set.keys.size()));
        for (uint32_t key : set.keys) put(out, key);
    }
    return out;
}

}  // namespace nGrassFixture
