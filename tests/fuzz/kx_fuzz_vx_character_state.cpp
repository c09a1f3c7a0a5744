// Restores fuzzer bytes as a 224-byte VX character state record into the
// generated VX sample character 1 (on the character line, with its
// resource), with the parts the stage applies itself, runs its frames and
// stores the record again. With KX_FUZZ_WRITE_SEEDS set it writes the
// record of the character standing at position 3 of place 2 as
// "vx_character.state" there and exits.
#include <cstring>

#include "StageFuzzSupport.h"
#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/setvx/character/uCharacterState.h"
#include "game/unit/AppCharacters.h"
#include "game/unit/sAppUnit.h"
#include "tools/stage_writer/CharacterSamples.h"

namespace {

nVX::rCharacter* gResource = nullptr;
constexpr u32 kFrames = 6;

nVX::uCharacter* makeCharacter() {
    auto* character = kxNew<nVX::uFSMCharacter>();
    if (character == nullptr || !sUnit::getInstance()->addUnit(sAppUnit::LINE_CHARACTER, character, 0)) std::abort();
    character->mId = 1;
    character->setBeFlag(cUnit::BE_ALIVE);
    character->mDeltaTime = 1.0f;
    character->setResource(gResource);
    character->setAction(0);
    return character;
}

void writeSeedWhenAsked() {
    const char* folder = std::getenv("KX_FUZZ_WRITE_SEEDS");
    if (folder == nullptr) return;
    nVX::uCharacter* character = makeCharacter();
    character->setPosition(3, 2);
    character->mActionCtrl.mLowerFacialIndex = 1;
    nVX::cCharacterStateRecord record;
    character->storeState(&record);
    FILE* file = std::fopen((std::string(folder) + "/vx_character.state").c_str(), "wb");
    const bool written = file != nullptr && std::fwrite(record.mBytes, sizeof record.mBytes, 1, file) == 1;
    if (file != nullptr) std::fclose(file);
    std::exit(written ? 0 : 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    nStageFuzz::startResourceManager();
    static sLauncher* const launcher = kxNew<sLauncher>();
    launcher->changeEpisodeSet(sLauncher::EPISODE_VX);
    static sAppFlag* const flags = kxNew<sAppFlag>();
    static sAppUnit* const units = kxNew<sAppUnit>();
    // The resource manager works inside the data folder's "resource" root.
    std::string error;
    if (flags == nullptr || units == nullptr || !nStageWriter::writeVXCharacterSample("..", 1, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    cResource* resource = sResource::getInstance()->getResource(
        &nVX::rCharacter::DTI, nStageWriter::vxCharacterPath(1).c_str(), sResource::OPTION_SYNC);
    if (resource == nullptr || !resource->isLoaded()) std::abort();
    gResource = static_cast<nVX::rCharacter*>(resource);
    writeSeedWhenAsked();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nVX::cCharacterStateRecord record;
    std::memcpy(record.mBytes, data, size < sizeof record.mBytes ? size : sizeof record.mBytes);
    nVX::uCharacter* character = makeCharacter();
    // The wait and talk variants make the restore apply the facial rows.
    if (size > 0 && (data[0] & 1u) != 0) character->mActionCtrl.setLowerFacial(0, true, (data[0] & 2u) != 0);
    character->restoreState(&record);
    character->restoreScriptPos(&record);
    character->restoreScriptRotY(&record);
    character->restoreNeck(&record);
    character->restoreTransform(&record);
    for (u32 frame = 0; frame < kFrames; ++frame) {
        character->mState ^= frame % 2 == 0 ? nVX::uCharacter::STATE_TALKING : 0u;
        character->move();
        character->moveLate();
        character->moveFinal();
    }
    nVX::cCharacterStateRecord again;
    character->storeState(&again);
    character->requestDelete();
    sUnit::getInstance()->clear();
    return 0;
}
