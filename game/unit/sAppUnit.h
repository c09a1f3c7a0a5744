#pragma once
// sAppUnit: the game's unit manager. It names the move lines, keeps the
// draw-command cache off, decides each frame which stage lines are drawn,
// deletes an area's units when the area ends and re-registers the
// character commands when the episode set changes.
#include "app/unit/sUnit.h"
#include "app/unit/uScheduler.h"

namespace nQK {
class uFSMCharacter;
}
namespace nVX {
class uFSMCharacter;
}

class sAppUnit : public sUnit {
    KX_DECLARE_CLASS(sAppUnit)

public:
    enum Line : u32 {
        LINE_SYSTEM = 0,
        LINE_SCHEDULER = 1,
        LINE_SCRIPT = 2,
        LINE_FADE = 3,
        LINE_NOPAUSE_FADE = 4,
        LINE_LAYOUT = 5,
        LINE_CAMERA = 6,
        LINE_BG = 7,
        LINE_CHARACTER = 8,
        LINE_CHARACTER_00 = 9,
        LINE_TEXTURE = 10,
        LINE_EFFECT = 11,
        LINE_FILTER = 12,
        LINE_NOPAUSE_FILTER = 13,
        LINE_NOPAUSE_GUI = 14,
        LINE_GUI = 15,
        LINE_GUI_00 = 16,
        LINE_GUI_01 = 17,
        LINE_SOUND = 18,
        LINE_MOVIE = 19,
        LINE_ETC = 20,
        NAMED_LINE_NUM = 32
    };
    // Units of this group outlive the area that filed them.
    static constexpr u64 GROUP_KEEP = 0x10000;
    static constexpr u64 GROUP_CHARACTER = 0x70000;
    static constexpr u64 GROUP_SCRIPT = 0x80000;

    sAppUnit();
    static sAppUnit* getInstance() {
        sUnit* manager = sUnit::getInstance();
        return manager != nullptr && manager->isKindOf(&DTI) ? static_cast<sAppUnit*>(manager) : nullptr;
    }

    void buildPropertyList(KxPropertyList& list) override;
    void update() override;
    void postMoveAll() override;
    void updateAll() override;
    // The game's names of lines 0-31; null for the others.
    const char* getMoveLineName(u32 line) override;

    // Files the unit with the mask's groups (none for a null mask).
    bool addUnit(u32 line, cUnit* unit, const u64* mask);
    // The k-th unit on the line of the class or one derived from it.
    cUnit* findUnitOfClass(u32 line, const KxDTI* record, u32 k);
    // Asks every unit outside group 16 to delete itself.
    void deleteAreaUnits();
    // Shows or hides the stage lines by the episode set and the game flags.
    void updateStageDraw();
    // The set's character commands replace the previous set's.
    void onSetChanged();

    // Stage factories: the new unit filed on its line, or null with nothing
    // filed and every reference taken released.
    // The character of that number on the character line, with the
    // character resource at `path` (none for a null path; a path that gives
    // nothing, the empty one included, makes no character). The QK set's
    // characters 2 and 4 show through the TV-noise filter while it is on.
    nQK::uFSMCharacter* createQKCharacter(s32 number, const char* path);
    nVX::uFSMCharacter* createVXCharacter(s32 number, const char* path);
    // A layout scheduler playing the schedule at `path`, holding a new
    // layout unit of its set (which makes its motion camera).
    uScheduler* createQKLayoutScheduler(const char* path);
    uScheduler* createVXLayoutScheduler(const char* path);
    // The layout scheduler of a place-table row (row place + 40 for the QK
    // set); null for a row outside the table or without a scheduler path.
    uScheduler* createQKPlaceScheduler(u32 place);
    uScheduler* createVXPlaceScheduler(u32 place);
    cUnit* createQKScene();
    cUnit* createVXScene();

private:
    template <class Character, class Resource>
    Character* createCharacter(s32 number, const char* path);
    void showStageLines(bool shown);
    // The set's layout scheduler with its layout unit.
    template <class Scheduler>
    uScheduler* createLayoutScheduler(const char* path);
    // The schedule path of the collection's place row `row`, its archive
    // requested; null for a row outside the table.
    const char* requestPlace(u32 row);
    cUnit* createScene(const KxDTI& record);
};
