#include "stage_writer/FsmSamples.h"

#include "stage_writer/StageWriter.h"
#include "world/ai/cAIFSMData.h"
#include "world/ai/rAIFSM.h"

namespace nStageWriter {

namespace {

// A node process naming `container`, with the parameter `description`.
cAIFSMNodeProcess* process(const char* container, const Object& description, std::string& error) {
    KxObject* parameter = build(description, error);
    if (parameter == nullptr || !parameter->isKindOf(&cAICopiableParameter::DTI)) {
        kxDelete(parameter);
        if (error.empty()) error = description.className + " is no command class";
        return nullptr;
    }
    auto* made = kxNew<cAIFSMNodeProcess>();
    made->mContainerName = container;
    made->mpParameter = static_cast<cAICopiableParameter*>(parameter);
    return made;
}

}  // namespace

std::vector<uint8_t> sampleFsm(bool vx, std::string& error) {
    const std::string owner = vx ? "nVX::uFSMCharacter::" : "nQK::uFSMCharacter::";
    cAIFSMNodeProcess* face = process("SetFace", {owner + "cSetFace", {{"mFace", "1"}}, {}, {}}, error);
    cAIFSMNodeProcess* motion =
        process("SetMotion", {owner + "cSetMotion", {{"mMotionNo", "0"}, {"mTalkingMotion", "2"}}, {}, {}}, error);
    std::vector<uint8_t> bytes;
    if (face == nullptr || motion == nullptr) {
        kxDelete(face);
        kxDelete(motion);
        return bytes;
    }
    auto* node = kxNew<cAIFSMNode>();
    node->mSetting = cAIFSMNode::SETTING_CHECK_AFTER;
    node->mProcesses.push(face);
    node->mProcesses.push(motion);
    auto* cluster = kxNew<cAIFSMCluster>();
    cluster->mInitialStateId = 0;
    cluster->mNodes.push(node);
    auto* machine = kxNew<rAIFSM>();
    machine->setRootCluster(cluster);
    std::string text;
    if (fileBytes(machine, TYPE_FSM, text)) {
        bytes.assign(text.begin(), text.end());
    } else {
        error = "the machine could not be written";
    }
    kxDelete(machine);
    return bytes;
}

}  // namespace nStageWriter
