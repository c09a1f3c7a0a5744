#include "model_fixture/ConstraintWriter.h"

#include <cmath>
#include <limits>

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

namespace {

TaggedConstraint taggedOf(const char (&tag)[4], uint32_t id, uint32_t priority) {
    TaggedConstraint spec;
    for (int i = 0; i < 3; ++i) spec.tag[i] = tag[i];
    spec.id = id;
    spec.priority = priority;
    return spec;
}

}  // namespace

std::vector<uint8_t> limFile(const LimSpec& spec) {
    TaggedConstraint tagged = taggedOf("LIM", spec.id, spec.priority);
    for (uint8_t value : {spec.jointNo, spec.order, spec.axis, uint8_t(0)}) put8(tagged.body, value);
    putFloats(tagged.body, spec.rotMax.data(), 3);
    putFloats(tagged.body, spec.rotMin.data(), 3);
    return writeTaggedConstraint(tagged);
}

std::vector<uint8_t> latFile(const LatSpec& spec) {
    TaggedConstraint tagged = taggedOf("LAT", spec.id, spec.priority);
    for (uint8_t value : {spec.dir, spec.up, spec.jointNo, spec.targetJointNo}) put8(tagged.body, value);
    putFloats(tagged.body, spec.targetPos.data(), 3);
    return writeTaggedConstraint(tagged);
}

std::vector<uint8_t> eyeFile(const EyeSpec& spec) {
    TaggedConstraint tagged = taggedOf("EYE", spec.id, spec.priority);
    putFloats(tagged.body, spec.targetPos.data(), 3);
    for (uint32_t value : {spec.targetJointNo, spec.rightEyeJointNo, spec.leftEyeJointNo}) put32(tagged.body, value);
    for (float value : {spec.inside, spec.outside, spec.up, spec.down}) putF(tagged.body, value);
    return writeTaggedConstraint(tagged);
}

namespace {

void putCtcGroup(std::vector<uint8_t>& out, const CtcGroup& group) {
    put32(out, uint32_t(group.nodes.size()));
    put32(out, group.attr);
    put32(out, group.colAttribute);
    put32(out, group.colGroup);
    put32(out, group.colType);
    putZeros(out, 12);
    putFloats(out, group.gravity.data(), 3);
    putF(out, 0.0f);
    for (float value : {group.damping, group.transForceCoef, group.springCoef, group.windCoef, group.limitForce,
                        group.frictionCoef, group.reflectCoef})
        putF(out, value);
    putZeros(out, 4);
}

void putCtcNode(std::vector<uint8_t>& out, const CtcNode& node) {
    for (uint8_t value : {node.jointNo, node.attr, node.attach, node.rotMode, node.angleMode, node.refJntNo,
                          node.shapeObject, node.shapeScroll})
        put8(out, value);
    putF(out, node.r);
    putZeros(out, 4);
    putFloats(out, node.angleAxis.data(), 16);
    putF(out, node.angleLimit);
    putF(out, node.mass);
    putF(out, node.elasticCoef);
    putZeros(out, 4);
}

}  // namespace

std::vector<uint8_t> ctcFile(const CtcSpec& spec) {
    std::vector<CtcNode> nodes;
    for (const CtcGroup& group : spec.groups) nodes.insert(nodes.end(), group.nodes.begin(), group.nodes.end());
    TaggedConstraint tagged;
    tagged.tag[0] = 'C';
    tagged.tag[1] = 'T';
    tagged.tag[2] = 'C';
    tagged.version = spec.version;
    tagged.id = spec.id;
    tagged.priority = spec.priority;
    std::vector<uint8_t>& body = tagged.body;
    put32(body, uint32_t(spec.groups.size()));
    put32(body, spec.headerNodeCount.value_or(uint32_t(nodes.size())));
    put32(body, spec.attr);
    for (float value : {spec.stepTime, spec.gravityScaling, spec.globalDamping, spec.globalTransForceCoef,
                        spec.springScaling, spec.windScaling})
        putF(body, value);
    for (uint8_t count : spec.solve) put8(body, count);
    putZeros(body, 2);
    for (const CtcGroup& group : spec.groups) putCtcGroup(body, group);
    nodes.resize(spec.writtenNodeCount.value_or(uint32_t(nodes.size())));
    for (const CtcNode& node : nodes) putCtcNode(body, node);
    return writeTaggedConstraint(tagged);
}

CtcGroup ctcChain(uint8_t first, uint32_t nodes) {
    CtcGroup group;
    for (uint32_t i = 0; i < nodes; ++i) {
        CtcNode node;
        node.jointNo = uint8_t(first + i);
        node.attach = i == 0 ? 1 : 0;
        group.nodes.push_back(node);
    }
    return group;
}

