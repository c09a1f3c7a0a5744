// The thumbnails' sounds over the sound front of either set: a show with a
// fade plays SE (0, 23), a hide with a fade SE (0, 24); a change at once
// plays nothing.
#include <gtest/gtest.h>

#include <memory>

#include "game/gui/investigation/InvestigationRecordGUIs.h"
#include "game/sound/AppSoundFixture.h"

namespace {

class ThumbnailSeTest : public AppSoundFixture {
protected:
    // System rows 23 and 24 play the sounds of rows 0 and 1.
    template <class Table>
    void nameThumbnailSounds(Table* table) {
        ASSERT_NE(table, nullptr);
        for (u32 row : {23u, 24u}) {
            table->list[row].type = table->list[row - 23].type;
            table->list[row].no = table->list[row - 23].no;
        }
        ASSERT_TRUE(table->list[0].type != table->list[1].type || table->list[0].no != table->list[1].no);
    }
    bool playing(bool qk, s32 number) { return qk ? mpSound->isSePlayingQK(0, number) : mpSound->isSePlayingVX(0, number); }
};

struct Deleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};

}  // namespace

TEST_F(ThumbnailSeTest, FadesPlayTheirSoundsAndChangesAtOnceNone) {
    for (bool qk : {true, false}) {
        SCOPED_TRACE(qk ? "QK" : "VX");
        enterSet(qk ? sLauncher::EPISODE_QK : sLauncher::EPISODE_VX);
        if (qk) {
            nameThumbnailSounds(mpQK->mSE_SYS);
        } else {
            nameThumbnailSounds(mpVX->mSE_SYS);
        }
        std::unique_ptr<uThumbnailGUI, Deleter> thumbnails(kxNew<uThumbnailGUI>());
        const struct {
            const char* what;
            bool show;
            bool atOnce;
            s32 sound;  // -1: none
        } cases[] = {
            {"show with a fade", true, false, 23},
            {"show at once", true, true, -1},
            {"hide with a fade", false, false, 24},
            {"hide at once", false, true, -1},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            mpSound->stopAllSeNow();
            step();
            if (c.show) {
                thumbnails->show(0, 3, 1, c.atOnce, false, qk);
            } else {
                thumbnails->setHidden(c.atOnce, uThumbnailGUI::WHICH_ALL, qk);
            }
            step();
            EXPECT_EQ(playing(qk, 23), c.sound == 23);
            EXPECT_EQ(playing(qk, 24), c.sound == 24);
        }
        mpSound->stopAllSeNow();
        step();
        leaveSet();
    }
}
