// Restores fuzzer bytes as a 272-byte character state record into the
// generated sample character 1 (a state-machine character on the character
// line, with its resource and its idle action), restores its interpolators
// and transform, runs its frames and stores the record again. With
// KX_FUZZ_WRITE_SEEDS set it writes the record of the character standing in
// its idle action as "character.state" there and exits.
#include <cstring>

#include "StageFuzzSupport.h"
#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/setqk/character/uFSMCharacter.h"
#include "game/unit/sAppUnit.h"
#include "tools/stage_writer/CharacterSamples.h"

namespace {

nQK::rCharacter* gResource = nullptr;
constexpr u32 kFrames = 6;

nQK::uFSMCharacter* makeCharacter() {
    auto* character = kxNew<nQK::uFSMCharacter>();
    if (character == nullptr || !sUnit::getInstance()->addUnit(sAppUnit::LINE_CHARACTER, character, 0)) std::abort();
    character->setBeFlag(cUnit::BE_ALIVE);
    character->setResource(gResource);
    character->setAction(0);
    return character;
}

void writeSeedWhenAsked() {
    const char* folder = std::getenv("KX_FUZZ_WRITE_SEEDS");
    if (folder == nullptr) return;
    nQK::uFSMCharacter* character = makeCharacter();
    character->setLowerFacial(1);
    nQK::cCharacterStateRecord record;
    character->storeState(&record);
    FILE* file = std::fopen((std::string(folder) + "/character.state").c_str(), "wb");
    const bool written = file != nullptr && std::fwrite(record.mBytes, sizeof record.mBytes, 1, file) == 1;
    if (file != nullptr) std::fclose(file);
    std::exit(written ? 0 : 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    nStageFuzz::startResourceManager();
    static sLauncher* const launcher = kxNew<sLauncher>();
    launcher->changeEpisodeSet(sLauncher::EPISODE_QK);
    static sAppFlag* const flags = kxNew<sAppFlag>();
    static sAppUnit* const units = kxNew<sAppUnit>();
    // The resource manager works inside the data folder's "resource" root.
    std::string error;
    if (flags == nullptr || units == nullptr || !nStageWriter::writeCharacterSample("..", 1, error)) {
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
    nQK::cCharacterStateRecord record;
    std::memcpy(record.mBytes, data, size < sizeof record.mBytes ? size : sizeof record.mBytes);
    nQK::uFSMCharacter* character = makeCharacter();
    character->restoreState(&record);
    character->restoreScriptPos(&record);
    character->restoreScriptRotY(&record);
    character->restoreScriptSpeed(&record);
    character->restoreScriptScale(&record);
    character->restoreNeck(&record);
    character->restoreTransform(&record);
    character->mTalkingBlendNo = data[0] % 4;
    for (u32 frame = 0; frame < kFrames; ++frame) {
        character->mState ^= frame % 2 == 0 ? nQK::uCharacter::STATE_TALKING : 0u;
        character->move();
        character->postMove();
    }
    nQK::cCharacterStateRecord again;
    character->storeState(&again);
    character->requestDelete();
    sUnit::getInstance()->clear();
    return 0;
}
