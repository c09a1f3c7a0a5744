// Loads fuzzer bytes as the VX set's character file and runs its lookups:
// coordinates and look-down placements over places, positions, actions and
// cuts, conditional positions, the facial getters past the list, the eyes,
// the part bits and the joint and part numbers; a save is read back. Its
// resource references are requested through a resource manager that finds
// only the writer's samples.
#include "StageFuzzSupport.h"
#include "game/setvx/stage/rCharacter.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    nStageFuzz::startResourceManager();
    nStageWriter::Object seed{"nVX::rCharacter", {{"mReverseFlagNo", "3"}}, {{"mLeftEye", 0, {{"mControlId", "4"}}}}, {}};
    seed.lists.push_back({"mCoordinates", {{"nVX::rCharacter::cCoordinateByPosition", {{"mPlaceId", "32"}}, {}, {}}}});
    seed.lists.push_back({"mLookDownCutPositions", {{"nVX::cLookDownCutPosition", {{"mCut", "5"}}, {}, {}}}});
    nStageFuzz::writeSeedWhenAsked("c001.chr", nVX::rCharacter::FILE_TYPE, seed);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nStageFuzz::run<nVX::rCharacter>(data, size, [](const nVX::rCharacter& character) {
        s64 sum = character.getNeckJointNo() + character.getLeftPartsNo() + character.getRightPartsNo();
        for (s32 place : {-1, 1, 7, 32, 40}) {
            for (s32 position = -1; position < 66; ++position) {
                if (const auto* entry = character.findCoordinate(place, position, u32(position))) sum += entry->mPosition;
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
        character.addEyeOffset(character.mLeftEye.mControlId, gaze, -2, 2);
        character.addEyeOffset(character.mRightEye.mControlId, gaze, 127, -128);
        sum += s64(gaze[0] != gaze[1]);
        for (u32 part = 0; part <= nVX::rCharacter::PARTS_NUM; ++part) sum += character.getPartsDisp(part);
        for (const auto& constraint : character.mRotConstraints) sum += constraint.getBaseNo() + constraint.getNo();
        for (u32 i = 0; i < character.getMotionNum(); ++i) {
            if (const auto* motion = character.getMotion(i)) sum += motion->mLoop + (motion->getScheduler() != nullptr);
        }
        for (u32 i = 0; i < character.mScriptPartsDisp.getLength(); ++i) {
            const auto* rule = static_cast<const nVX::rCharacter::ScriptPartsDisp*>(character.mScriptPartsDisp.get(i));
            if (rule != nullptr) sum += rule->getPartsNo() + rule->getAnotherPartsNo();
        }
        if (const cResource* fsm = character.getFSM()) sum += fsm->isLoaded();
        if (sum == 1) std::fputc('.', stderr);
    });
    return 0;
}
