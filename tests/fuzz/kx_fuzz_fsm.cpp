// Loads fuzzer bytes as a state-machine file, bound to the QK set's
// registered command containers, and runs it on the generated sample
// character 1 for 60 frames. With KX_FUZZ_WRITE_SEEDS set it writes the
// sample machine as "sample.fsm" there and exits.
#include "StageFuzzSupport.h"
#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/setqk/character/uFSMCharacter.h"
#include "game/unit/sAppUnit.h"
#include "tools/stage_writer/CharacterSamples.h"
#include "tools/stage_writer/FsmSamples.h"
#include "world/ai/rAIFSM.h"
#include "world/ai/sAI.h"

namespace {

nQK::rCharacter* gResource = nullptr;
constexpr u32 kFrames = 60;

void writeSeedWhenAsked() {
    const char* folder = std::getenv("KX_FUZZ_WRITE_SEEDS");
    if (folder == nullptr) return;
    std::string error;
    const std::vector<uint8_t> bytes = nStageWriter::sampleFsm(false, error);
    FILE* file = std::fopen((std::string(folder) + "/sample.fsm").c_str(), "wb");
    const bool written = file != nullptr && !bytes.empty() && std::fwrite(bytes.data(), bytes.size(), 1, file) == 1;
    if (file != nullptr) std::fclose(file);
    std::exit(written ? 0 : 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    nStageFuzz::startResourceManager();
    static sAI* const ai = kxNew<sAI>();
    static sLauncher* const launcher = kxNew<sLauncher>();
    static sAppFlag* const flags = kxNew<sAppFlag>();
    static sAppUnit* const units = kxNew<sAppUnit>();
    launcher->changeEpisodeSet(sLauncher::EPISODE_QK);  // the unit manager registers the commands
    std::string error;
    if (ai == nullptr || flags == nullptr || units == nullptr || !nStageWriter::writeCharacterSample("..", 1, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    cResource* resource = sResource::getInstance()->getResource(
        &nQK::rCharacter::DTI, nStageWriter::characterPath(1).c_str(), sResource::OPTION_SYNC);
    if (resource == nullptr || !resource->isLoaded()) std::abort();
    gResource = static_cast<nQK::rCharacter*>(resource);
    writeSeedWhenAsked();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    sResource* resources = sResource::getInstance();
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data), static_cast<u32>(size), KxMemoryStream::READABLE);
    cResource* machine = resources->loadFromStream(stream, &rAIFSM::DTI, "QK\\fuzz\\machine", 2);
    if (machine == nullptr) return 0;
    auto* character = kxNew<nQK::uFSMCharacter>();
    if (character == nullptr || !sUnit::getInstance()->addUnit(sAppUnit::LINE_CHARACTER, character, 0)) std::abort();
    character->setBeFlag(cUnit::BE_ALIVE);
    character->setResource(gResource);
    character->setFsm(machine);
    character->setInitialAction(0);
    for (u32 frame = 0; frame < kFrames; ++frame) {
        if (frame == 30) character->restartFsm();
        character->mState ^= frame % 7 == 0 ? nQK::uCharacter::STATE_TALKING : 0u;
        character->move();
        character->update();
        character->postMove();
    }
    character->requestDelete();
    sUnit::getInstance()->clear();
    resources->release(machine);
    return 0;
}
