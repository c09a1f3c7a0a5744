#pragma once
// What the trial GUI tests share: the game systems the caption and the
// balloons reach, a resource manager holding the generated trial layouts
// and a scene of either set with a place and characters.
#include <gtest/gtest.h>

#include "app/resource/sResource.h"
#include "game/setqk/character/uCharacter.h"
#include "game/setqk/stage/uScene.h"
#include "game/setvx/character/uCharacter.h"
#include "game/setvx/stage/uScene.h"
#include "game/support/AreaTestSupport.h"
#include "game/support/InMemoryResources.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "sampledata/TrialSamples.h"

namespace nTrialGUITest {

using nAreaTest::Owned;

class TrialSystems {
public:
    TrialSystems() {
        for (const auto& [path, layout] : nSampleData::trialLayouts())
            EXPECT_NE(mResources.load(*mpManager, &rGUI::DTI, path, nGuiLayoutFixture::build(layout).bytes), nullptr) << path;
    }
    ~TrialSystems() {
        mSystems.mpScenario->setScene(nullptr);
        mResources.releaseAll(*mpManager);
    }
    // A scene of the set at `place`, held by the scenario.
    void useScene(s32 set, s32 place) {
        mSystems.setEpisodeSet(set);
        if (set == sLauncher::EPISODE_VX) {
            mpSceneVX->mPlaceNo = place;
            mSystems.mpScenario->setScene(mpSceneVX.get());
        } else {
            mpSceneQK->mPlaceNo = place;
            mSystems.mpScenario->setScene(mpSceneQK.get());
        }
    }
    // A character of id `id` at `position` on the current scene.
    template <class Character>
    Character* putCharacter(Owned<Character>& character, s32 id, const KxVector3& position) {
        character.reset(kxNew<Character>());
        character->mId = id;
        character->mPos = position;
        if constexpr (std::is_same_v<Character, nVX::uCharacter>)
            mpSceneVX->setCharacter(u32(id), character.get());
        else
            mpSceneQK->setCharacter(u32(id), character.get());
        return character.get();
    }

    Owned<sResource> mpManager{kxNew<sResource>()};
    nAreaTest::AreaSystems mSystems;
    InMemoryResources mResources;
    Owned<nQK::uScene> mpSceneQK{kxNew<nQK::uScene>()};
    Owned<nVX::uScene> mpSceneVX{kxNew<nVX::uScene>()};
};

inline u32 sequenceOf(const cGUIInstAnimation* instance) { return instance != nullptr ? instance->getSequenceId() : 0; }

}  // namespace nTrialGUITest
