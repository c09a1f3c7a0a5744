#include "model_fixture/ConstraintWriter.h"

#include "model_fixture/FixtureBytes.h"

namespace nModelFixture {

std::vector<uint8_t> writeTaggedConstraint(const TaggedConstraint& spec) {
    std::vector<uint8_t> out;
    for (char letter : spec.tag) put8(out, uint8_t(letter));
    put8(out, 0);
    put32(out, spec.version);
    put32(out, spec.id);
    put32(out, spec.priority);
    out.insert(out.end(), spec.body.begin(), spec.body.end());
    return out;
}

std::vector<uint8_t> sclFile(uint32_t id, uint32_t priority, uint32_t jointNo) {
    TaggedConstraint spec;
    spec.id = id;
    spec.priority = priority;
    put32(spec.body, jointNo);
    return writeTaggedConstraint(spec);
}

std::vector<Named> validTaggedConstraints() {
    return {
        {"scl", sclFile(7, 20, 3)},
        {"scl", sclFile(0, 1000, 0)},
        {"scl", sclFile(0xFFFFFFFF, 0, 255)},
    };
}

std::vector<Named> brokenTaggedConstraints() {
    std::vector<Named> files;
    std::vector<uint8_t> shortBody = sclFile(7, 20, 3);
    shortBody.resize(18);
    files.push_back({"scl", shortBody});
    std::vector<uint8_t> headerOnly = sclFile(7, 20, 3);
    headerOnly.resize(16);
    files.push_back({"scl", headerOnly});
    TaggedConstraint version;
    version.version = 1;
    version.body = {3, 0, 0, 0};
    files.push_back({"scl", writeTaggedConstraint(version)});
    TaggedConstraint tag;
    tag.tag[0] = 'L';
    tag.tag[1] = 'I';
    tag.tag[2] = 'M';
    tag.body = {3, 0, 0, 0};
    files.push_back({"scl", writeTaggedConstraint(tag)});
    files.push_back({"scl", sclFile(1, 2, 300)});  // a joint number no model has
    files.push_back({"scl", {}});
    return files;
}

}  // namespace nModelFixture
