#pragma once
// Writer of constraint resource files of the tagged form for tests and fuzz
// seeds: the 16-byte header (three letters and a zero byte, version, id,
// priority) followed by any body, and the valid and broken files of every
// tagged kind ("scl" so far). The serialised kinds are written through the
// core's object writer (ConstraintSerialWriter.h).
#include <cstdint>
#include <string>
#include <vector>

#include "model_fixture/ModelWriter.h"

namespace nModelFixture {

struct TaggedConstraint {
    char tag[3] = {'S', 'C', 'L'};
    uint32_t version = 0;
    uint32_t id = 0;
    uint32_t priority = 1000;
    std::vector<uint8_t> body;
};

std::vector<uint8_t> writeTaggedConstraint(const TaggedConstraint& spec);
// A scale-normalise file: the header and the 4-byte joint number.
std::vector<uint8_t> sclFile(uint32_t id, uint32_t priority, uint32_t jointNo);

// The fuzz target's kind selector: the first byte of an input picks the
// tagged kind, in this order; the rest is the file.
inline const std::vector<std::string>& taggedConstraintKinds() {
    static const std::vector<std::string> kinds = {"scl"};
    return kinds;
}
// Valid and broken files of every tagged kind, each with its extension as name.
std::vector<Named> validTaggedConstraints();
std::vector<Named> brokenTaggedConstraints();

}  // namespace nModelFixture
