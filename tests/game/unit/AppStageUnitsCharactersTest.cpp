// The scenes' character slots by id and each set's id aliases.
#include <gtest/gtest.h>

#include <climits>

#include "game/app/sAppFlag.h"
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
    nVX::uScene& scene = *s.mpScene;
    const u32 slots = nVX::uScene::CHARACTER_SLOTS;
    scene.setCharacter(10, s.mpUnits[0]);
    scene.setCharacter(5, s.mpUnits[1]);
    scene.setCharacter(94, s.mpUnits[2]);
    EXPECT_EQ(scene.getCharacter(10), s.mpUnits[0]);
    EXPECT_EQ(scene.getCharacter(95), nullptr);
    s.mpFlag->setFlag(4, 200, true);
    EXPECT_EQ(scene.getCharacter(10), s.mpUnits[1]);
    EXPECT_EQ(scene.getCharacter(94), s.mpUnits[2]) << "flag 201 still clear";
    s.mpFlag->setFlag(4, 201, true);
    EXPECT_EQ(scene.getCharacter(94), nullptr) << "95 is empty";
    for (s32 id : {static_cast<s32>(slots), -1, INT_MIN, INT_MAX}) EXPECT_EQ(scene.getCharacter(id), nullptr) << id;
}

}  // namespace
