#pragma once
// The sample data set: the program's start folder built from the fixture
// writers (archives, tables, layouts, sounds). Every file lies under the
// final path the game asks for, after its language substitution and set
// mapping, once per language where the path carries a language token.
//
// Written so far: the archives the system, common and title phases request
// with their layouts, the common SE bank (the ten system sounds), the
// episode sets' resident SE banks 0, 1, 2, 9, 32, 33 and 34 (in
// "archive\XX\snd_court") and scenario bank 4 (in "archive\XX\snd_script_jpn"),
// each with a plain, two ducking, a flat and a looping request, the SE_TYPE
// and SE table rows that name them, the three sets' tables (the
// episode sets' inside their table archives, the collection's loose; the
// episode sets' identifier and scenario tables filled in every row, seed 1
// for the VX set and 2 for the QK set) and the archives of the common place
// rows, the common camera list of both episode sets (loose files), the
// system messages of both languages, and the start-up title, maker logo,
// dialog and launcher layouts, each with its screen's marker quad; the
// menus' texts (the launcher's labels and help lines, the set select's
// buttons, both sets' episode and chapter names) in both languages; the
// extras' layouts and messages (the menu and the changing room with their
// markers, the medal screen's of MedalLayouts.h with its pictures), the extras' character and movie rows, the image planes' white
// picture (with the system textures), the add-on screens' empty archives
// and the QK grid's SE request; both sets' opening-demo messages and check
// messages of scenario 0, the font filter and the sound objects' layout;
// the sub-panel's layouts (SubPanelLayouts.h) and both sets' choice captions.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gui_layout/GuiLayoutFixture.h"
#include "stage_writer/QKDemoSamples.h"
#include "table_writer/TableWriter.h"

namespace nSampleData {

// The common camera list, as the game asks for it (before set mapping).
inline constexpr const char* kCommonCameraList = "place\\common\\COMMON_cam_OBJ";
// Its file: cut 0 of 120 frames in which the eye slides sideways in front of
// a fixed target, and cut 1, a still shot.
std::vector<uint8_t> commonCameraList();

// The dialog's layout, in the system layout archive.
inline constexpr const char* kDialogLayout = "UI\\4_menu\\40_title\\dialog";

// A screen's marker: a flat 32 x 32 quad at (x, y) of the 1280 x 720 layout
// in `color` (a KxColor word: red in the low byte, alpha in the high one).
struct ScreenMarker {
    const char* layout;
    float x, y;
    uint32_t color;
};
// The marker of a screen's layout (engine path, "_jpn" form); null for a
// layout without one.
const ScreenMarker* screenMarker(const std::string& layout);

// The music of every stream bank (the menus' BGM among them): a looping
// stereo 48 kHz source of kMusicLoopFrames frames, a sine of kMusicToneHz
// on the left channel and twice that on the right, whole cycles per loop.
inline constexpr float kMusicToneHz = 300.0f;
inline constexpr uint32_t kMusicLoopFrames = 9600;

// The page SE (type 0, row 20 of SE_SYS) plays request 1 of SE bank 0;
// the sample chapter's speakers 1 and 2 type with SE type 0.
inline constexpr uint32_t kPageSeRow = 20;
inline constexpr uint32_t kPageSeRequest = 1;

// The system messages "msgCommon\system_jpn" or "_eng" (UTF-8) by number;
// the numbers between stay empty.
std::vector<std::pair<uint32_t, std::string>> systemMessages(const std::string& language);

// The extras' messages "msgCommon\special_contents_jpn" or "_eng" (UTF-8)
// by number: the menu's entries 0-5 and their descriptions 10-15, the
// extra edition's title 20 and the five credit pages 30-34.
std::vector<std::pair<uint32_t, std::string>> specialMessages(const std::string& language);

// The extras' layouts (the extras' archive holds them).
inline constexpr const char* kExtrasMenuLayout = "UI\\4_menu\\43_extra\\extra_menu";
inline constexpr const char* kExtrasDressingLayout = "UI\\4_menu\\43_extra\\extra_changingRoom";
inline constexpr const char* kExtrasMedalLayout = "UI\\4_menu\\43_extra\\extra_medal";
inline constexpr const char* kExtrasCreditLayout = "UI\\4_menu\\48_credit_MP\\credit_mp_all";

// The archive and file paths (engine form, "\"-separated, without the
// extension) that the set holds, for tests and for a person reading it.
std::vector<std::string> archivePaths();

// The rows of an identifier table (class name with its set's prefix) as the
// set holds them: every row filled from `seed`, except that the VX place 2
// and characters 1 and 2 name the sample place, characters and archives, and
// row 1 of both sets' system scripts names its check message.
std::vector<nTableWriter::Row> identifierRows(const std::string& tableClass, uint32_t seed);

// A layout of the sound and opening-demo objects (in the common UI
// archive): instance 2 "sound" plays animation 1, whose sequence 1 keys the
// BGM object's PlayType to play track (0, 5) and the SE object's playSe to 7
// at frame 5; the opening-demo message shows message 1 of scenario 2.
inline constexpr const char* kSoundObjectsLayout = "UI\\1_common\\sound_objects";
nGuiLayoutFixture::Layout soundObjectsLayout();

// The check message of scenario 0 of an episode set (row 1 of its system
// scripts, in its title-message archive): its path and its preset codes.
enum class CheckSet { QK, VX };
std::string checkMessagePath(CheckSet set);
std::string checkMessageText(CheckSet set);
// Its check label (15), which the examine of a spot in the court record's
// model detail runs on script player 0: a cursor on the sample evidence's
// box-0 spot jumps to kCheckRightSpotLabel, which moves the detail's view to
// kEvidenceMoveView (783) and waits for it (784); each label ends the check
// (781) and its script (1) without a message.
inline constexpr uint32_t kCheckLabel = 15, kCheckRightSpotLabel = 16;
std::string checkLabelText(CheckSet set, uint32_t label);

// What the build's shader package gives the glass's material file: the
// package id and the identities of the states and the base texture, worked
// out from the package's manifest and solved names as the package writer
// does; false when those files cannot be read.
bool shaderPackageIdentities(nStageWriter::MaterialIdentities& ids);

// The material file ("mrl") of the flip-book model of the model kinds:
// "part0" to "part3" of the package's default material class, or with
// `toon` "toon0" to "toon3" of the toon class.
std::vector<uint8_t> modelKindsMaterialFile(const nStageWriter::MaterialIdentities& ids, bool toon);

// Writes the set into the host folder `dataDir` (the folder the program
// starts in); false with `error` set when a file cannot be made.
bool writeDataSet(const std::string& dataDir, std::string& error);

}  // namespace nSampleData
