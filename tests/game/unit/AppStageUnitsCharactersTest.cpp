// The scenes' character slots by id and each set's id aliases.
#include <gtest/gtest.h>

#include <climits>

#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/uAppUnit.h"

namespace {

template <class Scene>
class SceneCharacters {
public:
    SceneCharacters() : mpScene(kxNew<Scene>()), mpFlag(kxNew<sAppFlag>()) {
        for (u32 i = 0; i < 3; ++i) mpUnits[i] = kxNew<uAppUnit>();
    }
    ~SceneCharacters() {
        kxDelete(mpScene);
        for (uAppUnit* unit : mpUnits) kxDelete(unit);
        kxDelete(mpFlag);
    }
    Scene* mpScene;
    sAppFlag* mpFlag;
    uAppUnit* mpUnits[3] = {};
};

TEST(SceneCharactersTest, QKSlotsHoldIds0To184AndId4StandsFor110UnderFlag73) {
    SceneCharacters<nQK::uScene> s;
    nQK::uScene& scene = *s.mpScene;
    EXPECT_EQ(nQK::uScene::CHARACTER_SLOTS, 185u);
    scene.setCharacter(4, s.mpUnits[0]);
    scene.setCharacter(110, s.mpUnits[1]);
    scene.setCharacter(184, s.mpUnits[2]);
    scene.setCharacter(185, s.mpUnits[0]);  // past the slots: dropped
    EXPECT_EQ(scene.getCharacter(4), s.mpUnits[0]);
    EXPECT_EQ(scene.getCharacter(184), s.mpUnits[2]);
    for (s32 id : {185, 1000, -1, INT_MIN, INT_MAX}) EXPECT_EQ(scene.getCharacter(id), nullptr) << id;
    s.mpFlag->setFlag(0, 73, true);
    EXPECT_EQ(scene.getCharacter(4), s.mpUnits[1]);
    EXPECT_EQ(scene.getCharacterSlot(4), s.mpUnits[0]) << "the slot itself has no alias";
    EXPECT_EQ(scene.getCharacter(110), s.mpUnits[1]);
}

TEST(SceneCharactersTest, VXAliases10To5And94To95UnderTheirFlags) {
    SceneCharacters<nVX::uScene> s;
    sLauncher* launcher = kxNew<sLauncher>();
    launcher->changeEpisodeSet(sLauncher::EPISODE_VX);
    nVX::uScene& scene = *s.mpScene;
    const u32 slots = nVX::uScene::CHARACTER_SLOTS;
    scene.setCharacter(10, s.mpUnits[0]);
    scene.setCharacter(5, s.mpUnits[1]);
    scene.setCharacter(94, s.mpUnits[2]);
    EXPECT_EQ(scene.getCharacter(10), s.mpUnits[0]);
    EXPECT_EQ(scene.getCharacter(95), nullptr);
    s.mpFlag->setFlag(4, 200, true);
    EXPECT_EQ(scene.getCharacter(10), s.mpUnits[0]) << "scenario 03's flag is no alias";
    s.mpFlag->setFlag(5, 200, true);
    EXPECT_EQ(scene.getCharacter(10), s.mpUnits[1]);
    EXPECT_EQ(scene.getCharacter(94), s.mpUnits[2]) << "flag 201 still clear";
    s.mpFlag->setFlag(5, 201, true);
    EXPECT_EQ(scene.getCharacter(94), nullptr) << "95 is empty";
    for (s32 id : {static_cast<s32>(slots), -1, INT_MIN, INT_MAX}) EXPECT_EQ(scene.getCharacter(id), nullptr) << id;
    kxDelete(launcher);
}

// Under sets 2 and 3 the QK set's scenario-04 flags hold the aliases; under
// any other set value none applies.
TEST(SceneCharactersTest, TheVXAliasFlagsComeFromTheTableOfTheSetValue) {
    struct Case {
        s32 set;
        bool vxFlag, qkFlag;
        bool aliased;
    } cases[] = {
        {sLauncher::EPISODE_VX, true, false, true},          {sLauncher::EPISODE_VX, false, true, false},
        {sLauncher::EPISODE_QK, false, true, true},          {sLauncher::EPISODE_QK, true, false, false},
        {sLauncher::EPISODE_COLLECTION, false, true, true},  {sLauncher::EPISODE_COLLECTION, true, false, false},
        {sLauncher::EPISODE_NONE, true, true, false},        {7, true, true, false},
    };
    for (const Case& c : cases) {
        SceneCharacters<nVX::uScene> s;
        sLauncher* launcher = kxNew<sLauncher>();
        s.mpScene->setCharacter(5, s.mpUnits[0]);
        s.mpScene->setCharacter(95, s.mpUnits[1]);
        if (c.vxFlag) s.mpFlag->mSce04FlagVX.mRaw[200 / 32] |= 1u << (200 % 32) | 1u << (201 % 32);
        if (c.qkFlag) s.mpFlag->mSce04FlagQK.mRaw[200 / 32] |= 1u << (200 % 32) | 1u << (201 % 32);
        launcher->changeEpisodeSet(c.set);
        EXPECT_EQ(s.mpScene->getCharacter(10), c.aliased ? s.mpUnits[0] : nullptr) << c.set << c.vxFlag;
        EXPECT_EQ(s.mpScene->getCharacter(94), c.aliased ? s.mpUnits[1] : nullptr) << c.set << c.vxFlag;
        kxDelete(launcher);
    }
}

}  // namespace
