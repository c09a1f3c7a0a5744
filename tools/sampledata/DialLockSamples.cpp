#include "sampledata/DialLockSamples.h"

#include <string>
#include <utility>

#include "camera_fixture/CameraFixture.h"
#include "model_fixture/ModelWriter.h"
#include "sampledata/FlatColourMaterials.h"
#include "sampledata/LayoutParts.h"
#include "sampledata/ScriptSample.h"

namespace nSampleData {

namespace {

using nGuiLayoutFixture::Animation;
using nGuiLayoutFixture::floatParam;
using nGuiLayoutFixture::Instance;
using nGuiLayoutFixture::intParam;
using nGuiLayoutFixture::Layout;
using nGuiLayoutFixture::NONE;

constexpr const char* kFrameStates[] = {"DEFAULT", "DISABLE", "DECIDE", "INVISIBLE"};
constexpr uint32_t kFrameColour = 0xFF20C0E0u, kArrowColour = 0xFFE0E0E0u;

Animation frameAnimation() {
    const std::vector<uint32_t> sequences = {1, 2, 3, 4};
    // The frame's outline over the first dial, the cursor null carrying it.
    Animation frame = nLayoutParts::faceAnimation(1, "frame", sequences, kDialFrameSequenceFrames, 268.0f, 814.0f, 0.0f, 0.0f,
                                                  false, [](uint32_t s) { return s == 4 ? 0u : kFrameColour; });
    for (size_t i = 0; i < frame.sequences.size(); ++i) frame.sequences[i].name = kFrameStates[i];
    frame.objects.push_back(nLayoutParts::objectOf(3, "Null_cursor", "cGUIObjNull", sequences.size()));
    nLayoutParts::linkUnderRoot(frame.objects);
    return frame;
}

Animation arrowAnimation() {
    const float half = kDialArrowSize / 2.0f;
    return nLayoutParts::faceAnimation(2, "arrow", {1}, kDialFrameSequenceFrames, kDialArrowSize, kDialArrowSize, -half, -half, true,
                                       [](uint32_t) { return kArrowColour; });
}

Instance animated(uint32_t id, const char* name, uint32_t animation, uint32_t next, float x, float y) {
    return Instance{id, name, "cGUIInstAnimation", next, NONE,
                    {intParam("AnimationId", int32_t(animation)), floatParam("PosX", x), floatParam("PosY", y)}, {}};
}

// As the drum names them: the faces' after their digit, then the caps'.
std::string dialMaterialName(uint32_t material) {
    return kDialFaceMaterial + (material < 6 ? std::to_string(material) : std::string("cap"));
}

}  // namespace

std::vector<uint8_t> dialMaterialFile(const nStageWriter::MaterialIdentities& ids) {
    std::vector<FlatColourMaterial> materials;
    for (uint32_t k = 0; k < kDialMaterialNum; ++k) materials.push_back({dialMaterialName(k), dialMaterialColour(k)});
    return flatColourMaterialFile(ids, materials);
}

std::vector<uint8_t> dialModel() { return nModelFixture::writeModel(dialDrum()); }

std::vector<uint8_t> lockCameraList() {
    kxfixture::LcmCut still;
    still.frameCount = 2;
    still.nearPlane = kLockNear;
    still.farPlane = kLockFar;
    still.eye = kxfixture::constantTrack(0, 0, kLockEyeZ, 0);
    still.target = kxfixture::constantTrack(0, 0, 0, 0);
    still.rotation = kxfixture::constantTrack(0, 0, 0, 1);
    still.fov.kind = 3;
    still.fov.keys = kxfixture::floatKeys({{kLockFov, 0}});
    return kxfixture::writeLcm({still});
}

Layout dialFrameLayout() {
    Layout layout;
    layout.width = 1920;
    layout.height = 1080;
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 100;
    layout.animations = {frameAnimation(), arrowAnimation()};
    layout.instances = {animated(11, "frame", 1, 1, 155.0f, 135.0f), animated(6, "arrow_up", 2, 2, kDialArrowX, kDialArrowUpY),
                        animated(7, "arrow_down", 2, NONE, kDialArrowX, kDialArrowDownY)};
    addShowFlow(layout);
    return layout;
}

}  // namespace nSampleData