std::array<float, 16> ctcConeAlong(const std::array<float, 3>& direction) {
    const float length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    if (!(length > 0.0f)) return CtcNode{}.angleAxis;
    const float x[3] = {direction[0] / length, direction[1] / length, direction[2] / length};
    // Any axis across x, then z = x cross y completes a right-handed frame.
    const float across[3] = {std::fabs(x[0]) < 0.9f ? 1.0f : 0.0f, std::fabs(x[0]) < 0.9f ? 0.0f : 1.0f, 0.0f};
    const float dot = across[0] * x[0] + across[1] * x[1] + across[2] * x[2];
    float y[3] = {across[0] - dot * x[0], across[1] - dot * x[1], across[2] - dot * x[2]};
    const float yLength = std::sqrt(y[0] * y[0] + y[1] * y[1] + y[2] * y[2]);
    for (float& v : y) v /= yLength;
    const float z[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
    return {x[0], x[1], x[2], 0, y[0], y[1], y[2], 0, z[0], z[1], z[2], 0, 0, 0, 0, 1};
}

CtcSpec legsHipChains() {
    const Model figure = legsFigure();
    CtcSpec spec;
    for (uint8_t hip : {uint8_t(1), uint8_t(5)}) {
        CtcGroup group = ctcChain(hip, 4);
        group.attr = kCtcCollideSelf | kCtcCollideModel | kCtcForceAngle;
        // The defaults suit a figure 100 times larger.
        group.gravity = {0.0f, -9.8f, 0.0f};
        for (uint32_t i = 0; i < group.nodes.size(); ++i) {
            CtcNode& node = group.nodes[i];
            node.r = 0.05f;
            // The legs' bones run down the figure, not along their joints'
            // x axes: each cone is aimed along the bone to the next joint.
            if (i + 1 < group.nodes.size()) node.angleAxis = ctcConeAlong(figure.joints[hip + i + 1].offset);
        }
        spec.groups.push_back(group);
    }
    return spec;
}

std::vector<uint8_t> parFile(const ParSpec& spec) {
    TaggedConstraint file = taggedOf("PAR", spec.id, spec.priority);
    put16(file.body, spec.attr);
    put8(file.body, spec.jointNo);
    put8(file.body, spec.parentNo);
    return writeTaggedConstraint(file);
}

std::vector<uint8_t> panFile(const PanSpec& spec) {
    TaggedConstraint file = taggedOf("PAN", spec.id, spec.priority);
    put32(file.body, spec.claimedCount.value_or(uint32_t(spec.jointNos.size())));
    put32(file.body, spec.attr);
    file.body.insert(file.body.end(), spec.jointNos.begin(), spec.jointNos.end());
    file.body.insert(file.body.end(), spec.parentNos.begin(), spec.parentNos.end());
    return writeTaggedConstraint(file);
}

std::vector<Named> brokenParPanFiles() {
    std::vector<Named> files;
    PanSpec two;
    two.jointNos = {3, 5};
    two.parentNos = {10, 12};
    const Named valid[] = {{"par", parFile(ParSpec{})}, {"pan", panFile(two)}};
    for (const Named& file : valid) {
        std::vector<uint8_t> cut = file.bytes;
        cut.pop_back();
        files.push_back({file.name, cut});
        files.push_back({file.name, std::vector<uint8_t>(file.bytes.begin(), file.bytes.begin() + 16)});
        std::vector<uint8_t> version = file.bytes;
        version[4] = 1;
        files.push_back({file.name, version});
        std::vector<uint8_t> tag = file.bytes;
        tag[2] = 'T';
        files.push_back({file.name, tag});
    }
    PanSpec huge = two;
    huge.claimedCount = 0xFFFFFFFF;
    files.push_back({"pan", panFile(huge)});
    PanSpec oneMore = two;
    oneMore.claimedCount = 3;
    files.push_back({"pan", panFile(oneMore)});
    return files;
}

std::vector<Named> validTaggedConstraints() {
    CtcSpec empty;
    CtcSpec chains;
    chains.id = 3;
    chains.priority = 40;
    chains.groups = {ctcChain(0, 3), ctcChain(1, 2)};
    chains.groups[1].nodes[1].attach = 3;
    chains.groups[1].nodes[1].attr = 2;
    CtcSpec bare;
    bare.groups = {CtcGroup{}, CtcGroup{}};
    LimSpec limits;
    limits.id = 2;
    limits.jointNo = 1;
    limits.order = 4;
    limits.axis = 3;
    limits.rotMax = {0.5f, 0.25f, 0.0f};
    limits.rotMin = {-0.5f, -1.0f, 0.0f};
    LimSpec nonFinite;
    nonFinite.order = 0x17;
    nonFinite.axis = 0xFF;
    nonFinite.rotMax = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e30f};
    nonFinite.rotMin = {1.0f, -std::numeric_limits<float>::infinity(), -1e30f};
    LatSpec aimX;
    aimX.dir = 0;
    aimX.up = 2;
    aimX.jointNo = 1;
    aimX.targetJointNo = 3;
    aimX.targetPos = {1.0f, 2.0f, 3.0f};
    LatSpec sameAxes;
    sameAxes.dir = 1;
    sameAxes.up = 4;
    sameAxes.jointNo = 255;
    LatSpec unknownCodes;
    unknownCodes.dir = 9;
    unknownCodes.up = 200;
    EyeSpec eyes;
    eyes.leftEyeJointNo = 1;
    eyes.rightEyeJointNo = 2;
    eyes.inside = 30.0f;
    eyes.outside = 40.0f;
    eyes.up = 20.0f;
    eyes.down = 10.0f;
    EyeSpec outOfRange;
    outOfRange.targetJointNo = 0xFFFFFFFF;
    outOfRange.leftEyeJointNo = 300;
    outOfRange.inside = 190.0f;
    outOfRange.outside = -1.0f;
    outOfRange.up = std::numeric_limits<float>::quiet_NaN();
    outOfRange.down = std::numeric_limits<float>::infinity();
    return {
        {"lim", limFile(LimSpec{})},
        {"lim", limFile(limits)},
        {"lim", limFile(nonFinite)},
        {"lat", latFile(LatSpec{})},
        {"lat", latFile(aimX)},
        {"lat", latFile(sameAxes)},
        {"lat", latFile(unknownCodes)},
        {"eye", eyeFile(EyeSpec{})},
        {"eye", eyeFile(eyes)},
        {"eye", eyeFile(outOfRange)},
        {"scl", sclFile(7, 20, 3)},
        {"scl", sclFile(0, 1000, 0)},
        {"scl", sclFile(0xFFFFFFFF, 0, 255)},
        {"ctc", ctcFile(empty)},
        {"ctc", ctcFile(chains)},
        {"ctc", ctcFile(bare)},
        {"par", parFile(ParSpec{})},
        {"par", parFile(ParSpec{3, 40, 2, 1, 4})},
        {"par", parFile(ParSpec{0, 1000, 0xFFFF, 255, 255})},
        {"pan", panFile(PanSpec{})},
        {"pan", panFile(PanSpec{5, 60, 2, {3, 5}, {10, 12}, {}})},
        {"pan", panFile(PanSpec{0, 1000, 9, {0, 255, 1}, {255, 0, 2}, {}})},
    };
}

