// Loads fuzzer bytes as a state-machine file, bound to the QK set's
// registered command containers, and runs it on the generated sample
// character 1 for 60 frames; the same bytes read as a machine list run each
// listed machine on the character too. With KX_FUZZ_WRITE_SEEDS set it
// writes the sample machine as "sample.fsm" and a list of it as
// "sample.fsl" there and exits.
#include "StageFuzzSupport.h"
#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/setqk/character/uFSMCharacter.h"
#include "game/unit/sAppUnit.h"
#include "tools/stage_writer/CharacterSamples.h"
#include "tools/stage_writer/FsmSamples.h"
#include "world/ai/rAIFSM.h"
#include "world/ai/rAIFSMList.h"
#include "world/ai/cAISvUserProcess.h"
#include "world/ai/sAI.h"

namespace {

nQK::rCharacter* gResource = nullptr;
constexpr u32 kFrames = 60;

bool writeFile(const std::string& path, const void* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    const bool written = file != nullptr && size != 0 && std::fwrite(data, size, 1, file) == 1;
    if (file != nullptr) std::fclose(file);
    return written;
}

// The sample machine as the one entry of a list.
bool writeListSeed(const std::string& path, std::vector<uint8_t> machineBytes) {
    KxMemoryStream input;
    input.attach(machineBytes.data(), static_cast<u32>(machineBytes.size()), KxMemoryStream::READABLE);
    auto* machine = kxNew<rAIFSM>();
    auto* info = kxNew<rAIFSMList::Info>();
    if (machine == nullptr || info == nullptr || !machine->load(input)) return false;
    info->mName = "sample";
    info->setFSM(machine);
    rAIFSMList list;
    list.addInfo(info);
    KxMemoryStream output;
    return list.save(output) && writeFile(path, output.getBuffer(), output.tell());
}

void writeSeedWhenAsked() {
    const char* folder = std::getenv("KX_FUZZ_WRITE_SEEDS");
    if (folder == nullptr) return;
    std::string error;
    const std::vector<uint8_t> bytes = nStageWriter::sampleFsm(false, error);
    const bool written = writeFile(std::string(folder) + "/sample.fsm", bytes.data(), bytes.size()) &&
                         writeListSeed(std::string(folder) + "/sample.fsl", bytes);
    std::exit(written ? 0 : 1);
}

// A fresh sample character on the character line, its machine taken by
// `start`, run for the frames with talking switched on and off.
template <class Start>
void runCharacter(Start start) {
    auto* character = kxNew<nQK::uFSMCharacter>();
    if (character == nullptr || !sUnit::getInstance()->addUnit(sAppUnit::LINE_CHARACTER, character, 0)) std::abort();
    character->setBeFlag(cUnit::BE_ALIVE);
    character->setResource(gResource);
    start(*character);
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
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    nStageFuzz::startResourceManager();
    static sAI* const ai = kxNew<sAI>();
    static sLauncher* const launcher = kxNew<sLauncher>();
    static sAppFlag* const flags = kxNew<sAppFlag>();
    static sAppUnit* const units = kxNew<sAppUnit>();
    launcher->setEpisodeSet(sLauncher::EPISODE_QK);  // the unit manager registers the commands
    std::string error;
    if (ai == nullptr || flags == nullptr || units == nullptr || !nStageWriter::writeCharacterSample("..", 1, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    cResource* resource = sResource::getInstance()->getResource(
        &nQK::rCharacter::DTI, nStageWriter::characterPath(1).c_str(), sResource::OPTION_SYNC);
    if (resource == nullptr || !resource->isLoaded()) std::abort();
    if (cAISvUserProcess::find() == nullptr || cAISvUserProcess::find()->getContainerNum() == 0) std::abort();
    gResource = static_cast<nQK::rCharacter*>(resource);
    writeSeedWhenAsked();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    sResource* resources = sResource::getInstance();
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data), static_cast<u32>(size), KxMemoryStream::READABLE);
    if (cResource* machine = resources->loadFromStream(stream, &rAIFSM::DTI, "QK\\fuzz\\machine", 2)) {
        runCharacter([machine](nQK::uFSMCharacter& character) { character.setFsm(machine); });
        resources->release(machine);
    }
    KxMemoryStream listStream;
    listStream.attach(const_cast<uint8_t*>(data), static_cast<u32>(size), KxMemoryStream::READABLE);
    cResource* list = resources->loadFromStream(listStream, &rAIFSMList::DTI, "QK\\fuzz\\list", 2);
    if (list == nullptr) return 0;
    const auto* machines = static_cast<rAIFSMList*>(list);
    for (u32 i = 0; i < machines->getInfoNum(); ++i) {
        const rAIFSMList::Info* info = machines->getInfo(i);
        if (info == nullptr || info->mpFSM == nullptr) continue;
        runCharacter([info](nQK::uFSMCharacter& character) {
            character.mFsm.setCoreResource(info->mpFSM, 0);
            character.mFsm.restart();
        });
    }
    resources->release(list);
    return 0;
}
