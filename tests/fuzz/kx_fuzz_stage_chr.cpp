// Loads fuzzer bytes as the QK set's character file and runs its lookups:
// coordinates, camera offsets and look-down placements over places,
// positions, actions and cuts, the facial getters past the list, the eyes,
// the part bits and the joint and part numbers. Its resource references
// are requested through a resource manager that finds only the writer's
// samples; the seed's state-machine slot names the sample hit regions.
#include "StageFuzzSupport.h"
#include "game/setqk/stage/rCharacter.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    nStageFuzz::startResourceManager();
    nStageWriter::Object seed = nStageWriter::sampleCharacter();
    seed.values.push_back({"mpFSM", "nQK::rHit2D QK\\stage\\point00"});
    nStageFuzz::writeSeedWhenAsked("c001.chr", nStageWriter::TYPE_CHARACTER, seed);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nStageFuzz::run<nQK::rCharacter>(data, size, [](const nQK::rCharacter& character) {
        s64 sum = character.getNeckJointNo() + character.getShadowParentJointNo() + character.getLeftPartsNo() +
                  character.getRightPartsNo();
        for (s32 place : {-1, 1, 7, 23, 61}) {
            for (s32 position = -1; position < 66; ++position) {
                const auto* entry = character.findCoordinate(place, position, u32(position));
                if (entry != nullptr) sum += entry->mPosition;
                if (const auto* offset = character.findCameraOffset(position)) sum += offset->mPosition;
                if (const auto* remap = character.findConditionalPosition(s16(place), s16(position))) sum += remap->mResultPlace;
            }
        }
        for (s16 position = -1; position < 20; ++position) {
            if (const auto* cut = character.findLookDownCutPosition(position, 5, 12)) sum += cut->mCut;
        }
        for (u32 i = 0; i < 4; ++i) {
            sum += character.getUpperWaitMotionNo(i) + character.getUpperTalkMotionNo(i) +
                   character.getLowerWaitMotionNo(i) + character.getLowerTalkMotionNo(i);
        }
        f32 gaze[2] = {};
        sum += character.applyEyeOffset(character.getLeftEyeControlId(), gaze, -2, 2, 1.0f);
        for (u32 part = 0; part <= nQK::rCharacter::PARTS_NUM; ++part) sum += character.getPartsDisp(part);
        for (u32 i = 0; i < character.getMotionNum(); ++i) {
            if (const auto* motion = character.getMotion(i)) sum += motion->mLoop + (motion->getScheduler() != nullptr);
        }
        for (u32 i = 0; i < character.mScriptPartsDisp.getLength(); ++i) {
            const auto* rule = static_cast<const nQK::rCharacter::ScriptPartsDisp*>(character.mScriptPartsDisp.get(i));
            if (rule != nullptr) sum += rule->getPartsNo() + rule->getAnotherPartsNo() + rule->isInert();
        }
        if (const cResource* fsm = character.getFSM()) sum += fsm->isLoaded();
        if (sum == 1) std::fputc('.', stderr);
    });
    return 0;
}