std::vector<Named> brokenCtcFiles() {
    std::vector<Named> files;
    for (uint32_t version : {21u, 23u}) {
        CtcSpec spec;
        spec.version = version;
        files.push_back({"ctc", ctcFile(spec)});
    }
    CtcSpec chains;
    chains.groups = {ctcChain(0, 3)};
    std::vector<uint8_t> cut = ctcFile(chains);
    cut.resize(cut.size() - 1);
    files.push_back({"ctc", cut});
    std::vector<uint8_t> headerOnly = ctcFile(chains);
    headerOnly.resize(16 + 44);
    files.push_back({"ctc", headerOnly});
    CtcSpec claiming = chains;
    claiming.headerNodeCount = 2;
    claiming.writtenNodeCount = 2;
    files.push_back({"ctc", ctcFile(claiming)});
    CtcSpec huge = chains;
    huge.headerNodeCount = 0xFFFFFFFF;
    files.push_back({"ctc", ctcFile(huge)});
    return files;
}

std::vector<Named> brokenLimLatEyeFiles() {
    std::vector<Named> files;
    const Named valid[] = {{"lim", limFile(LimSpec{})}, {"lat", latFile(LatSpec{})}, {"eye", eyeFile(EyeSpec{})}};
    for (const Named& file : valid) {
        std::vector<uint8_t> cut = file.bytes;
        cut.pop_back();
        files.push_back({file.name, cut});
        files.push_back({file.name, std::vector<uint8_t>(file.bytes.begin(), file.bytes.begin() + 16)});
        files.push_back({file.name, std::vector<uint8_t>(file.bytes.begin(), file.bytes.begin() + 7)});
        std::vector<uint8_t> version = file.bytes;
        version[4] = 1;
        files.push_back({file.name, version});
        std::vector<uint8_t> tag = file.bytes;
        tag[0] = 'S';
        tag[1] = 'C';
        tag[2] = 'L';
        files.push_back({file.name, tag});
        std::vector<uint8_t> lowerCase = file.bytes;
        lowerCase[0] = uint8_t(lowerCase[0] | 0x20);
        files.push_back({file.name, lowerCase});
    }
    return files;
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
    for (Named& ctc : brokenCtcFiles()) files.push_back(std::move(ctc));
    for (Named& refused : brokenLimLatEyeFiles()) files.push_back(std::move(refused));
    for (Named& refused : brokenParPanFiles()) files.push_back(std::move(refused));
    return files;
}

}  // namespace nModelFixture
