// The first start as a whole program, run as a child process on the
// generated data set from an empty profile folder: the check area, the logo
// area (start-up title and maker logo), the loading area whose dialogs a
// keyboard script answers, and the launcher's host; once in Japanese and
// once in English. Every screen draws a flat 32 x 32 marker of its own
// colour in a corner of its own, beside its pictures and texts; under the
// master fader a marker of colour c reads c x (1 - trunc(level x 255) / 255).
// The run's mix, "audio.wav" of the capture folder, is read as well.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <initializer_list>
#include <iterator>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "app/support/ProgramRun.h"
#include "core/io/KxCipherSettings.h"
#include "core/math/KxMatrix44.h"
#include "core/support/DialogPicture.h"
#include "core/support/GlyphPicture.h"
#include "sampledata/DialPicture.h"
#include "platform/ScratchDir.h"
#include "sampledata/ArtLayouts.h"
#include "sampledata/ArtViewSamples.h"
#include "sampledata/GalleryMovieLayouts.h"
#include "sampledata/GalleryMovieSamples.h"
#include "sampledata/ChapterSamples.h"
#include "sampledata/ChapterStage.h"
#include "sampledata/KeyIconSheets.h"
#include "sampledata/OverlayLayouts.h"
#include "sampledata/MenuPlaces.h"
#include "sampledata/OptionLayouts.h"
#include "sampledata/CourtRecordSamples.h"
#include "sampledata/CreditLayouts.h"
#include "sampledata/DetectiveSamples.h"
#include "sampledata/DialogLayouts.h"
#include "sampledata/DialLockSamples.h"
#include "sampledata/DressingLayouts.h"
#include "sampledata/PreviewSamples.h"
#include "sampledata/EvidenceSamples.h"
#include "sampledata/EndingChapterSamples.h"
#include "sampledata/EventcutSamples.h"
#include "sampledata/InvestigationSamples.h"
#include "sampledata/ExtraEditionLayouts.h"
#include "sampledata/ExtrasLayoutParts.h"
#include "sampledata/ExtrasListSamples.h"
#include "sampledata/JurySamples.h"
#include "sampledata/MedalLayouts.h"
#include "sampledata/MusicLayouts.h"
#include "sampledata/MoveScreenSamples.h"
#include "sampledata/PairReasoningSamples.h"
#include "sampledata/SampleData.h"
#include "sampledata/SampleGlyphs.h"
#include "sampledata/SaveLoadSamples.h"
#include "sampledata/StartupLayouts.h"
#include "sampledata/TextcutSamples.h"
#include "sampledata/TrialPanelLayouts.h"
#include "sampledata/TrialSamples.h"
#include "sampledata/VerdictSamples.h"
#include "save_image/SaveBlockWriter.h"
#include "stage_writer/PlaceSamples.h"

namespace {

using Rgb = std::array<int, 3>;

constexpr u32 kWidth = 1280;
constexpr u32 kHeight = 720;
constexpr u32 kMarkerSize = 32;
// Frames run. Loads take as many frames as the machine needs, so each run
// goes on well past the phase it ends in, and the tests find the phases in
// the captured frames. The first start's phase: the launcher's host shows
// from about frame 572.
constexpr u32 kFirstStartFrames = 670;
// The menus' run: the QK set's new game plays from about frame 920 (later
// on a loaded machine); its chapter's pages are read from kReadFirstPage,
// then the back log opens and closes again.
constexpr u32 kMenusFrames = 1290;
// The chapter choice's run: the VX chapter plays from about frame 1180.
constexpr u32 kChapterChoiceFrames = 1410;
// The title lists' run (tests/app/data/screens_title_lists.input): the
// episode list after two moves, the chapter list after its one scroll.
constexpr u32 kTitleListsFrames = 1170;
constexpr u32 kEpisodesMoved = 915;
constexpr u32 kChaptersScrolled = 1160;
// Frames from a started chapter's first frame to its page typed out.
constexpr u32 kChapterTyped = 40;
constexpr u32 kJumpFadeFrames = 8;
constexpr u32 kFadeFrames = 15;
// The scripts' decide presses (tests/app/data/screens_*.input).
constexpr u32 kAnswerSystemCreated = 298;
constexpr u32 kAnswerFirstStart = 470;
constexpr u32 kAnswerDone = 530;
constexpr u32 kMenuPress = 610;
constexpr u32 kChooseEpisodeSets = 710;
constexpr u32 kTurnToQK = 790;
constexpr u32 kChooseNewGame = 850;
constexpr u32 kReadFirstPage = 1030;
constexpr u32 kOpenBackLog = 1180;
constexpr u32 kCloseBackLog = 1230;
constexpr u32 kOpenEpisodes = 810;
constexpr u32 kOpenChapters = 910;
constexpr u32 kMoveToChapter4 = 960;
constexpr u32 kAskQuestion = 1050;
constexpr u32 kAnswerYes = 1150;
// The extras' run (tests/app/data/screens_extras.input): its presses, and
// the extras' own fades; the launcher is back from about frame 1497.
constexpr u32 kExtrasFrames = 1590;
constexpr u32 kExtrasFadeFrames = 8;
constexpr u32 kMoveToExtras = 640;
constexpr u32 kChooseExtras = 655;
constexpr u32 kOpenMedals = 740;
constexpr u32 kWalkToMedal11 = 790;
constexpr u32 kOpenSubGoals = 860;
constexpr u32 kScrollSubGoals = 880;
constexpr u32 kCloseSubGoals = 910;
constexpr u32 kLeaveMedals = 920;
constexpr u32 kOpenChangingRoom = 970;
constexpr u32 kSwitchCostume = 1030;
constexpr u32 kLeaveChangingRoom = 1080;
constexpr u32 kOpenEditions = 1130;
constexpr u32 kConfirmEdition = 1170;
constexpr u32 kAnswerNoToEdition = 1210;
constexpr u32 kLeaveEditions = 1240;
constexpr u32 kOpenCredits = 1290;
constexpr u32 kPauseCredits = 1340;
constexpr u32 kResumeCredits = 1380;
constexpr u32 kPauseAgain = 1400;
constexpr u32 kEndCredits = 1430;
constexpr u32 kLeaveExtras = 1470;
// The port credits' run (tests/app/data/screens_port_credits.input): the
// decision that starts them; the show then runs alone.
constexpr u32 kPortCreditsFrames = 4560;
constexpr u32 kOpenPortCredits = 770;
// The options screen's run (tests/app/data/screens_options.input): its presses.
constexpr u32 kOptionsFrames = 1110;
constexpr u32 kChooseOptions = 670;
constexpr u32 kEnterSoundPage = 750;
constexpr u32 kLeaveSoundPage = 800;
constexpr u32 kEnterGamePage = 850;
constexpr u32 kLeaveGamePage = 950;
constexpr u32 kCloseLauncherOptions = 980;
// The system block's option bytes that run changes ("option.bgm" and
// "option.transparency" of kx_save_image).
constexpr u32 kSystemBgm = 16076;
constexpr u32 kSystemTransparency = 16101;
constexpr u32 kSystemPageTime = 16100;
// The twenty key-configuration rows' keys, a virtual-key code a byte.
constexpr u32 kSystemKeys = 16132;
// The options screen's key run (tests/app/data/screens_options_keys.input):
// the game page scrolled to its last row, the key list with the cursor on
// row 0, the rows after the swap.
constexpr u32 kOptionKeysFrames = 1300;
constexpr u32 kOptionKeysGamePage = 910;
constexpr u32 kOptionKeysList = 1040;
constexpr u32 kOptionKeysSwapped = 1120;
// Its later start (screens_options_keys_later.input): Space on the set
// select, Q deciding its first panel, Q on chapter 0's waiting page.
constexpr u32 kOptionKeysLaterFrames = 1180;
constexpr u32 kOptionKeysPressSpace = 850, kOptionKeysDecideQ = 950, kOptionKeysPressQ = 1120;
// The options screen's run in a game (screens_options_game.input): closed
// at 1660, then Q.
constexpr u32 kOptionsGameFrames = 1780;
constexpr u32 kOptionsGamePressQ = 1730;
// Its key list after the capture took Q, before back asks about the keys.
constexpr u32 kOptionsGameKeyList = 1570;
// The trial chapter's run (tests/app/data/screens_chapter_trial.input): the
// VX chapter index 2 plays its naming page from about frame 1180; its
// reading starts the trial, whose statement 1 waits for the press, the
// court record opens over statement 2, and the present of the filed item
// leads to the multi-witness statements. The bar's cursor moved on to the
// second witness offers the pursue, and its press (the cut-in) reads
// PRESS_W2, which leads on to the jury: the hit on the speaking juror opens the jury panel, the cursor moves
// on to the third juror, the second hit thrusts at him, and the not-guilty
// verdict fades the screen to white.
constexpr u32 kTrialFrames = 2430;
constexpr u32 kMoveToTrialChapter = 975;
constexpr u32 kReadTrialPage = 1240;
constexpr u32 kPressStatement1 = 1360;
constexpr u32 kOpenCourtRecord = 1560;
constexpr u32 kPresentOnStatement2 = 1630;
constexpr u32 kMoveTheWitnessCursor = 1770;
constexpr u32 kPressTheSecondWitness = 1870;
constexpr u32 kHitTheJury = 2010;
constexpr u32 kMoveTheJuryCursor = 2110;
constexpr u32 kThrustAtTheJuror = 2210;
// The QK set's trial script (screens_chapter_trial_qk.input) turns to the
// QK set first and plays every press that many frames later.
constexpr u32 kQKTrialShift = 40;
// Frames from the thrust to the verdict's fade: the hit demo, the answer's page.
constexpr u32 kThrustToVerdictFrames = 120;
// The not-guilty verdict's fade to white.
constexpr u32 kVerdictFadeFrames = 80;
// Frames the court record takes to open over the testimony.
constexpr u32 kCourtRecordOpenFrames = 20;
// Frames from the present's answer to the end of the cross-examination:
// the shout, then RIGHT's page.
constexpr u32 kRightItemFrames = 40;
// Frames a screen takes to answer a press that shows or hides something.
constexpr u32 kAnswerFrames = 5;
// Frames from the press that answers the dialog to its window's last frame:
// the decided button plays out after the answer, then the window closes
// through its routines (the caller's own close, or the closing's two steps
// and the end), one frame more than a screen's answer.
constexpr u32 kDialogAnswerFrames = kAnswerFrames + 1;
// The in-game menu's save (tests/app/data/screens_menu_save.input): the
// menus' QK chapter, its menu opened over the last page, the save page's
// save, the save list's slot decided, its question answered and the message
// read; then the list and the options screen left, the menu opened again to
// leave for the title, and the launcher's continue.
constexpr u32 kMenuSaveFrames = 2260;
constexpr u32 kOpenMenu = 1180;
constexpr u32 kChooseSave = 1260;
constexpr u32 kDecideSlot = 1310;
constexpr u32 kAnswerSave = 1340;
constexpr u32 kReadSaved = 1410;
constexpr u32 kLeaveSaveList = 1440;
constexpr u32 kCloseOptions = 1520;
constexpr u32 kOpenMenuAgain = 1560;
constexpr u32 kAnswerTitle = 1710;
constexpr u32 kContinue = 1960;
// Frames from the continue's press to the loaded game's chapter.
constexpr u32 kContinueFrames = 150;

struct Square {
    const char* mName;
    u32 mX, mY, mSize;
    Rgb mColour;
};
// The colour of a 0xAABBGGRR word.
constexpr Rgb rgbOf(u32 colour) { return Rgb{int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)}; }
// The sample data set's markers, and the maker logo's grey picture.
constexpr Square kTitle{"start-up title", 8, 8, kMarkerSize, {255, 0, 0}};
constexpr Square kLogo{"maker logo", 1240, 8, kMarkerSize, {0, 255, 0}};
constexpr Square kLogoPicture{"maker logo picture", 576, 296, 128, {128, 128, 128}};
// The system dialog: the data set's back panel, a square that holds the
// end of its opening sequence (2) while the dialog stands open.
constexpr u32 kDialogBackOpen = 2;
constexpr Square kDialog{"system dialog", 8, 680, kMarkerSize,
                         rgbOf(nSampleData::dialogBackColour(nSampleData::kDialogDataSetStyle, kDialogBackOpen))};
constexpr Square kLauncher{"launcher", 624, 8, kMarkerSize, {255, 255, 0}};
constexpr Square kSetSelect{"episode-set select", 1240, 680, kMarkerSize, {0, 255, 255}};
constexpr Square kLoading{"loading indicator", 1208, 648, 48, {255, 255, 255}};
constexpr Square kEpisodes{"episode list", 624, 680, kMarkerSize, {255, 0, 255}};
constexpr Square kChapters{"chapter list", 8, 344, kMarkerSize, {0, 128, 128}};
constexpr Square kExtrasMenu{"extras menu", 316, 8, kMarkerSize, {255, 0, 128}};
// The medal screen: its generated layout's backdrop, where the marker stood.
constexpr Square kMedals{"medal list", 316, 680, kMarkerSize, rgbOf(nSampleData::kMedalBackdropColour)};
constexpr Square kChangingRoom{"changing room", 936, 8, kMarkerSize, {0, 128, 255}};
constexpr Square kCredits{"staff credits", 936, 680, kMarkerSize, {255, 128, 128}};
// A started chapter: the script players' marker, and their text line, which
// names the set and the scenario, chapter and scene the scenario manager
// started (the reference pictures hold it).
constexpr Square kChapter{"started chapter", 316, 344, kMarkerSize, {255, 192, 64}};
// The open back log: the face of its newest line (no speaker's plate),
// left of the line's text.
constexpr Square kBackLog{"back log", 184, 470, kMarkerSize, {96, 48, 24}};
struct Region {
    u32 mX, mY, mWidth, mHeight;
};
constexpr Region kChapterText{0, 580, 400, 40};
// The button-guide bar's row: its items stand at design row 992, 32 high,
// and end at design column 1790, under the screen null's scale. The bar
// stays over the fades, so its pixels count as no stray ones.
constexpr Region kGuideBar{0, 660, 1200, 24};
// The testimony caption band, as the generated layout places it on the
// 1920 x 1080 design and its screen null scales it onto the window: the
// pixels whose centres it covers. The colour of its face in the court
// (place 7's sequence); a square in its top left corner, left of and above
// the stage's picture.
constexpr float kDesignToWindow = float(kWidth) / float(nSampleData::kTrialLayoutWidth);
constexpr u32 windowPixelFrom(float design) {
    const float edge = design * kDesignToWindow - 0.5f;
    const u32 whole = u32(edge);
    return float(whole) < edge ? whole + 1 : whole;
}
constexpr Region kCaptionBand{windowPixelFrom(nSampleData::kCaptionX), windowPixelFrom(nSampleData::kCaptionY),
                              windowPixelFrom(nSampleData::kCaptionX + nSampleData::kCaptionWidth) -
                                  windowPixelFrom(nSampleData::kCaptionX),
                              windowPixelFrom(nSampleData::kCaptionY + nSampleData::kCaptionHeight) -
                                  windowPixelFrom(nSampleData::kCaptionY)};
constexpr u32 kCaptionCourtSequence = nSampleData::kCourtCaptionSequences[2];
constexpr u32 kCaptionFace = nSampleData::trialFaceColour(nSampleData::TrialLayout::CourtCaption, kCaptionCourtSequence);
constexpr Rgb kCaptionFaceRgb{int(kCaptionFace & 0xFF), int((kCaptionFace >> 8) & 0xFF), int((kCaptionFace >> 16) & 0xFF)};
constexpr Square kCaption{"caption band", kCaptionBand.mX + 4, kCaptionBand.mY + 4, 12, kCaptionFaceRgb};
// The jury panel's parts as the generated layout places them on the design
// under the screen scale: a square inside each juror button's lower part
// (below the message window's frame line, which passes over the buttons)
// and one inside the bar; their colours are the layout's faces.
constexpr u32 kJuryProbe = 12;
constexpr Square juryJurorSquare(const char* name, u32 n) {
    return {name,
            windowPixelFrom(nSampleData::kBattleJurorX + nSampleData::kBattleJurorStep * float(n) +
                            nSampleData::kBattleJurorWidth / 2) - kJuryProbe / 2,
            windowPixelFrom(nSampleData::kBattleJurorY + nSampleData::kBattleJurorHeight * 0.75f) - kJuryProbe / 2, kJuryProbe, {}};
}
constexpr Square kJurors[4] = {juryJurorSquare("juror 0", 0), juryJurorSquare("juror 1", 1), juryJurorSquare("juror 2", 2),
                               juryJurorSquare("juror 3", 3)};
constexpr Square kJuryBar{"jury bar",
                          windowPixelFrom(nSampleData::kBattleBarX + nSampleData::kBattleBarWidth / 2) - kJuryProbe / 2,
                          windowPixelFrom(nSampleData::kBattleBarY + nSampleData::kBattleBarHeight / 2) - kJuryProbe / 2,
                          kJuryProbe, {}};
// A corner left of the stage that stays black until the verdict's fade.
constexpr Square kVerdictCorner{"verdict corner", 94, 294, kJuryProbe, {255, 255, 255}};
// The panel's looks at rest: the selected juror, the juror under the
// cursor, a juror in state 0; the bar's resting sequence.
constexpr u32 kJurorSelectedLook = 1000017, kJurorPointedLook = 1000013, kJurorWaitingLook = 1000001, kJuryBarRest = 1;
// The launcher's menu panels: grey, white under the cursor, not drawn while hidden.
constexpr Square kPanels[5] = {{"menu panel 0", 624, 120, kMarkerSize, {255, 255, 255}},
                               {"menu panel 1", 624, 184, kMarkerSize, {255, 255, 255}},
                               {"menu panel 2", 624, 248, kMarkerSize, {255, 255, 255}},
                               {"menu panel 3", 624, 312, kMarkerSize, {255, 255, 255}},
                               {"menu panel 4", 624, 376, kMarkerSize, {255, 255, 255}}};
constexpr Rgb kPanelGrey{96, 96, 96};
// The place the menus show behind them: its picture's colour, VX place 1
// (the launcher's and the VX set's select), QK place 7 (the QK set's select).
constexpr Square kPlace{"menu place", 1240, 344, kMarkerSize, {255, 128, 0}};
constexpr Rgb kQKPlace7{128, 0, 255};
// The launcher's title logo (lighter once an entry is decided) and its help
// line, shown in the menu.
constexpr Square kTitleLogo{"title logo", 688, 8, kMarkerSize, {200, 160, 0}};
constexpr Rgb kDecidedLogo{255, 224, 128};
constexpr Square kHelpLine{"help line", 688, 376, kMarkerSize, {128, 192, 255}};
// The set select's two panels (as the launcher's), the shown set's logo and
// the arrows.
constexpr Square kSelectPanels[2] = {{"set select panel 0", 1112, 680, kMarkerSize, {255, 255, 255}},
                                     {"set select panel 1", 1176, 680, kMarkerSize, {255, 255, 255}}};
constexpr Square kSetLogo{"shown set's logo", 1240, 616, kMarkerSize, {128, 64, 255}};
constexpr Rgb kQKLogo{255, 64, 0};
constexpr Square kArrows[2] = {{"left arrow", 1112, 616, kMarkerSize, {64, 64, 160}},
                               {"right arrow", 1176, 616, kMarkerSize, {64, 64, 160}}};
// The chapter list's rows by row slot, white under the cursor: the
// Japanese list right to left, its laid-out rows centred (the six chapters
// of VX episode 0 in slots 1-6, 40 pixels apart around x = 640); the
// English one top to bottom, 36 apart around row 4 at y = 464, chapter c
// in slot c + 2 while the list starts at chapter 0.
constexpr u32 kRowSize = 24;
constexpr Square kRowsJa[9] = {{"row 0", 788, 458, kRowSize, {255, 255, 255}}, {"row 1", 728, 458, kRowSize, {255, 255, 255}},
                               {"row 2", 688, 458, kRowSize, {255, 255, 255}}, {"row 3", 648, 458, kRowSize, {255, 255, 255}},
                               {"row 4", 608, 458, kRowSize, {255, 255, 255}}, {"row 5", 568, 458, kRowSize, {255, 255, 255}},
                               {"row 6", 528, 458, kRowSize, {255, 255, 255}}, {"row 7", 488, 458, kRowSize, {255, 255, 255}},
                               {"row 8", 448, 458, kRowSize, {255, 255, 255}}};
constexpr Square kRowsEn[9] = {{"row 0", 628, 308, kRowSize, {255, 255, 255}}, {"row 1", 628, 344, kRowSize, {255, 255, 255}},
                               {"row 2", 628, 380, kRowSize, {255, 255, 255}}, {"row 3", 628, 416, kRowSize, {255, 255, 255}},
                               {"row 4", 628, 452, kRowSize, {255, 255, 255}}, {"row 5", 628, 488, kRowSize, {255, 255, 255}},
                               {"row 6", 628, 524, kRowSize, {255, 255, 255}}, {"row 7", 628, 560, kRowSize, {255, 255, 255}},
                               {"row 8", 628, 596, kRowSize, {255, 255, 255}}};
// The episode list's carousel by slot, right to left: the cursor's record
// in the middle slot 2, white, the others grey.
constexpr Square kRecords[5] = {{"slot 0", 708, 628, kRowSize, {96, 96, 96}}, {"slot 1", 668, 628, kRowSize, {96, 96, 96}},
                                {"slot 2", 628, 628, kRowSize, {255, 255, 255}}, {"slot 3", 588, 628, kRowSize, {96, 96, 96}},
                                {"slot 4", 548, 628, kRowSize, {96, 96, 96}}};
// The panels' sequences (the decided one included) last 60 frames.
constexpr u32 kPanelSequenceFrames = 60;
constexpr const Square* kSquares[] = {&kTitle,      &kLogo,       &kLogoPicture, &kDialog,    &kLauncher,
                                      &kSetSelect,  &kLoading,    &kEpisodes,    &kChapters,  &kPanels[0],
                                      &kPanels[1],  &kPanels[2],  &kPanels[3],   &kPanels[4], &kExtrasMenu,
                                      &kMedals,     &kChangingRoom, &kCredits,     &kChapter,   &kSelectPanels[0],
                                      &kSelectPanels[1], &kSetLogo, &kArrows[0],   &kArrows[1],
                                      &kRowsJa[0], &kRowsJa[1], &kRowsJa[2], &kRowsJa[3], &kRowsJa[4], &kRowsJa[5],
                                      &kRowsJa[6], &kRowsJa[7], &kRowsJa[8], &kRowsEn[0], &kRowsEn[1], &kRowsEn[2],
                                      &kRowsEn[3], &kRowsEn[4], &kRowsEn[5], &kRowsEn[6], &kRowsEn[7], &kRowsEn[8],
                                      &kRecords[0], &kRecords[1], &kRecords[2], &kRecords[3], &kRecords[4],
                                      &kTitleLogo,  &kHelpLine,  &kPlace,     &kBackLog,
                                      &kCaption};
// Squares whose centres are read too, but which are no screen's marker:
// their pixels still count as stray ones.
// The examination's back and forward arrows as the generated layout places
// them from the screen's centre at the fit scale (2 / 3), and the looks of
// their sequences 1 (shown) and 10012 (hidden; the sample draws a face for
// it too).
constexpr u32 kArrowSize = u32(nSampleData::kInvestArrowSize * 2.0f / 3.0f);
constexpr u32 kArrowSideX = u32(nSampleData::kInvestArrowSideX * 2.0f / 3.0f + 0.5f);
constexpr Square kBackArrow{"back arrow", kWidth / 2 - kArrowSideX - kArrowSize / 2, kHeight / 2 - kArrowSize / 2, kArrowSize, {}};
constexpr Square kForwardArrow{"forward arrow", kWidth / 2 + kArrowSideX - kArrowSize / 2, kHeight / 2 - kArrowSize / 2, kArrowSize, {}};
// The options screen's first menu entry, beside its label: its face in the
// sample layout's colours (the cursor in menu focus, the cursor while the
// items have focus).
constexpr Square kOptionsEntry{"options entry 0", u32(nSampleData::kOptionMenuX + nSampleData::kOptionMenuWidth) - 20,
                               u32(nSampleData::kOptionMenuY) + 4, 8, {0x60, 0xA0, 0x40}};
constexpr Rgb kOptionsEntryOwner{0x40, 0x60, 0x30};
// The medal grid's frames left of medals 0 (under the cursor) and 1, both
// locked in a first start: the frame colours scaled by the lock colour
// adjust's frame 1.
constexpr Rgb lockedLook(u32 colour) {
    const Rgb rgb = rgbOf(colour);
    auto scaled = [](int channel) { return int(float(channel) * nSampleData::kMedalLockedScale + 0.5f); };
    return {scaled(rgb[0]), scaled(rgb[1]), scaled(rgb[2])};
}
constexpr u32 medalFrameX(u32 medal) {
    return u32(nSampleData::kMedalGridX + nSampleData::kMedalPitch * float(medal) - nSampleData::kMedalFrameBorder);
}
constexpr u32 kMedalFrameY = u32(nSampleData::kMedalGridY + nSampleData::kMedalIconSize / 2) - 2;
constexpr Square kMedalCursorFrame{"medal 0 frame", medalFrameX(0), kMedalFrameY, 4, lockedLook(nSampleData::kMedalFrameCursor)};
constexpr Square kMedalPlainFrame{"medal 1 frame", medalFrameX(1), kMedalFrameY, 4, lockedLook(nSampleData::kMedalFramePlain)};
// The progress window over the dimmed screen: its panel left of its lines,
// the first line's plate right of its text, and the backdrop under the
// window's dimming (half its colour), over the large medal's place.
constexpr Rgb halfOf(const Rgb& rgb) { return {rgb[0] / 2, rgb[1] / 2, rgb[2] / 2}; }
constexpr Square kSubGoalWindow{"progress window", u32(nSampleData::kProgressWindowX) + 8, 360, 8,
                                rgbOf(nSampleData::kProgressWindowColour)};
constexpr Square kSubGoalLine{"progress line 1", u32(nSampleData::kProgressLineX + nSampleData::kProgressCheckX) - 40,
                              u32(nSampleData::kProgressLineY) + 4, 8, rgbOf(nSampleData::kProgressLineColour)};
constexpr Square kSubGoalDimmed{"dimmed medal backdrop", 1100, 600, 8, halfOf(rgbOf(nSampleData::kMedalBackdropColour))};
// The extra editions: their generated layout's backdrop between the list
// and the picture panel.
constexpr Square kEditions{"extra editions", 600, 600, kMarkerSize, rgbOf(nSampleData::kEditionBackdropColour)};
// The changing room's generated layout: its backdrop left of the panels,
// the first two panels' faces right of their costume strips, and panel 0's
// strip between its two texts (colours by sequence and costume, read from
// the generator when compared).
constexpr u32 kRoomFaceX = u32(nSampleData::kDressingPanelX + nSampleData::kDressingPanelWidth) - 12;
constexpr u32 kRoomFaceY = u32(nSampleData::kDressingPanelY + nSampleData::kDressingPanelHeight) - 12;
constexpr Square kRoomBackdrop{"changing room backdrop", 20, 400, 8, rgbOf(nSampleData::kDressingBackdropColour)};
constexpr Square kRoomPanelFaces[2] = {{"changing room panel 0", kRoomFaceX, kRoomFaceY, 8, {}},
                                       {"changing room panel 1", kRoomFaceX, kRoomFaceY + u32(nSampleData::kDressingPitch), 8, {}}};
constexpr Square kRoomCostume{"changing room costume 0", u32(nSampleData::kDressingPanelX) + 16 + 240,
                              u32(nSampleData::kDressingPanelY) + 48 + 16, 8, {}};
// The changing room's preview: panel 0's character (the sample character, a
// bar two units wide and high from its root to its right, scaled by the
// model stand) at panel 0's place (-142, 66, -2180), seen by the preview
// camera from (0, 115, 930) towards (0, 115, 0) with a 5-degree view at
// 16:9, drawn into the texture that the plate's picture shows 1:1.
struct PreviewBox {
    f32 mLeft, mRight, mTop, mBottom;
};
PreviewBox roomPreviewBox() {
    const f32 s = nSampleData::kPreviewStandScale, halfTan = std::tan(2.5f * 3.14159265f / 180.0f);
    const f32 distance = 930.0f + 2180.0f;
    auto column = [&](f32 x) {
        const f32 ndc = x / (distance * halfTan * (16.0f / 9.0f));
        return nSampleData::kDressingPreviewX + (0.5f * ndc + 0.5f) * nSampleData::kDressingPreviewWidth;
    };
    auto row = [&](f32 y) {
        const f32 ndc = (y - 115.0f) / (distance * halfTan);
        return nSampleData::kDressingPreviewY + (0.5f - 0.5f * ndc) * nSampleData::kDressingPreviewHeight;
    };
    return {column(-142.0f), column(-142.0f + 2.0f * s), row(66.0f + s), row(66.0f - s)};
}

constexpr const Square* kProbes[] = {&kEditions, &kRoomBackdrop, &kRoomPanelFaces[0], &kRoomPanelFaces[1], &kRoomCostume, &kMedalCursorFrame, &kMedalPlainFrame, &kSubGoalWindow, &kSubGoalLine, &kSubGoalDimmed,
                                     &kOptionsEntry, &kJurors[0], &kJurors[1], &kJurors[2],    &kJurors[3],
                                     &kJuryBar,   &kVerdictCorner, &kBackArrow, &kForwardArrow};

// What the test reads of one frame: the centre of every square and probe,
// and how many pixels outside all squares are not black (every second
// pixel of every second row: anything drawn is larger).
struct FrameFacts {
    bool mRead = false;
    std::array<Rgb, std::size(kSquares) + std::size(kProbes)> mCentres{};
    u32 mStray = 0;
    // Lit pixels of the chapter's text line (counted as the stray ones).
    u32 mText = 0;
    // The examination's pointer on the screen's middle row, where its key
    // steps left and right keep it: the look (the face of its sequence) of
    // its leftmost pixel there and that pixel's column; -1 when not drawn.
    Rgb mPointerLook{};
    s32 mPointerLeft = -1;
    // The same on the screen's middle column, where the up and down steps
    // keep it: the look of its topmost pixel there and that pixel's row.
    Rgb mPointerUpLook{};
    s32 mPointerTop = -1;

    Rgb centre(const Square& square) const {
        for (size_t i = 0; i < std::size(kSquares); ++i)
            if (kSquares[i] == &square) return mCentres[i];
        for (size_t i = 0; i < std::size(kProbes); ++i)
            if (kProbes[i] == &square) return mCentres[std::size(kSquares) + i];
        return {};
    }
};

bool inside(const Square& square, u32 x, u32 y) {
    return x >= square.mX && x < square.mX + square.mSize && y >= square.mY && y < square.mY + square.mSize;
}

std::string frameName(u32 frame) {
    char name[32];
    std::snprintf(name, sizeof(name), "frame_%05u.png", frame);
    return name;
}

// What each pixel the stray count reads lies under: nothing, a square or
// the chapter's text line; worked out once for every frame of every run.
enum class Cover : unsigned char { kNone, kSquare, kText, kGuideBar };
bool inside(const Region& region, u32 x, u32 y) {
    return x >= region.mX && x < region.mX + region.mWidth && y >= region.mY && y < region.mY + region.mHeight;
}
const std::vector<Cover>& coverMap() {
    static const std::vector<Cover> map = [] {
        std::vector<Cover> cover(size_t(kWidth / 2) * (kHeight / 2), Cover::kNone);
        for (u32 y = 0; y < kHeight; y += 2) {
            for (u32 x = 0; x < kWidth; x += 2) {
                Cover& at = cover[size_t(y / 2) * (kWidth / 2) + x / 2];
                if (inside(kChapterText, x, y)) {
                    at = Cover::kText;
                    continue;
                }
                if (inside(kGuideBar, x, y)) at = Cover::kGuideBar;
                for (const Square* square : kSquares)
                    if (inside(*square, x, y)) at = Cover::kSquare;
            }
        }
        return cover;
    }();
    return map;
}

// The examination pointer's looks: the faces of its sequences 2 (appear),
// 1 (normal), 1000000 and 1000001 (over a spot, not yet and once examined)
// and 10009 (decide).
Rgb pointerLook(u32 sequence) {
    const u32 face = nSampleData::investigationFaceColour(0, sequence);
    return {int(face & 0xFF), int((face >> 8) & 0xFF), int((face >> 16) & 0xFF)};
}
Rgb arrowLook(u32 sequence) {
    const u32 face = nSampleData::investigationFaceColour(1, sequence);
    return {int(face & 0xFF), int((face >> 8) & 0xFF), int((face >> 16) & 0xFF)};
}
const Rgb kPointerAppear = pointerLook(2), kPointerNormal = pointerLook(1), kPointerOnSpot = pointerLook(1000000),
          kPointerOnExamined = pointerLook(1000001), kPointerDecide = pointerLook(10009);

// A flat face of the examination's layouts as the screen shows it: a
// square of mSize design units whose centre lies (mX, mY) design units
// from the screen's centre, drawn at the fit scale over the pixels whose
// centres it covers.
struct LayoutFace {
    const char* mName;
    f32 mX, mY, mSize;
    Rgb mLook;
};
constexpr f32 kFitScale = 2.0f / 3.0f;

// The first pixel along an axis whose centre lies at or past an edge
// `units` design units from the screen's middle pixel line `middle`.
s32 firstCoveredPixel(u32 middle, f32 units) { return s32(std::ceil(f32(middle) + units * kFitScale - 0.5f)); }

// A picture computed from a layout: a packed RGB look a pixel, or kAnyLook
// where it is not computed (texts, what lies outside the screen's parts).
constexpr s32 kAnyLook = -1;
struct ComputedPicture {
    std::vector<s32> mLooks = std::vector<s32>(size_t(kWidth) * kHeight, kAnyLook);

    // Every pixel whose centre the design rectangle (edges about the screen's
    // centre) covers takes `look`; kAnyLook reaches `margin` pixels further.
    void paint(f32 left, f32 top, f32 width, f32 height, s32 look, s32 margin = 0) {
        const s32 x0 = std::max(firstCoveredPixel(kWidth / 2, left) - margin, 0);
        const s32 x1 = std::min(firstCoveredPixel(kWidth / 2, left + width) + margin, s32(kWidth));
        const s32 y0 = std::max(firstCoveredPixel(kHeight / 2, top) - margin, 0);
        const s32 y1 = std::min(firstCoveredPixel(kHeight / 2, top + height) + margin, s32(kHeight));
        for (s32 y = y0; y < y1; ++y)
            for (s32 x = x0; x < x1; ++x) mLooks[size_t(y) * kWidth + size_t(x)] = look;
    }
    void paint(const nSampleData::SaveLoadRect& rect, f32 x, f32 y, s32 look, s32 margin = 0) {
        paint(x + rect.x, y + rect.y, rect.width, rect.height, look, margin);
    }
};

// A layout colour (0xAABBGGRR) as a packed look.
s32 lookOf(u32 colour) { return s32(colour & 0xFFFFFFu); }

// The list at rest: window rows from Y -320, 200 apart; the knob's travel
// and length from the rows in the list and in view (4) along the track,
// 260 each way from its middle, 10 past it at either end.
constexpr f32 kListWindowY = -320.0f, kListRowPitch = 200.0f;
constexpr f32 kListTrackHalf = 260.0f, kListViewRows = 4.0f;
f32 knobHalf(f32 rows) { return rows > kListViewRows ? kListTrackHalf * kListViewRows / rows : kListTrackHalf + 10.0f; }
f32 knobY(f32 rows, f32 windowTop) {
    const f32 range = rows - kListViewRows, travel = kListTrackHalf + 10.0f - knobHalf(rows);
    return range > 0.0f ? (windowTop - range / 2.0f) * 2.0f * travel / range : 0.0f;
}

// A row of the save and load list at rest: its centre's Y in design units
// and the sequence its panel rests in; a used row shows its label plate.
struct ListRow {
    f32 mY;
    u32 mSequence;
    bool mUsed;
};

// The arrows' faces: the back and forward ones in the looks of those
// sequences, the up and down ones hidden (no view has a motion camera).
std::vector<LayoutFace> arrowFaces(u32 back, u32 forward) {
    const f32 size = nSampleData::kInvestArrowSize, x = nSampleData::kInvestArrowSideX, y = nSampleData::kInvestArrowSideY;
    return {{"back arrow", -x, 0.0f, size, arrowLook(back)},
            {"forward arrow", x, 0.0f, size, arrowLook(forward)},
            {"up arrow", 0.0f, -y, size, arrowLook(10012)},
            {"down arrow", 0.0f, y, size, arrowLook(10012)}};
}

// The first pointer look along `count` pixels from `first`, `step` bytes
// apart: its place along them, -1 for none.
s32 firstPointerPixel(const unsigned char* first, u32 count, size_t step, Rgb& look) {
    for (u32 k = 0; k < count; ++k) {
        const unsigned char* p = first + k * step;
        const Rgb pixel{p[0], p[1], p[2]};
        for (const Rgb& pointer : {kPointerAppear, kPointerNormal, kPointerOnSpot, kPointerOnExamined, kPointerDecide}) {
            if (pixel != pointer) continue;
            look = pixel;
            return s32(k);
        }
    }
    return -1;
}

void readPointer(const std::vector<unsigned char>& pixels, FrameFacts& facts) {
    facts.mPointerLeft = firstPointerPixel(&pixels[size_t(kHeight / 2) * kWidth * 4], kWidth, 4, facts.mPointerLook);
    facts.mPointerTop = firstPointerPixel(&pixels[size_t(kWidth / 2) * 4], kHeight, size_t(kWidth) * 4, facts.mPointerUpLook);
}

// `pixels` is the storage the file is read into, reused from frame to frame.
FrameFacts readFrame(const std::string& path, std::vector<unsigned char>& pixels) {
    FrameFacts facts;
    u32 width = 0, height = 0;
    nProgramRun::readPngPixels(path, pixels, &width, &height);
    if (width != kWidth || height != kHeight || pixels.size() != size_t(kWidth) * kHeight * 4) return facts;
    facts.mRead = true;
    for (size_t i = 0; i < facts.mCentres.size(); ++i) {
        const Square& square = i < std::size(kSquares) ? *kSquares[i] : *kProbes[i - std::size(kSquares)];
        const size_t at = (size_t(square.mY + square.mSize / 2) * kWidth + square.mX + square.mSize / 2) * 4;
        facts.mCentres[i] = {pixels[at], pixels[at + 1], pixels[at + 2]};
    }
    readPointer(pixels, facts);
    const std::vector<Cover>& cover = coverMap();
    for (u32 y = 0; y < kHeight; y += 2) {
        const unsigned char* row = &pixels[size_t(y) * kWidth * 4];
        const Cover* covers = &cover[size_t(y / 2) * (kWidth / 2)];
        for (u32 x = 0; x < kWidth; x += 2) {
            const unsigned char* p = row + size_t(x) * 4;
            if ((p[0] | p[1] | p[2]) == 0) continue;
            const Cover under = covers[x / 2];
            facts.mText += under == Cover::kText ? 1 : 0;
            facts.mStray += under == Cover::kNone ? 1 : 0;
        }
    }
    return facts;
}

// The captured mix: 32-bit float samples, interleaved.
struct Mix {
    u32 mRate = 0;
    u32 mChannels = 0;
    std::vector<f32> mSamples;

    u32 frames() const { return mChannels == 0 ? 0 : u32(mSamples.size() / mChannels); }
};
constexpr u32 kFramesPerSecond = 30;

Mix readMix(const std::string& path) {
    Mix mix;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return mix;
    unsigned char header[44] = {};
    if (std::fread(header, 1, sizeof(header), file) == sizeof(header) && std::memcmp(header + 8, "WAVEfmt ", 8) == 0) {
        u16 channels = 0, format = 0;
        u32 bytes = 0;
        std::memcpy(&format, header + 20, 2);
        std::memcpy(&channels, header + 22, 2);
        std::memcpy(&mix.mRate, header + 24, 4);
        std::memcpy(&bytes, header + 40, 4);
        mix.mChannels = format == 3 ? channels : 0;
        mix.mSamples.resize(bytes / 4);
        mix.mSamples.resize(std::fread(mix.mSamples.data(), 4, mix.mSamples.size(), file));
    }
    std::fclose(file);
    return mix;
}

// The loudest sample of a captured frame (numbered from 1, as the pictures are).
f32 framePeak(const Mix& mix, u32 frame) {
    const size_t perFrame = size_t(mix.mRate / kFramesPerSecond) * mix.mChannels;
    f32 peak = 0.0f;
    for (size_t i = (frame - 1) * perFrame; i < frame * perFrame && i < mix.mSamples.size(); ++i)
        peak = std::max(peak, std::fabs(mix.mSamples[i]));
    return peak;
}

// Silence: below half a step of 16-bit sound, where a filter's dying tail
// may still lie.
bool silent(f32 peak) { return peak < 0.5f / 32768.0f; }

// The power of the left channel's `frequency` over `samples` samples from
// sample `first` (Goertzel), and the whole power of those samples, alike scaled.
std::pair<f64, f64> tonePower(const Mix& mix, size_t first, size_t samples, f64 frequency) {
    const f64 step = 2.0 * M_PI * frequency / f64(mix.mRate), coefficient = 2.0 * std::cos(step);
    f64 s1 = 0, s2 = 0, whole = 0;
    for (size_t i = first; i < first + samples && i * mix.mChannels < mix.mSamples.size(); ++i) {
        const f64 v = mix.mSamples[i * mix.mChannels];
        const f64 s0 = v + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
        whole += v * v;
    }
    return {s1 * s1 + s2 * s2 - coefficient * s1 * s2, whole * f64(samples) / 2.0};
}

// The master fader's level after `count` frames of a fade, as the fader
// computes it, and the colour a marker reads under it.
f32 fadeLevel(f32 from, f32 to, u32 count, u32 frames) { return (to - from) / f32(frames) * f32(count) + from; }
Rgb underFade(const Rgb& colour, f32 level) {
    const int alpha = int(std::trunc(level * 255.0f)) & 0xFF;
    Rgb shown{};
    for (u32 k = 0; k < 3; ++k) shown[k] = int(std::lround(f32(colour[k]) * f32(255 - alpha) / 255.0f));
    return shown;
}

bool near(const Rgb& a, const Rgb& b) {
    for (u32 k = 0; k < 3; ++k)
        if (std::abs(a[k] - b[k]) > 2) return false;
    return true;
}
bool black(const Rgb& a) { return a == Rgb{0, 0, 0}; }

// The face of `sequence` among the layout part's `sequences`.
template <size_t N>
Rgb juryFace(nSampleData::JuryLayout layout, const uint32_t (&sequences)[N], u32 sequence) {
    const u32 index = u32(std::find(std::begin(sequences), std::end(sequences), sequence) - std::begin(sequences));
    const u32 colour = nSampleData::juryFaceColourAt(layout, index);
    return {int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)};
}

std::string text(const Rgb& a) {
    return "(" + std::to_string(a[0]) + ", " + std::to_string(a[1]) + ", " + std::to_string(a[2]) + ")";
}

// A court-record detail chapter's run, below.
struct DetailRun;
struct SamplePresent;
struct ThumbnailShowcase;

class KxScreensProgramTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const std::string program = nProgramRun::programPath("kx");
        if (access(program.c_str(), X_OK) != 0) FAIL() << "kx is not built";
        const std::string data = program.substr(0, program.rfind('/') + 1) + "data/nativeDX11x64";
        const std::error_code error = nProgramRun::copyDataFolder(data, mDir.host("nativeDX11x64"));
        ASSERT_FALSE(error) << data << ": " << error.message();
        mShots = mDir.host("shots");
        std::filesystem::create_directories(mShots);
    }

    // The whole run in the language the online stand-in names; every frame
    // captured and read. The frames are read while the program runs, on the
    // time its threads leave: its capture writes them in order, so a frame is
    // whole once the next one is on disk. The run may take 1,200,000 waits of
    // a millisecond between reads, as ChildProcess::waitFor counts them: the
    // longest runs under the sanitizers on a busy machine need over 600,000.
    void run(const char* scriptName, u32 frames) {
        mFrames = frames;
        const std::string script = std::string(KX_APP_TEST_DATA) + "/" + scriptName;
        ChildProcess child = nProgramRun::startProgram(
            "kx", mDir,
            {"--headless", "--fixed-step", "--frames", std::to_string(mFrames), "--input", script, "--capture", mShots},
            mDir.host("errors.txt"), false, {{"LANG", GetParam()}});
        ASSERT_TRUE(child.started());
        mFacts.assign(mFrames + 1, FrameFacts{});
        std::vector<unsigned char> pixels;
        u32 read = 0;
        int exitCode = -2;
        for (int waits = 0; waits < 1200000; ++waits) {
            exitCode = child.waitFor(0);
            if (exitCode != -2) break;
            while (read < mFrames && access((mShots + "/" + frameName(read + 2)).c_str(), F_OK) == 0) {
                ++read;
                mFacts[read] = readFrame(mShots + "/" + frameName(read), pixels);
            }
            usleep(1000);
        }
        if (exitCode != 0) {
            std::ifstream errors(mDir.host("errors.txt"));
            FAIL() << "the program ended with " << exitCode << ": "
                   << std::string(std::istreambuf_iterator<char>(errors), std::istreambuf_iterator<char>());
        }
        for (u32 frame = 1; frame <= mFrames; ++frame) {
            if (!mFacts[frame].mRead) mFacts[frame] = readFrame(mShots + "/" + frameName(frame), pixels);
            ASSERT_TRUE(mFacts[frame].mRead) << frameName(frame);
        }
    }

    // Every frame whose squares are all black (the check area, the fades to
    // black between areas) shows nothing else either, but for the button-
    // guide bar's row: the screens' pictures and texts come and go with their
    // markers. What they show is the
    // reference pictures' part.
    void expectBlackWithTheSquares() const {
        for (u32 frame = 1; frame <= mFrames; ++frame) {
            bool allBlack = true;
            for (const Square* square : kSquares) allBlack = allBlack && black(centre(frame, *square));
            if (allBlack) {
                EXPECT_EQ(at(frame).mStray, 0u) << frameName(frame);
            }
        }
    }

    // Slot file `name` of the run's profile as the save layer reads it back
    // (kx_save_image under the game's save key); empty when it does not load.
    std::vector<unsigned char> readSlot(const std::string& name, u32 bytes = nSaveBlock::writer::GAME_BYTES) const {
        const std::string block = mDir.host(name + ".block");
        ChildProcess child = nProgramRun::startProgram(
            "tools/kx_save_image", mDir, {"read", name, std::to_string(bytes), block},
            mDir.host(name + ".txt"), false, {{"KX_SAVE_KEY", kxCipherSettings().mSaveKey}});
        if (!child.started() || child.waitFor(120000) != 0) return {};
        std::ifstream in(block, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Game slot `slot`'s file in the run's profile as kx_save_image slot
    // writes it, damaged as `damage` names, its summary set by `fields`.
    bool writeSlot(u32 slot, const std::string& damage, std::vector<std::string> fields = {}) const {
        fields.insert(fields.begin(), {"slot", std::to_string(slot), damage});
        ChildProcess child = nProgramRun::startProgram("tools/kx_save_image", mDir, fields, mDir.host("slot.txt"), false,
                                                       {{"KX_SAVE_KEY", kxCipherSettings().mSaveKey}});
        return child.started() && child.waitFor(120000) == 0;
    }

    Mix mix() const { return readMix(mShots + "/audio.wav"); }

    // The mix of the whole run: 48 kHz stereo, as long as the frames run at
    // 30 a second, to within one frame.
    void expectMixOfTheRun(const Mix& mix) const {
        EXPECT_EQ(mix.mRate, 48000u);
        ASSERT_EQ(mix.mChannels, 2u);
        const u32 perFrame = mix.mRate / kFramesPerSecond;
        EXPECT_GE(mix.frames(), mFrames * perFrame);
        EXPECT_LT(mix.frames(), mFrames * perFrame + perFrame);
    }

    const FrameFacts& at(u32 frame) const { return mFacts.at(frame); }
    Rgb centre(u32 frame, const Square& square) const { return at(frame).centre(square); }

    // The first frame from `from` on at which the square is not black.
    u32 firstShown(const Square& square, u32 from) const {
        for (u32 frame = from; frame <= mFrames; ++frame)
            if (!black(centre(frame, square))) return frame;
        return 0;
    }
    // The first frame from `from` on at which the square shows its full colour.
    u32 firstFull(const Square& square, u32 from) const {
        for (u32 frame = from; frame <= mFrames; ++frame)
            if (near(centre(frame, square), square.mColour)) return frame;
        return 0;
    }
    // The first frame from `from` on at which the square shows `colour`.
    u32 firstShownAs(const Square& square, const Rgb& colour, u32 from) const {
        for (u32 frame = from; frame <= mFrames; ++frame)
            if (near(centre(frame, square), colour)) return frame;
        return 0;
    }
    // The first frame from `from` on at which the square no longer shows its full colour.
    u32 firstDimmed(const Square& square, u32 from) const {
        for (u32 frame = from; frame <= mFrames; ++frame)
            if (!near(centre(frame, square), square.mColour)) return frame;
        return 0;
    }

    // A screen faded in over `frames` frames: the frames before its first
    // full one show the fade's counts backwards, as far back as the screen
    // was drawn (a new area starts a frame or two into its fade); answers
    // the first lit frame.
    u32 expectFadeIn(const Square& square, const Square* also, u32 from, u32 frames = kFadeFrames) {
        const u32 full = firstFull(square, from);
        EXPECT_GT(full, from) << square.mName << " never shows in full";
        if (full == 0) return 0;
        u32 first = full;
        for (u32 count = frames - 1; count > 0 && full + count > frames; --count) {
            const u32 frame = full + count - frames;
            if (black(centre(frame, square))) break;
            first = frame;
            expectUnderFade(frame, square, also, fadeLevel(1.0f, 0.0f, count, frames));
        }
        EXPECT_GE(full - first, frames / 2) << square.mName << ": too few frames of its fade-in";
        return first;
    }

    // The same screen fading out to black from `from` on, until it leaves;
    // answers the first dimmed frame.
    u32 expectFadeOut(const Square& square, const Square* also, u32 from, u32 frames = kFadeFrames) {
        const u32 first = firstDimmed(square, from);
        EXPECT_GT(first, from) << square.mName << " never fades out";
        if (first == 0) return 0;
        u32 count = 1;
        for (; count < frames && first + count - 1 <= mFrames; ++count) {
            const u32 frame = first + count - 1;
            if (black(centre(frame, square))) break;
            expectUnderFade(frame, square, also, fadeLevel(0.0f, 1.0f, count, frames));
        }
        EXPECT_GE(count, frames / 2) << square.mName << ": too few frames of its fade-out";
        if (first + frames <= mFrames) {
            EXPECT_TRUE(black(centre(first + frames, square))) << square.mName;
        }
        return first;
    }

    void expectUnderFade(u32 frame, const Square& square, const Square* also, f32 level) {
        for (const Square* s : {&square, also}) {
            if (s == nullptr) continue;
            EXPECT_TRUE(near(centre(frame, *s), underFade(s->mColour, level)))
                << s->mName << " at frame " << frame << ": " << text(centre(frame, *s)) << ", level " << level;
        }
    }

    // The captured frame in the test folder as "LL_NAME" (LL the run's
    // language), where a person can look at it.
    void keepFrame(u32 frame, const std::string& name) const {
        const char* folder = std::getenv("KX_TEST_TMP");
        const std::string copy = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/" +
                                 GetParam()[0] + GetParam()[1] + "_" + name;
        std::error_code ignored;
        std::filesystem::copy_file(mShots + "/" + frameName(frame), copy,
                                   std::filesystem::copy_options::overwrite_existing, ignored);
    }

    // The captured frame against the picture its layout faces compute,
    // within 2 per channel: every pixel a face covers shows its look, and
    // none of the ring around it does. The faces are opaque, so whatever
    // lies under them does not count.
    void expectFaces(u32 frame, const std::vector<LayoutFace>& faces) const {
        const std::vector<unsigned char> shot = nProgramRun::pngPixels(mShots + "/" + frameName(frame));
        ASSERT_EQ(shot.size(), size_t(kWidth) * kHeight * 4) << frameName(frame);
        for (const LayoutFace& face : faces) {
            const f32 half = face.mSize / 2.0f;
            const s32 left = firstCoveredPixel(kWidth / 2, face.mX - half), right = firstCoveredPixel(kWidth / 2, face.mX + half);
            const s32 top = firstCoveredPixel(kHeight / 2, face.mY - half), bottom = firstCoveredPixel(kHeight / 2, face.mY + half);
            u32 differing = 0, spilled = 0;
            for (s32 y = std::max(top - 1, 0); y <= std::min(bottom, s32(kHeight) - 1); ++y) {
                for (s32 x = std::max(left - 1, 0); x <= std::min(right, s32(kWidth) - 1); ++x) {
                    const size_t at = (size_t(y) * kWidth + size_t(x)) * 4;
                    const bool looks = near(Rgb{shot[at], shot[at + 1], shot[at + 2]}, face.mLook);
                    const bool covered = x >= left && x < right && y >= top && y < bottom;
                    differing += covered && !looks ? 1 : 0;
                    spilled += !covered && looks ? 1 : 0;
                }
            }
            EXPECT_GT(right - left, 0) << face.mName;
            EXPECT_EQ(differing, 0u) << face.mName << " over " << left << ".." << right - 1 << " x " << top << ".."
                                     << bottom - 1 << " in " << frameName(frame);
            EXPECT_EQ(spilled, 0u) << face.mName << " past its edges in " << frameName(frame);
        }
    }

    // The save and load list's frame against the picture its sample layout
    // computes, within 2 per channel: the backdrop, the info line, the scroll
    // bar's track and knob (`knobLength` each way from `knobCentre`), then the
    // rows in drawing order, each panel in its sequence's face with its
    // label plate when used; the rows outside the list's window are clipped
    // away (at rest a row lies wholly inside or outside it), leaving the
    // backdrop and the info line round the window. The texts' boxes, two pixels round, are not
    // computed, nor is what lies outside the backdrop (the screen under the
    // list) or the button-guide bar's corner.
    void expectSaveList(u32 frame, const std::vector<ListRow>& rows, f32 knobLength, f32 knobCentre) const {
        using namespace nSampleData;
        ComputedPicture picture;
        const SaveLoadRect& backdrop = kSaveLoadBackdrop;
        picture.paint(backdrop, 0.0f, 0.0f, lookOf(saveLoadFaceColour(0, 1)));
        picture.paint(kSaveLoadInfo, 0.0f, kSaveLoadInfoY, lookOf(saveLoadFaceColour(1, 1)));
        picture.paint(kSaveLoadInfoText, 0.0f, kSaveLoadInfoY, kAnyLook, 2);
        picture.paint(kSaveLoadScrollX - kSaveLoadTrackWidth / 2.0f, kSaveLoadScrollY - kListTrackHalf, kSaveLoadTrackWidth,
                      2.0f * kListTrackHalf, lookOf(saveLoadFaceColour(3, 1)));
        picture.paint(kSaveLoadScrollX - kSaveLoadKnobWidth / 2.0f, kSaveLoadScrollY + knobCentre - knobLength,
                      kSaveLoadKnobWidth, 2.0f * knobLength, lookOf(kSaveLoadKnobColour));
        const SaveLoadRect& window = kSaveLoadWindow;
        for (const ListRow& row : rows) {
            const f32 top = row.mY - kSaveLoadPanelHeight / 2.0f;
            if (top < window.y || top + kSaveLoadPanelHeight > window.y + window.height) continue;
            picture.paint(-kSaveLoadPanelWidth / 2.0f, row.mY - kSaveLoadPanelHeight / 2.0f, kSaveLoadPanelWidth,
                          kSaveLoadPanelHeight, lookOf(saveLoadFaceColour(2, row.mSequence)));
            if (row.mUsed) picture.paint(kSaveLoadLabel, 0.0f, row.mY, lookOf(kSaveLoadLabelColour));
            for (const SaveLoadRect* text : {&kSaveLoadNumber, &kSaveLoadDate, &kSaveLoadPlace})
                picture.paint(*text, 0.0f, row.mY, kAnyLook, 2);
        }
        // Outside the backdrop, and the bar's corner over it.
        const f32 right = backdrop.x + backdrop.width, bottom = backdrop.y + backdrop.height;
        picture.paint(-960.0f, -540.0f, 1920.0f, backdrop.y + 540.0f, kAnyLook);
        picture.paint(-960.0f, bottom, 1920.0f, 540.0f - bottom, kAnyLook);
        picture.paint(-960.0f, -540.0f, backdrop.x + 960.0f, 1080.0f, kAnyLook);
        picture.paint(right, -540.0f, 960.0f - right, 1080.0f, kAnyLook);
        picture.paint(710.0f, 400.0f, 250.0f, 140.0f, kAnyLook);

        const std::vector<unsigned char> shot = nProgramRun::pngPixels(mShots + "/" + frameName(frame));
        ASSERT_EQ(shot.size(), size_t(kWidth) * kHeight * 4) << frameName(frame);
        u32 differing = 0, compared = 0;
        for (size_t i = 0; i < picture.mLooks.size(); ++i) {
            const s32 look = picture.mLooks[i];
            if (look == kAnyLook) continue;
            ++compared;
            const Rgb want{look & 0xFF, (look >> 8) & 0xFF, (look >> 16) & 0xFF};
            const Rgb got{shot[i * 4], shot[i * 4 + 1], shot[i * 4 + 2]};
            if (near(got, want)) continue;
            if (++differing <= 8) {
                ADD_FAILURE() << frameName(frame) << ": pixel " << i % kWidth << "," << i / kWidth << " is " << text(got)
                              << ", the layout says " << text(want);
            }
        }
        EXPECT_EQ(differing, 0u) << frameName(frame) << " against its computed picture";
        EXPECT_GT(compared, kWidth * kHeight / 2) << "most of the screen is computed";
    }

    // Two captured frames alike within 2 per channel, the pixels that differ
    // counted and the box around them named.
    void expectFramesAlike(u32 frame, u32 other) const {
        const std::vector<unsigned char> a = nProgramRun::pngPixels(mShots + "/" + frameName(frame));
        const std::vector<unsigned char> b = nProgramRun::pngPixels(mShots + "/" + frameName(other));
        ASSERT_EQ(a.size(), size_t(kWidth) * kHeight * 4) << frameName(frame);
        ASSERT_EQ(b.size(), a.size()) << frameName(other);
        u32 differing = 0, left = kWidth, top = kHeight, right = 0, bottom = 0;
        for (u32 y = 0; y < kHeight; ++y) {
            for (u32 x = 0; x < kWidth; ++x) {
                const size_t at = (size_t(y) * kWidth + x) * 4;
                if (near(Rgb{a[at], a[at + 1], a[at + 2]}, Rgb{b[at], b[at + 1], b[at + 2]})) continue;
                ++differing;
                left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
            }
        }
        EXPECT_EQ(differing, 0u) << frameName(frame) << " against " << frameName(other) << " over " << left << ".." << right
                                 << " x " << top << ".." << bottom;
    }

    // The captured frame against the reference picture, within 2 per channel.
    void expectReference(u32 frame, const std::string& reference) {
        // Kept for a person, a missing reference too.
        keepFrame(frame, reference);
        u32 width = 0, height = 0;
        const std::vector<unsigned char> shot = nProgramRun::pngPixels(mShots + "/" + frameName(frame));
        const std::vector<unsigned char> expected =
            nProgramRun::pngPixels(std::string(KX_APP_TEST_DATA) + "/" + reference, &width, &height);
        ASSERT_EQ(width, kWidth) << reference;
        ASSERT_EQ(height, kHeight) << reference;
        ASSERT_EQ(shot.size(), expected.size()) << reference;
        size_t differing = 0;
        for (size_t i = 0; i < shot.size(); ++i) differing += std::abs(int(shot[i]) - int(expected[i])) > 2;
        EXPECT_EQ(differing, 0u) << reference << " against frame " << frame;
    }

    void expectTheStageBackdrop(const std::vector<unsigned char>& shot, u32 from) const;
    void expectTheMultiWitnessBar(u32 frame, u32 cursorSlot) const;

    // The reference picture of the run's language: "NAME_ja.png" or "NAME_en.png".
    std::string inLanguage(const char* name) const { return std::string(name) + "_" + GetParam()[0] + GetParam()[1] + ".png"; }

    // A started chapter: its marker from its first frame on (to `until`,
    // the last frame before the page is read), its text line typed out and
    // waiting, the frame against the language's picture of it, and no way
    // back to the launcher to the run's end.
    void expectChapter(u32 from, const char* reference, u32 until = 0) {
        if (until == 0) until = mFrames;
        const u32 chapter = firstFull(kChapter, from);
        ASSERT_GT(chapter, from) << "the chapter starts";
        ASSERT_LE(chapter + kChapterTyped, until);
        for (u32 frame = chapter; frame <= until; ++frame) {
            EXPECT_EQ(centre(frame, kChapter), kChapter.mColour) << frameName(frame);
        }
        // The open back log's faces cover the launcher's corner.
        for (u32 frame = chapter; frame <= mFrames; ++frame) {
            if (black(centre(frame, kBackLog))) {
                EXPECT_TRUE(black(centre(frame, kLauncher))) << frameName(frame);
            } else {
                EXPECT_NE(centre(frame, kLauncher), kLauncher.mColour) << frameName(frame);
            }
        }
        EXPECT_EQ(at(chapter).mText, 0u) << "typing starts with the chapter";
        EXPECT_GT(at(chapter + kChapterTyped).mText, 50u) << "the page typed";
        EXPECT_EQ(at(chapter + kChapterTyped).mText, at(until).mText) << "the page waits at its end";
        expectReference(chapter + kChapterTyped, inLanguage(reference));
    }

    // The rows of the run's language.
    const Square* rows() const { return GetParam()[0] == 'j' ? kRowsJa : kRowsEn; }
    // The row slot of chapter `chapter` while the list starts at chapter 0.
    u32 rowOf(u32 chapter) const { return chapter + (GetParam()[0] == 'j' ? 1 : 2); }
    // The six chapters of VX episode 0 from chapter 0, grey but the
    // cursor's; the rows around them are not drawn.
    void expectChapterCursor(u32 frame, u32 chapter) {
        for (u32 shown = 0; shown < 6; ++shown) {
            const u32 slot = rowOf(shown);
            EXPECT_TRUE(near(centre(frame, rows()[slot]), shown == chapter ? Rgb{255, 255, 255} : kPanelGrey))
                << rows()[slot].mName << " at " << frameName(frame);
        }
        for (u32 slot = 0; slot < 9; ++slot)
            if (slot < rowOf(0) || slot > rowOf(5)) EXPECT_TRUE(black(centre(frame, rows()[slot]))) << rows()[slot].mName;
    }

    // The set select at rest: the shown set's logo, the cursor's panel white,
    // the other grey, both arrows idle.
    void expectSetSelect(u32 frame, u32 cursor, const Rgb& logo) {
        EXPECT_EQ(centre(frame, kSetLogo), logo) << frameName(frame);
        for (u32 k : {0u, 1u}) {
            EXPECT_TRUE(near(centre(frame, kSelectPanels[k]), k == cursor ? kSelectPanels[k].mColour : kPanelGrey))
                << kSelectPanels[k].mName << " at " << frameName(frame);
            EXPECT_EQ(centre(frame, kArrows[k]), kArrows[k].mColour) << kArrows[k].mName << " at " << frameName(frame);
        }
    }

    // The place behind the menu: its picture's colour.
    void expectPlace(u32 frame, const Rgb& colour) {
        EXPECT_TRUE(near(centre(frame, kPlace), colour)) << "the place at " << frameName(frame) << ": " << text(centre(frame, kPlace));
    }

    // The runs as "from-to ...", for a failure's message.
    static std::string runsText(const std::vector<std::pair<u32, u32>>& runs) {
        std::string text = "the runs:";
        for (const auto& [from, to] : runs) text += " " + std::to_string(from) + "-" + std::to_string(to);
        return text;
    }

    // The runs of consecutive frames in [from, to) that show the square in full.
    std::vector<std::pair<u32, u32>> shownRuns(const Square& square, u32 from, u32 to) const {
        std::vector<std::pair<u32, u32>> runs;
        for (u32 frame = from; frame < to; ++frame) {
            if (centre(frame, square) != square.mColour) continue;
            if (!runs.empty() && runs.back().second == frame) {
                ++runs.back().second;
            } else {
                runs.push_back({frame, frame + 1});
            }
        }
        return runs;
    }

    // The launcher back after a run's last phase: from its first full frame
    // from `from` on it stays in full to the end and the set select stays
    // out of sight; answers that frame (0 when it never shows in full).
    u32 expectLauncherToTheEnd(u32 from) {
        const u32 full = firstFull(kLauncher, from);
        EXPECT_NE(full, 0u) << "the launcher never shows in full again";
        if (full == 0) return 0;
        for (u32 frame = full; frame <= mFrames; ++frame) {
            EXPECT_EQ(centre(frame, kLauncher), kLauncher.mColour) << frameName(frame);
            EXPECT_TRUE(black(centre(frame, kSetSelect))) << frameName(frame);
        }
        return full;
    }

    // The launcher's title shows no panel; the press that opens the menu
    // shows its three entries without a used save slot, the cursor on the first.
    void expectLauncherMenu(u32 launcher) {
        for (u32 frame = launcher; frame < kMenuPress; ++frame) {
            for (const Square& panel : kPanels) EXPECT_TRUE(black(centre(frame, panel))) << frameName(frame);
            EXPECT_TRUE(black(centre(frame, kHelpLine))) << frameName(frame);
        }
        EXPECT_EQ(centre(kMenuPress - 5, kTitleLogo), kTitleLogo.mColour) << "the title";
        const u32 frame = kChooseEpisodeSets - 10;
        EXPECT_EQ(centre(frame, kPanels[0]), (Rgb{255, 255, 255})) << "the cursor's panel";
        for (u32 k : {1u, 2u}) EXPECT_TRUE(near(centre(frame, kPanels[k]), kPanelGrey)) << kPanels[k].mName;
        for (u32 k : {3u, 4u}) EXPECT_TRUE(black(centre(frame, kPanels[k]))) << "the spare " << kPanels[k].mName;
        EXPECT_EQ(centre(frame, kTitleLogo), kTitleLogo.mColour);
        EXPECT_EQ(centre(frame, kHelpLine), kHelpLine.mColour) << "the cursor's help";
    }

    void expectFirstStart();
    // A frame of the start-up title or the maker logo against the picture
    // their generated layout computes: black with its flat parts painted in
    // drawing order, every pixel within 2 per channel. The computed picture
    // is kept beside the frame, for a person.
    void expectStartupPicture(u32 frame, std::initializer_list<nSampleData::StartupRect> parts, const std::string& name) const;
    void expectTheFirstDialogOpensWithItsSound(const Mix& sound);
    // The open dialog at `frame` against the picture its generated layout
    // computes in the data set's style (nDialogPicture): over black, or with
    // `overAny` over a screen not computed; each of its texts shows glyphs.
    // The frame is kept as "NAME".
    void expectDialogPicture(u32 frame, const nDialogPicture::Shown& shown, bool overAny, const std::string& name) const;
    // The first frame in [from, to] at which the button of window `size` at
    // `position` shows the face of `sequence`; 0 for none.
    u32 firstButtonLook(u32 size, u32 position, u32 sequence, u32 from, u32 to) const;
    void expectTheJuryAndTheVerdict();
    void expectTheTrialChapter(u32 shift, u32 restart = 0);
    void expectTheLostTrial(u32 shift);
    // The examination run of a set whose presses come `shift` frames after the
    // VX run's, to the frame `last` (the turned view at rest); the frames a
    // person may look at are kept as "PICTURES_*.png".
    void expectTheExamination(u32 shift, u32 last, const std::string& pictures);
    // The third start of the slot run, over a damaged slot 3.
    void expectTheDamagedSlotDeleted();
    // The evidence chapter's examination of a set whose presses come
    // `early` frames before the QK run's, its frames kept as
    // "evidence_<set>_*.png".
    void expectTheEvidenceExamination(u32 early, const std::string& set);
    // The court-record chapter of a set whose presses come `early` frames
    // before the QK run's, its frames kept as "court_record_<set>_*.png".
    void expectTheCourtRecordChapter(u32 early, bool qk);
    void expectTheNoticePlate(u32 early, bool qk);
    void expectTheRecordSavedOpen(u32 early, bool qk);
    void expectTheThumbnailShowcase(const ThumbnailShowcase& run);
    void expectTheThumbnailKeptBySaveAndLoad(const ThumbnailShowcase& run, const Rgb& profile);
    void expectTheDetailRun(const DetailRun& detail);
    void expectTheSamplePresent(const SamplePresent& present);
    // A frame of the VX trial script as the running set's script has it.
    u32 trial(u32 frame) const { return frame + mTrialShift; }
    void expectJurors(u32 frame, const std::array<Rgb, 4>& looks);
    void expectJuryWindowTexts(u32 first, u32 second);

    ScratchDir mDir;
    std::string mShots;
    u32 mFrames = 0;
    u32 mTrialShift = 0;
    // The frame the lost trial's retry question took its answer.
    u32 mRetried = 0;
    // From `from` on, the first frame past the movie's fade-in shows the
    // picture of its frame code and each of the next four the next one,
    // within 2 per channel; all before `to`.
    void expectMovieOneFrameAStep(u32 from, u32 to);
    std::vector<FrameFacts> mFacts;
};

// The runs whose checks read no text of the language.
class KxScreensProgramOneLanguageTest : public KxScreensProgramTest {};

void KxScreensProgramTest::expectStartupPicture(u32 frame, std::initializer_list<nSampleData::StartupRect> parts,
                                                const std::string& name) const {
    // A part without colour is a text's box: not computed, two pixels round
    // included (the kept picture shows it transparent).
    std::vector<unsigned char> expected(size_t(kWidth) * kHeight * 4, 0);
    for (size_t i = 3; i < expected.size(); i += 4) expected[i] = 255;
    for (const nSampleData::StartupRect& part : parts) {
        const bool text = part.colour == 0;
        const s32 margin = text ? 2 : 0;
        const Rgb look = rgbOf(part.colour);
        for (s32 y = std::max(s32(part.y) - margin, 0); y < std::min(s32(part.y + part.height) + margin, s32(kHeight)); ++y) {
            for (s32 x = std::max(s32(part.x) - margin, 0); x < std::min(s32(part.x + part.width) + margin, s32(kWidth)); ++x) {
                unsigned char* pixel = &expected[(size_t(y) * kWidth + size_t(x)) * 4];
                for (u32 c = 0; c < 3; ++c) pixel[c] = (unsigned char)look[c];
                pixel[3] = text ? 0 : 255;
            }
        }
    }
    keepFrame(frame, name);
    const char* folder = std::getenv("KX_TEST_TMP");
    nProgramRun::writePngPixels(std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/" + GetParam()[0] +
                                    GetParam()[1] + "_computed_" + name,
                                expected, kWidth, kHeight);
    const std::vector<unsigned char> shot = nProgramRun::pngPixels(mShots + "/" + frameName(frame));
    ASSERT_EQ(shot.size(), expected.size()) << frameName(frame);
    u32 differing = 0;
    for (size_t i = 0; i < shot.size(); i += 4) {
        if (expected[i + 3] == 0) continue;
        const Rgb got{shot[i], shot[i + 1], shot[i + 2]}, want{expected[i], expected[i + 1], expected[i + 2]};
        if (near(got, want)) continue;
        if (++differing <= 8) {
            ADD_FAILURE() << frameName(frame) << ": pixel " << (i / 4) % kWidth << "," << (i / 4) / kWidth << " is " << text(got)
                          << ", the layout says " << text(want);
        }
    }
    EXPECT_EQ(differing, 0u) << frameName(frame) << " against its computed " << name;
}

void KxScreensProgramTest::expectDialogPicture(u32 frame, const nDialogPicture::Shown& shown, bool overAny,
                                               const std::string& name) const {
    keepFrame(frame, name);
    const std::vector<unsigned char> shot = nProgramRun::pngPixels(mShots + "/" + frameName(frame));
    ASSERT_EQ(shot.size(), size_t(kWidth) * kHeight * 4) << frameName(frame);
    const std::string what = name + " at " + frameName(frame);
    const nTextPicture::Picture expected = nDialogPicture::picture(nSampleData::kDialogDataSetStyle, shown, overAny);
    EXPECT_EQ(nTextPicture::countDifferences(shot, expected, what), 0u);
    for (const nDialogPicture::Box& box : shown.texts)
        EXPECT_GT(nDialogPicture::inkIn(shot, box), 0u) << what << ": a line at " << box.x << ", " << box.y;
}

u32 KxScreensProgramTest::firstButtonLook(u32 size, u32 position, u32 sequence, u32 from, u32 to) const {
    const nDialogPicture::Box button = nSampleData::dialogButtonPlace(size, position);
    const size_t at = (size_t(button.y + button.height / 2) * kWidth + size_t(button.x + button.width / 2)) * 4;
    const Rgb look = rgbOf(nSampleData::dialogColour(nSampleData::DialogPart::Button, sequence));
    for (u32 frame = from; frame <= to && frame <= mFrames; ++frame) {
        const std::vector<unsigned char> shot = nProgramRun::pngPixels(mShots + "/" + frameName(frame));
        if (shot.size() == size_t(kWidth) * kHeight * 4 && near(Rgb{shot[at], shot[at + 1], shot[at + 2]}, look)) return frame;
    }
    return 0;
}

// The first start, from the check area to the launcher's host: every run
// begins with it; the menus' run checks it.
void KxScreensProgramTest::expectFirstStart() {
    // The check area: black.
    const u32 title = firstShown(kTitle, 1);
    ASSERT_GT(title, 2u);
    for (u32 frame = 1; frame < title; ++frame) {
        for (const Square* square : kSquares) EXPECT_TRUE(black(centre(frame, *square))) << frameName(frame);
    }
    // The start-up title fades in, stays, fades out; then the maker logo.
    ASSERT_EQ(expectFadeIn(kTitle, nullptr, 1), title);
    expectStartupPicture(title + 30,
                         {nSampleData::kStartupMarker, nSampleData::kStartupPlate, nSampleData::kStartupBand,
                          nSampleData::kStartupText},
                         "screens_title.png");
    const u32 titleOut = expectFadeOut(kTitle, nullptr, title + kFadeFrames);
    ASSERT_GT(titleOut, 0u);
    const u32 logo = expectFadeIn(kLogo, &kLogoPicture, titleOut);
    ASSERT_GT(logo, titleOut + kFadeFrames - 2);
    expectStartupPicture(logo + 30, {nSampleData::kLogoMarker, nSampleData::kLogoSquare, nSampleData::kLogoBar},
                         "screens_logo.png");
    // The logo plays 45 frames, then fades out.
    const u32 logoOut = expectFadeOut(kLogo, &kLogoPicture, logo + kFadeFrames);
    EXPECT_GE(logoOut, logo + 45);

    // The loading area's dialog over the black master: message 6 while the
    // system file is looked for, 21 while it is created and 22 until the
    // script's answer; 6 again while the 21 slots are checked, 83 for its 60
    // frames, 86 until the script's answer, 76 until the next. Only the
    // system file is written: a slot's file comes with its first save.
    const u32 launcher = firstShown(kLauncher, logoOut);
    ASSERT_GT(launcher, kAnswerDone);
    const std::vector<std::pair<u32, u32>> dialogs = shownRuns(kDialog, logoOut, launcher);
    ASSERT_EQ(dialogs.size(), 5u) << runsText(dialogs);
    EXPECT_EQ(dialogs[2].second - dialogs[2].first, 61u) << "message 83 opens in one frame and stays 60";
    for (const auto& [dialog, answer] : {std::pair{0u, kAnswerSystemCreated}, std::pair{3u, kAnswerFirstStart},
                                         std::pair{4u, kAnswerDone}}) {
        EXPECT_LT(dialogs[dialog].first, answer) << "dialog " << dialog;
        EXPECT_GT(dialogs[dialog].second, answer) << "dialog " << dialog;
        EXPECT_LE(dialogs[dialog].second, answer + kDialogAnswerFrames) << "dialog " << dialog;
    }
    // The logo picture's square lies under the dialog's windows.
    for (u32 frame = logoOut + kFadeFrames; frame < launcher; ++frame) {
        const bool dialog = !black(centre(frame, kDialog));
        for (const Square* square : {&kTitle, &kLogo, &kLogoPicture, &kLauncher}) {
            if (dialog && square == &kLogoPicture) continue;
            EXPECT_TRUE(black(centre(frame, *square))) << square->mName << " at " << frameName(frame);
        }
    }
    expectReference(dialogs[0].first + 20, inLanguage("screens_dialog"));
    // The notices that wait for their one answer (22 and 86 in the small
    // window, 76 in the large one) show it on the focused centre button,
    // and after the press that button decided; each frame against the
    // picture the generated layout computes over the black screen.
    struct FirstStartNotice {
        u32 message, answer, size;
    };
    constexpr u32 kOff = nSampleData::kDialogOffSequence;
    for (const FirstStartNotice& notice : {FirstStartNotice{22, kAnswerSystemCreated, 0}, FirstStartNotice{86, kAnswerFirstStart, 0},
                                           FirstStartNotice{76, kAnswerDone, 2}}) {
        const std::string name = "dialog_" + std::to_string(notice.message);
        SCOPED_TRACE(name);
        const std::vector<nDialogPicture::Box> texts = {nDialogPicture::textOf(notice.size, false),
                                                        nDialogPicture::labelOf(notice.size, 2)};
        expectDialogPicture(notice.answer - 3, {notice.size, kDialogBackOpen, 1, {kOff, kOff, 5}, texts}, false, name + ".png");
        const u32 decided = firstButtonLook(notice.size, 2, 10009, notice.answer, notice.answer + kDialogAnswerFrames);
        ASSERT_GT(decided, 0u) << "the answer's button decided";
        expectDialogPicture(decided, {notice.size, kDialogBackOpen, 1, {kOff, kOff, 10009}, texts}, false,
                            name + "_answered.png");
    }
    EXPECT_TRUE(std::filesystem::exists(mDir.host("profile/remote/gear_sys.dat")));
    for (u32 slot = 0; slot < 21; ++slot) {
        char name[32];
        std::snprintf(name, sizeof(name), "profile/remote/gear_game%02u.dat", slot);
        EXPECT_FALSE(std::filesystem::exists(mDir.host(name))) << name;
    }

    // The launcher's host shows its screen from then on.
    for (u32 frame = launcher; frame <= kFirstStartFrames; ++frame) {
        EXPECT_EQ(centre(frame, kLauncher), kLauncher.mColour) << frameName(frame);
        EXPECT_TRUE(black(centre(frame, kDialog))) << frameName(frame);
    }
    ASSERT_LE(launcher + 20, kFirstStartFrames);
    expectPlace(launcher + 20, kPlace.mColour);
    expectReference(launcher + 20, "screens_launcher.png");
}


// The jurors' buttons at `frame`: each probe in its look (black: not
// drawn), and the whole lower part of the buttons of jurors 1 and 2, which
// no text covers, in their look within 2 per channel.
void KxScreensProgramTest::expectJurors(u32 frame, const std::array<Rgb, 4>& looks) {
    for (u32 n = 0; n < 4; ++n) {
        EXPECT_TRUE(near(centre(frame, kJurors[n]), looks[n]))
            << kJurors[n].mName << " at " << frameName(frame) << ": " << text(centre(frame, kJurors[n]));
    }
    const std::vector<unsigned char> shot = nProgramRun::pngPixels(mShots + "/" + frameName(frame));
    ASSERT_EQ(shot.size(), size_t(kWidth) * kHeight * 4);
    for (u32 n = 1; n <= 2; ++n) {
        const u32 left = windowPixelFrom(nSampleData::kBattleJurorX + nSampleData::kBattleJurorStep * float(n));
        const u32 right = windowPixelFrom(nSampleData::kBattleJurorX + nSampleData::kBattleJurorStep * float(n) +
                                          nSampleData::kBattleJurorWidth);
        const u32 bottom = windowPixelFrom(nSampleData::kBattleJurorY + nSampleData::kBattleJurorHeight);
        u32 differing = 0;
        for (u32 y = kJurors[n].mY - 4; y < bottom; ++y) {
            for (u32 x = left; x < right; ++x) {
                const size_t i = (size_t(y) * kWidth + x) * 4;
                differing += !near(Rgb{shot[i], shot[i + 1], shot[i + 2]}, looks[n]);
            }
        }
        EXPECT_EQ(differing, 0u) << kJurors[n].mName << " at " << frameName(frame);
    }
}

// The statement window's text box (20 units in from the window's corner,
// 1100 x 120) at two frames: glyphs drawn over the window's face in each,
// and other glyphs once the cursor points at another juror.
void KxScreensProgramTest::expectJuryWindowTexts(u32 first, u32 second) {
    const Region box{windowPixelFrom(nSampleData::kBattleWindowX + 20.0f), windowPixelFrom(nSampleData::kBattleWindowY + 20.0f),
                     windowPixelFrom(nSampleData::kBattleWindowX + 1120.0f) - windowPixelFrom(nSampleData::kBattleWindowX + 20.0f),
                     windowPixelFrom(nSampleData::kBattleWindowY + 140.0f) - windowPixelFrom(nSampleData::kBattleWindowY + 20.0f)};
    // The window's face, read left of the text box.
    const u32 faceX = windowPixelFrom(nSampleData::kBattleWindowX + 8.0f), faceY = box.mY + box.mHeight / 2;
    std::vector<bool> lit[2];
    u32 frames[2] = {first, second};
    for (u32 k = 0; k < 2; ++k) {
        const std::vector<unsigned char> shot = nProgramRun::pngPixels(mShots + "/" + frameName(frames[k]));
        ASSERT_EQ(shot.size(), size_t(kWidth) * kHeight * 4);
        const size_t at = (size_t(faceY) * kWidth + faceX) * 4;
        const Rgb face{shot[at], shot[at + 1], shot[at + 2]};
        u32 count = 0;
        for (u32 y = box.mY; y < box.mY + box.mHeight; ++y) {
            for (u32 x = box.mX; x < box.mX + box.mWidth; ++x) {
                const size_t i = (size_t(y) * kWidth + x) * 4;
                const bool on = !near(Rgb{shot[i], shot[i + 1], shot[i + 2]}, face);
                lit[k].push_back(on);
                count += on ? 1 : 0;
            }
        }
        EXPECT_GT(count, 20u) << "glyphs at " << frameName(frames[k]) << " over the face " << text(face);
    }
    EXPECT_NE(lit[0], lit[1]) << "the pointed juror's statement";
}

// The jury: the hit opens the panel with the speaking juror selected and
// the cursor on the next; the cursor moves on to the third juror; the
// thrust closes the panel, and the not-guilty verdict fades the screen to
// white over its 80 frames.
void KxScreensProgramTest::expectTheJuryAndTheVerdict() {
    using nSampleData::JuryLayout;
    const auto& looks = nSampleData::kBattleJurorSequences;
    const Rgb selected = juryFace(JuryLayout::BATTLE_JUROR, looks, kJurorSelectedLook);
    const Rgb pointed = juryFace(JuryLayout::BATTLE_JUROR, looks, kJurorPointedLook);
    const Rgb waiting = juryFace(JuryLayout::BATTLE_JUROR, looks, kJurorWaitingLook);
    for (u32 frame = trial(kMoveTheWitnessCursor); frame <= trial(kHitTheJury); ++frame)
        EXPECT_TRUE(black(centre(frame, kJurors[0]))) << "no panel before the hit, " << frameName(frame);
    const u32 panel = firstShownAs(kJurors[0], selected, trial(kHitTheJury));
    ASSERT_GT(panel, trial(kHitTheJury)) << "the hit opens the jury panel";
    ASSERT_LE(panel, trial(kHitTheJury) + 10 * kAnswerFrames);
    expectJurors(trial(kMoveTheJuryCursor) - 1, {selected, pointed, waiting, Rgb{}});
    EXPECT_TRUE(near(centre(trial(kMoveTheJuryCursor) - 1, kJuryBar), juryFace(JuryLayout::BATTLE_BAR, nSampleData::kBattleBarSequences, kJuryBarRest)))
        << text(centre(trial(kMoveTheJuryCursor) - 1, kJuryBar));
    const u32 moved = firstShownAs(kJurors[2], pointed, trial(kMoveTheJuryCursor));
    ASSERT_GT(moved, trial(kMoveTheJuryCursor)) << "the cursor moves on";
    EXPECT_LE(moved, trial(kMoveTheJuryCursor) + kAnswerFrames);
    expectJurors(trial(kThrustAtTheJuror) - 1, {selected, waiting, pointed, Rgb{}});
    {
        SCOPED_TRACE("the statement window's text");
        expectJuryWindowTexts(trial(kMoveTheJuryCursor) - 1, trial(kThrustAtTheJuror) - 1);
    }

    // The thrust: the panel leaves, then the verdict's fade to white.
    u32 gone = 0;
    for (u32 frame = trial(kThrustAtTheJuror); frame <= mFrames && gone == 0; ++frame)
        if (black(centre(frame, kJurors[0]))) gone = frame;
    ASSERT_GT(gone, trial(kThrustAtTheJuror)) << "the panel leaves";
    EXPECT_LE(gone, trial(kThrustAtTheJuror) + 4 * kAnswerFrames);
    const u32 fade = firstShown(kVerdictCorner, gone);
    ASSERT_GT(fade, gone) << "the verdict fades";
    EXPECT_LE(fade, trial(kThrustAtTheJuror) + kThrustToVerdictFrames);
    for (u32 frame = gone; frame < fade; ++frame)
        EXPECT_TRUE(black(centre(frame, kVerdictCorner))) << frameName(frame);
    ASSERT_LE(fade + kVerdictFadeFrames, mFrames);
    for (u32 count = 1; count <= kVerdictFadeFrames; ++count) {
        const int level = int(255.0f * f32(count) / f32(kVerdictFadeFrames));
        const u32 frame = fade + count - 1;
        EXPECT_TRUE(near(centre(frame, kVerdictCorner), Rgb{level, level, level}))
            << "count " << count << " at " << frameName(frame) << ": " << text(centre(frame, kVerdictCorner));
    }
    for (u32 frame = fade + kVerdictFadeFrames; frame <= mFrames; ++frame)
        EXPECT_EQ(centre(frame, kVerdictCorner), kVerdictCorner.mColour) << "white to the end, " << frameName(frame);
}

// Until the first start's first dialog nothing sounds; the dialog opens
// with its open sound (system sound 7), heard within its first frames.
void KxScreensProgramTest::expectTheFirstDialogOpensWithItsSound(const Mix& sound) {
    // The mix runs up to two frames ahead of the pictures.
    const u32 dialog = firstShown(kDialog, 1);
    ASSERT_GT(dialog, 4u);
    for (u32 frame = 1; frame + 2 < dialog; ++frame) ASSERT_TRUE(silent(framePeak(sound, frame))) << frameName(frame);
    bool heard = false;
    for (u32 frame = dialog - 2; frame <= dialog + 10 && !heard; ++frame) heard = !silent(framePeak(sound, frame));
    EXPECT_TRUE(heard) << "the open sound of the dialog at " << frameName(dialog);
}

// One run: the first start, then the launcher's menu through the episode-set
// select into a new game.
TEST_P(KxScreensProgramTest, TheFirstStartWalksCheckLogoAndLoadingToTheLauncherWhoseMenuLeadsIntoANewGameOfTheQKSet) {
    ASSERT_NO_FATAL_FAILURE(run("screens_menus.input", kMenusFrames));
    expectBlackWithTheSquares();
    {
        SCOPED_TRACE("the first start");
        ASSERT_NO_FATAL_FAILURE(expectFirstStart());
    }

    // The launcher's title, then its menu after the first press.
    const u32 launcher = firstShown(kLauncher, kAnswerDone);
    ASSERT_GT(launcher, kAnswerDone);
    ASSERT_LT(launcher, kChooseEpisodeSets - 50);
    expectLauncherMenu(launcher);
    expectPlace(kChooseEpisodeSets - 10, kPlace.mColour);
    expectReference(kChooseEpisodeSets - 10, inLanguage("screens_launcher_menu"));
    // The episode sets entry: the launcher fades out over 8 frames, the
    // episode-set select fades in over 8 on the same host.
    // The decided panel turns green and plays its sequence out first.
    EXPECT_EQ(centre(kChooseEpisodeSets + 10, kPanels[0]), (Rgb{0, 255, 0}));
    EXPECT_EQ(centre(kChooseEpisodeSets + 10, kTitleLogo), kDecidedLogo);
    const u32 launcherOut = expectFadeOut(kLauncher, nullptr, launcher, kJumpFadeFrames);
    EXPECT_GT(launcherOut, kChooseEpisodeSets + 10);
    EXPECT_LE(launcherOut, kChooseEpisodeSets + kPanelSequenceFrames + 5);
    for (u32 frame = kChooseEpisodeSets + 10; frame < launcherOut; ++frame) {
        EXPECT_EQ(centre(frame, kPanels[0]), (Rgb{0, 255, 0})) << frameName(frame);
    }
    const u32 select = expectFadeIn(kSetSelect, nullptr, launcherOut, kJumpFadeFrames);
    ASSERT_GT(select, launcherOut + kJumpFadeFrames - 1);
    const u32 selectFull = firstFull(kSetSelect, select);
    ASSERT_LT(selectFull + 20, kChooseNewGame);
    for (u32 frame = launcherOut + kJumpFadeFrames; frame < kChooseNewGame; ++frame) {
        EXPECT_TRUE(black(centre(frame, kLauncher))) << frameName(frame);
        for (const Square& panel : kPanels) EXPECT_TRUE(black(centre(frame, panel))) << frameName(frame);
    }
    ASSERT_LT(selectFull + 20, kTurnToQK);
    // The VX set first, the cursor on the new game.
    expectSetSelect(selectFull + 20, 0, kSetLogo.mColour);
    expectPlace(selectFull + 20, kPlace.mColour);
    expectReference(selectFull + 20, inLanguage("screens_set_select"));
    // Turning to the QK set keeps the screen: the background's switch runs
    // under the screen fader, which draws nothing.
    for (u32 frame = selectFull; frame <= kChooseNewGame; ++frame) {
        EXPECT_EQ(centre(frame, kSetSelect), kSetSelect.mColour) << frameName(frame);
    }
    // The QK set's logo, the cursor back on the new game.
    expectSetSelect(kChooseNewGame - 5, 0, kQKLogo);
    expectPlace(kChooseNewGame - 5, kQKPlace7);
    expectReference(kChooseNewGame - 5, inLanguage("screens_set_select_qk"));
    EXPECT_EQ(centre(kChooseNewGame + 5, kSelectPanels[0]), (Rgb{0, 255, 0})) << "the decided panel";

    // The new game: the select fades out, the pre-jump area shows the
    // loading indicator on black, and the scenario area follows it.
    const u32 selectOut = expectFadeOut(kSetSelect, nullptr, selectFull, kJumpFadeFrames);
    EXPECT_GT(selectOut, kChooseNewGame);
    EXPECT_LE(selectOut, kChooseNewGame + 20) << "after the decided panel's sequence";
    const u32 loading = firstShown(kLoading, selectOut);
    ASSERT_GT(loading, selectOut);
    // The pre-jump area's indicator first; the scenario area may show it
    // again while its own archives load.
    const std::vector<std::pair<u32, u32>> shown = shownRuns(kLoading, selectOut, mFrames + 1);
    ASSERT_GE(shown.size(), 1u) << "the pre-jump area's indicator";
    EXPECT_GE(shown[0].second - shown[0].first, 3u);
    expectReference(shown[0].first + 2, "screens_prejump.png");
    // The QK set's default start plays chapter 0, scene 0 of scenario 0.
    expectChapter(shown[0].second, "screens_chapter_qk", kReadFirstPage);
    EXPECT_TRUE(black(centre(mFrames, kSetSelect))) << frameName(mFrames);

    // Three pages read, the back-log key opens the log over the chapter
    // with their three lines (the layout's faces, the generated font's
    // glyphs); back closes it and the chapter's last page shows again.
    const std::vector<std::pair<u32, u32>> logShown = shownRuns(kBackLog, kReadFirstPage, mFrames + 1);
    ASSERT_EQ(logShown.size(), 1u) << "the back log";
    EXPECT_GT(logShown[0].first, kOpenBackLog);
    EXPECT_LE(logShown[0].first, kOpenBackLog + 20);
    EXPECT_GT(logShown[0].second, kCloseBackLog);
    EXPECT_LE(logShown[0].second, kCloseBackLog + 20);
    expectReference(logShown[0].first + 10, inLanguage("screens_backlog"));
    const u32 back = firstFull(kChapter, logShown[0].second);
    ASSERT_GT(back, 0u) << "the chapter after the log";
    for (u32 frame = back; frame <= mFrames; ++frame) EXPECT_EQ(centre(frame, kChapter), kChapter.mColour) << frameName(frame);

    // The mix: silent up to the first start's first dialog, which opens with
    // the dialog's open sound; the menu's music, the generated tone, while the
    // menu shows; the decided entry's SE.
    const Mix sound = mix();
    ASSERT_NO_FATAL_FAILURE(expectMixOfTheRun(sound));
    expectTheFirstDialogOpensWithItsSound(sound);
    // Five whole loops of the music from the open menu on: the strongest
    // frequency near the tone, scanned in half bins of that window, lies
    // within one bin of it, and the tone carries the left channel.
    const size_t window = 5 * nSampleData::kMusicLoopFrames;
    const f64 bin = f64(sound.mRate) / f64(window), tone = nSampleData::kMusicToneHz;
    const size_t first = size_t(kMenuPress + 10 - 1) * (sound.mRate / kFramesPerSecond);
    f64 strongest = 0, strongestPower = -1;
    for (f64 frequency = tone * 0.75; frequency <= tone * 1.25; frequency += bin / 2) {
        const f64 power = tonePower(sound, first, window, frequency).first;
        if (power > strongestPower) {
            strongestPower = power;
            strongest = frequency;
        }
    }
    EXPECT_NEAR(strongest, tone, bin);
    const auto [power, whole] = tonePower(sound, first, window, tone);
    EXPECT_GT(power, 0.9 * whole) << "the tone's share of the left channel";
    // The decided entry's SE: the first frame louder than the music alone.
    f32 music = 0.0f;
    for (u32 frame = kChooseEpisodeSets - 30; frame < kChooseEpisodeSets; ++frame) music = std::max(music, framePeak(sound, frame));
    EXPECT_FALSE(silent(music));
    u32 decided = 0;
    for (u32 frame = kChooseEpisodeSets - 5; frame < kChooseEpisodeSets + 30 && decided == 0; ++frame)
        if (framePeak(sound, frame) > 1.25f * music) decided = frame;
    EXPECT_GE(decided, kChooseEpisodeSets) << "no sound before the press";
    EXPECT_LE(decided, kChooseEpisodeSets + 2) << "the SE on the press's frame";
}

TEST_P(KxScreensProgramTest, AnEpisodeAndChapterChoiceStartsTheChapterWhenQuestion62IsAnsweredYes) {
    ASSERT_NO_FATAL_FAILURE(run("screens_chapter_choice.input", kChapterChoiceFrames));
    expectBlackWithTheSquares();
    expectLauncherMenu(firstShown(kLauncher, kAnswerDone));
    const u32 select = firstFull(kSetSelect, kChooseEpisodeSets);
    ASSERT_GT(select, kChooseEpisodeSets);
    ASSERT_LT(select, kOpenEpisodes);
    // Each step shows its list over the set select, one press after another.
    auto shownBetween = [&](const Square& square, u32 from, u32 to) {
        const std::vector<std::pair<u32, u32>> runs = shownRuns(square, from, to);
        EXPECT_EQ(runs.size(), 1u) << square.mName;
        return runs.empty() ? std::pair<u32, u32>{0, 0} : runs.front();
    };
    // The cursor on the episode choice, which leaves the set select for
    // the episode list.
    expectSetSelect(kOpenEpisodes - 5, 1, kSetLogo.mColour);
    const auto episodes = shownBetween(kEpisodes, select, kAnswerYes);
    EXPECT_GT(episodes.first, kOpenEpisodes);
    EXPECT_LE(episodes.first, kOpenEpisodes + 30);
    for (u32 frame = episodes.first; frame < kAnswerYes; ++frame) {
        for (const Square* square : {&kSelectPanels[0], &kSelectPanels[1], &kSetLogo, &kArrows[0], &kArrows[1]})
            EXPECT_TRUE(black(centre(frame, *square))) << square->mName << " at " << frameName(frame);
    }
    EXPECT_GT(episodes.second, kOpenChapters);
    EXPECT_LE(episodes.second, kOpenChapters + 25) << "after the decided record's sequence";
    // The carousel arranged around episode 0; the decided record green.
    for (const Square& record : kRecords)
        EXPECT_TRUE(near(centre(kOpenChapters - 5, record), record.mColour)) << record.mName;
    expectReference(kOpenChapters - 5, inLanguage("screens_episodes"));
    EXPECT_EQ(centre(kOpenChapters + 6, kRecords[2]), (Rgb{0, 255, 0})) << "the decided episode";
    const auto chapters = shownBetween(kChapters, select, mFrames + 1);
    EXPECT_GE(chapters.first, episodes.second);
    EXPECT_LE(chapters.first, kOpenChapters + 30);
    EXPECT_GT(chapters.second, kAnswerYes);
    // The chapters of the episode in the rows, the cursor on chapter 0,
    // then moved on to chapter index 4; the decided row turns green.
    expectChapterCursor(kMoveToChapter4 - 5, 0);
    expectReference(kMoveToChapter4 - 5, inLanguage("screens_chapter_list"));
    expectChapterCursor(kAskQuestion - 5, 4);
    expectReference(kAskQuestion - 5, inLanguage("screens_chapter_list_4"));
    EXPECT_EQ(centre(kAskQuestion + 5, rows()[rowOf(4)]), (Rgb{0, 255, 0})) << "the decided row";
    const auto question = shownBetween(kDialog, select, mFrames + 1);
    EXPECT_GT(question.first, kAskQuestion);
    EXPECT_LE(question.first, kAskQuestion + 25) << "after the decided row's sequence";
    EXPECT_GT(question.second, kAnswerYes);
    EXPECT_LE(question.second, kAnswerYes + 5);
    for (u32 frame = select; frame < question.second; ++frame) {
        EXPECT_EQ(centre(frame, kSetSelect), kSetSelect.mColour) << frameName(frame);
    }
    expectReference(question.first + 20, inLanguage("screens_question"));
    // Question 62 in the language's large window (size 2 Japanese, 3
    // English) with its title lines, the first answer focused; then decided.
    // The whole window stands over the menu place's backdrop.
    {
        constexpr u32 kOff = nSampleData::kDialogOffSequence;
        const u32 size = GetParam()[0] == 'j' ? 2 : 3;
        const std::vector<nDialogPicture::Box> texts = nDialogPicture::chapterQuestionTexts(size);
        expectDialogPicture(question.first + 20, {size, kDialogBackOpen, 1, {5, 1, kOff}, texts}, true, "dialog_62.png");
        const u32 decided = firstButtonLook(size, 0, 10009, kAnswerYes, kAnswerYes + kDialogAnswerFrames);
        ASSERT_GT(decided, 0u) << "the first answer decided";
        expectDialogPicture(decided, {size, kDialogBackOpen, 1, {10009, 1, kOff}, texts}, true, "dialog_62_answered.png");
    }

    // The answer: the screen fades out, the pre-jump area shows its
    // indicator and the VX set's chapter index 4 of episode 0 plays:
    // chapter 13, scene 4 of scenario 0.
    const u32 out = firstDimmed(kSetSelect, question.second - 1);
    ASSERT_GT(out, 0u);
    EXPECT_LE(out, question.second + 1);
    const u32 loading = firstShown(kLoading, out);
    ASSERT_GT(loading, out);
    expectChapter(loading, "screens_chapter_vx");
    EXPECT_TRUE(black(centre(mFrames, kSetSelect))) << frameName(mFrames);

    // The mix: the menus' music stops with the fade to black, and nothing
    // sounds until the chapter starts.
    const Mix sound = mix();
    ASSERT_NO_FATAL_FAILURE(expectMixOfTheRun(sound));
    EXPECT_FALSE(silent(framePeak(sound, out - 1))) << "the music under the question";
    const u32 chapter = firstFull(kChapter, loading);
    ASSERT_GT(chapter, out + kFadeFrames + 10);
    for (u32 frame = out + kFadeFrames; frame + 1 < chapter; ++frame)
        EXPECT_TRUE(silent(framePeak(sound, frame))) << "on black at " << frameName(frame) << ": " << framePeak(sound, frame);
}

// The multi-witness bar "exam_sub00" as its layout places its faces on the
// design under the screen null: the three witnesses' icons and state icons,
// the bar of three, the talk marker on the speaker (slot 0) and the cursor
// on `cursorSlot`, each in its face colour within 2 per channel (the
// pixels whose centres its square covers, less a pixel at each edge). The
// talk marker's lower part lies under the name tag, the bar's top under the
// message window's frame: rows from `mBottom` and above `mTop` are left out.
struct BarFace {
    const char* mName;
    f32 mX, mY;
    u32 mPart, mSequence;
    u32 mTop = 0, mBottom = kHeight;
};

void KxScreensProgramTest::expectTheMultiWitnessBar(u32 frame, u32 cursorSlot) const {
    using namespace nSampleData;
    const std::vector<unsigned char> shot = nProgramRun::pngPixels(mShots + "/" + frameName(frame));
    ASSERT_EQ(shot.size(), size_t(kWidth) * kHeight * 4);
    const auto iconX = [](u32 slot) { return kExamIconX + kExamIconStep * f32(slot); };
    constexpr u32 kNameTagTop = 526, kWindowFrameBottom = 571;
    std::vector<BarFace> faces = {
        {"cursor", iconX(cursorSlot), kExamIconY - kExamCursorRise, 13, 1},
        {"talk marker", iconX(0), kExamIconY + kExamTalkDrop, 14, 1, 0, kNameTagTop},
        {"bar", kExamIconX + kExamFaceSize, kExamIconY + kExamBarDrop, 23, 1, kWindowFrameBottom}};
    for (u32 slot = 0; slot < 3; ++slot) {
        faces.push_back({"icon", iconX(slot), kExamIconY, 0, 1});
        faces.push_back({"state icon", iconX(slot), kExamIconY - kExamJudgeRise, 6, 1});
    }
    for (const BarFace& face : faces) {
        const u32 colour = trialPanelFaceColour(TrialPanel::EXAM_MULTI, face.mPart, face.mSequence);
        const Rgb rgb{int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)};
        u32 read = 0, differing = 0;
        for (u32 y = std::max(windowPixelFrom(face.mY) + 1, face.mTop);
             y + 1 < windowPixelFrom(face.mY + kExamFaceSize) && y < face.mBottom; ++y) {
            for (u32 x = windowPixelFrom(face.mX) + 1; x + 1 < windowPixelFrom(face.mX + kExamFaceSize); ++x) {
                const unsigned char* p = &shot[(size_t(y) * kWidth + x) * 4];
                differing += !near(Rgb{p[0], p[1], p[2]}, rgb);
                ++read;
            }
        }
        EXPECT_GT(read, 100u) << face.mName;
        EXPECT_EQ(differing, 0u) << face.mName << " at x " << face.mX << " of " << frameName(frame);
    }
    // Nothing of the cursor over the other witnesses, nor of the icons and
    // state icons past the three (the count's sequence leaves them out).
    const auto shows = [&](f32 x, f32 y, u32 part) {
        const unsigned char* p = &shot[(size_t(windowPixelFrom(y + kExamFaceSize / 2)) * kWidth + windowPixelFrom(x + kExamFaceSize / 2)) * 4];
        const u32 colour = trialPanelFaceColour(TrialPanel::EXAM_MULTI, part, 1);
        return near(Rgb{p[0], p[1], p[2]}, Rgb{int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)});
    };
    for (u32 slot = 0; slot < 3; ++slot) {
        if (slot == cursorSlot) continue;
        EXPECT_FALSE(shows(iconX(slot), kExamIconY - kExamCursorRise, 13)) << "the cursor over slot " << slot << " of " << frameName(frame);
    }
    for (u32 slot = 3; slot < 6; ++slot) {
        EXPECT_FALSE(shows(iconX(slot), kExamIconY, 0)) << "icon " << slot << " of " << frameName(frame);
        EXPECT_FALSE(shows(iconX(slot), kExamIconY - kExamJudgeRise, 6)) << "state icon " << slot << " of " << frameName(frame);
    }
}

// The frame's pixels of the chapter stage's backdrop from row `from` down,
// where the speaker's silhouette leaves it uncovered, against the generated
// picture's texels within 2 per channel.
void KxScreensProgramTest::expectTheStageBackdrop(const std::vector<unsigned char>& shot, u32 from) const {
    using namespace nSampleData;
    const Picture picture = chapterStageBackdrop(std::string(GetParam()).rfind("ja", 0) == 0 ? "jpn" : "eng");
    ASSERT_EQ(picture.texels.size(), size_t(picture.width) * picture.height * 4);
    u32 read = 0, differing = 0;
    int worst = 0;
    for (u32 y = std::max(from, kChapterStageY); y < kChapterStageY + picture.height && y < kHeight; ++y) {
        for (u32 x = kChapterStageX; x < kChapterStageX + picture.width && x < kWidth; ++x) {
            const bool speaker = x >= kChapterSpeakerX && x < kChapterSpeakerX + kChapterSpeakerWidth &&
                                 y >= kChapterSpeakerY && y < kChapterSpeakerY + kChapterSpeakerHeight;
            if (speaker) continue;
            const unsigned char* texel =
                &picture.texels[(size_t(y - kChapterStageY) * picture.width + (x - kChapterStageX)) * 4];
            const unsigned char* shown = &shot[(size_t(y) * kWidth + x) * 4];
            int difference = 0;
            for (u32 k = 0; k < 3; ++k) difference = std::max(difference, std::abs(int(shown[k]) - int(texel[k])));
            worst = std::max(worst, difference);
            differing += difference > 2;
            ++read;
        }
    }
    EXPECT_GT(read, picture.width * 100) << "the backdrop's uncovered part";
    EXPECT_EQ(differing, 0u) << "of " << read << " pixels; the largest difference " << worst;
}

// The won trial chapter of one set in the run, which plays it `shift`
// frames after the VX set's script (the QK set is chosen first); a
// `restart` frame (the retry's answer) starts the chapter again from there.
void KxScreensProgramTest::expectTheTrialChapter(u32 shift, u32 restart) {
    mTrialShift = shift;
    // The chapter's naming page, then the trial: the caption band comes up
    // with the testimony once the page is read, never before.
    const u32 from = restart != 0 ? restart : trial(kAnswerYes);
    const u32 chapter = firstFull(kChapter, from);
    ASSERT_GT(chapter, from) << "the trial chapter starts";
    ASSERT_LT(chapter, trial(kReadTrialPage));
    EXPECT_EQ(at(chapter + kChapterTyped).mText, at(trial(kReadTrialPage) - 1).mText) << "the naming page waits";
    // A retried chapter from its first frame: the lost trial's caption stays
    // over the game-over list and the retry's fade.
    for (u32 frame = restart != 0 ? chapter : trial(kMoveToTrialChapter); frame <= trial(kReadTrialPage); ++frame)
        EXPECT_TRUE(black(centre(frame, kCaption))) << frameName(frame);
    const u32 caption = firstFull(kCaption, trial(kReadTrialPage));
    ASSERT_GT(caption, trial(kReadTrialPage));
    // The trial-start title plays its short sequences first.
    ASSERT_LE(caption, trial(kReadTrialPage) + 3 * kAnswerFrames);
    // It stays over statement 1, over the press and over statement 2 until
    // the court record opens, which hides it; the present brings it back.
    for (u32 frame = caption; frame <= trial(kOpenCourtRecord); ++frame)
        EXPECT_EQ(centre(frame, kCaption), kCaption.mColour) << frameName(frame);
    const u32 hidden = firstDimmed(kCaption, trial(kOpenCourtRecord));
    ASSERT_GT(hidden, trial(kOpenCourtRecord));
    EXPECT_LE(hidden, trial(kOpenCourtRecord) + kCourtRecordOpenFrames);
    EXPECT_TRUE(black(centre(hidden, kCaption))) << "hidden at once, " << frameName(hidden);
    const u32 back = firstFull(kCaption, hidden);
    EXPECT_GT(back, trial(kPresentOnStatement2));
    EXPECT_LE(back, trial(kPresentOnStatement2) + kAnswerFrames);
    EXPECT_TRUE(black(centre(trial(kPresentOnStatement2) - 1, kCaption))) << "hidden until the present";
    // The trial filed the item the present shows, the right one: RIGHT ends
    // the cross-examination and takes the caption off after its shout, and
    // MULTI puts it on again over the first multi-witness statement, whose
    // page is typed and waits (a wrong item would read statement 2 again).
    const u32 off = firstDimmed(kCaption, back);
    ASSERT_GT(off, back) << "RIGHT takes the caption off";
    EXPECT_LE(off, back + kRightItemFrames);
    EXPECT_TRUE(black(centre(off, kCaption))) << frameName(off);
    const u32 on = firstFull(kCaption, off);
    ASSERT_GT(on, off) << "MULTI shows it again";
    EXPECT_LE(on, off + 3 * kAnswerFrames);
    const u32 statement2 = at(trial(kPresentOnStatement2) - 1).mText;
    const u32 multiWaits = trial(kMoveTheWitnessCursor) - 1;
    EXPECT_GT(at(multiWaits).mText, 0u) << "the multi-witness statement typed";
    EXPECT_NE(at(multiWaits).mText, statement2) << "another page than statement 2";
    EXPECT_EQ(at(multiWaits - kAnswerFrames).mText, at(multiWaits).mText) << "the statement waits";
    {
        // The bar over the statement with its cursor on the speaker, then
        // on the second witness after button 59.
        SCOPED_TRACE("the multi-witness bar");
        expectTheMultiWitnessBar(multiWaits, 0);
        expectTheMultiWitnessBar(trial(kPressTheSecondWitness) - 1, 1);
    }
    // The statement stays while the pursue is offered (the cursor's key is
    // the statement's next key too); the press closes the window for its
    // cut-in and PRESS_W2 reads on to the jury's first opinion, a page of
    // its own: MULTI_2 and its closing entry are never read.
    EXPECT_EQ(at(trial(kPressTheSecondWitness) - 1).mText, at(multiWaits).mText) << "still the first multi-witness statement";
    u32 closed = 0;
    for (u32 frame = trial(kPressTheSecondWitness); frame <= trial(kPressTheSecondWitness) + kAnswerFrames && closed == 0; ++frame)
        if (at(frame).mText == 0) closed = frame;
    EXPECT_GT(closed, 0u) << "the press closes the window";
    const u32 opinion = at(trial(kHitTheJury) - 1).mText;
    EXPECT_GT(opinion, 0u) << "the jury's first opinion typed";
    EXPECT_NE(opinion, at(multiWaits).mText);
    // One page typed after the press, past its first frames (where the bar
    // leaves over the line): once lit, the line only grows.
    u32 typed = 0;
    for (u32 frame = closed + 2 * kAnswerFrames; frame < trial(kHitTheJury) && closed > 0; ++frame) {
        if (typed > 0) {
            EXPECT_GE(at(frame).mText, typed) << "one page after the press, " << frameName(frame);
        }
        typed = std::max(typed, at(frame).mText);
    }

    // Statement 1 waiting for its press: the whole band is the layout's
    // face within 2 per channel, over the stage, with nothing of it past its
    // edges; the stage shows the place's backdrop below it.
    const u32 waiting = trial(kPressStatement1) - 5;
    const std::vector<unsigned char> shot = nProgramRun::pngPixels(mShots + "/" + frameName(waiting));
    ASSERT_EQ(shot.size(), size_t(kWidth) * kHeight * 4);
    auto pixel = [&](u32 x, u32 y) {
        const size_t i = (size_t(y) * kWidth + x) * 4;
        return Rgb{shot[i], shot[i + 1], shot[i + 2]};
    };
    const Region& band = kCaptionBand;
    const u32 right = std::min(band.mX + band.mWidth, kWidth);
    u32 differing = 0;
    for (u32 y = band.mY; y < band.mY + band.mHeight; ++y) {
        for (u32 x = band.mX; x < right; ++x) differing += !near(pixel(x, y), kCaptionFaceRgb);
    }
    EXPECT_EQ(differing, 0u) << "the caption band at " << frameName(waiting);
    for (u32 x = band.mX; x < right; x += 8) {
        EXPECT_FALSE(near(pixel(x, band.mY - 1), kCaptionFaceRgb)) << "above the band at x " << x;
        EXPECT_FALSE(near(pixel(x, band.mY + band.mHeight), kCaptionFaceRgb)) << "below the band at x " << x;
    }
    for (u32 y = band.mY; y < band.mY + band.mHeight; y += 8) {
        EXPECT_FALSE(near(pixel(band.mX - 1, y), kCaptionFaceRgb)) << "left of the band at y " << y;
    }
    {
        SCOPED_TRACE("the stage under the caption band");
        expectTheStageBackdrop(shot, band.mY + band.mHeight);
    }
    {
        SCOPED_TRACE("the jury and the verdict");
        expectTheJuryAndTheVerdict();
    }
}

// Two moves turn the carousel to the third episode from the start (the
// Japanese list counts back, the English one on) with its record in the
// middle; the chapter list of that episode, moved past its window, shows
// the window one chapter on.
TEST_P(KxScreensProgramTest, TheEpisodeCarouselAfterTwoMovesAndAChapterListScrolledOnce) {
    ASSERT_NO_FATAL_FAILURE(run("screens_title_lists.input", kTitleListsFrames));
    EXPECT_TRUE(near(centre(kEpisodesMoved, kRecords[2]), kRecords[2].mColour)) << "the cursor's record in the middle";
    expectReference(kEpisodesMoved, inLanguage("screens_episodes_moved"));
    EXPECT_EQ(centre(kChaptersScrolled, kChapters), kChapters.mColour) << "the chapter list";
    expectReference(kChaptersScrolled, inLanguage("screens_chapter_list_scrolled"));
}

TEST_P(KxScreensProgramTest, TheTrialChapterFilesItsTestimonyUnderTheCaptionBandAndEndsInTheJuryAndTheVerdict) {
    ASSERT_NO_FATAL_FAILURE(run("screens_chapter_trial.input", kTrialFrames));
    expectTheTrialChapter(0);
}

// The cut chapter's run (tests/app/data/screens_chapter_cut.input): the
// picture shows from about frame 1190 and pans for kCutChapterPanFrames.
constexpr u32 kCutFrames = 1310;
constexpr u32 kCutPictureFrom = 1110;
// The gradient picture's 1024 x 512 design rectangle under the screen null,
// scaled onto the 1280 x 720 window.
constexpr f32 kCutPictureScale = f32(kHeight) / 1080.0f;
constexpr f32 kCutPictureLeft = (f32(kWidth) - 1024.0f * kCutPictureScale) / 2.0f;
constexpr f32 kCutPictureTop = (f32(kHeight) - 512.0f * kCutPictureScale) / 2.0f;

// The largest channel difference between a captured frame and the gradient
// shown over the pan's rectangle after `step` of its frames: from the whole
// picture to (512, 256, 1024, 512), the end of x 100, y 60, zoom 2 on the
// 1920 x 1080 viewport. Read on a grid inside the picture's edges.
int cutPanDifference(const std::vector<unsigned char>& pixels, u32 step) {
    const f32 t = f32(step) / f32(nSampleData::kCutChapterPanFrames);
    const f32 left = 512.0f * t, top = 256.0f * t, width = 1024.0f - left, height = 512.0f - top;
    int worst = 0;
    for (u32 y = u32(kCutPictureTop) + 4; y + 4 < u32(kCutPictureTop + 512.0f * kCutPictureScale); y += 7) {
        for (u32 x = u32(kCutPictureLeft) + 4; x + 4 < u32(kCutPictureLeft + 1024.0f * kCutPictureScale); x += 7) {
            const f32 u = (f32(x) + 0.5f - kCutPictureLeft) / (1024.0f * kCutPictureScale);
            const f32 v = (f32(y) + 0.5f - kCutPictureTop) / (512.0f * kCutPictureScale);
            const u32 tx = std::min(u32(left + u * width), 1023u), ty = std::min(u32(top + v * height), 511u);
            const u32 texel = nSampleData::eventcutGradientTexel(tx, ty, 1024, 512);
            const unsigned char* p = &pixels[(size_t(y) * kWidth + x) * 4];
            for (u32 k = 0; k < 3; ++k) worst = std::max(worst, std::abs(int(p[k]) - int((texel >> (8 * k)) & 0xFF)));
        }
    }
    return worst;
}

// The pan step whose rectangle the frame shows best, with its difference.
std::pair<u32, int> cutPanStep(const std::vector<unsigned char>& pixels) {
    std::pair<u32, int> best{0, cutPanDifference(pixels, 0)};
    for (u32 k = 1; k <= nSampleData::kCutChapterPanFrames; ++k) {
        const int difference = cutPanDifference(pixels, k);
        if (difference < best.second) best = {k, difference};
    }
    return best;
}

TEST_P(KxScreensProgramTest, TheCutChaptersPictureShowsUnderTheGUIViewportAndPansStepByStep) {
    ASSERT_NO_FATAL_FAILURE(run("screens_chapter_cut.input", kCutFrames));
    const auto stepOf = [this](u32 frame) {
        return cutPanStep(nProgramRun::pngPixels(mShots + "/" + frameName(frame)));
    };
    const u32 pan = nSampleData::kCutChapterPanFrames;
    u32 shown = kCutPictureFrom;
    std::pair<u32, int> first{};
    for (; shown + pan + 2 <= kCutFrames; ++shown) {
        first = stepOf(shown);
        if (first.second <= 2) break;
    }
    ASSERT_LE(shown + pan + 2, kCutFrames) << "the picture shows";
    // It shows with the pan's first steps, each frame then shows the next
    // step's rectangle, and once over the pan holds its end rectangle.
    EXPECT_LE(first.first, 2u) << frameName(shown);
    const u32 start = shown - first.first;
    for (const u32 frame : {start + pan / 2, start + pan / 2 + 1, start + pan + 2}) {
        const std::pair<u32, int> step = stepOf(frame);
        EXPECT_EQ(step.first, std::min(frame - start, pan)) << frameName(frame);
        EXPECT_LE(step.second, 2) << frameName(frame);
    }
}

// The filter chapter's run (tests/app/data/screens_chapter_filters.input):
// QK chapter index 3 changes to the sample place 2, whose stage camera shows
// viewport 2, and puts the gradient picture up at once; once its page is
// typed (about frame 1260) the bokeh fades in and out, then the TV noise
// comes on and stays. The players' sample stage covers the picture from
// kChapterStageX on, so the checks read the strip of it left of the stage.
constexpr u32 kFilterFrames = 1410;
constexpr u32 kFilterPictureFrom = 1110;
constexpr u32 kStripLeft = u32(kCutPictureLeft) + 2, kStripRight = nSampleData::kChapterStageX - 2;
constexpr u32 kStripTop = u32(kCutPictureTop) + 4, kStripBottom = u32(kCutPictureTop + 512.0f * kCutPictureScale) - 4;
// Rows across the picture's left edge (its blue 128 against the black
// window), clear of the chapter's marker.
constexpr u32 kEdgeRows[] = {220, 260, 300, 420, 460, 500};
constexpr u32 kEdgeX = u32(kCutPictureLeft);
constexpr int kGradientBlue = 128;
// The bokeh fader's far gather reads taps up to mScale (0.01) of the target
// height from a pixel on either side, so at its full level a sharp edge
// spreads over twice that.
constexpr f32 kBokehEdgeSpread = 2.0f * 0.01f * f32(kHeight);
// The TV noise darkens every second row by its scan-line opacity (0.5) and
// its mask (tools/texture) alternates rows of 0xFF and 0xD0.
constexpr double kScanLineRatio = 0.5 * 208.0 / 255.0;

bool inStrip(u32 x, u32 y) { return !inside(kChapter, x, y); }

// The largest channel difference between the strip and the whole gradient
// picture, on a grid.
int stripDifference(const std::vector<unsigned char>& pixels) {
    int worst = 0;
    for (u32 y = kStripTop; y < kStripBottom; y += 3) {
        for (u32 x = kStripLeft; x < kStripRight; x += 3) {
            if (!inStrip(x, y)) continue;
            const u32 tx = std::min(u32((f32(x) + 0.5f - kCutPictureLeft) / kCutPictureScale), 1023u);
            const u32 ty = std::min(u32((f32(y) + 0.5f - kCutPictureTop) / kCutPictureScale), 511u);
            const u32 texel = nSampleData::eventcutGradientTexel(tx, ty, 1024, 512);
            const unsigned char* p = &pixels[(size_t(y) * kWidth + x) * 4];
            for (u32 k = 0; k < 3; ++k) worst = std::max(worst, std::abs(int(p[k]) - int((texel >> (8 * k)) & 0xFF)));
        }
    }
    return worst;
}

// The pixels across the picture's left edge whose blue lies strictly between
// 10 and 90 per cent of the picture's, the most of the rows read.
u32 edgeSpread(const std::vector<unsigned char>& pixels) {
    u32 widest = 0;
    for (const u32 y : kEdgeRows) {
        u32 spread = 0;
        for (u32 x = kEdgeX - 30; x < kEdgeX + 30; ++x) {
            const int blue = pixels[(size_t(y) * kWidth + x) * 4 + 2];
            spread += 10 * blue > kGradientBlue && 10 * blue < 9 * kGradientBlue;
        }
        widest = std::max(widest, spread);
    }
    return widest;
}

// The strip's odd rows against its even rows, all channels summed.
double rowRatio(const std::vector<unsigned char>& pixels) {
    double sums[2] = {};
    for (u32 y = kStripTop; y < kStripBottom; ++y) {
        for (u32 x = kStripLeft; x < kStripRight; ++x) {
            if (!inStrip(x, y)) continue;
            const unsigned char* p = &pixels[(size_t(y) * kWidth + x) * 4];
            sums[y % 2] += double(p[0]) + p[1] + p[2];
        }
    }
    return sums[0] > 0.0 ? sums[1] / sums[0] : 0.0;
}

TEST_P(KxScreensProgramTest, TheFilterChaptersBokehFadeSpreadsThePicturesEdgeAndItsTVNoiseDarkensEverySecondRow) {
    ASSERT_NO_FATAL_FAILURE(run("screens_chapter_filters.input", kFilterFrames));
    const auto shotAt = [this](u32 frame) { return nProgramRun::pngPixels(mShots + "/" + frameName(frame)); };
    u32 shown = kFilterPictureFrom;
    while (shown <= kFilterFrames && stripDifference(shotAt(shown)) > 2) ++shown;
    ASSERT_LE(shown, kFilterFrames) << "the picture shows";
    std::vector<u32> spread(kFilterFrames + 1);
    std::vector<double> ratio(kFilterFrames + 1);
    for (u32 frame = shown; frame <= kFilterFrames; ++frame) {
        const std::vector<unsigned char> pixels = shotAt(frame);
        spread[frame] = edgeSpread(pixels);
        ratio[frame] = rowRatio(pixels);
    }
    EXPECT_LE(spread[shown], 2u) << "the edge is sharp at " << frameName(shown);

    // The bokeh: the edge spreads step by step to twice the gather's reach
    // and comes back sharp, while the picture inside keeps its colours (the
    // layers are laid over the screen in its own scale, not the main
    // target's).
    u32 blurred = shown;
    while (blurred <= kFilterFrames && spread[blurred] <= 2) ++blurred;
    ASSERT_LE(blurred, kFilterFrames) << "the bokeh spreads the edge";
    u32 peak = blurred, sharp = blurred;
    for (; sharp <= kFilterFrames && spread[sharp] > 2; ++sharp) {
        if (spread[sharp] > spread[peak]) peak = sharp;
    }
    ASSERT_LE(sharp, kFilterFrames) << "the bokeh fades out";
    EXPECT_GE(peak - blurred, 3u) << "the fade in takes frames";
    for (u32 frame = blurred; frame < sharp; ++frame) {
        if (frame < peak) {
            EXPECT_LE(spread[frame], spread[frame + 1]) << frameName(frame);
        }
        if (frame > peak) {
            EXPECT_LE(spread[frame + 1], spread[frame]) << frameName(frame);
        }
    }
    EXPECT_NEAR(f32(spread[peak]), kBokehEdgeSpread, 2.0f) << frameName(peak);
    const std::vector<unsigned char> before = shotAt(shown), atPeak = shotAt(peak);
    for (const u32 y : kEdgeRows) {
        const size_t i = (size_t(y) * kWidth + kEdgeX + 32) * 4;
        EXPECT_TRUE(near(Rgb{atPeak[i], atPeak[i + 1], atPeak[i + 2]}, Rgb{before[i], before[i + 1], before[i + 2]}))
            << "row " << y << " inside the picture at " << frameName(peak);
    }

    // The TV noise: from its first frame to the run's end every second row
    // is darkened by the scan lines and the mask; no frame before is lined.
    u32 noisy = sharp;
    while (noisy <= kFilterFrames && ratio[noisy] > 0.7) ++noisy;
    ASSERT_LE(noisy + 1, kFilterFrames) << "the TV noise shows";
    for (u32 frame = shown; frame < noisy; ++frame) EXPECT_NEAR(ratio[frame], 1.0, 0.02) << frameName(frame);
    for (u32 frame = noisy; frame <= kFilterFrames; ++frame) EXPECT_NEAR(ratio[frame], kScanLineRatio, 0.02) << frameName(frame);

    keepFrame(shown, "filters_picture.png");
    keepFrame(peak, "filters_bokeh.png");
    keepFrame(kFilterFrames, "filters_tv_noise.png");
}

// The detective chapter's run (tests/app/data/screens_chapter_detective.input):
// after the page's fade-in, movie row 1 plays full screen from about frame
// 1190, one movie frame a stepped frame, and ends before the talk starts.
constexpr u32 kDetectiveFrames = 1630;
constexpr u32 kDetectiveMovieFrom = 1170;
// The sample movie's 160 x 120 picture over the 1280 x 720 window.
constexpr u32 kMovieWidth = 160, kMovieHeight = 120;
// The writer's lumas (card 90, code bits 235 and 16, bar 200) in full range.
constexpr int kMovieCard = 86, kMovieBitOn = 255, kMovieBitOff = 0, kMovieBar = 214;
constexpr u32 kMovieCodeBlock = 16, kMovieCodeBits = 8, kMovieBarTop = 112;

// The colour of the window pixel over the centre of movie pixel (x, y).
int moviePixel(const std::vector<unsigned char>& pixels, u32 x, u32 y, u32 channel) {
    const u32 sx = x * (kWidth / kMovieWidth) + kWidth / kMovieWidth / 2;
    const u32 sy = y * (kHeight / kMovieHeight) + kHeight / kMovieHeight / 2;
    return pixels[(size_t(sy) * kWidth + sx) * 4 + channel];
}

// The frame code the code row shows, or -1 without one (no movie, a fade).
int movieCode(const std::vector<unsigned char>& pixels) {
    int code = 0;
    for (u32 bit = 0; bit < kMovieCodeBits; ++bit) {
        const int value = moviePixel(pixels, bit * kMovieCodeBlock + kMovieCodeBlock / 2, kMovieCodeBlock / 2, 0);
        if (std::abs(value - kMovieBitOn) > 2 && std::abs(value - kMovieBitOff) > 2) return -1;
        code = code << 1 | (value > 128 ? 1 : 0);
    }
    return code;
}

// The largest channel difference between the frame and movie frame `code`
// on the code row's blocks, the card right of the label and both ends of the
// bottom bar, away from the edges the codec blurs and from the started
// chapter's marker, which stays over the movie.
int movieDifference(const std::vector<unsigned char>& pixels, int code) {
    struct Point {
        u32 x, y;
        int value;
    };
    std::vector<Point> points;
    for (u32 bit = 0; bit < kMovieCodeBits; ++bit) {
        const bool on = ((code >> (kMovieCodeBits - 1 - bit)) & 1) != 0;
        points.push_back({bit * kMovieCodeBlock + kMovieCodeBlock / 2, kMovieCodeBlock / 2, on ? kMovieBitOn : kMovieBitOff});
    }
    points.push_back({kMovieCodeBits * kMovieCodeBlock + kMovieCodeBlock, kMovieCodeBlock / 2, kMovieCard});
    for (u32 y = 30; y <= 100; y += 10)
        for (u32 x = 60; x <= 150; x += 15) points.push_back({x, y, kMovieCard});
    const u32 barEnd = u32(code % 64 + 1) * kMovieWidth / 64;
    points.push_back({2, kMovieBarTop + 4, kMovieBar});
    if (barEnd + 4 < kMovieWidth) points.push_back({kMovieWidth - 3, kMovieBarTop + 4, kMovieCard});
    int worst = 0;
    for (const Point& point : points)
        for (u32 k = 0; k < 3; ++k) worst = std::max(worst, std::abs(moviePixel(pixels, point.x, point.y, k) - point.value));
    return worst;
}

void KxScreensProgramTest::expectMovieOneFrameAStep(u32 from, u32 to) {
    const auto shot = [this](u32 frame) { return nProgramRun::pngPixels(mShots + "/" + frameName(frame)); };
    u32 shown = from;
    int code = -1;
    for (; shown < to; ++shown) {
        const std::vector<unsigned char> pixels = shot(shown);
        code = movieCode(pixels);
        if (code >= 0 && movieDifference(pixels, code) <= 2) break;
    }
    ASSERT_LT(shown + 4, to) << "the movie shows";
    for (u32 k = 1; k <= 4; ++k) {
        const std::vector<unsigned char> pixels = shot(shown + k);
        EXPECT_EQ(movieCode(pixels), code + int(k)) << frameName(shown + k);
        EXPECT_LE(movieDifference(pixels, code + int(k)), 2) << frameName(shown + k);
    }
}

// A text box of the options screen's sample layout, in screen pixels.
struct TextBox {
    const char* mName;
    f32 mX, mY, mWidth, mHeight;
};
// The boxes the sound page shows texts in, the collection's seven menu
// entries among them.
std::vector<TextBox> soundPageTextBoxes() {
    using namespace nSampleData;
    std::vector<TextBox> boxes = {{"title", 40, 32, 240, 40}, {"description", 56, 656, 1060, 32}};
    const char* const entries[] = {"menu 0", "menu 1", "menu 2", "menu 3", "menu 4", "menu 5", "menu 6"};
    for (u32 k = 0; k < 7; ++k) boxes.push_back({entries[k], kOptionMenuX + 16, kOptionMenuY + kOptionMenuPitch * f32(k) + 12, 200, 32});
    const char* const rows[] = {"BGM row", "SE row", "voice row", "default button"};
    for (u32 k = 0; k < 4; ++k) boxes.push_back({rows[k], kOptionPageX + 16, kOptionPageY + kOptionRowPitch * f32(k) + 20, 360, 32});
    return boxes;
}

// Pixels of the texts' white (every channel at 0xC0 or more: no face of
// the layout is that light) inside a box of a captured frame.
u32 litPixels(const std::vector<unsigned char>& shot, const TextBox& box) {
    u32 lit = 0;
    for (u32 y = u32(box.mY); y < u32(box.mY + box.mHeight) && y < kHeight; ++y) {
        for (u32 x = u32(box.mX); x < u32(box.mX + box.mWidth) && x < kWidth; ++x) {
            const unsigned char* p = &shot[(size_t(y) * kWidth + x) * 4];
            lit += p[0] >= 0xC0 && p[1] >= 0xC0 && p[2] >= 0xC0 ? 1 : 0;
        }
    }
    return lit;
}

// The game page's frame as the options screen's sample layout computes it,
// in screen pixels: the description box, the menu panels (entry 1 the
// items' owner), rows 0-4 with their marks and ends, row 0 under the
// cursor, the scroll bar's knob. Texts (two pixels round), the window
// preview, the knob's ends and whatever the screen leaves uncovered (the
// launcher under it) are not computed, nor is the button-guide bar's corner.
std::vector<s32> gamePagePicture() {
    using namespace nSampleData;
    std::vector<s32> looks(size_t(kWidth) * kHeight, kAnyLook);
    const auto paint = [&](f32 x, f32 y, f32 width, f32 height, s32 look, s32 margin = 0) {
        for (s32 py = std::max(s32(y) - margin, 0); py < std::min(s32(y + height) + margin, s32(kHeight)); ++py)
            for (s32 px = std::max(s32(x) - margin, 0); px < std::min(s32(x + width) + margin, s32(kWidth)); ++px)
                looks[size_t(py) * kWidth + size_t(px)] = look;
    };
    paint(40, 640, 1100, 64, lookOf(0xFF303840u));
    for (u32 k = 0; k < 7; ++k) {
        const f32 y = kOptionMenuY + kOptionMenuPitch * f32(k);
        paint(kOptionMenuX, y, kOptionMenuWidth, kOptionMenuHeight, lookOf(optionMenuColour(k == 1 ? 4 : 1)));
        paint(kOptionMenuX + 16, y + 12, 200, 32, kAnyLook, 2);
    }
    for (u32 row = 0; row < 5; ++row) {
        const f32 x = kOptionPageX, y = kOptionPageY + kOptionRowPitch * f32(row);
        paint(x, y, kOptionRowWidth, kOptionRowHeight, lookOf(optionPanelColour(row == 0 ? 5 : 1)));
        paint(x + 16, y + 20, 360, 32, kAnyLook, 2);
        paint(x, y + 16, 8, 40, lookOf(0xFFFFFFFFu));
        paint(x + 752, y + 16, 8, 40, lookOf(0xFFFFFFFFu));
        for (const f32 mark : {0.0f, kOptionUpMarkX})
            paint(x + kOptionFrameX + mark, y + kOptionMarkY, kOptionMarkSize, kOptionMarkSize, lookOf(0xFF40A0FFu));
        paint(x + kOptionFrameX + 56, y + 20, 230, 32, kAnyLook, 2);
    }
    // The preview over the description box and row 5, and the bar's column.
    paint(kOptionPageX, kOptionPageY + 539, kOptionRowWidth, 720, kAnyLook, 2);
    paint(kOptionScrollX - 40, 0, 80, f32(kHeight), kAnyLook);
    // The bar's knob at the top of its travel: six of seven rows in view
    // along a track 260 each way, 10 past it at either end.
    const f32 knobHalf = 260.0f * 6.0f / 7.0f, knobCentre = kOptionPageY + 240.0f - (270.0f - knobHalf);
    paint(kOptionScrollX - 12, knobCentre - knobHalf + 2, 24, 2 * knobHalf - 4, lookOf(0xFFC0C0C0u));
    paint(56, 656, 1060, 32, kAnyLook, 2);
    // The button-guide bar's corner over the description box.
    paint(1100, 640, 180, 80, kAnyLook);
    return looks;
}

// The launcher's options screen: it fades in on its menu, the items take
// the focus and give it back, and closing writes the changed values into
// the system file.
TEST_P(KxScreensProgramOneLanguageTest, TheLaunchersOptionsScreenWritesItsChangesIntoTheSystemFile) {
    ASSERT_NO_FATAL_FAILURE(run("screens_options.input", kOptionsFrames));
    const u32 shown = firstFull(kOptionsEntry, kChooseOptions);
    ASSERT_GT(shown, kChooseOptions);
    EXPECT_LT(shown, kEnterSoundPage) << "open before the first press on it";
    EXPECT_TRUE(near(centre(kEnterSoundPage + 10, kOptionsEntry), kOptionsEntryOwner)) << "the sound page has focus";
    EXPECT_TRUE(near(centre(kLeaveSoundPage + 10, kOptionsEntry), kOptionsEntry.mColour)) << "the menu has focus again";
    EXPECT_TRUE(near(centre(kEnterGamePage + 10, kOptionsEntry), {0x30, 0x40, 0x30})) << "the cursor on the next entry";
    EXPECT_TRUE(black(centre(kOptionsFrames, kOptionsEntry))) << "closed";
    const u32 closed = firstShownAs(kOptionsEntry, {0, 0, 0}, kCloseLauncherOptions);
    EXPECT_GT(closed, kLeaveGamePage);
    const std::vector<unsigned char> system = readSlot("gear_sys.dat", nSaveBlock::writer::SYSTEM_BYTES);
    ASSERT_EQ(system.size(), size_t(nSaveBlock::writer::SYSTEM_BYTES));
    EXPECT_EQ(system[kSystemBgm], 1) << "the BGM off";
    EXPECT_EQ(system[kSystemTransparency], 2) << "one step more than the default";
    // The texts show in their boxes, and the place's backdrop, right of
    // the menu, gives way to the screen while it shows and comes back after.
    const std::vector<unsigned char> sound = nProgramRun::pngPixels(mShots + "/" + frameName(kEnterSoundPage + 10));
    ASSERT_EQ(sound.size(), size_t(kWidth) * kHeight * 4);
    for (const TextBox& box : soundPageTextBoxes()) EXPECT_GT(litPixels(sound, box), 20u) << box.mName;
    const u32 backdropX = u32(nSampleData::kPlaceBackdropX) + nSampleData::kPlaceBackdropWidth / 2;
    const u32 backdropY = u32(nSampleData::kOptionPageY + nSampleData::kOptionRowPitch + nSampleData::kOptionRowHeight / 2);
    const auto pixelAt = [&](const std::vector<unsigned char>& shot) {
        const size_t at = (size_t(backdropY) * kWidth + backdropX) * 4;
        return Rgb{shot[at], shot[at + 1], shot[at + 2]};
    };
    const u32 plainRow = nSampleData::optionPanelColour(1);
    EXPECT_TRUE(near(pixelAt(sound), {int(plainRow & 0xFF), int(plainRow >> 8 & 0xFF), int(plainRow >> 16 & 0xFF)}))
        << "the second sound row, not the backdrop: " << text(pixelAt(sound));
    const std::vector<unsigned char> before = nProgramRun::pngPixels(mShots + "/" + frameName(kChooseOptions));
    const std::vector<unsigned char> after = nProgramRun::pngPixels(mShots + "/" + frameName(kOptionsFrames));
    ASSERT_EQ(before.size(), sound.size());
    ASSERT_EQ(after.size(), sound.size());
    EXPECT_FALSE(black(pixelAt(before))) << "the backdrop before the screen";
    EXPECT_TRUE(near(pixelAt(after), pixelAt(before))) << "the backdrop back: " << text(pixelAt(after));
    // The game page against its computed picture, within 2 per channel,
    // where a pixel and its neighbours share their look (the frame's
    // anti-aliasing softens the edges).
    keepFrame(kEnterGamePage + 10, "options_game_page.png");
    const std::vector<s32> looks = gamePagePicture();
    const std::vector<unsigned char> game = nProgramRun::pngPixels(mShots + "/" + frameName(kEnterGamePage + 10));
    ASSERT_EQ(game.size(), sound.size());
    u32 differing = 0, compared = 0;
    for (u32 y = 1; y + 1 < kHeight; ++y) {
        for (u32 x = 1; x + 1 < kWidth; ++x) {
            const s32 look = looks[size_t(y) * kWidth + x];
            bool flat = look != kAnyLook;
            for (u32 ny = y - 1; ny <= y + 1 && flat; ++ny)
                for (u32 nx = x - 1; nx <= x + 1 && flat; ++nx) flat = looks[size_t(ny) * kWidth + nx] == look;
            if (!flat) continue;
            ++compared;
            const size_t at = (size_t(y) * kWidth + x) * 4;
            const Rgb expected{look & 0xFF, look >> 8 & 0xFF, look >> 16 & 0xFF};
            const bool same = near(Rgb{game[at], game[at + 1], game[at + 2]}, expected);
            if (!same && differing < 5)
                ADD_FAILURE() << "(" << x << ", " << y << ") " << text(Rgb{game[at], game[at + 1], game[at + 2]})
                              << " computed " << text(expected);
            differing += same ? 0 : 1;
        }
    }
    EXPECT_GT(compared, 150000u) << "the rows and the panels";
    EXPECT_EQ(differing, 0u) << "of " << compared << " computed pixels of the game page";
}

// Texels of a key row's icon in a captured frame that are not within 2 per
// channel of the sample sheet's cap of keyboard icon `index`: the list at
// its top shows row r at the page's row r, each icon at its own size. The
// frame's anti-aliasing softens edges, so only texels whose neighbours all
// share their colour count; `compared` is how many did.
u32 keyIconDifference(const std::vector<unsigned char>& shot, u32 row, u32 index, u32& compared) {
    const u32 sheet = index <= nSampleData::kKeyIconFirstSheetLast ? 0 : 1;
    const u32 cell = sheet == 0 ? index : index - nSampleData::kKeyIconFirstSheetLast - 1;
    const u32 cellX = (cell % nSampleData::kKeyIconSheetCells) * nSampleData::kKeyIconCell;
    const u32 cellY = (cell / nSampleData::kKeyIconSheetCells) * nSampleData::kKeyIconCell;
    const u32 left = u32(nSampleData::kOptionPageX + nSampleData::kOptionFrameX + nSampleData::kOptionKeyIconX);
    const u32 top = u32(nSampleData::kOptionPageY + nSampleData::kOptionRowPitch * f32(row) + nSampleData::kOptionKeyIconY);
    const auto texelAt = [&](u32 x, u32 y) { return nSampleData::keyIconTexel(sheet, cellX + x, cellY + y); };
    u32 differing = 0;
    compared = 0;
    for (u32 y = 1; y + 1 < nSampleData::kKeyIconCell && top + y + 1 < kHeight; ++y) {
        for (u32 x = 1; x + 1 < nSampleData::kKeyIconCell; ++x) {
            const u32 texel = texelAt(x, y);
            bool flat = true;
            for (u32 ny = y - 1; ny <= y + 1; ++ny)
                for (u32 nx = x - 1; nx <= x + 1; ++nx) flat = flat && texelAt(nx, ny) == texel;
            if (!flat) continue;
            ++compared;
            const size_t at = (size_t(top + y) * kWidth + left + x) * 4;
            const Rgb expected{int(texel & 0xFF), int(texel >> 8 & 0xFF), int(texel >> 16 & 0xFF)};
            differing += near(Rgb{shot[at], shot[at + 1], shot[at + 2]}, expected) ? 0 : 1;
        }
    }
    return differing;
}

// The options screen's keys (tests/app/data/screens_options_keys.input):
// the page-advance time one step up, the decide action moved from Space to
// Q, whose row takes Space, kept on leaving the key page and written when
// the screen closes.
TEST_P(KxScreensProgramOneLanguageTest, TheOptionsScreensKeyPageWritesTheSwappedKeys) {
    ASSERT_NO_FATAL_FAILURE(run("screens_options_keys.input", kOptionKeysFrames));
    keepFrame(kOptionKeysList, "options_key_list.png");
    keepFrame(kOptionKeysSwapped, "options_key_list_swapped.png");
    const std::vector<unsigned char> system = readSlot("gear_sys.dat", nSaveBlock::writer::SYSTEM_BYTES);
    ASSERT_EQ(system.size(), size_t(nSaveBlock::writer::SYSTEM_BYTES));
    EXPECT_EQ(system[kSystemPageTime], 2) << "one step more than the default";
    const auto keyOf = [&](u32 row) { return u32(system[kSystemKeys + row]); };
    EXPECT_EQ(keyOf(0), 81u) << "decide on Q";
    EXPECT_EQ(keyOf(5), 32u) << "Q's row on Space";
    EXPECT_EQ(keyOf(1), 90u) << "the other rows as they were";
    // The rows below the launcher's picture show their keys' caps: E, Q, G
    // and F before the capture, Space on Q's row after it.
    const std::vector<unsigned char> list = nProgramRun::pngPixels(mShots + "/" + frameName(kOptionKeysList));
    const std::vector<unsigned char> swapped = nProgramRun::pngPixels(mShots + "/" + frameName(kOptionKeysSwapped));
    ASSERT_EQ(list.size(), size_t(kWidth) * kHeight * 4);
    ASSERT_EQ(swapped.size(), list.size());
    const u32 before[] = {12, 10, 24, 23}, after[] = {12, 47, 24, 23};
    for (u32 k = 0; k < 4; ++k) {
        u32 compared = 0;
        EXPECT_EQ(keyIconDifference(list, 4 + k, before[k], compared), 0u) << "row " << 4 + k << " before";
        EXPECT_GT(compared, k < 3 ? 2000u : 1000u) << "row " << 4 + k;
        EXPECT_EQ(keyIconDifference(swapped, 4 + k, after[k], compared), 0u) << "row " << 4 + k << " after";
    }

    // A later start reads the keys: in the launcher Space starts nothing and
    // Q starts the QK set's chapter 0; in the chapter Q ends the waiting page.
    std::filesystem::remove_all(mShots);
    std::filesystem::create_directories(mShots);
    ASSERT_NO_FATAL_FAILURE(run("screens_options_keys_later.input", kOptionKeysLaterFrames));
    const u32 chapter = firstFull(kChapter, kOptionKeysPressSpace);
    EXPECT_GT(chapter, kOptionKeysDecideQ) << "Space started nothing";
    EXPECT_LT(chapter, kOptionKeysDecideQ + kContinueFrames) << "Q started the chapter";
    const u32 typed = at(kOptionKeysPressQ - 1).mText;
    EXPECT_GT(typed, 50u) << "the first page typed and waiting";
    u32 cleared = 0;
    for (u32 frame = kOptionKeysPressQ; frame < kOptionKeysPressQ + 2 * kAnswerFrames && cleared == 0; ++frame)
        if (at(frame).mText < typed / 4) cleared = frame;
    EXPECT_GT(cleared, 0u) << "Q ends the page";
}

// The options screen in a game (tests/app/data/screens_options_game.input):
// opened over the QK chapter's waiting page, it switches the BGM off, steps
// the window transparency and the page-advance time up and moves the
// decide action to Q; closing writes them all, and Q then ends the page.
TEST_P(KxScreensProgramOneLanguageTest, TheOptionsScreenInAGameWritesItsChangesAndQThenDecides) {
    ASSERT_NO_FATAL_FAILURE(run("screens_options_game.input", kOptionsGameFrames));
    keepFrame(kOptionsGameKeyList, "options_game_key_list.png");
    const std::vector<unsigned char> system = readSlot("gear_sys.dat", nSaveBlock::writer::SYSTEM_BYTES);
    ASSERT_EQ(system.size(), size_t(nSaveBlock::writer::SYSTEM_BYTES));
    EXPECT_EQ(system[kSystemBgm], 1) << "the BGM off";
    EXPECT_EQ(system[kSystemTransparency], 2);
    EXPECT_EQ(system[kSystemPageTime], 2);
    EXPECT_EQ(system[kSystemKeys + 0], 81) << "decide on Q";
    EXPECT_EQ(system[kSystemKeys + 5], 32) << "Q's row on Space";
    // Over the chapter every shown row's cap matches its key's sheet cell.
    const std::vector<unsigned char> list = nProgramRun::pngPixels(mShots + "/" + frameName(kOptionsGameKeyList));
    ASSERT_EQ(list.size(), size_t(kWidth) * kHeight * 4);
    const u32 keys[] = {10, 29, 13, 14, 12, 47, 24, 23};  // Q Z R T E Space G F
    for (u32 row = 0; row < std::size(keys); ++row) {
        u32 compared = 0;
        EXPECT_EQ(keyIconDifference(list, row, keys[row], compared), 0u) << "row " << row;
        EXPECT_GT(compared, 1000u) << "row " << row;
    }
    const u32 typed = at(kOptionsGamePressQ - 1).mText;
    EXPECT_GT(typed, 50u) << "the page still waiting after the screen closed";
    u32 cleared = 0;
    for (u32 frame = kOptionsGamePressQ; frame < kOptionsGamePressQ + 2 * kAnswerFrames && cleared == 0; ++frame)
        if (at(frame).mText < typed / 4) cleared = frame;
    EXPECT_GT(cleared, 0u) << "Q ends the page";
}

// The QK set's movie chapter (tests/app/data/screens_chapter_movie_qk.input):
// its page's fade-in plays the movie with its three tracks from about frame
// 1275, one movie frame a stepped frame.
TEST_P(KxScreensProgramOneLanguageTest, TheQKSetsMovieChapterShowsOneMovieFrameAStep) {
    constexpr u32 kFrames = 1445, kFrom = 1225;
    ASSERT_NO_FATAL_FAILURE(run("screens_chapter_movie_qk.input", kFrames));
    expectMovieOneFrameAStep(kFrom, kFrames);
}

struct PixelCount {
    u32 mDiffering = 0;  // pixels not within 2 of the face
    u32 mLit = 0;        // pixels of the text box that are not the face
};
// The region of a captured frame against a flat face; pixels inside
// `text` may be the text's glyphs instead.
PixelCount countAgainstFace(const std::vector<unsigned char>& shot, const Region& region, const Rgb& face, const Region* text) {
    PixelCount count;
    for (u32 y = region.mY; y < region.mY + region.mHeight; ++y) {
        for (u32 x = region.mX; x < region.mX + region.mWidth; ++x) {
            const size_t i = (size_t(y) * kWidth + x) * 4;
            const bool onFace = near(Rgb{shot[i], shot[i + 1], shot[i + 2]}, face);
            const bool inText = text != nullptr && x >= text->mX && x < text->mX + text->mWidth && y >= text->mY &&
                                y < text->mY + text->mHeight;
            if (inText) {
                count.mLit += onFace ? 0 : 1;
            } else {
                count.mDiffering += onFace ? 0 : 1;
            }
        }
    }
    return count;
}

// After the movie the chapter talks (nSampleData::kTalkPlace): the last
// page, read at kTalkBack, brings the talk back over four topics (a
// follow-up and a new one among them), the cursor on row 2. The topic panel
// reads the game-over list's layout: each row a face of an entry's size
// about x 960 and y 540 - 150, -50, +50 or +150 of the design, in the look
// of its sequence (5 selected, 1 the others); its caption goes in the
// entry's text box.
constexpr u32 kTalkBack = 1520;
constexpr u32 kTalkRows = 4, kTalkCursor = 2;
constexpr float kTalkRowY[kTalkRows] = {540.0f - 150.0f, 540.0f - 50.0f, 540.0f + 50.0f, 540.0f + 150.0f};
constexpr Region designRegion(float left, float top, float width, float height) {
    return {windowPixelFrom(left), windowPixelFrom(top), windowPixelFrom(left + width) - windowPixelFrom(left),
            windowPixelFrom(top + height) - windowPixelFrom(top)};
}
constexpr Region talkRegion(u32 row, float insetX, float height) {
    return designRegion(960.0f - nSampleData::kEntryWidth / 2 + insetX, kTalkRowY[row] - height / 2,
                        nSampleData::kEntryWidth - 2 * insetX, height);
}
Rgb talkFace(u32 row) {
    const u32 colour = nSampleData::verdictFaceColour(nSampleData::VerdictLayout::GameOver, row == kTalkCursor ? 5u : 1u);
    return {int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)};
}

TEST_P(KxScreensProgramTest, TheDetectiveChaptersMovieShowsOneFrameAStepThenItsTalkComesBackOverFourTopics) {
    ASSERT_NO_FATAL_FAILURE(run("screens_chapter_detective.input", kDetectiveFrames));
    const auto shot = [this](u32 frame) { return nProgramRun::pngPixels(mShots + "/" + frameName(frame)); };
    ASSERT_NO_FATAL_FAILURE(expectMovieOneFrameAStep(kDetectiveMovieFrom, kDetectiveFrames));

    // The talk back over four topics: once its rows are in, each face is
    // its look's colour within 2 per channel (its text box aside), and
    // nothing of a face shows just above or below it.
    constexpr float kTextInset = 20.0f, kTextHeight = 40.0f;
    const auto differingAt = [&](const std::vector<unsigned char>& pixels) {
        u32 differing = 0;
        for (u32 row = 0; row < kTalkRows; ++row) {
            const Region text = talkRegion(row, kTextInset, kTextHeight);
            differing += countAgainstFace(pixels, talkRegion(row, 0.0f, nSampleData::kEntryHeight), talkFace(row), &text).mDiffering;
        }
        return differing;
    };
    u32 listed = kTalkBack;
    while (listed <= kDetectiveFrames && differingAt(shot(listed)) != 0) ++listed;
    ASSERT_LE(listed + 2, kDetectiveFrames) << "the talk comes back over four topics";
    const std::vector<unsigned char> pixels = shot(listed + 2);
    EXPECT_EQ(differingAt(pixels), 0u) << "at rest at " << frameName(listed + 2);
    // Each caption's glyphs in the font's white inside its text box (the
    // movie before the talk rebuilds the display's device objects); the
    // scaled-down strokes are counted where they lighten every channel
    // past any face's.
    for (u32 row = 0; row < kTalkRows; ++row) {
        const Region text = talkRegion(row, kTextInset, kTextHeight);
        u32 white = 0;
        for (u32 y = text.mY; y < text.mY + text.mHeight; ++y) {
            for (u32 x = text.mX; x < text.mX + text.mWidth; ++x) {
                const size_t i = (size_t(y) * kWidth + x) * 4;
                white += pixels[i] >= 200 && pixels[i + 1] >= 200 && pixels[i + 2] >= 200 ? 1 : 0;
            }
        }
        EXPECT_GT(white, 20u) << "row " << row << "'s caption glyphs at " << frameName(listed + 2);
    }
    for (u32 row = 0; row < kTalkRows; ++row) {
        const Region face = talkRegion(row, 0.0f, nSampleData::kEntryHeight);
        for (const u32 y : {face.mY - 1, face.mY + face.mHeight}) {
            const size_t i = (size_t(y) * kWidth + face.mX + 4) * 4;
            EXPECT_FALSE(near(Rgb{pixels[i], pixels[i + 1], pixels[i + 2]}, talkFace(row))) << "row " << row << " at y " << y;
        }
    }
    keepFrame(listed, "detective_talk.png");
}

// The VX detective chapter's move (tests/app/data/screens_chapter_move.input):
// back from the talk the index menu's move panel opens the move screen over
// the chapter's three destinations (entries 0, 1 and 5), the cursor on the
// talk's place; the cursor goes down to the second and the travel is
// confirmed; the arrival page, read, brings the index menu back. The
// generated layouts draw every part as flat faces (moveFaceColour): the
// list's backdrop over the whole screen, its panels (560 x 96 design units)
// about x 1520 at rows 540 + (p - 4) * 110, the main screen's picture panel
// (1000 x 640 about (600, 440)) and text panel (1000 x 200 about (600, 920)),
// and the index menu's panels (300 square) about y 540, 400 apart. The
// chapter starts from the chapter list, whose scene mode marks no place
// visited, so every destination is new and its picture panel hidden. The
// arrival page pins a thumbnail while it waits.
constexpr u32 kMoveFrames = 2280;
constexpr u32 kMoveScreenFrom = 1890, kMoveCursorAt = 1970, kMoveConfirmAt = 2030, kArrivalReadAt = 2160;
// Topic 2's conversation plays on script player 1 before the talk is left:
// the left speaker's line is read at kLeftLineReadAt, the right one's at
// kRightLineReadAt.
constexpr u32 kLeftLineReadAt = 1670, kRightLineReadAt = 1750;
constexpr float kMoveInset = 6.0f;
Rgb moveFace(u32 part, u32 sequence) { return rgbOf(nSampleData::moveFaceColour(part, sequence)); }
// A face of `width` x `height` design units about (x, y), `inset` inside its edges.
Region faceRegion(float x, float y, float width, float height, float inset) {
    return designRegion(x - width / 2 + inset, y - height / 2 + inset, width - 2 * inset, height - 2 * inset);
}
float movePanelY(u32 p) { return 540.0f + (float(p) - 4.0f) * nSampleData::kMovePanelPitch; }
// The main picture panel above its hint and explanation texts.
constexpr Region kMovePicturePanel = designRegion(100.0f + kMoveInset, 120.0f + kMoveInset, 1000.0f - 2 * kMoveInset, 380.0f);
// The explanation panel, and its support text's box.
constexpr Region kMoveTextPanel = designRegion(100.0f + kMoveInset, 820.0f + kMoveInset, 1000.0f - 2 * kMoveInset, 200.0f - 2 * kMoveInset);
constexpr Region kMoveTextBox = designRegion(140.0f, 860.0f, 900.0f, 120.0f);
// The arrival page's thumbnail in the first slot (the sample layout, one unit
// a window pixel, has it kThumbnailPictureSize square), 4 pixels inside.
constexpr u32 kThumbnailInset = 4;
constexpr u32 kThumbnailSide = u32(nSampleData::kThumbnailPictureSize) - 2 * kThumbnailInset;
constexpr Region kArrivalThumbnail{u32(nSampleData::kThumbnailX - nSampleData::kThumbnailPictureSize / 2) + kThumbnailInset,
                                   u32(nSampleData::kThumbnailY - nSampleData::kThumbnailPictureSize / 2) + kThumbnailInset,
                                   kThumbnailSide, kThumbnailSide};
// The detective index menu's four panels in their faces, the move panel
// (panel 2) selected, their captions aside.
bool indexMenuOnMovePanel(const std::vector<unsigned char>& pixels) {
    for (u32 i = 0; i < 4; ++i) {
        const float x = 960.0f + (float(i) - 1.5f) * nSampleData::kIndexPanelPitch;
        const Region caption = designRegion(x - 140.0f, 640.0f, 280.0f, 40.0f);
        const Region face = faceRegion(x, 540.0f, nSampleData::kIndexPanelSize, nSampleData::kIndexPanelSize, kMoveInset);
        if (countAgainstFace(pixels, face, moveFace(5, i == 2 ? 5 : 1), &caption).mDiffering != 0) return false;
    }
    return true;
}

// The detective index menu's four panels in their faces, one of them
// selected (their captions aside): that panel, or -1.
s32 indexMenuSelection(const std::vector<unsigned char>& pixels) {
    s32 selected = -1;
    for (u32 i = 0; i < 4; ++i) {
        const float x = 960.0f + (float(i) - 1.5f) * nSampleData::kIndexPanelPitch;
        const Region caption = designRegion(x - 140.0f, 640.0f, 280.0f, 40.0f);
        const Region face = faceRegion(x, 540.0f, nSampleData::kIndexPanelSize, nSampleData::kIndexPanelSize, kMoveInset);
        if (countAgainstFace(pixels, face, moveFace(5, 5), &caption).mDiffering == 0) {
            if (selected >= 0) return -1;
            selected = s32(i);
        } else if (countAgainstFace(pixels, face, moveFace(5, 1), &caption).mDiffering != 0) {
            return -1;
        }
    }
    return selected;
}

// The talk portraits as the sample layout draws them, one unit a window
// pixel: each picture kTalkPictureSize square. Whether side `right` shows
// the picture of `colour` (4 pixels inside its edges).
bool portraitShows(const std::vector<unsigned char>& pixels, bool right, u32 colour) {
    using namespace nSampleData;
    constexpr u32 kInset = 4;
    const u32 x = u32(right ? kTalkRightX : kTalkLeftX), y = u32(kTalkY), half = u32(kTalkPictureSize) / 2;
    const Region picture{x - half + kInset, y - half + kInset, 2 * (half - kInset), 2 * (half - kInset)};
    return countAgainstFace(pixels, picture, rgbOf(colour), nullptr).mDiffering == 0;
}

// Whether side `right`'s portrait stands on the speaker's frame: the
// frame's band beside the picture's left edge and above its top edge, each
// (kTalkHighlightSize - kTalkPictureSize) / 2 wide, 3 pixels inside it.
bool portraitLit(const std::vector<unsigned char>& pixels, bool right) {
    using namespace nSampleData;
    constexpr u32 kInset = 3;
    constexpr u32 band = u32(kTalkHighlightSize - kTalkPictureSize) / 2, frameHalf = u32(kTalkHighlightSize) / 2;
    const u32 x = u32(right ? kTalkRightX : kTalkLeftX), y = u32(kTalkY), half = u32(kTalkPictureSize) / 2;
    const Region beside{x - frameHalf + kInset, y - half, band - 2 * kInset, 2 * half};
    const Region above{x - half, y - frameHalf + kInset, 2 * half, band - 2 * kInset};
    const Rgb frame = rgbOf(kTalkHighlightColour);
    return countAgainstFace(pixels, beside, frame, nullptr).mDiffering == 0 &&
           countAgainstFace(pixels, above, frame, nullptr).mDiffering == 0;
}

// Row `row` of set `set`'s left or right portrait table; the default picture for row 0.
u32 portraitColour(const std::string& set, bool right, u32 row) {
    for (const nSampleData::TalkPortrait& portrait : nSampleData::talkPortraits(set))
        if ((portrait.row == 0 && row == 0) || (portrait.row == row && portrait.right == right)) return portrait.picture.colour;
    return 0;
}

// The detective chapter's pages show both portraits of rows kTalkPartnerRows
// (set nVX keeps the layout's own left picture, the default) while they are
// read, and the portraits leave with the page: the frames of `pages` show
// both, those of `others` neither.
template <class Shot>
void expectTheTalkPortraits(const std::string& set, const Shot& shot, std::initializer_list<u32> pages, std::initializer_list<u32> others) {
    const bool qk = set == "QK";
    const u32 left = portraitColour(set, false, qk ? nSampleData::kTalkPartnerRows[0] : 0);
    const u32 right = portraitColour(set, true, nSampleData::kTalkPartnerRows[1]);
    for (const u32 frame : pages) {
        const std::vector<unsigned char> pixels = shot(frame);
        EXPECT_TRUE(portraitShows(pixels, false, left)) << "the left portrait at " << frameName(frame);
        EXPECT_TRUE(portraitShows(pixels, true, right)) << "the right portrait at " << frameName(frame);
    }
    for (const u32 frame : others) {
        const std::vector<unsigned char> pixels = shot(frame);
        EXPECT_FALSE(portraitShows(pixels, false, left)) << "no portraits outside the pages, " << frameName(frame);
        EXPECT_FALSE(portraitShows(pixels, true, right)) << frameName(frame);
    }
}

// Topic 2's conversation (ChapterSamples.h) on script player 1: the left
// speaker's line lights the left portrait alone until it is read at
// `leftRead`, then the right speaker's line the right one alone, before it
// is read at `rightRead`; the main player's page at `mainPage` lights
// neither.
template <class Shot>
void expectTheSpeakerLit(const Shot& shot, u32 mainPage, u32 leftRead, u32 rightRead) {
    const auto lit = [&](u32 frame) {
        const std::vector<unsigned char> pixels = shot(frame);
        return std::pair{portraitLit(pixels, false), portraitLit(pixels, true)};
    };
    EXPECT_EQ(lit(mainPage), std::pair(false, false)) << "the main player's page at " << frameName(mainPage);
    EXPECT_EQ(lit(leftRead - 1), std::pair(true, false)) << "the left speaker's line at " << frameName(leftRead - 1);
    u32 changed = leftRead;
    while (changed < rightRead && lit(changed) != std::pair(false, true)) ++changed;
    EXPECT_LT(changed, rightRead) << "the highlight changes with the line";
    EXPECT_EQ(lit(rightRead - 1), std::pair(false, true)) << "the right speaker's line at " << frameName(rightRead - 1);
}

// The move runs travel on (ends of screens_chapter_move.input and
// screens_chapter_move_qk.input): the move screen again, Up to another
// destination, whose arrival shows a thumbnail's whole life. Evidence
// kShowcaseEvidence's picture comes in in the first slot while the first
// page waits; read, it cross-fades to profile kShowcaseProfile's over
// kShowcaseFadeFrames frames while the second page waits; the game is saved
// there from the in-game menu and the title left for, and the launcher's
// continue brings the page back under the profile's thumbnail; read, the
// thumbnail leaves with its disappearing sequence before the index menu
// comes back (after a load its cursor where a fresh menu puts it). The
// frames of the presses:
struct ThumbnailShowcase {
    const char* mSet;
    u32 mTravelAt;      // the travel confirmed
    u32 mFirstReadAt;   // the first page read: the cross-fade
    u32 mMenuAt;        // the menu key: the save (0: none)
    u32 mContinueAt;    // the launcher's continue answered: the load
    u32 mSecondReadAt;  // the second page read: the hide
    u32 mFrames;
};
// The fade's frames (of the 60-a-second base rate) a run's frame.
constexpr u32 kFadeFramesAFrame = 2;
constexpr ThumbnailShowcase kMoveShowcase{"VX", 2440, 2600, 2680, 3510, 3660, 3900};
constexpr ThumbnailShowcase kMoveQKShowcase{"QK", 2240, 2400, 2480, 3310, 3460, 3700};
// The thumbnail's picture as the sample layout draws it, one unit a window
// pixel: kThumbnailPictureSize square about (kThumbnailX, kThumbnailY).
constexpr Region kThumbnailPicture{u32(nSampleData::kThumbnailX - nSampleData::kThumbnailPictureSize / 2),
                                   u32(nSampleData::kThumbnailY - nSampleData::kThumbnailPictureSize / 2),
                                   u32(nSampleData::kThumbnailPictureSize), u32(nSampleData::kThumbnailPictureSize)};
// Whether the frame shows the picture in `colour` as computed: every pixel
// one inside its edges that colour within 2 per channel, none of the ring
// one pixel outside them.
bool thumbnailShows(const std::vector<unsigned char>& pixels, const Rgb& colour) {
    const Region& p = kThumbnailPicture;
    const Region inside{p.mX + 1, p.mY + 1, p.mWidth - 2, p.mHeight - 2};
    if (countAgainstFace(pixels, inside, colour, nullptr).mDiffering != 0) return false;
    const Region ring{p.mX - 1, p.mY - 1, p.mWidth + 2, p.mHeight + 2};
    const PixelCount around = countAgainstFace(pixels, ring, colour, &p);
    return around.mDiffering == 2 * (ring.mWidth + ring.mHeight) - 4;
}
// Whether any pixel of the picture's square shows `colour`.
bool thumbnailTouches(const std::vector<unsigned char>& pixels, const Rgb& colour) {
    return countAgainstFace(pixels, kThumbnailPicture, colour, nullptr).mDiffering <
           kThumbnailPicture.mWidth * kThumbnailPicture.mHeight;
}

void KxScreensProgramTest::expectTheThumbnailShowcase(const ThumbnailShowcase& run) {
    const std::string set = run.mSet, name = "thumbnail_" + std::string(set == "QK" ? "qk" : "vx");
    const auto shot = [this](u32 frame) { return nProgramRun::pngPixels(mShots + "/" + frameName(frame)); };
    const Rgb evidence = rgbOf(nSampleData::courtRecordPictureColour(set, 0, nSampleData::kShowcaseEvidence));
    const Rgb profile = rgbOf(nSampleData::courtRecordPictureColour(set, 1, nSampleData::kShowcaseProfile));
    ASSERT_FALSE(near(evidence, profile)) << "the two pictures tell apart";
    const auto until = [&](u32 from, u32 to, auto done) {
        while (from < to && !done(shot(from))) ++from;
        return from;
    };

    // The evidence comes in and stays while the first page waits.
    const u32 shown = until(run.mTravelAt, run.mFirstReadAt, [&](const auto& pixels) { return thumbnailShows(pixels, evidence); });
    ASSERT_LT(shown, run.mFirstReadAt) << "the arrival shows the evidence's thumbnail";
    keepFrame(run.mFirstReadAt - 1, name + "_evidence.png");
    EXPECT_TRUE(thumbnailShows(shot(run.mFirstReadAt - 1), evidence)) << frameName(run.mFirstReadAt - 1);

    // The cross-fade: the evidence fades out over the profile, the fade's
    // alpha stepping down by the run's frames (two of the fade's a frame at
    // 30 frames a second); each frame the computed blend within 2 per
    // channel, the profile alone at its end.
    const u32 waiting = (run.mMenuAt != 0 ? run.mMenuAt : run.mSecondReadAt) - 1;
    const u32 started = until(run.mFirstReadAt, waiting, [&](const auto& pixels) { return !thumbnailShows(pixels, evidence); });
    ASSERT_LT(started, waiting) << "the cross-fade starts";
    constexpr u32 steps = nSampleData::kShowcaseFadeFrames / kFadeFramesAFrame;
    for (u32 step = 1; step <= steps; ++step) {
        const f32 alpha = 1.0f - f32(step) / f32(steps);
        Rgb blend{};
        for (u32 k = 0; k < 3; ++k) blend[k] = int(std::lround(f32(evidence[k]) * alpha + f32(profile[k]) * (1.0f - alpha)));
        const u32 frame = started + step - 1;
        const std::vector<unsigned char> pixels = shot(frame);
        const size_t centre = (size_t(nSampleData::kThumbnailY) * kWidth + u32(nSampleData::kThumbnailX)) * 4;
        EXPECT_TRUE(thumbnailShows(pixels, blend)) << "alpha " << alpha << " at " << frameName(frame) << ": "
                                                  << text(Rgb{pixels[centre], pixels[centre + 1], pixels[centre + 2]})
                                                  << " for " << text(blend);
    }
    keepFrame(started + steps / 2, name + "_cross_fade.png");
    keepFrame(waiting, name + "_profile.png");
    EXPECT_TRUE(thumbnailShows(shot(waiting), profile)) << "the second page waits at " << frameName(waiting);
    if (run.mMenuAt != 0) expectTheThumbnailKeptBySaveAndLoad(run, profile);

    // Read: the disappearing sequence plays before the thumbnail goes, then
    // the index menu comes back.
    const u32 gone = until(run.mSecondReadAt, run.mFrames, [&](const auto& pixels) { return !thumbnailTouches(pixels, profile); });
    ASSERT_LT(gone, run.mFrames) << "the thumbnail leaves";
    EXPECT_GT(gone, run.mSecondReadAt + 2) << "with its disappearing sequence";
    keepFrame(gone, name + "_hidden.png");
    const u32 menu = until(gone, run.mFrames + 1, [&](const auto& pixels) { return indexMenuSelection(pixels) >= 0; });
    EXPECT_LE(menu, run.mFrames) << "the index menu comes back";
    keepFrame(std::min(menu, run.mFrames), name + "_menu.png");
}

// Saved, left and loaded: the launcher shows no thumbnail, the loaded page
// the profile's as it was saved, and with it the whole frame.
void KxScreensProgramTest::expectTheThumbnailKeptBySaveAndLoad(const ThumbnailShowcase& run, const Rgb& profile) {
    const std::string name = "thumbnail_" + std::string(std::string(run.mSet) == "QK" ? "qk" : "vx");
    const auto shot = [this](u32 frame) { return nProgramRun::pngPixels(mShots + "/" + frameName(frame)); };
    EXPECT_FALSE(thumbnailTouches(shot(run.mContinueAt - 1), profile)) << "the launcher at " << frameName(run.mContinueAt - 1);
    keepFrame(run.mSecondReadAt - 1, name + "_loaded.png");
    u32 loaded = run.mContinueAt;
    while (loaded < run.mSecondReadAt && !thumbnailShows(shot(loaded), profile)) ++loaded;
    ASSERT_LT(loaded, run.mSecondReadAt) << "the loaded game shows the profile's thumbnail";
    expectFramesAlike(run.mSecondReadAt - 1, run.mMenuAt - 1);
    EXPECT_EQ(readSlot("gear_game00.dat").size(), size_t(nSaveBlock::writer::GAME_BYTES)) << "slot 0 written";
}

TEST_P(KxScreensProgramOneLanguageTest, TheVXMoveScreenListsTheDestinationsAndTravelsToTheChosenOne) {
    ASSERT_NO_FATAL_FAILURE(run("screens_chapter_move.input", kMoveShowcase.mFrames));
    const auto shot = [this](u32 frame) { return nProgramRun::pngPixels(mShots + "/" + frameName(frame)); };
    // The first topic's page, read at 1380 (the chapter's page, read at 1260,
    // plays the movie and shows none).
    expectTheTalkPortraits("VX", shot, {1379, kLeftLineReadAt - 1, kRightLineReadAt - 1}, {1259, kMoveScreenFrom - 1});
    keepFrame(1379, "talk_portraits.png");
    expectTheSpeakerLit(shot, 1379, kLeftLineReadAt, kRightLineReadAt);
    keepFrame(kLeftLineReadAt - 1, "talk_speaker_left.png");
    keepFrame(kRightLineReadAt - 1, "talk_speaker_right.png");

    // List panel p's face, its name's box aside, in the look of `sequence`.
    const auto panelIn = [](const std::vector<unsigned char>& pixels, u32 p, u32 sequence) {
        const Region name = designRegion(960.0f + nSampleData::kMoveListX - 260.0f, movePanelY(p) - 20.0f, 400.0f, 40.0f);
        const Region face = faceRegion(960.0f + nSampleData::kMoveListX, movePanelY(p), nSampleData::kMovePanelWidth,
                                       nSampleData::kMovePanelHeight, kMoveInset);
        return countAgainstFace(pixels, face, moveFace(1, sequence), &name).mDiffering == 0;
    };
    // The visible rows 2-6: the destinations' two panels in the looks given
    // (5 selected, 1 the other), the rows after them blank (7).
    const auto listShows = [&](const std::vector<unsigned char>& pixels, u32 second, u32 third) {
        return panelIn(pixels, 2, second) && panelIn(pixels, 3, third) && panelIn(pixels, 4, 7) && panelIn(pixels, 5, 7) &&
               panelIn(pixels, 6, 7);
    };
    const auto screenAsDrawn = [&](const std::vector<unsigned char>& pixels, u32 second, u32 third, const std::string& at) {
        EXPECT_TRUE(listShows(pixels, second, third)) << at;
        // The wallpapers, drawn over the other backdrop layers, keep the last
        // frame of their opening (the list sets only the background and the
        // black layer back to 1).
        EXPECT_EQ(countAgainstFace(pixels, kMovePicturePanel, moveFace(3, 2), nullptr).mDiffering, 0u)
            << "the new place's picture panel hidden over the backdrop at " << at;
        EXPECT_EQ(countAgainstFace(pixels, kMoveTextPanel, moveFace(0, 1), &kMoveTextBox).mDiffering, 0u)
            << "the explanation panel at " << at;
    };

    // Opened on the talk's place, the first destination, selected.
    u32 opened = kMoveScreenFrom;
    while (opened < kMoveCursorAt && !listShows(shot(opened), 5, 1)) ++opened;
    ASSERT_LT(opened + 10, kMoveCursorAt) << "the move screen opens on the talk's place";
    screenAsDrawn(shot(kMoveCursorAt - 1), 5, 1, frameName(kMoveCursorAt - 1));
    keepFrame(kMoveCursorAt - 1, "move_screen_here.png");

    // The cursor on the second destination.
    u32 moved = kMoveCursorAt;
    while (moved < kMoveConfirmAt && !listShows(shot(moved), 1, 5)) ++moved;
    ASSERT_LT(moved, kMoveConfirmAt) << "the cursor moves down";
    screenAsDrawn(shot(kMoveConfirmAt - 1), 1, 5, frameName(kMoveConfirmAt - 1));
    keepFrame(kMoveConfirmAt - 1, "move_screen_there.png");

    // Confirmed: the screen goes with the travel's fade; the arrival page,
    // read, brings the index menu's four panels back, the move panel (2)
    // still selected.
    u32 gone = kMoveConfirmAt;
    while (gone < kArrivalReadAt && listShows(shot(gone), 1, 5)) ++gone;
    EXPECT_LT(gone, kArrivalReadAt) << "the move screen closes";
    // The arrival page pins the evidence's picture in the first thumbnail
    // slot while it waits (the sample layout, one unit a window pixel, has
    // it 160 square about (320, 200), in the picture's flat colour), and
    // takes it off once read.
    constexpr Region thumbnail = kArrivalThumbnail;
    const Rgb evidence = rgbOf(nSampleData::courtRecordPictureColour("VX", 0, nSampleData::kArrivalEvidence));
    const auto pinned = [&](u32 frame) { return countAgainstFace(shot(frame), thumbnail, evidence, nullptr).mDiffering == 0; };
    u32 thumbnailShown = gone;
    while (thumbnailShown < kArrivalReadAt && !pinned(thumbnailShown)) ++thumbnailShown;
    keepFrame(kArrivalReadAt - 1, "move_arrival_thumbnail.png");
    ASSERT_LT(thumbnailShown, kArrivalReadAt) << "the arrival's thumbnail";
    EXPECT_TRUE(pinned(kArrivalReadAt - 1)) << "the thumbnail stays while the page waits";
    const auto menuShown = [&](u32 frame) { return indexMenuOnMovePanel(shot(frame)); };
    u32 menu = kArrivalReadAt;
    while (menu < kMoveFrames && !menuShown(menu)) ++menu;
    ASSERT_LT(menu, kMoveFrames) << "the index menu comes back at the destination";
    keepFrame(menu, "move_arrived.png");
    EXPECT_FALSE(pinned(menu)) << "the read page takes the thumbnail off";
    expectTheThumbnailShowcase(kMoveShowcase);
}

// The QK set's detective chapter (tests/app/data/screens_chapter_move_qk.input)
// jumps to scenario 1, whose move map lists the set's destinations: back
// from the talk the index menu's move panel opens the move screen with a
// destination selected (list panels as in the VX run), the cursor steps on
// and the travel is confirmed; the arrival page pins its thumbnail and,
// read, brings the index menu back with the move panel selected.
constexpr u32 kMoveQKFrames = 2080;
constexpr u32 kMoveQKScreenFrom = 1690, kMoveQKCursorAt = 1770, kMoveQKConfirmAt = 1830, kMoveQKArrivalReadAt = 1960;
// Topic 2's conversation, heard at 1385: its lines read at these frames.
constexpr u32 kLeftLineQKReadAt = 1465, kRightLineQKReadAt = 1545;

TEST_P(KxScreensProgramOneLanguageTest, TheQKMoveScreenListsTheDestinationsAndTravelsToTheChosenOne) {
    ASSERT_NO_FATAL_FAILURE(run("screens_chapter_move_qk.input", kMoveQKShowcase.mFrames));
    const auto shot = [this](u32 frame) { return nProgramRun::pngPixels(mShots + "/" + frameName(frame)); };
    // The chapter's page, read at 1310, then topic 2's conversation; the
    // talk waits between them (at 1359) and is left at 1600.
    expectTheTalkPortraits("QK", shot, {1309, kLeftLineQKReadAt - 1, kRightLineQKReadAt - 1}, {1359, kMoveQKScreenFrom - 1});
    keepFrame(1309, "talk_portraits_qk.png");
    expectTheSpeakerLit(shot, 1309, kLeftLineQKReadAt, kRightLineQKReadAt);
    keepFrame(kRightLineQKReadAt - 1, "talk_speaker_right_qk.png");
    // The list's selected panel: the row (0-8) whose face is in look 5, or -1.
    const auto selectedRow = [](const std::vector<unsigned char>& pixels) {
        for (u32 p = 0; p < 9; ++p) {
            const Region name = designRegion(960.0f + nSampleData::kMoveListX - 260.0f, movePanelY(p) - 20.0f, 400.0f, 40.0f);
            const Region face = faceRegion(960.0f + nSampleData::kMoveListX, movePanelY(p), nSampleData::kMovePanelWidth,
                                           nSampleData::kMovePanelHeight, kMoveInset);
            if (countAgainstFace(pixels, face, moveFace(1, 5), &name).mDiffering == 0) return s32(p);
        }
        return -1;
    };
    u32 opened = kMoveQKScreenFrom;
    while (opened < kMoveQKCursorAt && selectedRow(shot(opened)) < 0) ++opened;
    ASSERT_LT(opened + 10, kMoveQKCursorAt) << "the move screen opens on a destination";
    const s32 first = selectedRow(shot(kMoveQKCursorAt - 1));
    keepFrame(kMoveQKCursorAt - 1, "move_qk_screen_here.png");
    u32 moved = kMoveQKCursorAt;
    while (moved < kMoveQKConfirmAt && selectedRow(shot(moved)) == first) ++moved;
    ASSERT_LT(moved, kMoveQKConfirmAt) << "the cursor moves down";
    EXPECT_GE(selectedRow(shot(kMoveQKConfirmAt - 1)), 0) << "onto the next destination";
    keepFrame(kMoveQKConfirmAt - 1, "move_qk_screen_there.png");
    u32 gone = kMoveQKConfirmAt;
    while (gone < kMoveQKArrivalReadAt && selectedRow(shot(gone)) >= 0) ++gone;
    EXPECT_LT(gone, kMoveQKArrivalReadAt) << "the move screen closes";
    constexpr Region thumbnail = kArrivalThumbnail;
    const Rgb evidence = rgbOf(nSampleData::courtRecordPictureColour("QK", 0, nSampleData::kArrivalEvidence));
    EXPECT_EQ(countAgainstFace(shot(kMoveQKArrivalReadAt - 1), thumbnail, evidence, nullptr).mDiffering, 0u)
        << "the arrival's thumbnail at " << frameName(kMoveQKArrivalReadAt - 1);
    keepFrame(kMoveQKArrivalReadAt - 1, "move_qk_arrival.png");
    const auto menuShown = [&](u32 frame) { return indexMenuOnMovePanel(shot(frame)); };
    u32 menu = kMoveQKArrivalReadAt;
    while (menu < kMoveQKFrames && !menuShown(menu)) ++menu;
    ASSERT_LT(menu, kMoveQKFrames) << "the index menu comes back at the destination";
    keepFrame(menu, "move_qk_arrived.png");
    expectTheThumbnailShowcase(kMoveQKShowcase);
}

TEST_P(KxScreensProgramTest, TheExtrasLeadThroughMedalsChangingRoomAndCreditsPauseBackToTheLauncher) {
    ASSERT_NO_FATAL_FAILURE(run("screens_extras.input", kExtrasFrames));
    expectBlackWithTheSquares();

    // The launcher's menu: the cursor moves to the extras, which are decided.
    ASSERT_GT(firstShown(kLauncher, kAnswerDone), kAnswerDone);
    auto expectCursor = [&](u32 frame, u32 cursor, const Rgb& lit) {
        for (u32 k : {0u, 1u, 2u}) {
            EXPECT_TRUE(near(centre(frame, kPanels[k]), k == cursor ? lit : kPanelGrey))
                << kPanels[k].mName << " at " << frameName(frame);
        }
    };
    expectCursor(kMoveToExtras - 5, 0, {255, 255, 255});
    expectCursor(kChooseExtras - 5, 1, {255, 255, 255});
    expectCursor(kChooseExtras + 10, 1, {0, 255, 0});
    const u32 launcherOut = expectFadeOut(kLauncher, nullptr, kChooseExtras, kJumpFadeFrames);
    ASSERT_GT(launcherOut, kChooseExtras + 10);
    EXPECT_LE(launcherOut, kChooseExtras + kPanelSequenceFrames + 5);

    // The extras menu fades in, alone: the screens behind its entries stay
    // out of sight until they start.
    ASSERT_GT(expectFadeIn(kExtrasMenu, nullptr, launcherOut, kExtrasFadeFrames), launcherOut);
    const u32 menu = firstFull(kExtrasMenu, launcherOut);
    ASSERT_LT(menu + 20, kOpenMedals);
    for (u32 frame = launcherOut + kJumpFadeFrames; frame <= kOpenMedals; ++frame) {
        for (const Square* square : {&kLauncher, &kMedals, &kChangingRoom, &kEditions, &kCredits})
            EXPECT_TRUE(black(centre(frame, *square))) << square->mName << " at " << frameName(frame);
    }
    expectReference(menu + 20, "screens_extras_menu.png");

    // An entry: the menu fades out to black after its decision (the credits
    // fade in the frame after), the entry's screen fades in; answers the
    // screen's first full frame.
    auto expectEntered = [&](const Square& screen, u32 press) {
        const u32 out = firstDimmed(kExtrasMenu, press);
        EXPECT_GT(out, press) << screen.mName;
        EXPECT_LE(out, press + 20) << screen.mName;
        for (u32 count = 1; count < kExtrasFadeFrames; ++count)
            expectUnderFade(out + count - 1, kExtrasMenu, nullptr, fadeLevel(0.0f, 1.0f, count, kExtrasFadeFrames));
        EXPECT_TRUE(black(centre(out + kExtrasFadeFrames - 1, kExtrasMenu))) << screen.mName;
        expectFadeIn(screen, nullptr, out, kExtrasFadeFrames);
        return firstFull(screen, out);
    };
    // Back in the menu, in full, some time before `next`.
    auto expectMenuBack = [&](u32 left, u32 next) {
        const u32 out = firstDimmed(kExtrasMenu, left - 1);
        ASSERT_GT(out, 0u);
        const u32 back = firstFull(kExtrasMenu, out + kExtrasFadeFrames);
        EXPECT_GT(back, out + kExtrasFadeFrames);
        EXPECT_LT(back + 5, next) << "the menu again";
    };
    auto onlyRun = [&](const Square& square, u32 from) {
        const std::vector<std::pair<u32, u32>> runs = shownRuns(square, from, mFrames + 1);
        EXPECT_EQ(runs.size(), 1u) << square.mName;
        return runs.empty() ? std::pair<u32, u32>{0, 0} : runs.front();
    };

    // The medals run until back leaves them.
    const u32 medals = expectEntered(kMedals, kOpenMedals);
    ASSERT_GT(medals, kOpenMedals);
    const auto medalRun = onlyRun(kMedals, kOpenMedals);
    EXPECT_EQ(medalRun.first, medals);
    EXPECT_GT(medalRun.second, kLeaveMedals);
    // Back plays the layout's close flow before the screen goes.
    EXPECT_LE(medalRun.second, kLeaveMedals + kAnswerFrames + nSampleData::kMedalSequenceFrames);
    // The grid with every medal locked, the cursor on the first; the back
    // button's guide captioned in the run's language.
    EXPECT_TRUE(near(centre(medals + 20, kMedalCursorFrame), kMedalCursorFrame.mColour)) << frameName(medals + 20);
    EXPECT_TRUE(near(centre(medals + 20, kMedalPlainFrame), kMedalPlainFrame.mColour)) << frameName(medals + 20);
    expectReference(medals + 20, inLanguage("screens_medals"));
    ASSERT_LT(medals + 20, kWalkToMedal11);
    // Medal 11's sub-goals: the window opens over the dimmed screen, and
    // once scrolled down by one its first line shows the second sub-goal.
    const u32 scrolled = kScrollSubGoals + 20;
    EXPECT_FALSE(near(centre(kOpenSubGoals - 1, kSubGoalWindow), kSubGoalWindow.mColour)) << "no window before the button";
    for (const Square* part : {&kSubGoalWindow, &kSubGoalLine, &kSubGoalDimmed})
        EXPECT_TRUE(near(centre(scrolled, *part), part->mColour)) << part->mName << " at " << frameName(scrolled);
    expectReference(scrolled, inLanguage("screens_medal_sub_goals"));
    const u32 closed = kCloseSubGoals + 2 * nSampleData::kMedalSequenceFrames;
    EXPECT_FALSE(near(centre(closed, kSubGoalWindow), kSubGoalWindow.mColour)) << "closed by back";
    EXPECT_TRUE(near(centre(closed, kMedalCursorFrame), lockedLook(nSampleData::kMedalFramePlain))) << "the cursor on medal 11";
    expectMenuBack(medalRun.second, kOpenChangingRoom);

    // The room as its layout draws it: panel 0 under the cursor in
    // `sequence`, panel 1 at rest, panel 0's strip in its costume's colour.
    auto expectRoomLook = [&](u32 frame, u32 sequence, u32 costume) {
        const struct {
            const Square* square;
            Rgb colour;
        } looks[] = {{&kRoomBackdrop, kRoomBackdrop.mColour},
                     {&kRoomPanelFaces[0], rgbOf(nSampleData::dressingPanelColour(sequence))},
                     {&kRoomPanelFaces[1], rgbOf(nSampleData::dressingPanelColour(1))},
                     {&kRoomCostume, rgbOf(costume)}};
        for (const auto& look : looks)
            EXPECT_TRUE(near(centre(frame, *look.square), look.colour)) << look.square->mName << " at " << frameName(frame);
    };
    // The changing room: the costume switch fades the screen fader, which
    // covers the model alone, so the room stays in full until back.
    const u32 room = expectEntered(kChangingRoom, kOpenChangingRoom);
    ASSERT_GT(room, kOpenChangingRoom);
    ASSERT_LT(room + 20, kSwitchCostume);
    const auto roomRun = onlyRun(kChangingRoom, kOpenChangingRoom);
    EXPECT_EQ(roomRun.first, room);
    EXPECT_GT(roomRun.second, kLeaveChangingRoom);
    EXPECT_LE(roomRun.second, kLeaveChangingRoom + 20);
    // The room files its back button with the guide bar, captioned in the
    // run's language; after the switch panel 0 shows its decided face and
    // the alternate costume's strip.
    expectReference(room + 20, inLanguage("screens_changing_room"));
    expectReference(kSwitchCostume + 30, inLanguage("screens_changing_room_switched"));
    // The character stands in the preview, the plate around it.
    auto expectPreviewCharacter = [&](u32 frame) {
        const std::vector<unsigned char> shot = nProgramRun::pngPixels(mShots + "/" + frameName(frame));
        ASSERT_EQ(shot.size(), size_t(kWidth) * kHeight * 4);
        auto look = [&](f32 x, f32 y) {
            const size_t i = size_t(u32(y)) * kWidth + u32(x);
            return Rgb{shot[i * 4], shot[i * 4 + 1], shot[i * 4 + 2]};
        };
        const PreviewBox box = roomPreviewBox();
        const Rgb plate = rgbOf(nSampleData::kDressingPlateColour);
        const f32 midX = 0.5f * (box.mLeft + box.mRight), midY = 0.5f * (box.mTop + box.mBottom);
        EXPECT_FALSE(near(look(midX, midY), plate)) << "the character at " << frameName(frame);
        for (const auto& [x, y] : {std::pair{box.mLeft - 6.0f, midY}, std::pair{box.mRight + 6.0f, midY},
                                   std::pair{midX, box.mTop - 6.0f}, std::pair{midX, box.mBottom + 6.0f}})
            EXPECT_TRUE(near(look(x, y), plate)) << "the plate at (" << x << ", " << y << ") at " << frameName(frame);
    };
    expectPreviewCharacter(room + 20);
    expectPreviewCharacter(kSwitchCostume + 30);
    expectRoomLook(room + 20, 5, nSampleData::kDressingNormalColour);
    expectRoomLook(kSwitchCostume + 30, 10009, nSampleData::kDressingAlternateColour);
    expectMenuBack(roomRun.second, kOpenEditions);

    // The extra editions: decide asks question 66 in the system dialog; its
    // no keeps the list, which back leaves.
    const u32 editions = expectEntered(kEditions, kOpenEditions);
    ASSERT_GT(editions, kOpenEditions);
    ASSERT_LT(editions + 10, kConfirmEdition);
    const auto editionRun = onlyRun(kEditions, kOpenEditions);
    EXPECT_EQ(editionRun.first, editions);
    EXPECT_GT(editionRun.second, kLeaveEditions);
    EXPECT_LE(editionRun.second, kLeaveEditions + 20);
    // The list's backdrop lies under the dialog's marker.
    EXPECT_FALSE(near(centre(kConfirmEdition - 1, kDialog), kDialog.mColour)) << "no question before decide";
    const u32 question = firstFull(kDialog, kConfirmEdition);
    ASSERT_GT(question, kConfirmEdition);
    ASSERT_LT(question + 15, kAnswerNoToEdition);
    expectReference(question + 15, inLanguage("screens_extra_edition_confirm"));
    {
        // Display mode 6 moves the large text; it stays in the window.
        const std::vector<unsigned char> shot = nProgramRun::pngPixels(mShots + "/" + frameName(question + 15));
        ASSERT_EQ(shot.size(), size_t(kWidth) * kHeight * 4);
        EXPECT_GT(nDialogPicture::inkIn(shot, nDialogPicture::textOf(2, false)), 20u) << "question 66's text";
    }
    EXPECT_FALSE(near(centre(kLeaveEditions - 1, kDialog), kDialog.mColour)) << "answered no";
    EXPECT_EQ(centre(kLeaveEditions - 1, kEditions), kEditions.mColour) << "the list again";
    expectMenuBack(editionRun.second, kOpenCredits);

    // The credits: the pause button asks question 1 each time; the second
    // answer resumes them, the first ends them long before their own end.
    const u32 credits = expectEntered(kCredits, kOpenCredits);
    ASSERT_GT(credits, kOpenCredits);
    ASSERT_LT(credits, kPauseCredits);
    const std::vector<std::pair<u32, u32>> questions = shownRuns(kDialog, credits, kLeaveExtras);
    ASSERT_EQ(questions.size(), 2u) << runsText(questions);
    const struct {
        u32 ask, answer;
    } asked[] = {{kPauseCredits, kResumeCredits}, {kPauseAgain, kEndCredits}};
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_GT(questions[k].first, asked[k].ask) << k;
        EXPECT_LE(questions[k].first, asked[k].ask + kAnswerFrames) << k;
        EXPECT_GT(questions[k].second, asked[k].answer) << k;
        EXPECT_LE(questions[k].second, asked[k].answer + kDialogAnswerFrames) << k;
    }
    const auto creditRun = onlyRun(kCredits, kOpenCredits);
    EXPECT_EQ(creditRun.first, credits);
    EXPECT_GE(creditRun.second, questions[1].second) << "resumed, the credits run on to the second question";
    // They end once the question's window has gone.
    EXPECT_LE(creditRun.second, questions[1].second + kAnswerFrames);
    expectMenuBack(creditRun.second, kLeaveExtras);

    // Back: through the save screen to the launcher, whose menu shows at
    // once with the cursor on the extras.
    const u32 extrasOut = expectFadeOut(kExtrasMenu, nullptr, kLeaveExtras, kExtrasFadeFrames);
    EXPECT_LE(extrasOut, kLeaveExtras + 10);
    // On black the save screen writes the system file under its progress
    // message (13). The dialog never stands under a fade: its window
    // uncovers the master fade, and the closed menu's layout (which keeps
    // its marker) shows under it until the area changes.
    const std::vector<std::pair<u32, u32>> saving = shownRuns(kDialog, kLeaveExtras, mFrames + 1);
    ASSERT_EQ(saving.size(), 1u) << runsText(saving);
    EXPECT_GE(saving[0].first, extrasOut + kExtrasFadeFrames);
    EXPECT_EQ(centre(saving[0].first, kExtrasMenu), kExtrasMenu.mColour) << "uncovered under the message";
    const u32 changed = firstShownAs(kExtrasMenu, Rgb{0, 0, 0}, saving[0].second);
    ASSERT_GT(changed, 0u) << "the area changes";
    EXPECT_LE(changed, saving[0].second + kAnswerFrames);
    const u32 launcher = expectFadeIn(kLauncher, &kPanels[1], changed, kJumpFadeFrames);
    ASSERT_GE(launcher, changed);
    const u32 launcherFull = expectLauncherToTheEnd(launcher);
    ASSERT_GT(launcherFull, 0u);
    ASSERT_LE(launcherFull + 5, mFrames);
    expectCursor(launcherFull + 5, 1, {255, 255, 255});
    for (u32 frame = extrasOut + kExtrasFadeFrames; frame <= mFrames; ++frame) {
        const bool underTheMessage = frame >= saving[0].first && frame < changed;
        for (const Square* square : {&kExtrasMenu, &kMedals, &kChangingRoom, &kEditions, &kCredits, &kDialog})
            if (!underTheMessage || (square != &kExtrasMenu && square != &kDialog))
                EXPECT_TRUE(black(centre(frame, *square))) << square->mName << " at " << frameName(frame);
    }
}

// ---- The port staff credits ----

// A box of screen pixels; the port credits' layout shows at 2/3 of its
// design units.
struct PixelBox {
    u32 mX, mY, mWidth, mHeight;
};
PixelBox designBox(f32 x, f32 y, f32 width, f32 height) {
    return {u32(x * kFitScale), u32(y * kFitScale), u32(width * kFitScale), u32(height * kFitScale)};
}
// The caption's text box and a point of the title logo's plate clear of its name.
const PixelBox kPortCaptionBox = designBox(nSampleData::kPortCaptionX, nSampleData::kPortCaptionY, 1000, 64);
const PixelBox kPortTitleBody = designBox(nSampleData::kPortTitleX + nSampleData::kPortTitleWidth - 40,
                                          nSampleData::kPortTitleY + 20, 1, 1);
// The slideshow's plate near its top, clear of its name; the maker logo's
// plate (in the screen's middle once the scroll is over) likewise.
const PixelBox kPortPictureTop = designBox(nSampleData::kPortPictureX + nSampleData::kPortPictureWidth / 2,
                                           nSampleData::kPortPictureY + 30, 1, 1);
const PixelBox kPortMakerBody = designBox(960 + 200, 540 - 50, 1, 1);
// The names' column, left of the slideshow.
const PixelBox kPortNameBand = {u32(nSampleData::kPortNameColumnX * kFitScale), 0, 300, kHeight};

struct FramePixels {
    std::vector<unsigned char> mPixels;
    Rgb at(u32 x, u32 y) const {
        const size_t i = (size_t(y) * kWidth + x) * 4;
        return {mPixels[i], mPixels[i + 1], mPixels[i + 2]};
    }
    Rgb at(const PixelBox& box) const { return at(box.mX, box.mY); }
    // Lit pixels of the box whose channels are all at least `floor`.
    u32 lit(const PixelBox& box, int floor) const {
        u32 count = 0;
        for (u32 y = box.mY; y < box.mY + box.mHeight; ++y)
            for (u32 x = box.mX; x < box.mX + box.mWidth; ++x) {
                const Rgb p = at(x, y);
                count += p[0] >= floor && p[1] >= floor && p[2] >= floor ? 1 : 0;
            }
        return count;
    }
    // White pixels of each row of the box.
    std::vector<int> rowProfile(const PixelBox& box) const {
        std::vector<int> rows(box.mHeight, 0);
        for (u32 y = 0; y < box.mHeight; ++y)
            for (u32 x = box.mX; x < box.mX + box.mWidth; ++x) {
                const Rgb p = at(x, box.mY + y);
                rows[y] += p[0] > 200 && p[1] > 200 && p[2] > 200 ? 1 : 0;
            }
        return rows;
    }
};

// How far the rows of `later` stand above those of `earlier`: the upward
// shift that matches them best (-1 when none matches).
int upwardShift(const std::vector<int>& earlier, const std::vector<int>& later, int most) {
    int best = -1;
    long bestMiss = -1;
    for (int d = 0; d <= most; ++d) {
        long miss = 0, lit = 0;
        for (size_t y = size_t(d); y < earlier.size(); ++y) {
            miss += std::abs(earlier[y] - later[y - size_t(d)]);
            lit += earlier[y];
        }
        if (lit == 0) continue;
        if (bestMiss < 0 || miss < bestMiss) {
            bestMiss = miss;
            best = d;
        }
    }
    return best;
}

// The staff credits from the extras menu run their whole show: the title
// logo, the caption, the list scrolling up at one speed while the slideshow
// changes picture every 8 seconds through its eleven pictures, the maker
// logo last; then the menu comes back.
TEST_P(KxScreensProgramOneLanguageTest, ThePortCreditsRunTheirWholeShowFromTheExtrasMenu) {
    ASSERT_NO_FATAL_FAILURE(run("screens_port_credits.input", kPortCreditsFrames));
    expectBlackWithTheSquares();
    const std::vector<std::pair<u32, u32>> runs = shownRuns(kCredits, kOpenPortCredits, mFrames + 1);
    ASSERT_EQ(runs.size(), 1u);
    const u32 start = runs[0].first;
    EXPECT_GT(start, kOpenPortCredits);
    EXPECT_LE(start, kOpenPortCredits + 30);
    // Stages 0-3 and 4 as long as their seconds, the scroll its 101, the
    // four parts that close one closing sequence each (the layout counts 60
    // frames a second, the run 30).
    constexpr u32 stageFrames = nSampleData::kCreditStageFrames / 2;
    constexpr u32 scrollStart = (2 + 4 + 4 + 4) * kFramesPerSecond + 3 * stageFrames;
    constexpr u32 scrollEnd = scrollStart + 101 * kFramesPerSecond;
    constexpr u32 show = scrollEnd + 5 * kFramesPerSecond + stageFrames;
    EXPECT_GE(runs[0].second - start, show - 10);
    EXPECT_LE(runs[0].second - start, show + 40);
    ASSERT_LT(start + show + 40, mFrames);
    EXPECT_GT(firstFull(kExtrasMenu, runs[0].second), 0u) << "the menu comes back";

    FramePixels frame;
    auto read = [&](u32 at) {
        nProgramRun::readPngPixels(mShots + "/" + frameName(at), frame.mPixels);
        return frame.mPixels.size() == size_t(kWidth) * kHeight * 4;
    };
    // Stage 1, the title logo (Japanese): its plate shows, the caption not.
    ASSERT_TRUE(read(start + 2 * kFramesPerSecond + 60));
    EXPECT_FALSE(black(frame.at(kPortTitleBody))) << "title logo";
    // Stage 3, the caption in white where its text box stands; the title gone.
    ASSERT_TRUE(read(start + 10 * kFramesPerSecond + 2 * stageFrames + 60));
    EXPECT_TRUE(black(frame.at(kPortTitleBody)));
    EXPECT_GT(frame.lit(kPortCaptionBox, 200), 100u) << "the caption's text";

    // The scroll: the names' rows move up by the same step in the same time,
    // early and late in the scroll.
    auto shiftOver = [&](u32 at) {
        EXPECT_TRUE(read(at));
        const std::vector<int> earlier = frame.rowProfile(kPortNameBand);
        EXPECT_TRUE(read(at + kFramesPerSecond));
        return upwardShift(earlier, frame.rowProfile(kPortNameBand), 200);
    };
    const int early = shiftOver(start + scrollStart + 30 * kFramesPerSecond);
    const int late = shiftOver(start + scrollStart + 70 * kFramesPerSecond);
    EXPECT_GT(early, 10) << "the list moves up";
    EXPECT_NEAR(early, late, 1) << "at one speed";

    // The slideshow: eleven pictures, one after another, each for 8 seconds
    // but the last, which stays until the credits end.
    std::vector<std::pair<Rgb, u32>> pictures;  // colour, frames shown
    for (u32 at = start + scrollStart; at < start + scrollEnd; at += 2) {
        ASSERT_TRUE(read(at));
        const Rgb colour = frame.at(kPortPictureTop);
        if (black(colour)) continue;
        if (pictures.empty() || pictures.back().first != colour) pictures.push_back({colour, 0});
        pictures.back().second += 2;
    }
    ASSERT_EQ(pictures.size(), 11u);
    for (size_t k = 1; k + 1 < pictures.size(); ++k) EXPECT_NEAR(f32(pictures[k].second), 240.0f, 4.0f) << "picture " << k;

    // Stage 4: the maker logo stands in the screen's middle.
    ASSERT_TRUE(read(start + scrollEnd + 2 * kFramesPerSecond));
    EXPECT_FALSE(black(frame.at(kPortMakerBody))) << "maker logo";
}

// ---- The ending chapters ----

// A credit picture as the sample data wrote it (a "tex" of one RGBA level:
// a 16-byte header, the level's offset, the texels); empty when unreadable.
struct CreditPicture {
    u32 width = 0, height = 0;
    std::vector<uint8_t> texels;
};
CreditPicture readCreditPicture(const std::string& file) {
    CreditPicture picture;
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.size() < 24) return picture;
    const auto word = [&](size_t at) { u32 value = 0; std::memcpy(&value, &bytes[at], 4); return value; };
    u64 offset = 0;
    std::memcpy(&offset, &bytes[16], 8);
    const u32 width = word(8) >> 6 & 0x1FFF, height = word(8) >> 19 & 0x1FFF;
    if (offset > bytes.size() || bytes.size() - offset < size_t(width) * height * 4) return picture;
    picture.width = width;
    picture.height = height;
    picture.texels.assign(bytes.begin() + std::ptrdiff_t(offset), bytes.begin() + std::ptrdiff_t(offset + size_t(width) * height * 4));
    return picture;
}

// Credit picture `texture` of the sample data's credit folder `folder`.
CreditPicture sampleCreditPicture(const std::string& data, const char* folder, u32 texture) {
    return readCreditPicture(data + "/UI/4_menu/" + folder + "/tex/credit_picture" + std::to_string(texture) + ".tex");
}

// A credit picture of the generated layouts drawn one texel a window pixel
// (the layouts draw a texel 1.5 design units wide, the window shows 2/3 of
// the design): the mean channel difference between the frame and the
// picture with its top left at window (x, y), over a grid inside its
// rounded border and left of window x `right`; 255 when less than 2/5 of it
// is there.
int creditPictureDifference(const FramePixels& frame, const CreditPicture& picture, int x, int y, int right = int(kWidth)) {
    constexpr int kInset = 6, kStep = 3;
    long long sum = 0, count = 0;
    for (int v = kInset; v + kInset < int(picture.height); v += kStep) {
        for (int u = kInset; u + kInset < int(picture.width); u += kStep) {
            const int sx = x + u, sy = y + v;
            if (sx < 0 || sy < 0 || sx >= std::min(right, int(kWidth)) || sy >= int(kHeight)) continue;
            const Rgb shown = frame.at(u32(sx), u32(sy));
            const uint8_t* texel = &picture.texels[(size_t(v) * picture.width + size_t(u)) * 4];
            for (u32 k = 0; k < 3; ++k) sum += std::abs(shown[k] - int(texel[k]));
            count += 3;
        }
    }
    // Too small a part matches anywhere along the faces' even shading.
    const long long grid = 3LL * ((int(picture.height) - 2 * kInset + kStep - 1) / kStep) * ((int(picture.width) - 2 * kInset + kStep - 1) / kStep);
    return count * 5 < grid * 2 ? 255 : int(sum / count);
}

// The same comparison by its share of samples off the picture (a channel
// more than 32 away), per mille: a shading face matches anywhere along
// its shading, so only its edges and its text place it; 1000 when less
// than 2/5 of it is there.
int creditPictureMisses(const FramePixels& frame, const CreditPicture& picture, int x, int y, int right) {
    constexpr int kInset = 2, kStep = 2;
    long long misses = 0, count = 0, grid = 0;
    for (int v = kInset; v + kInset < int(picture.height); v += kStep) {
        for (int u = kInset; u + kInset < int(picture.width); u += kStep) {
            ++grid;
            const int sx = x + u, sy = y + v;
            if (sx < 0 || sy < 0 || sx >= std::min(right, int(kWidth)) || sy >= int(kHeight)) continue;
            const Rgb shown = frame.at(u32(sx), u32(sy));
            const uint8_t* texel = &picture.texels[(size_t(v) * picture.width + size_t(u)) * 4];
            bool off = false;
            for (u32 k = 0; k < 3; ++k) off = off || std::abs(shown[k] - int(texel[k])) > 32;
            misses += off ? 1 : 0;
            ++count;
        }
    }
    return count * 5 < grid * 2 ? 1000 : int(misses * 1000 / count);
}

// The window x in [from, to] where the picture (top at window y) matches
// the frame best left of `right`, with that match's difference.
std::pair<int, int> creditPictureX(const FramePixels& frame, const CreditPicture& picture, int y, int from, int to,
                                   int right = int(kWidth)) {
    std::pair<int, int> best{from, 255};
    for (int x = from; x <= to; ++x) {
        const int difference = creditPictureDifference(frame, picture, x, y, right);
        if (difference < best.second) best = {x, difference};
    }
    return best;
}

constexpr int windowOf(float design) { return int(std::lround(design * 2.0f / 3.0f)); }
// The units of delta time a stepped frame counts.
constexpr f32 kDeltaPerFrame = 1.0f;
// Their animations step two layout frames a stepped frame.
constexpr f32 kLayoutFramesPerFrame = 2.0f;
// A picture that shows differs from it by at most this much on average (the
// frame's filtering); any other look by far more.
constexpr int kPictureShows = 6;

// The frames [first, last] from `from` on in which the picture shows at
// window (x, y); {0, 0} when it never does.
template <class Read>
std::pair<u32, u32> creditPictureRun(const Read& read, u32 from, u32 to,
                                     const CreditPicture& picture, int x, int y) {
    FramePixels frame;
    u32 first = 0, last = 0;
    for (u32 at = from; at <= to && read(at, frame); ++at) {
        if (creditPictureDifference(frame, picture, x, y) <= kPictureShows) {
            if (first == 0) first = at;
            last = at;
        } else if (first != 0) {
            break;
        }
    }
    return {first, last};
}

// The VX ending chapter's run (tests/app/data/screens_ending_vx.input): the
// chapter plays from about frame 1130; its script opens the staff roll's
// parts, starts the background and shows first-part page kEndingPageVX
// (picture kEndingPageVX + 1) for its sequence's 90 frames, then the second
// part; the background scrolls on at 2.42875 units a frame.
constexpr u32 kEndingVXFrames = 1500;
// The background's scroll, in design units a unit of delta time.
constexpr f32 kBackgroundSpeed = 2.42875f;
constexpr u32 kEndingVXFrom = 1090;

TEST_P(KxScreensProgramOneLanguageTest, TheVXEndingChapterShowsAFirstPartPageOverTheBackgroundScroll) {
    using namespace nSampleData;
    ASSERT_NO_FATAL_FAILURE(run("screens_ending_vx.input", kEndingVXFrames));
    const auto read = [this](u32 at, FramePixels& frame) {
        nProgramRun::readPngPixels(mShots + "/" + frameName(at), frame.mPixels);
        return frame.mPixels.size() == size_t(kWidth) * kHeight * 4;
    };
    const auto picture = [this](const char* folder, u32 texture) {
        return sampleCreditPicture(mDir.host("nativeDX11x64"), folder, texture);
    };
    const CreditPicture page = picture("45_credit", kEndingPageVX + 1);
    ASSERT_FALSE(page.texels.empty());
    const std::pair<u32, u32> shown = creditPictureRun(read, kEndingVXFrom, mFrames, page, windowOf(kVXPageX), windowOf(kVXPageY));
    const u32 first = shown.first, last = shown.second;
    ASSERT_GT(first, 0u) << "the page shows at its place";
    EXPECT_NEAR(f32(last + 1 - first) * kLayoutFramesPerFrame, 90.0f, 2.0f * kLayoutFramesPerFrame) << "for its sequence";

    // The background starts with the page: strip 0 (picture 1) stands one
    // pitch left of the layer, strip 1 a pitch further, the layer moving
    // 2.42875 units a frame. Read left of the place's picture, where nothing
    // else draws: every reading gives the same start, close before the
    // page's first whole frame.
    const CreditPicture strip0 = picture("46_credit_local", 1), strip1 = picture("46_credit_local", 2);
    ASSERT_FALSE(strip0.texels.empty());
    constexpr int kClear = 355, kStripMisses = 20;
    const int top = windowOf(kBackgroundY), pitch = windowOf(kBackgroundPitch);
    std::vector<f32> starts;
    for (u32 at = first; at <= std::min(last + 200, mFrames); at += 10) {
        FramePixels frame;
        ASSERT_TRUE(read(at, frame));
        const f32 layer = f32(at - first) * kDeltaPerFrame * kBackgroundSpeed;
        // Half of a strip or more in sight.
        const int guess = windowOf(layer - kBackgroundPitch);
        if (guess + pitch < pitch / 2 + 20 || guess > kClear - pitch / 2 - 20) continue;
        std::pair<int, int> best{0, 1001};
        for (int x = guess - 60; x <= guess + 60; ++x)
            if (const int misses = creditPictureMisses(frame, strip0, x, top, kClear); misses < best.second) best = {x, misses};
        const int x = best.first;
        EXPECT_LE(best.second, kStripMisses) << frameName(at);
        if (x - pitch + int(strip1.width) > pitch / 2 + 10)
            EXPECT_LE(creditPictureMisses(frame, strip1, x - pitch, top, kClear), kStripMisses) << frameName(at);
        const f32 layerShown = f32(x) * 1.5f + kBackgroundPitch;
        starts.push_back(f32(at) - layerShown / (kBackgroundSpeed * kDeltaPerFrame));
    }
    ASSERT_GE(starts.size(), 3u) << "the strips passed left of the place";
    for (const f32 start : starts) EXPECT_NEAR(start, starts[0], 1.5f) << "one speed";
    EXPECT_GE(starts[0], f32(first) - 12.0f) << "with the page";
    EXPECT_LE(starts[0], f32(first) + 1.0f);
}

// The QK ending chapter's run (tests/app/data/screens_ending_qk.input): the
// chapter plays from about frame 1130, its start script jumps to the
// ending's row; there card kEndingCardQK shows for its sequence's 90
// frames, then the second part's layer (Japanese) stands at its start, then
// moves; the ending movie plays under it from about frame 1290 (its code
// 0 is also black's, so only later codes count). G asks to skip it: the
// movie and the layer stop where they are while the question waits; its
// yes ends the movie and hides the layer.
constexpr u32 kEndingQKFrames = 1500;
constexpr u32 kEndingQKFrom = 1130;
constexpr u32 kEndingQKSkip = 1340, kEndingQKYes = 1390;

TEST_P(KxScreensProgramOneLanguageTest, TheQKEndingChapterShowsACardThenItsSecondPartOverTheMovieWhichAPauseFreezesAndASkipEnds) {
    using namespace nSampleData;
    ASSERT_NO_FATAL_FAILURE(run("screens_ending_qk.input", kEndingQKFrames));
    const auto read = [this](u32 at, FramePixels& frame) {
        nProgramRun::readPngPixels(mShots + "/" + frameName(at), frame.mPixels);
        return frame.mPixels.size() == size_t(kWidth) * kHeight * 4;
    };
    const auto picture = [this](const char* folder, u32 texture) {
        return sampleCreditPicture(mDir.host("nativeDX11x64"), folder, texture);
    };
    const CreditPicture card = picture("45_credit_QK", kEndingCardQK);
    ASSERT_FALSE(card.texels.empty());
    const std::pair<u32, u32> shown = creditPictureRun(read, kEndingQKFrom, kEndingQKSkip, card, windowOf(kQKCardX), windowOf(kQKCardY));
    const u32 first = shown.first, last = shown.second;
    ASSERT_GT(first, 0u) << "the card shows at its place";
    EXPECT_NEAR(f32(last + 1 - first) * kLayoutFramesPerFrame, 90.0f, 2.0f * kLayoutFramesPerFrame) << "for its sequence";

    // The layer's first plate (picture 100) over the movie: where it stands
    // in each frame up to the skip's yes.
    const CreditPicture plate = picture("47_credit_text_QK", 100);
    ASSERT_FALSE(plate.texels.empty());
    const int start = windowOf(kQKRollX), top = windowOf(kQKRollY);
    std::vector<int> xs;
    std::vector<int> codes;
    for (u32 at = last + 1; at < kEndingQKYes; ++at) {
        FramePixels frame;
        ASSERT_TRUE(read(at, frame));
        const auto [x, difference] = creditPictureX(frame, plate, top, start, int(kWidth) - 40);
        xs.push_back(difference <= kPictureShows ? x : -1);
        codes.push_back(movieCode(frame.mPixels));
    }
    const auto index = [&](u32 at) { return size_t(at - last - 1); };
    // It shows at its start, then moves at 5.48 units a frame (in window
    // pixels, 2/3 of that) while the movie plays.
    const auto seen = std::find_if(xs.begin(), xs.end(), [](int x) { return x >= 0; });
    ASSERT_NE(seen, xs.end()) << "the second part shows";
    EXPECT_EQ(*seen, start) << "at its start";
    u32 moving = 0, atSpeed = 0;
    for (u32 at = last + 1; at + 1 < kEndingQKSkip; ++at) {
        const int a = xs[index(at)], b = xs[index(at + 1)];
        if (a < 0 || b < 0 || a == b) continue;
        ++moving;
        atSpeed += std::fabs(f32(b - a) - 5.48f * kDeltaPerFrame * 2.0f / 3.0f) <= 1.0f ? 1 : 0;
    }
    EXPECT_GE(moving, 10u) << "the layer moves";
    EXPECT_GE(atSpeed + 2, moving) << "a frame's step each frame";
    u32 overMovie = 0;
    for (u32 at = last + 2; at < kEndingQKSkip; ++at) overMovie += codes[index(at)] > 0 && xs[index(at)] > start ? 1 : 0;
    EXPECT_GE(overMovie, 10u) << "the moving layer over the playing movie";
    EXPECT_GT(codes[index(kEndingQKSkip - 1)], codes[index(kEndingQKSkip - 11)]) << "the movie plays";
    // The question waits: the movie frame and the layer stand still, the
    // question's window over the layer's plate, so every frame is alike.
    const u32 asked = kEndingQKSkip + 10;
    EXPECT_GT(codes[index(asked)], 0) << "the movie's frame under the question";
    for (u32 at = asked; at < kEndingQKYes; ++at) {
        EXPECT_EQ(codes[index(at)], codes[index(asked)]) << frameName(at);
        expectFramesAlike(at, asked);
    }
    // Its yes takes the layer away and ends the movie: the movie frame
    // moves on no more.
    FramePixels frame;
    ASSERT_TRUE(read(kEndingQKYes + 20, frame));
    EXPECT_GT(creditPictureX(frame, plate, top, start, int(kWidth) - 40).second, kPictureShows) << "the layer gone";
    const int after = movieCode(frame.mPixels);
    ASSERT_TRUE(read(kEndingQKYes + 40, frame));
    EXPECT_TRUE(after < 0 || movieCode(frame.mPixels) <= after) << "the movie ended";
}

// ---- The art viewer ----

// The art viewer's run (tests/app/data/screens_art_viewer.input): the
// gallery's first picture opened at 850, its two Japanese pages paged
// forward at 930 and 960 (wrapping) and back at 990, the zoom held from
// 1020 to 1049, the pan right from 1080 to 1109 and left from 1140 to
// 1189, the zoom out from 1220 to 1249, the viewer closed at 1290.
constexpr u32 kArtViewerFrames = 1320;
constexpr u32 kOpenArtPicture = 850;
constexpr u32 kArtPageForward = 930, kArtPageWrap = 960, kArtPageBack = 990;
constexpr u32 kArtZoomIn = 1020, kArtZoomInEnd = 1049;
constexpr u32 kArtPanRightEnd = 1109, kArtPanLeftEnd = 1189, kArtZoomOutEnd = 1249;
// The picture's row probed, above the text window; the window's first text
// line (the text window stands in window pixels).
constexpr u32 kArtRow = 300;
constexpr PixelBox kArtTextBox = {u32(nSampleData::kArtViewTextX) + 24, u32(nSampleData::kArtViewTextY) + 20, 900, 40};

Rgb artColour(u32 word) { return {int(word & 0xFF), int((word >> 8) & 0xFF), int((word >> 16) & 0xFF)}; }

// Where the picture's edge column meets the rest at zoom `scale` with the
// picture's left side at `left` (window pixels): the picture fills the
// layout's 1280 x 720 (the window's size), and its object samples from the
// first texel's centre to the last one's, so the boundary after the first
// texel lies half a texel of the three between those centres in.
constexpr int artEdgeAt(f32 scale, f32 left) {
    constexpr f32 texels = f32(nSampleData::kArtViewPictureTexels);
    return int(std::floor(left + scale * nSampleData::kArtViewPictureWidth * 0.5f / (texels - 1.0f) + 0.5f));
}
// The filtered gradient's middle colour stands a few pixels off the
// boundary: the filter blends the two colours in linear light.
constexpr int kArtEdgeSlack = 6;

// The gallery's first picture in the viewer: its colour with its darker
// left column (of four); the edge between them moves with the zoom and the
// pan. The zoom keeps the picture's middle in place, so at 1.5 the picture
// starts -(0.25 w) left of the screen; the pan ranges from -(0.5 w), where
// the column is out of sight, to 0; the zoom stops at 1.5 while still held
// and at 1.0 with the picture where it started.
TEST_P(KxScreensProgramOneLanguageTest, TheArtViewerPagesZoomsAndPansAPictureFromTheExtrasMenu) {
    ASSERT_NO_FATAL_FAILURE(run("screens_art_viewer.input", kArtViewerFrames));
    const Rgb picture = artColour(nSampleData::artViewPictureColour(0));
    const Rgb edgeColour = artColour(nSampleData::artViewEdgeColour(nSampleData::artViewPictureColour(0)));
    FramePixels frame;
    auto read = [&](u32 at) {
        nProgramRun::readPngPixels(mShots + "/" + frameName(at), frame.mPixels);
        return frame.mPixels.size() == size_t(kWidth) * kHeight * 4;
    };
    auto near = [](const Rgb& a, const Rgb& b) {
        return std::abs(a[0] - b[0]) <= 2 && std::abs(a[1] - b[1]) <= 2 && std::abs(a[2] - b[2]) <= 2;
    };
    // The first pixel of the row past the middle between the two colours.
    auto edgeAt = [&](u32 at) {
        EXPECT_TRUE(read(at)) << frameName(at);
        for (u32 x = 0; x < kWidth && !frame.mPixels.empty(); ++x)
            if (frame.at(x, kArtRow)[1] > (picture[1] + edgeColour[1]) / 2) return int(x);
        return -1;
    };
    auto textAt = [&](u32 at) {
        EXPECT_TRUE(read(at)) << frameName(at);
        std::vector<Rgb> text;
        for (u32 y = kArtTextBox.mY; y < kArtTextBox.mY + kArtTextBox.mHeight && !frame.mPixels.empty(); ++y)
            for (u32 x = kArtTextBox.mX; x < kArtTextBox.mX + kArtTextBox.mWidth; ++x) text.push_back(frame.at(x, y));
        return text;
    };

    u32 shown = 0;
    for (u32 at = kOpenArtPicture; at < kOpenArtPicture + 60 && shown == 0; ++at)
        if (read(at) && near(frame.at(kWidth / 2, kArtRow), picture)) shown = at;
    ASSERT_GT(shown, kOpenArtPicture) << "the picture shows";
    EXPECT_TRUE(near(frame.at(2, kArtRow), edgeColour)) << "its left column";
    constexpr f32 width = nSampleData::kArtViewPictureWidth;
    constexpr f32 zoomMax = nSampleData::kArtViewZoomMax;
    const int unzoomed = artEdgeAt(1.0f, 0.0f);
    EXPECT_NEAR(edgeAt(kArtPageForward - 5), unzoomed, kArtEdgeSlack) << "unzoomed";

    // The pages: forward shows the second, forward again wraps to the first,
    // back shows the second again.
    const std::vector<Rgb> first = textAt(kArtPageForward - 5);
    const std::vector<Rgb> second = textAt(kArtPageForward + 10);
    EXPECT_NE(first, second) << "page 2";
    EXPECT_GT(frame.lit(kArtTextBox, 200), 100u) << "its text";
    EXPECT_EQ(textAt(kArtPageWrap + 10), first) << "wrapped to page 1";
    EXPECT_EQ(textAt(kArtPageBack + 10), second) << "back to page 2";

    // The zoom moves the edge left on its way and stops at 1.5 before the
    // hold ends; the picture stays there after the hold.
    const int zoomed = artEdgeAt(zoomMax, -(zoomMax - 1.0f) * width / 2.0f);
    const int before = edgeAt(kArtPageForward - 5);
    bool between = false;
    for (u32 at = kArtZoomIn; at < kArtZoomInEnd && !between; ++at) {
        const int zooming = edgeAt(at);
        between = zooming < before - kArtEdgeSlack && zooming > zoomed + kArtEdgeSlack;
    }
    EXPECT_TRUE(between) << "the zoom moves in steps";
    EXPECT_NEAR(edgeAt(kArtZoomInEnd - 3), zoomed, kArtEdgeSlack) << "stopped at 1.5";
    EXPECT_EQ(edgeAt(kArtZoomInEnd + 20), edgeAt(kArtZoomInEnd - 3));
    // Panned right to the end (-(0.5 w)): the left column is out of sight.
    ASSERT_TRUE(read(kArtPanRightEnd + 5));
    EXPECT_TRUE(near(frame.at(0, kArtRow), picture)) << "panned right";
    EXPECT_LT(artEdgeAt(zoomMax, -(zoomMax - 1.0f) * width), 0);
    // Panned left to the end (0): the picture's left side at the screen's.
    EXPECT_NEAR(edgeAt(kArtPanLeftEnd + 5), artEdgeAt(zoomMax, 0.0f), kArtEdgeSlack) << "panned left";
    // Zoomed out, the edge is back where it started.
    EXPECT_EQ(edgeAt(kArtZoomOutEnd + 5), edgeAt(kArtPageForward - 5)) << "zoomed out to 1.0";
    EXPECT_EQ(edgeAt(kArtZoomOutEnd + 20), edgeAt(kArtZoomOutEnd + 5));
}

// ---- The gallery's clip ----

// The gallery clip's run (tests/app/data/screens_gallery_movie.input): the
// theater's first clip decided at 860, the pause asked at 900 and resumed
// at 940; the clip then plays to its end and the list comes back.
constexpr u32 kGalleryClipFrames = 1080;
constexpr u32 kDecideGalleryClip = 860;
constexpr u32 kPauseGalleryClip = 900, kResumeGalleryClip = 940;
// The picture is probed clear of the windows and the pause dialog.
constexpr PixelBox kGalleryClipProbe = {80, 300, 1, 1};
// The decoder's drift from a flat colour, per channel.
constexpr int kGalleryClipTolerance = 12;

PixelBox galleryBox(const nSampleData::ArtTextBox& box) {
    return {u32(box.x), u32(box.y), u32(box.width), u32(box.height)};
}

// What the movie's program draws for a flat (Y, U, V): BT.601 limited range.
Rgb galleryClipColour(const std::array<uint8_t, 3>& yuv) {
    const double y = 1.164383 * (yuv[0] - 16.0), u = yuv[1] - 128.0, v = yuv[2] - 128.0;
    auto channel = [](double value) { return int(std::lround(std::clamp(value, 0.0, 255.0))); };
    return {channel(y + 1.596027 * v), channel(y - 0.391762 * u - 0.812968 * v), channel(y + 2.017232 * u)};
}

// A line of text as the program shows it in `box`: laid out at the box's
// top left at `size` pixels from the main font of `language` generated at
// its own size over the line's characters; its glyphs' coverage where the
// box lies and any value elsewhere.
nTextPicture::Picture lineCoverage(const std::string& language, const std::string& line, const PixelBox& box, f32 size) {
    std::vector<uint32_t> codes = nGuiTextFixture::basicCodes();
    for (uint32_t code : nGuiTextFixture::codesOf(line)) codes.push_back(code);
    const nGuiTextFixture::GeneratedFont font = nGuiTextFixture::generateFont(
        "UI\\0_system\\00_font\\tex\\font00_" + language, codes, nSampleData::kMainFontSize, 256, 0x90A3);
    nTextPicture::Picture picture(kWidth, kHeight, nTextPicture::kAny);
    for (u32 y = box.mY; y < box.mY + box.mHeight; ++y)
        for (u32 x = box.mX; x < box.mX + box.mWidth; ++x) picture.pixels[size_t(y) * kWidth + x] = 0;
    nTextPicture::paintLine(picture, font, line, f32(box.mX), f32(box.mY), size);
    return picture;
}

// A subtitle window's text: the line in the layout's text box at the
// layout's text size.
nTextPicture::Picture subtitleCoverage(const std::string& line, const nSampleData::ArtTextBox& box) {
    return lineCoverage("eng", line, galleryBox(box), nSampleData::kArtWindowTextSize);
}

// The coverage of white glyphs over a window's `plate` that each pixel of
// `frame` inside `box` shows, in a picture of the frame's size: the least
// of its channels' share of the way from the plate to white, so that a text
// of another colour reads as wrong.
void coverageIn(const std::vector<unsigned char>& frame, const PixelBox& box, const Rgb& plate, std::vector<u8>& coverage) {
    coverage.assign(frame.size(), 0);
    for (u32 y = box.mY; y < box.mY + box.mHeight; ++y) {
        for (u32 x = box.mX; x < box.mX + box.mWidth; ++x) {
            const size_t i = (size_t(y) * kWidth + x) * 4;
            int least = 255;
            for (u32 c = 0; c < 3; ++c) least = std::min(least, (int(frame[i + c]) - plate[c]) * 255 / (255 - plate[c]));
            coverage[i] = coverage[i + 1] = coverage[i + 2] = u8(std::clamp(least, 0, 255));
        }
    }
}

// The pixels of `frame` in `box` over `plate` that leave the shape of the
// glyphs in `want` (lineCoverage): a text at another place, size or line,
// or in another colour, shows.
u32 textShapeDifferences(const std::vector<unsigned char>& frame, const PixelBox& box, const Rgb& plate,
                         const nTextPicture::Picture& want, const std::string& what) {
    std::vector<u8> coverage;
    coverageIn(frame, box, plate, coverage);
    return nTextPicture::countShapeDifferences(coverage, want, what);
}

// One language: subtitles show only when the text is not Japanese.
class KxScreensProgramEnglishTest : public KxScreensProgramTest {
protected:
    void expectSubtitleTexts(const std::vector<u32>& colourStarts, u32 pausedRun) const;
};

// The subtitle windows' texts through the clip, read against the lines laid
// out from the generated font (subtitleCoverage) at the frames the schedule
// shows them: the name plate's speaker and the first line up to its key,
// then the second line, then no line; the special window's line from its
// key. Colour k's run starts at play frame 15 k; the run the pause holds
// is left out, and so are a frame on each side of a key (the schedule
// counts 29.97 frames a second, the clip 30), the clip's first frame and
// its last two, where the player starts and ends.
void KxScreensProgramEnglishTest::expectSubtitleTexts(const std::vector<u32>& colourStarts, u32 pausedRun) const {
    namespace sample = nSampleData;
    const auto lines = sample::galleryWindowMessages("eng");
    const auto names = sample::galleryNameMessages("eng");
    const auto message = [](const std::vector<std::pair<uint32_t, std::string>>& set, uint32_t number) {
        for (const auto& [at, text] : set)
            if (at == number) return text;
        return std::string();
    };
    const nTextPicture::Picture speaker = subtitleCoverage(message(names, sample::gallerySpeaker(0)), sample::kArtNameBox);
    const nTextPicture::Picture first = subtitleCoverage(message(lines, sample::galleryFirstLine(0)), sample::kArtLine1Box);
    const nTextPicture::Picture second = subtitleCoverage(message(lines, sample::gallerySecondLine(0)), sample::kArtLine1Box);
    const nTextPicture::Picture none = subtitleCoverage("", sample::kArtLine1Box);
    const nTextPicture::Picture special = subtitleCoverage(message(lines, sample::gallerySpecialLine(0)), sample::kArtLine2Box);
    const Rgb plate = artColour(sample::kArtWindowColour);
    const auto nearKey = [](u32 play) {
        for (u32 key : {sample::kGallerySecondLineFrame, sample::kGallerySpecialFrame, sample::kGalleryNoLineFrame})
            if (play + 1 >= key && play <= key + 1) return true;
        return false;
    };
    std::vector<unsigned char> shot;
    u32 compared = 0;
    const auto expectText = [&](const nTextPicture::Picture& want, const nSampleData::ArtTextBox& box, const std::string& what) {
        EXPECT_EQ(textShapeDifferences(shot, galleryBox(box), plate, want, what), 0u);
        ++compared;
    };
    for (u32 k = 0; k < colourStarts.size(); ++k) {
        if (k == pausedRun) continue;
        for (u32 i = 0; i < u32(sample::kGalleryColourFrames); ++i) {
            const u32 play = u32(sample::kGalleryColourFrames) * k + i;
            if (nearKey(play) || play == 0 || play + 2 >= u32(sample::kGalleryMovieFrames)) continue;
            const u32 at = colourStarts[k] + i;
            nProgramRun::readPngPixels(mShots + "/" + frameName(at), shot);
            ASSERT_EQ(shot.size(), size_t(kWidth) * kHeight * 4) << frameName(at);
            const std::string when = " at play frame " + std::to_string(play) + ", " + frameName(at);
            if (play < sample::kGallerySecondLineFrame) {
                expectText(speaker, sample::kArtNameBox, "the speaker" + when);
                expectText(first, sample::kArtLine1Box, "the first line" + when);
            } else {
                expectText(play < sample::kGalleryNoLineFrame ? second : none, sample::kArtLine1Box,
                           (play < sample::kGalleryNoLineFrame ? "the second line" : "no line") + when);
            }
            if (play > sample::kGallerySpecialFrame) expectText(special, sample::kArtLine2Box, "the special line" + when);
        }
    }
    EXPECT_GT(compared, 60u) << "subtitle frames read";
}

// The first clip in the gallery: its flat colours in the generator's order,
// each for its 15 frames but the one a pause holds; the theater's first
// subtitle window with the name plate and the first line, then the second
// line without the plate and the second window over the picture, then the
// empty line of number 999 in the window that stays, each line the main
// font's glyphs at its window's place and size while the schedule shows it;
// after the end the movie screen is gone.
TEST_P(KxScreensProgramEnglishTest, TheGalleryPlaysAClipWithItsSubtitlesPausesAndResumesItAndEnds) {
    ASSERT_NO_FATAL_FAILURE(run("screens_gallery_movie.input", kGalleryClipFrames));
    FramePixels frame;
    auto read = [&](u32 at) {
        nProgramRun::readPngPixels(mShots + "/" + frameName(at), frame.mPixels);
        return frame.mPixels.size() == size_t(kWidth) * kHeight * 4;
    };
    auto colourIndex = [&](const Rgb& pixel) {
        for (u32 k = 0; k < nSampleData::kGalleryClipColourCount; ++k) {
            const Rgb want = galleryClipColour(nSampleData::galleryClipColour(0, k));
            if (std::abs(pixel[0] - want[0]) <= kGalleryClipTolerance && std::abs(pixel[1] - want[1]) <= kGalleryClipTolerance &&
                std::abs(pixel[2] - want[2]) <= kGalleryClipTolerance)
                return int(k);
        }
        return -1;
    };
    struct ColourRun {
        int mColour;
        u32 mFirst;
        u32 mFrames;
    };
    std::vector<ColourRun> runs;
    std::string seen;
    for (u32 at = kDecideGalleryClip; at <= mFrames; ++at) {
        ASSERT_TRUE(read(at)) << frameName(at);
        const Rgb pixel = frame.at(kGalleryClipProbe);
        const int colour = colourIndex(pixel);
        seen += " " + std::to_string(at) + ":" + std::to_string(colour) + text(pixel);
        if (colour < 0) continue;
        if (!runs.empty() && runs.back().mColour == colour && runs.back().mFirst + runs.back().mFrames == at) ++runs.back().mFrames;
        else runs.push_back({colour, at, 1});
    }
    ASSERT_EQ(runs.size(), nSampleData::kGalleryClipColourCount) << seen;
    u32 played = 0;
    for (size_t k = 0; k < runs.size(); ++k) {
        EXPECT_EQ(runs[k].mColour, int(k)) << "in the generator's order";
        const bool paused = runs[k].mFirst <= kResumeGalleryClip && kResumeGalleryClip < runs[k].mFirst + runs[k].mFrames;
        if (paused) EXPECT_GE(runs[k].mFrames, u32(nSampleData::kGalleryColourFrames) + (kResumeGalleryClip - kPauseGalleryClip) - 10) << "held";
        else EXPECT_NEAR(f32(runs[k].mFrames), f32(nSampleData::kGalleryColourFrames), 1.0f) << "colour " << k;
        played += runs[k].mFrames;
    }
    EXPECT_GT(played, u32(nSampleData::kGalleryMovieFrames)) << "the pause held the picture";

    // The windows at play frames 5, 23 and 50 between the schedule's keys
    // (colour k starts at play frame 15 k): the second line from 20, the
    // special window from 30, no line from 40.
    const PixelBox line = galleryBox(nSampleData::kArtLine1Box);
    const PixelBox plate = galleryBox(nSampleData::kArtNameBox);
    const PixelBox special = galleryBox(nSampleData::kArtLine2Box);
    auto glyphs = [&](const PixelBox& box) { return frame.lit(box, 200); };
    // A window's panel shows just left of its text.
    const Rgb window = artColour(nSampleData::kArtWindowColour);
    auto panelShown = [&](const PixelBox& box) {
        const Rgb p = frame.at(box.mX - 4, box.mY + box.mHeight / 2);
        return std::abs(p[0] - window[0]) <= 3 && std::abs(p[1] - window[1]) <= 3 && std::abs(p[2] - window[2]) <= 3;
    };
    ASSERT_TRUE(read(runs[0].mFirst + 5));
    EXPECT_GT(glyphs(line), 50u) << "the first line";
    EXPECT_GT(glyphs(plate), 20u) << "the speaker's name";
    EXPECT_FALSE(panelShown(special)) << "no special window yet";
    const std::vector<int> first = frame.rowProfile(line);
    ASSERT_TRUE(read(runs[1].mFirst + 8));
    EXPECT_GT(glyphs(line), 50u) << "the second line";
    EXPECT_NE(frame.rowProfile(line), first);
    EXPECT_FALSE(panelShown(plate)) << "no name plate";
    EXPECT_FALSE(panelShown(special));
    ASSERT_TRUE(read(runs[3].mFirst + 5));
    EXPECT_EQ(glyphs(line), 0u) << "line 999";
    EXPECT_TRUE(panelShown(line)) << "in the window that stays";
    EXPECT_TRUE(panelShown(special));
    EXPECT_GT(glyphs(special), 50u) << "the special line";
    std::vector<u32> starts;
    u32 pausedRun = u32(runs.size());
    for (size_t k = 0; k < runs.size(); ++k) {
        starts.push_back(runs[k].mFirst);
        if (runs[k].mFirst <= kResumeGalleryClip && kResumeGalleryClip < runs[k].mFirst + runs[k].mFrames) pausedRun = u32(k);
    }
    expectSubtitleTexts(starts, pausedRun);

    // Once the clip has ended the movie screen goes.
    ASSERT_TRUE(read(mFrames));
    EXPECT_LT(colourIndex(frame.at(kGalleryClipProbe)), 0);
    EXPECT_FALSE(panelShown(line));
}

INSTANTIATE_TEST_SUITE_P(Language, KxScreensProgramEnglishTest, ::testing::Values("en_US.UTF-8"),
                         [](const ::testing::TestParamInfo<const char*>&) { return std::string("English"); });

// The stand-in names its language from LANG: "japanese" for ja, else "english".
// The lost trial's run (tests/app/data/screens_trial_lost.input): the trial
// chapter as above, then five wrong presents on statement 1; the fifth takes
// the last life, the game-over demo plays and fades, and the game-over list
// comes in; its first entry is decided and the retry question asked, whose
// yes restarts the trial chapter from its checkpoint (from about 2570).
constexpr u32 kLostTrialFrames = 2710;
constexpr u32 kFirstWrongPresent = 1430;
constexpr u32 kLastWrongPresent = 2230;
constexpr u32 kDecideOnTheList = 2410;
constexpr u32 kAnswerTheRetry = 2530;
// The QK set's run plays the won trial after the retry that many frames
// after the VX trial script, to the end of its verdict.
constexpr u32 kQKRetriedTrialShift = 1460;
constexpr u32 kQKRetriedTrialFrames = kTrialFrames + kQKRetriedTrialShift;
// Frames from the last present to the list: the shout, the demo, its fades.
constexpr u32 kLastPresentToListFrames = 180;
// The trial-start title of the court (start index 2 at place 7) and its
// quad of the design under the screen scale.
constexpr u32 kTrialStartSequence = 1000003;
constexpr Region kTrialStartQuad{windowPixelFrom(nSampleData::kStartX), windowPixelFrom(nSampleData::kStartY),
                                 windowPixelFrom(nSampleData::kStartX + nSampleData::kStartWidth) -
                                     windowPixelFrom(nSampleData::kStartX),
                                 windowPixelFrom(nSampleData::kStartY + nSampleData::kStartHeight) -
                                     windowPixelFrom(nSampleData::kStartY)};
// The game-over list: three entries about the design's centre, 100 units
// apart; each entry's text box, 20 units in from its face's sides and 40
// high about its middle.
constexpr u32 kGameOverEntries = 3;
constexpr float kGameOverCentreX = 960.0f, kGameOverCentreY = 540.0f, kGameOverEntryStep = 100.0f;
constexpr float kGameOverTextInset = 20.0f, kGameOverTextHeight = 40.0f;
constexpr Region gameOverRegion(u32 entry, float insetX, float height) {
    const float y = kGameOverCentreY + kGameOverEntryStep * (float(entry) - 1.0f);
    const float left = kGameOverCentreX - nSampleData::kEntryWidth / 2 + insetX;
    const float right = kGameOverCentreX + nSampleData::kEntryWidth / 2 - insetX;
    return {windowPixelFrom(left), windowPixelFrom(y - height / 2), windowPixelFrom(right) - windowPixelFrom(left),
            windowPixelFrom(y + height / 2) - windowPixelFrom(y - height / 2)};
}
Rgb verdictFace(nSampleData::VerdictLayout layout, u32 sequence) {
    const u32 colour = nSampleData::verdictFaceColour(layout, sequence);
    return {int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)};
}

// The lost trial of one set in the run, `shift` frames after the VX set's
// script.
void KxScreensProgramTest::expectTheLostTrial(u32 shift) {
    using nSampleData::VerdictLayout;
    mTrialShift = shift;
    const auto shotAt = [this](u32 frame) { return nProgramRun::pngPixels(mShots + "/" + frameName(frame)); };
    const auto centreOf = [](const Region& region) {
        return Square{"", region.mX + region.mWidth / 2, region.mY + region.mHeight / 2, 1, {}};
    };
    const auto pixelAt = [](const std::vector<unsigned char>& shot, const Square& at) {
        const size_t i = (size_t(at.mY) * kWidth + at.mX) * 4;
        return Rgb{shot[i], shot[i + 1], shot[i + 2]};
    };

    // The trial-start title: once the naming page is read it covers its
    // quad in its face while its sequence plays (the sequence ends within
    // its frames), then goes for good.
    const Rgb title = verdictFace(VerdictLayout::StartProduction, kTrialStartSequence);
    const Square titleCentre = centreOf(kTrialStartQuad);
    std::vector<u32> titled;
    for (u32 frame = trial(kReadTrialPage); frame < trial(kFirstWrongPresent); ++frame)
        if (near(pixelAt(shotAt(frame), titleCentre), title)) titled.push_back(frame);
    ASSERT_FALSE(titled.empty()) << "the trial-start title shows";
    EXPECT_LE(titled.size(), size_t(nSampleData::kVerdictSequenceFrames));
    EXPECT_EQ(titled.back() - titled.front() + 1, titled.size()) << "in one run of frames";
    for (u32 frame : titled) {
        EXPECT_EQ(countAgainstFace(shotAt(frame), kTrialStartQuad, title, nullptr).mDiffering, 0u)
            << "the title's quad at " << frameName(frame);
    }

    // The list comes in only after the last present, its entries 2 frames
    // apart in index order.
    Region faces[kGameOverEntries], texts[kGameOverEntries];
    for (u32 n = 0; n < kGameOverEntries; ++n) {
        faces[n] = gameOverRegion(n, 0.0f, nSampleData::kEntryHeight);
        texts[n] = gameOverRegion(n, kGameOverTextInset, kGameOverTextHeight);
    }
    // A point of each face right of its text box.
    Square probes[kGameOverEntries];
    for (u32 n = 0; n < kGameOverEntries; ++n)
        probes[n] = {"", texts[n].mX + texts[n].mWidth + 3, faces[n].mY + 2, 1, {}};
    const Rgb appearing = verdictFace(VerdictLayout::GameOver, 2);
    u32 appeared[kGameOverEntries] = {};
    for (u32 frame = trial(kFirstWrongPresent); frame < trial(kDecideOnTheList); ++frame) {
        const std::vector<unsigned char> shot = shotAt(frame);
        for (u32 n = 0; n < kGameOverEntries; ++n)
            if (appeared[n] == 0 && near(pixelAt(shot, probes[n]), appearing)) appeared[n] = frame;
    }
    ASSERT_GT(appeared[0], trial(kLastWrongPresent)) << "the list comes in";
    EXPECT_LE(appeared[0], trial(kLastWrongPresent) + kLastPresentToListFrames);
    EXPECT_EQ(appeared[1], appeared[0] + 2);
    EXPECT_EQ(appeared[2], appeared[1] + 2);

    // At rest, the cursor's entry selected and the others plain: each face
    // as the layout gives it within 2 per channel, its text drawn inside
    // its text box, nothing of it outside.
    {
        const u32 rest = trial(kDecideOnTheList) - 1;
        const std::vector<unsigned char> shot = shotAt(rest);
        for (u32 n = 0; n < kGameOverEntries; ++n) {
            const Rgb face = verdictFace(VerdictLayout::GameOver, n == 0 ? 5u : 1u);
            const PixelCount count = countAgainstFace(shot, faces[n], face, &texts[n]);
            EXPECT_EQ(count.mDiffering, 0u) << "entry " << n << " at " << frameName(rest);
            EXPECT_GT(count.mLit, 20u) << "entry " << n << "'s text";
            const Square above{"", faces[n].mX + 4, faces[n].mY - 1, 1, {}};
            const Square below{"", faces[n].mX + 4, faces[n].mY + faces[n].mHeight, 1, {}};
            EXPECT_FALSE(near(pixelAt(shot, above), face)) << "above entry " << n;
            EXPECT_FALSE(near(pixelAt(shot, below), face)) << "below entry " << n;
        }
    }

    // The decision: the entries leave, faces and texts, and the retry
    // question opens.
    u32 gone = 0;
    for (u32 frame = trial(kDecideOnTheList); frame <= mFrames && gone == 0; ++frame)
        if (black(pixelAt(shotAt(frame), probes[0]))) gone = frame;
    ASSERT_GT(gone, trial(kDecideOnTheList)) << "the list leaves";
    EXPECT_LE(gone, trial(kDecideOnTheList) + 2 * kAnswerFrames);
    const u32 question = firstFull(kDialog, trial(kDecideOnTheList));
    ASSERT_GT(question, trial(kDecideOnTheList)) << "the retry question";
    EXPECT_LE(question, gone + kAnswerFrames);
    {
        // Its yes, the cursor's first answer: the question closes, the
        // screen fades out and the trial chapter starts again, its naming
        // page as at its first start.
        SCOPED_TRACE("the retry");
        const u32 answered = firstDimmed(kDialog, question);
        EXPECT_GT(answered, trial(kAnswerTheRetry));
        EXPECT_LE(answered, trial(kAnswerTheRetry) + kAnswerFrames) << "the question takes the answer";
        const u32 first = firstFull(kChapter, trial(kAnswerYes));
        const u32 again = firstFull(kChapter, answered);
        ASSERT_GT(again, answered) << "the chapter starts again";
        ASSERT_LE(again + kChapterTyped, mFrames);
        EXPECT_GT(at(again + kChapterTyped).mText, 0u);
        EXPECT_EQ(at(again + kChapterTyped).mText, at(first + kChapterTyped).mText) << "its naming page again";
        mRetried = answered;
    }
    // The left half of the text boxes, where the short texts stood, shows
    // again what was there before the list came, in the last frame before
    // the question's window, which covers them, comes up (a grey quad that
    // comes up right of the list's middle with the list is no part of it).
    const u32 opened = firstShown(kDialog, gone);
    ASSERT_GT(opened, gone) << "the list leaves before the question comes";
    const std::vector<unsigned char> before = shotAt(appeared[0] - 1), after = shotAt(opened - 1);
    for (u32 n = 0; n < kGameOverEntries; ++n) {
        u32 differing = 0;
        const Region& box = texts[n];
        for (u32 y = box.mY; y < box.mY + box.mHeight; ++y) {
            for (u32 x = box.mX; x < box.mX + box.mWidth / 2; ++x) {
                const size_t i = (size_t(y) * kWidth + x) * 4;
                differing += near(Rgb{before[i], before[i + 1], before[i + 2]}, Rgb{after[i], after[i + 1], after[i + 2]}) ? 0 : 1;
            }
        }
        EXPECT_EQ(differing, 0u) << "entry " << n << "'s text has gone";
    }
}

TEST_P(KxScreensProgramTest, ALostTrialShowsTheTrialStartTitleAndComesToTheGameOverList) {
    ASSERT_NO_FATAL_FAILURE(run("screens_trial_lost.input", kLostTrialFrames));
    expectTheLostTrial(0);
}

// The QK set's run loses its trial as the VX lost run does, takes the retry
// and then plays the trial chapter again to its verdict as the VX trial run
// does (screens_chapter_trial_qk.input); none of the checks reads a text of
// the language: one language runs it.
TEST_P(KxScreensProgramOneLanguageTest, TheQKTrialIsLostRetriedAndWonAsTheVXOnes) {
    ASSERT_NO_FATAL_FAILURE(run("screens_chapter_trial_qk.input", kQKRetriedTrialFrames));
    {
        SCOPED_TRACE("the lost trial");
        ASSERT_NO_FATAL_FAILURE(expectTheLostTrial(kQKTrialShift));
    }
    ASSERT_GT(mRetried, 0u) << "the retry";
    SCOPED_TRACE("the retried trial");
    expectTheTrialChapter(kQKRetriedTrialShift, mRetried);
}

// The pair-reasoning chapter's run (tests/app/data/screens_chapter_pair.input):
// VX chapter index 3's naming page, read at kReadPairPage, plays the
// passage's banner (its rows' faces centred on the screen, as the layout
// places them), caption and balloon and comes to its pointing, where
// the pointer's face (sequence 1, kPairCursorSize square) rests on the
// screen's centre; five presses of the left key from kStepPointerLeft move
// it left one key step each (0.015 of the 720 rows a frame, rounded away
// from zero: 11 pixels). On the wrong spot the pointer takes its look over
// a spot and the name label comes up with the spot's line, both where and
// as the layouts give them. Then the present on the wrong spot (at
// kWrongPresent) freezes the scene into the still picture: the display stays
// covered until the screen filter is ready, and the frame that uncovers it is
// the one captured. The picture shows that frame over the event picture's
// 1024 x 512 design rectangle while the wrong present's talk plays over it,
// and the pointing comes back on it with the pointer centred; the present on
// the right spot (at kRightPresent) breaks the picture with the glass and the
// reasoning ends. No check reads a text of the language (the label's
// glyphs count only as grey over its face).
constexpr u32 kPairFrames = 2040;
constexpr u32 kReadPairPage = 1260;
constexpr u32 kStepPointerLeft = 1810, kPointerStepsDone = 1840;
constexpr u32 kPointerSteps = 5;
constexpr u32 kPointerKeyStep = 11;
constexpr u32 kPointerX = 640, kPointerY = 360;
constexpr u32 kWrongPresent = 1876, kSecondStepsFrom = 1940, kRightPresent = 1970;
constexpr u32 kPairJudgeFrames = 60;
// The pointer stands on the wrong spot (nine steps right and nineteen down
// after the five to the left) from the frame that shows the last of those
// steps (pressed at 1868), and the name label rests a frame later.
constexpr u32 kOnWrongSpot = 1871;
constexpr u32 kWrongSpotX = kPointerX + 4 * kPointerKeyStep, kWrongSpotY = kPointerY + 19 * kPointerKeyStep;
// The pointer's look over a spot; the name label's rest while the pointer
// is in the lower half.
constexpr u32 kPointerOverSpot = 1000000, kNameRestLower = 1000023;
// The still picture's quad on the window (as the cut chapter's picture), and
// its rectangle inside its edges.
constexpr f32 kStillScale = f32(kHeight) / 1080.0f;
constexpr f32 kStillQuadLeft = (f32(kWidth) - 1024.0f * kStillScale) / 2.0f;
constexpr f32 kStillQuadTop = (f32(kHeight) - 512.0f * kStillScale) / 2.0f;
constexpr f32 kStillQuadWidth = 1024.0f * kStillScale, kStillQuadHeight = 512.0f * kStillScale;
constexpr u32 kStillLeft = u32(kStillQuadLeft + 1.0f);
constexpr u32 kStillTop = u32(kStillQuadTop + 1.0f);
constexpr u32 kStillRight = u32(kStillQuadLeft + kStillQuadWidth - 1.0f);
constexpr u32 kStillBottom = u32(kStillQuadTop + kStillQuadHeight - 1.0f);
// The capture holds the window's frame in 1920 x 1080 of 2048 x 2048 parts of
// its texture (rows and columns 2048 and 1024 here), which the quad shows: a
// texel is this many of the frame's pixels, each way.
constexpr f32 kCapturedTexelX = f32(kWidth) / (2048.0f * 1920.0f / 2048.0f);
constexpr f32 kCapturedTexelY = f32(kHeight) / (1024.0f * 1080.0f / 2048.0f);

// A flat face of a layout over [x0, x1) x [y0, y1) in `look`; over its text
// box [tx0, tx1) x [ty0, ty1) (empty without one) the glyphs, grey (a white
// fill inside a dark edge), blend over the look by their coverage.
struct PairFace {
    s32 x0, y0, x1, y1;
    Rgb look;
    s32 tx0 = 0, ty0 = 0, tx1 = 0, ty1 = 0;
};

// The coverage a (0..1) of a grey glyph over `look` that gives `shown`,
// shown = look (1 - a) + a g for one grey g in every channel, or -1 when no
// grey and coverage give it within 2 per channel.
f32 greyCoverage(const Rgb& shown, const Rgb& look) {
    // The line through (look, shown) of the three channels: slope 1 - a,
    // offset a g.
    f32 meanLook = 0.0f, meanShown = 0.0f;
    for (u32 c = 0; c < 3; ++c) meanLook += f32(look[c]) / 3.0f, meanShown += f32(shown[c]) / 3.0f;
    f32 spread = 0.0f, along = 0.0f;
    for (u32 c = 0; c < 3; ++c) {
        spread += (f32(look[c]) - meanLook) * (f32(look[c]) - meanLook);
        along += (f32(look[c]) - meanLook) * (f32(shown[c]) - meanShown);
    }
    const f32 kept = std::clamp(spread > 0.0f ? along / spread : 1.0f, 0.0f, 1.0f);
    const f32 offset = std::clamp(meanShown - kept * meanLook, 0.0f, 255.0f * (1.0f - kept));
    for (u32 c = 0; c < 3; ++c)
        if (std::fabs(f32(look[c]) * kept + offset - f32(shown[c])) > 2.0f) return -1.0f;
    return 1.0f - kept;
}

// The pixels of the faces that `shot` shows otherwise than the faces
// compute, within 2 per channel, and those of the ring a pixel wide around
// each that show its look; the text boxes' pixels that a glyph covers for
// the most part go to `glyphs`.
u32 pairFaceMismatches(const std::vector<unsigned char>& shot, const std::vector<PairFace>& faces, u32& glyphs) {
    u32 wrong = 0;
    glyphs = 0;
    for (const PairFace& face : faces) {
        for (s32 y = face.y0 - 1; y <= face.y1; ++y) {
            for (s32 x = face.x0 - 1; x <= face.x1; ++x) {
                if (x < 0 || y < 0 || x >= s32(kWidth) || y >= s32(kHeight)) continue;
                const size_t at = (size_t(y) * kWidth + size_t(x)) * 4;
                const Rgb shown{shot[at], shot[at + 1], shot[at + 2]};
                const bool covered = x >= face.x0 && x < face.x1 && y >= face.y0 && y < face.y1;
                if (!covered) {
                    wrong += near(shown, face.look) ? 1 : 0;
                } else if (!(x >= face.tx0 && x < face.tx1 && y >= face.ty0 && y < face.ty1)) {
                    wrong += near(shown, face.look) ? 0 : 1;
                } else {
                    const f32 coverage = greyCoverage(shown, face.look);
                    wrong += coverage < 0.0f ? 1 : 0;
                    glyphs += coverage > 0.5f ? 1 : 0;
                }
            }
        }
    }
    return wrong;
}

// Whether the quad's pixels over columns x0..x1 and rows y0..y1 show
// `frame` as the quad scales it. The capture and the picture each sample
// two texels a way, so a pixel of the quad is a blend of the frame's pixels
// around the point it maps to (a texel each way, and a pixel more for the
// blends' rounding): it must lie, within 2 per channel, between their least
// and greatest values. Where the frame is even that is the frame's colour
// within 2; at its edges the blend's weights are the device's. Pixels whose
// footprint touches `skip` (a quad of the window that is no part of the
// scene) or the button-guide bar's row (drawn over the scene, so the
// capture does not hold it) do not count.
bool showsFrameInQuad(const std::vector<unsigned char>& shot, const std::vector<unsigned char>& frame, u32 x0, u32 x1,
                      u32 y0, u32 y1, const Square& skip) {
    const Region skipped[] = {{skip.mX, skip.mY, skip.mSize, skip.mSize}, kGuideBar};
    if (shot.size() != size_t(kWidth) * kHeight * 4 || frame.size() != shot.size()) return false;
    const f32 reachX = kCapturedTexelX + 1.5f, reachY = kCapturedTexelY + 1.5f;
    for (u32 y = y0; y <= y1; ++y) {
        const f32 fy = (f32(y) + 0.5f - kStillQuadTop) / kStillQuadHeight * f32(kHeight);
        const s32 top = std::max(s32(std::floor(fy - reachY)), 0), bottom = std::min(s32(std::ceil(fy + reachY)), s32(kHeight) - 1);
        for (u32 x = x0; x <= x1; ++x) {
            const f32 fx = (f32(x) + 0.5f - kStillQuadLeft) / kStillQuadWidth * f32(kWidth);
            const s32 left = std::max(s32(std::floor(fx - reachX)), 0), right = std::min(s32(std::ceil(fx + reachX)), s32(kWidth) - 1);
            const auto touches = [&](const Region& r) {
                return right >= s32(r.mX) && left < s32(r.mX + r.mWidth) && bottom >= s32(r.mY) && top < s32(r.mY + r.mHeight);
            };
            if (std::any_of(std::begin(skipped), std::end(skipped), touches)) continue;
            Rgb least{255, 255, 255}, greatest{0, 0, 0};
            for (s32 sy = top; sy <= bottom; ++sy) {
                for (s32 sx = left; sx <= right; ++sx) {
                    const unsigned char* value = &frame[(size_t(sy) * kWidth + size_t(sx)) * 4];
                    for (u32 k = 0; k < 3; ++k) {
                        least[k] = std::min(least[k], int(value[k]));
                        greatest[k] = std::max(greatest[k], int(value[k]));
                    }
                }
            }
            const unsigned char* shown = &shot[(size_t(y) * kWidth + x) * 4];
            for (u32 k = 0; k < 3; ++k)
                if (int(shown[k]) < least[k] - 2 || int(shown[k]) > greatest[k] + 2) return false;
        }
    }
    return true;
}

TEST_P(KxScreensProgramOneLanguageTest, ThePairChaptersPointerStepsOnTheKeysAndItsWrongAndRightPresentsShowTheStillPictureAndTheGlass) {
    ASSERT_NO_FATAL_FAILURE(run("screens_chapter_pair.input", kPairFrames));
    const Rgb face = rgbOf(nSampleData::pairReasoningFaceColour(1));
    const u32 size = u32(nSampleData::kPairCursorSize);
    const auto pixel = [](const std::vector<unsigned char>& shot, u32 x, u32 y) {
        const size_t at = (size_t(y) * kWidth + x) * 4;
        return at + 2 < shot.size() ? Rgb{shot[at], shot[at + 1], shot[at + 2]} : Rgb{-1, -1, -1};
    };
    const auto shotOf = [&](u32 frame) { return nProgramRun::pngPixels(mShots + "/" + frameName(frame)); };
    // The face covers exactly the square from (x, y): its corners in, the
    // pixels beside them out.
    const auto expectFaceAt = [&](u32 frame, u32 x, u32 y) {
        const std::vector<unsigned char> shot = shotOf(frame);
        for (const auto& [px, py] : {std::pair{x, y}, std::pair{x + size - 1, y + size - 1}})
            EXPECT_TRUE(near(pixel(shot, px, py), face)) << frameName(frame) << " at " << px << ", " << py;
        for (const auto& [px, py] : {std::pair{x - 1, y}, std::pair{x + size, y + size - 1}})
            EXPECT_FALSE(near(pixel(shot, px, py), face)) << frameName(frame) << " at " << px << ", " << py;
    };
    // The frame the freeze captured: the first one that the display shows
    // again after the present covered it.
    u32 captured = kWrongPresent;
    while (captured < kSecondStepsFrom && black(pixel(shotOf(captured), kWidth / 2, kHeight / 2))) ++captured;
    ASSERT_GT(captured, kWrongPresent) << "the freeze covers the display until it captures";
    ASSERT_LT(captured, kSecondStepsFrom) << "the freeze captures the scene";
    const std::vector<unsigned char> frozen = shotOf(captured);
    keepFrame(captured, "pair_captured.png");
    // The still picture shows the captured frame over its whole quad (where
    // nothing else stands while it shows alone; the chapter's marker, which
    // that frame shows too, is no part of the scene), and no more of it
    // beside the quad, where the window is dark.
    const auto showsStill = [&](const std::vector<unsigned char>& shot) {
        return showsFrameInQuad(shot, frozen, kStillLeft, kStillRight, kStillTop, kStillBottom, kChapter) &&
               black(pixel(shot, kStillLeft - 2, (kStillTop + kStillBottom) / 2)) &&
               black(pixel(shot, kStillRight + 2, (kStillTop + kStillBottom) / 2));
    };
    // The banner: each row's face at its rectangle (the layout's units are
    // the window's pixels), read at its corners, where no text reaches.
    const auto faceRect = [](u32 row) {
        const f32 top = nSampleData::kPairTopicY + nSampleData::kPairTopicRowY[row] - nSampleData::kPairTopicFaceHeight / 2.0f;
        const f32 left = nSampleData::kPairTopicX - nSampleData::kPairTopicFaceWidth / 2.0f;
        return std::array<u32, 4>{u32(left), u32(top), u32(left + nSampleData::kPairTopicFaceWidth) - 1,
                                  u32(top + nSampleData::kPairTopicFaceHeight) - 1};
    };
    const auto bannerRowShown = [&](const std::vector<unsigned char>& shot, u32 row) {
        const auto [left, top, right, bottom] = faceRect(row);
        const Rgb colour = rgbOf(nSampleData::pairTopicFaceColour(row));
        return near(pixel(shot, left + 1, top + 1), colour) && near(pixel(shot, right - 1, bottom - 1), colour) &&
               !near(pixel(shot, left - 2, top + 1), colour) && !near(pixel(shot, right + 2, bottom - 1), colour) &&
               !near(pixel(shot, left + 1, top - 2), colour) && !near(pixel(shot, right - 1, bottom + 2), colour);
    };
    u32 banner = kReadPairPage;
    for (; banner < kStepPointerLeft; ++banner) {
        const std::vector<unsigned char> shot = shotOf(banner);
        if (bannerRowShown(shot, 0) && bannerRowShown(shot, 1)) break;
    }
    ASSERT_LT(banner, kStepPointerLeft) << "the banner shows both rows' faces at their places";
    keepFrame(banner, "pair_banner.png");

    u32 pointing = kReadPairPage;
    for (; pointing < kStepPointerLeft; ++pointing) {
        if (near(pixel(shotOf(pointing), kPointerX + size / 2, kPointerY + size / 2), face)) break;
    }
    ASSERT_LT(pointing, kStepPointerLeft) << "the passage comes to its pointing";
    keepFrame(pointing, "pair_pointing.png");
    expectFaceAt(kStepPointerLeft, kPointerX, kPointerY);
    expectFaceAt(kPointerStepsDone, kPointerX - kPointerSteps * kPointerKeyStep, kPointerY);

    // On the wrong spot to its present: the pointer's face in its look over
    // a spot, and the name label up in its rest below the middle with the
    // spot's line, as the layouts place and colour them (the label hangs
    // under its anchor, its face and text box centred on it).
    const f32 nameX = nSampleData::kPairSubNameAnchorX + nSampleData::kPairSubNameX;
    const f32 nameY = nSampleData::kPairSubNameAnchorY + nSampleData::kPairSubNameY;
    const auto boxOf = [&](f32 width, f32 height) {
        return std::array<s32, 4>{s32(nameX - width / 2.0f), s32(nameY - height / 2.0f), s32(nameX + width / 2.0f),
                                  s32(nameY + height / 2.0f)};
    };
    const auto label = boxOf(nSampleData::kPairSubNameWidth, nSampleData::kPairSubNameHeight);
    const auto text = boxOf(nSampleData::kPairSubNameTextWidth, nSampleData::kPairSubNameTextHeight);
    const std::vector<PairFace> named = {
        {s32(kWrongSpotX), s32(kWrongSpotY), s32(kWrongSpotX + size), s32(kWrongSpotY + size),
         rgbOf(nSampleData::pairReasoningFaceColour(kPointerOverSpot))},
        {label[0], label[1], label[2], label[3], rgbOf(nSampleData::pairSubFaceColour(1, kNameRestLower)), text[0], text[1],
         text[2], text[3]}};
    for (u32 frame = kOnWrongSpot + 1; frame < kWrongPresent; ++frame) {
        u32 glyphs = 0;
        EXPECT_EQ(pairFaceMismatches(shotOf(frame), named, glyphs), 0u) << frameName(frame);
        EXPECT_GT(glyphs, 20u) << "the label shows the spot's line in " << frameName(frame);
    }
    keepFrame(kWrongPresent - 1, "pair_named.png");

    // The wrong present: the pointing comes back, the pointer centred, over
    // the still picture, which shows alone once the pointer steps into the
    // message window's zone (the window and the talk's stage leave it), as
    // the frame before the present, in the same zone, did not.
    EXPECT_FALSE(showsStill(shotOf(kWrongPresent - 1))) << "no still picture before the present";
    expectFaceAt(kSecondStepsFrom - 1, kPointerX, kPointerY);
    EXPECT_TRUE(showsStill(shotOf(kRightPresent - 1))) << "the wrong present froze the scene into the still picture";
    keepFrame(kRightPresent - 1, "pair_still.png");

    // The right present: the glass breaks the still picture, which stays
    // gone, and the pointer leaves.
    // (The spot's line comes up over a corner of the picture meanwhile: the
    // middle of the picture tells. The glass carries the same picture over
    // the whole window, so it does not show the quad's scaling.)
    const auto stillAtCentre = [&](const std::vector<unsigned char>& shot) {
        const u32 width = kStillRight - kStillLeft, height = kStillBottom - kStillTop;
        return showsFrameInQuad(shot, frozen, kStillLeft + width / 4, kStillRight - width / 4, kStillTop + height / 4,
                                kStillBottom - height / 4, kChapter);
    };
    u32 broken = kRightPresent;
    for (; broken < kRightPresent + kPairJudgeFrames && stillAtCentre(shotOf(broken)); ++broken) {
    }
    ASSERT_GT(broken, kRightPresent) << "the picture stays until the present is judged";
    ASSERT_LT(broken, kRightPresent + kPairJudgeFrames) << "the right present breaks the still picture";
    for (const u32 frame : {broken, kPairFrames}) {
        const std::vector<unsigned char> shot = shotOf(frame);
        EXPECT_FALSE(stillAtCentre(shot)) << frameName(frame);
        EXPECT_FALSE(near(pixel(shot, kPointerX + size / 2, kPointerY + size / 2), face)) << frameName(frame);
    }
}

// The examination run (screens_examination.input): the VX detective
// chapter's talk leads into the examination of place 2, whose pointer comes
// up in its appear look at the screen's centre (32 pixels wide there: 48
// design units at the fit scale), where cut 0 shows no spot. Nine key steps
// of 20 at 30 frames a second, each (1280 / 1920) x (60 / 30) x 20 = 80 / 3
// pixels to the left, bring it over spot 40 from the eighth on; its
// decision plays the decide look and the spot's first label, whose page
// examines again with the pointer where it was, now over an examined spot;
// deciding again reads the repeat label's other page; the next view (M)
// hides the pointer while the cut plays and brings it back centred. The
// frames of the pointer over the spot and of the middle view's arrows show
// the pictures the generated layouts' faces compute.
constexpr u32 kExaminationFrames = 2190;
constexpr u32 kExamineFirstStep = 1810, kExamineSteps = 9, kExamineOnSpotStep = 8;
constexpr u32 kExamineDecide = 1850, kExamineRead = 1930, kExamineDecideAgain = 1990, kExamineReadAgain = 2050;
constexpr u32 kExamineTurn = 2110;
constexpr s32 kPointerCentreLeft = 640 - 16;
constexpr u32 kQKExaminationShift = 40;
// A key step in the layout's design units: 20 x (60 / 30).
constexpr f32 kPointerKeyStepUnits = 40.0f;

void KxScreensProgramTest::expectTheExamination(u32 shift, u32 last, const std::string& pictures) {
    const u32 firstStep = kExamineFirstStep + shift, decide = kExamineDecide + shift, read = kExamineRead + shift,
              decideAgain = kExamineDecideAgain + shift, readAgain = kExamineReadAgain + shift, turn = kExamineTurn + shift;
    u32 appear = 0;
    for (u32 frame = firstStep - 150; frame < firstStep && appear == 0; ++frame)
        if (at(frame).mPointerLook == kPointerAppear) appear = frame;
    ASSERT_NE(appear, 0u) << "the pointer appears before the first step";
    EXPECT_EQ(at(appear).mPointerLeft, kPointerCentreLeft) << frameName(appear);
    EXPECT_EQ(at(firstStep - 1).mPointerLook, kPointerNormal) << "no spot at the centre";
    EXPECT_EQ(at(firstStep - 1).mPointerLeft, kPointerCentreLeft);
    EXPECT_TRUE(black(centre(firstStep - 1, kChapter))) << "the talk's window and stage are gone";
    // The first of three views: forward only.
    EXPECT_EQ(centre(firstStep - 1, kForwardArrow), arrowLook(1));
    EXPECT_EQ(centre(firstStep - 1, kBackArrow), arrowLook(10012));
    keepFrame(firstStep - 1, pictures + "_centre.png");

    // The positions the steps showed, in order, each within a pixel of its
    // computed one.
    std::vector<std::pair<s32, Rgb>> steps;
    for (u32 frame = firstStep; frame < decide; ++frame) {
        const s32 left = at(frame).mPointerLeft;
        if (left != (steps.empty() ? kPointerCentreLeft : steps.back().first)) steps.push_back({left, at(frame).mPointerLook});
    }
    ASSERT_EQ(steps.size(), kExamineSteps) << "one move a step";
    for (u32 k = 1; k <= kExamineSteps; ++k) {
        const f32 expected = f32(kPointerCentreLeft) - f32(k) * 80.0f / 3.0f;
        EXPECT_NEAR(f32(steps[k - 1].first), expected, 1.0f) << "step " << k;
        EXPECT_EQ(steps[k - 1].second, k >= kExamineOnSpotStep ? kPointerOnSpot : kPointerNormal) << "step " << k;
    }
    keepFrame(decide - 1, pictures + "_spot.png");
    {
        SCOPED_TRACE("the pointer over the spot");
        std::vector<LayoutFace> onSpot = arrowFaces(10012, 1);
        onSpot.push_back({"pointer", -f32(kExamineSteps) * kPointerKeyStepUnits, 0.0f, nSampleData::kInvestCursorSize, kPointerOnSpot});
        expectFaces(decide - 1, onSpot);
    }

    // A decision: the decide look, the pointer gone, the label's page typed.
    const auto expectDecision = [&](u32 press, u32 typed) {
        u32 decided = 0, gone = 0;
        for (u32 frame = press; frame < typed && gone == 0; ++frame) {
            if (decided == 0 && at(frame).mPointerLook == kPointerDecide) decided = frame;
            if (decided != 0 && at(frame).mPointerLeft < 0) gone = frame;
        }
        EXPECT_NE(decided, 0u) << "the decide look";
        EXPECT_NE(gone, 0u) << "and the pointer hides";
        EXPECT_EQ(at(typed - 1).mPointerLeft, -1) << "while the label's page waits";
        EXPECT_EQ(centre(typed - 1, kChapter), kChapter.mColour) << "the page's window";
        EXPECT_GT(at(typed - 1).mText, 50u) << "the label's page typed";
        return at(typed - 1).mText;
    };
    const u32 first = expectDecision(decide, read);
    // The examination again: the pointer where it was, the spot examined.
    EXPECT_EQ(at(decideAgain - 1).mPointerLook, kPointerOnExamined) << "the first label set the spot's flag";
    EXPECT_EQ(at(decideAgain - 1).mPointerLeft, steps.back().first);
    const u32 repeat = expectDecision(decideAgain, readAgain);
    EXPECT_NE(first, repeat) << "the repeat label's page is another";

    // The next view: hidden while the cut plays, then back at the centre.
    ASSERT_EQ(at(turn - 1).mPointerLeft, steps.back().first) << "examining again before the turn";
    u32 hidden = 0, back = 0;
    for (u32 frame = turn; frame <= last && back == 0; ++frame) {
        if (hidden == 0 && at(frame).mPointerLeft < 0) hidden = frame;
        if (hidden != 0 && at(frame).mPointerLeft >= 0) back = frame;
    }
    ASSERT_NE(hidden, 0u) << "the turn hides the pointer";
    ASSERT_NE(back, 0u) << "and shows it again";
    EXPECT_EQ(at(back).mPointerLeft, kPointerCentreLeft) << frameName(back);
    // The middle view turns both ways.
    EXPECT_EQ(centre(last, kBackArrow), arrowLook(1));
    EXPECT_EQ(centre(last, kForwardArrow), arrowLook(1));
    keepFrame(last, pictures + "_next_view.png");
    SCOPED_TRACE("the middle view's arrows");
    std::vector<LayoutFace> arrows = arrowFaces(1, 1);
    arrows.push_back({"pointer", 0.0f, 0.0f, nSampleData::kInvestCursorSize, kPointerNormal});
    expectFaces(last, arrows);
}

TEST_P(KxScreensProgramOneLanguageTest, TheExaminationsPointerStepsOntoASpotWhoseDecisionsRunItsFirstAndRepeatLabels) {
    ASSERT_NO_FATAL_FAILURE(run("screens_examination.input", kExaminationFrames));
    expectTheExamination(0, mFrames, "examination");
}

// The QK set's run (screens_examination_qk.input) plays the VX one's presses
// kQKExaminationShift frames later, on the QK set's chapter of the same
// index; its examination is checked as the VX one. Then it turns back to
// the first view, where six key steps up bring the pointer onto spot 1,
// whose first label's page enters the sub-view of cut 2 before it examines:
// the pointer comes up at the centre once the cut has played, with no
// arrow to turn by.
constexpr u32 kSubViewFrames = 2510;
constexpr u32 kExamineTurnBack = 2210, kExamineFirstUpStep = 2260, kExamineUpSteps = 6, kExamineDecideUp = 2300,
              kExamineReadUp = 2380;
constexpr s32 kPointerCentreTop = 360 - 16;

TEST_P(KxScreensProgramOneLanguageTest, TheQKExaminationRunsAsTheVXOneAndComesUpInItsSubView) {
    ASSERT_NO_FATAL_FAILURE(run("screens_examination_qk.input", kSubViewFrames));
    {
        SCOPED_TRACE("as the VX examination");
        expectTheExamination(kQKExaminationShift, kExamineTurnBack - 1, "examination_qk");
    }
    EXPECT_EQ(at(kExamineFirstUpStep - 1).mPointerTop, kPointerCentreTop) << "back at the first view's centre";
    EXPECT_EQ(at(kExamineFirstUpStep - 1).mPointerLeft, kPointerCentreLeft);
    const f32 up = f32(kPointerCentreTop) - f32(kExamineUpSteps) * 80.0f / 3.0f;
    EXPECT_NEAR(f32(at(kExamineDecideUp - 1).mPointerTop), up, 1.0f);
    EXPECT_EQ(at(kExamineDecideUp - 1).mPointerUpLook, kPointerOnSpot) << "over spot 1";
    EXPECT_EQ(at(kExamineReadUp - 1).mPointerTop, -1) << "while the label's page waits";
    EXPECT_GT(at(kExamineReadUp - 1).mText, 50u) << "the label's page typed";
    // The sub-view: hidden while cut 2 plays, then up at the centre.
    u32 shown = 0;
    for (u32 frame = kExamineReadUp; frame <= mFrames && shown == 0; ++frame)
        if (at(frame).mPointerLeft >= 0) shown = frame;
    ASSERT_NE(shown, 0u) << "the examination comes up in the sub-view";
    EXPECT_GE(shown, kExamineReadUp + nStageWriter::kPlaceCutFrames) << "once the cut has played";
    EXPECT_EQ(at(shown).mPointerLeft, kPointerCentreLeft) << frameName(shown);
    EXPECT_EQ(at(shown).mPointerTop, kPointerCentreTop);
    EXPECT_EQ(centre(mFrames, kBackArrow), arrowLook(10012)) << "no turn from a sub-view";
    EXPECT_EQ(centre(mFrames, kForwardArrow), arrowLook(10012));
    EXPECT_GE(at(mFrames).mPointerLeft, 0) << "the pointer stays";
    keepFrame(mFrames, "examination_qk_sub_view.png");
}

// The evidence chapter's runs (screens_evidence_qk.input, and
// screens_evidence_vx.input, whose presses come kVXEvidenceEarly frames
// sooner): the QK set's chapter index 6 or the VX set's index 0, chosen
// from the chapter list, changes to the set's sample place 2, whose stage
// camera shows the game's viewports and whose white sky lights them, and
// examines the sample evidence, whose boxes viewport 2 shows in their
// flat colours through the evidence camera. The cursor comes up at the
// screen's centre between the boxes; three arrow-key turns of the model,
// then the pointer's tap on the box to the right, a spot of either set's
// row, glides the cursor there, halving the way each frame until it is
// within 0.025 x 720 pixels; the pick through the evidence camera into the
// spot collision finds the box; Enter checks it, and the check's reply,
// the chapter's label that player 1 shows, goes on to the camera move,
// waited for, whose page is read.
// In the QK set the examination then ends and the dial lock opens on
// viewport 1, six dials at 0, each drum's digit faces in their flat
// colours; the keys set 3 1 4 0 2 5, and the present confirms them.
constexpr u32 kEvidenceFrames = 2070, kVXEvidenceEarly = 50, kVXEvidenceFrames = 1670;
constexpr u32 kEvidenceTurn = 1440, kEvidenceTap = 1470;
constexpr u32 kEvidenceCheck = 1510, kEvidenceReadMoved = 1630, kDialFirstKey = 1760, kDialPresent = 1940;
// The tapped point, right of the screen's centre, and the glide's last step.
constexpr s32 kEvidenceTapRight = 173;
constexpr f32 kEvidenceGlideSnap = 0.025f * 720.0f;
constexpr u32 kDialCombination[] = {3, 1, 4, 0, 2, 5};
// The drum's digit faces, materials 0-5.
constexpr u32 kDialDigits = 6;
// The Japanese row: six dials 5 apart from 12.5.
constexpr f32 kDialFirstX = 12.5f, kDialStep = 5.0f;
constexpr f32 kDegrees = 3.14159265f / 180.0f;
// The motion cameras scale a cut's field of view by this.
constexpr f32 kMotionCameraFovScale = 0.9375f;

KxVector3 point(f32 x, f32 y, f32 z) { return {x, y, z, 0.0f}; }

// A camera at `eye` looking at the origin with y up, a vertical field of
// view of `fov` degrees, over the window.
KxMatrix44 lookingAtTheOrigin(const KxVector3& eye, f32 fov) {
    KxMatrix44 view, projection;
    view.setLookAtRH(eye, point(0.0f, 0.0f, 0.0f), point(0.0f, 1.0f, 0.0f));
    projection.setPerspectiveFovRH(1.0f, 1000.0f, fov * kDegrees, f32(kWidth) / f32(kHeight));
    return view * projection;
}

// A region a GUI draws over the 3D views, left out of their comparison.
struct Cover2D {
    s32 mLeft, mTop, mRight, mBottom;
    bool holds(s32 x, s32 y) const { return x >= mLeft && x < mRight && y >= mTop && y < mBottom; }
};
// The present's cut-in pictures, 256 x 128 from (800, 400) and (836, 400)
// as the sample's layout places them, stay up after it; the lock's frame
// face, 268 units wide from (155, 135), stands over the first dials.
constexpr Cover2D kCutInPictures{800, 400, 836 + 256, 400 + 128};
constexpr Cover2D kDialFrameFace{155, 135, 155 + 268, s32(kHeight)};

// The cursor, wherever it stands on the middle row.
Cover2D cursorCover(const FrameFacts& facts) {
    const s32 left = facts.mPointerLeft;
    return left < 0 ? Cover2D{0, 0, 0, 0} : Cover2D{left, s32(kHeight) / 2 - 16, left + 32, s32(kHeight) / 2 + 16};
}

// The certain model pixels of `expected` in frame `shot` outside `covers`:
// how many there are of each material and how many miss their colour by
// more than 2 in a channel.
struct ModelPixels {
    std::vector<u32> mSeen;
    u32 mWrong = 0;
    // The box around the wrong pixels, and the first of them.
    s32 mLeft = s32(kWidth), mTop = s32(kHeight), mRight = -1, mBottom = -1;
    std::string mFirst;

    std::string wrongText() const {
        return std::to_string(mWrong) + " wrong over " + std::to_string(mLeft) + ".." + std::to_string(mRight) + " x " +
               std::to_string(mTop) + ".." + std::to_string(mBottom) + ", first " + mFirst;
    }
};
ModelPixels compareModel(const nModelPicture::Picture& expected, const std::vector<unsigned char>& shot,
                         const std::vector<Cover2D>& covers, u32 materials) {
    ModelPixels result;
    result.mSeen.assign(materials, 0);
    for (u32 y = 0; y < kHeight; ++y) {
        for (u32 x = 0; x < kWidth; ++x) {
            const size_t p = size_t(y) * kWidth + x;
            const s32 material = expected.material[p];
            if (!expected.certain[p] || material < 0 || u32(material) >= materials) continue;
            if (std::any_of(covers.begin(), covers.end(), [&](const Cover2D& c) { return c.holds(s32(x), s32(y)); })) continue;
            ++result.mSeen[u32(material)];
            const Rgb seen{shot[p * 4], shot[p * 4 + 1], shot[p * 4 + 2]};
            if (near(seen, rgbOf(expected.colour[p]))) continue;
            if (result.mWrong++ == 0)
                result.mFirst = "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + text(seen) + " for " + text(rgbOf(expected.colour[p]));
            result.mLeft = std::min(result.mLeft, s32(x)), result.mRight = std::max(result.mRight, s32(x));
            result.mTop = std::min(result.mTop, s32(y)), result.mBottom = std::max(result.mBottom, s32(y));
        }
    }
    return result;
}

// The picture the generated evidence boxes make in their flat colours,
// turned by the unit quaternion `quat`, through a camera at `eye` looking at
// the origin with a field of view of `fov` degrees (the motion camera's
// scale applied).
nModelPicture::Picture evidencePicture(const std::array<f32, 3>& eye, f32 fov, const std::array<f32, 4>& quat) {
    std::vector<nModelFixture::FlatBox> boxes(std::begin(nSampleData::kEvidenceBoxes), std::end(nSampleData::kEvidenceBoxes));
    nModelPicture::Samples samples(kWidth, kHeight);
    samples.fillModel(nModelFixture::flatBoxes(boxes, nSampleData::kEvidenceBoxMaterial),
                      [&](const nModelPicture::Point& p) { return nModelPicture::turned(p, quat[0], quat[1], quat[2], quat[3]); },
                      lookingAtTheOrigin(point(eye[0], eye[1], eye[2]), fov * kMotionCameraFovScale));
    return samples.resolve([](u32 box) { return nSampleData::evidenceBoxColour(box); }, 0xFF000000u);
}

// Frame `frame` against the evidence picture outside `covers`: every
// certain pixel of the boxes within 2 per channel, each box seen.
void expectEvidenceModel(const std::string& shots, u32 frame, const nModelPicture::Picture& expected,
                         const std::vector<Cover2D>& covers) {
    SCOPED_TRACE("the evidence model at " + frameName(frame));
    const std::vector<unsigned char> shot = nProgramRun::pngPixels(shots + "/" + frameName(frame));
    ASSERT_EQ(shot.size(), size_t(kWidth) * kHeight * 4);
    const ModelPixels pixels = compareModel(expected, shot, covers, nSampleData::kEvidenceBoxCount);
    for (u32 box = 0; box < nSampleData::kEvidenceBoxCount; ++box)
        EXPECT_GT(pixels.mSeen[box], 1000u) << "box " << box << " shows";
    EXPECT_EQ(pixels.mWrong, 0u) << pixels.wrongText();
}

// Player 1's text line: its script instance, which no window places, types
// at the top of the screen.
constexpr Region kSecondPlayerText{0, 0, 400, 40};

// The lit pixels of frame `frame` inside `region`.
u32 litPixels(const std::string& shots, u32 frame, const Region& region) {
    const std::vector<unsigned char> shot = nProgramRun::pngPixels(shots + "/" + frameName(frame));
    if (shot.size() != size_t(kWidth) * kHeight * 4) return 0;
    u32 lit = 0;
    for (u32 y = region.mY; y < region.mY + region.mHeight; ++y)
        for (u32 x = region.mX; x < region.mX + region.mWidth; ++x) {
            const size_t p = (size_t(y) * kWidth + x) * 4;
            lit += (shot[p] | shot[p + 1] | shot[p + 2]) != 0 ? 1 : 0;
        }
    return lit;
}

// Frame `frame`'s colours on a sparse grid over the 3D views, outside `covers`.
std::vector<Rgb> viewSamples(const std::string& shots, u32 frame, const std::vector<Cover2D>& covers) {
    const std::vector<unsigned char> shot = nProgramRun::pngPixels(shots + "/" + frameName(frame));
    std::vector<Rgb> samples;
    if (shot.size() != size_t(kWidth) * kHeight * 4) return samples;
    for (s32 y = 100; y < 650; y += 6)
        for (s32 x = 0; x < s32(kWidth); x += 6) {
            if (std::any_of(covers.begin(), covers.end(), [&](const Cover2D& c) { return c.holds(x, y); })) continue;
            const size_t p = (size_t(y) * kWidth + size_t(x)) * 4;
            samples.push_back(Rgb{shot[p], shot[p + 1], shot[p + 2]});
        }
    return samples;
}

bool sameView(const std::vector<Rgb>& a, const std::vector<Rgb>& b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k)
        if (!near(a[k], b[k])) return false;
    return true;
}

// The camera move tweens: before frame `last` settles on the move's view,
// the view changed in nearly every one of the move's frames, not at once.
void expectTheMoveTweens(const std::string& shots, u32 from, u32 last, const std::vector<Cover2D>& covers) {
    std::vector<std::vector<Rgb>> frames;
    for (u32 frame = from; frame <= last; ++frame) frames.push_back(viewSamples(shots, frame, covers));
    size_t settled = frames.size() - 1;
    while (settled > 0 && sameView(frames[settled - 1], frames.back())) --settled;
    ASSERT_GT(settled, size_t(nSampleData::kEvidenceMoveFrames)) << "the move starts after " << frameName(from);
    u32 moving = 0;
    for (size_t k = settled + 1 - nSampleData::kEvidenceMoveFrames; k <= settled; ++k)
        if (!sameView(frames[k - 1], frames[k])) ++moving;
    EXPECT_GE(moving, nSampleData::kEvidenceMoveFrames - 2) << "the view moves over the move's frames, up to " << frameName(from + u32(settled));
}

void KxScreensProgramTest::expectTheEvidenceExamination(u32 early, const std::string& set) {
    const u32 turn = kEvidenceTurn - early, tap = kEvidenceTap - early, check = kEvidenceCheck - early,
              readMoved = kEvidenceReadMoved - early;
    // At rest before the first turn: the cursor at the centre, over no spot.
    EXPECT_EQ(at(turn - 1).mPointerLeft, kPointerCentreLeft) << "the cursor at the centre";
    EXPECT_EQ(at(turn - 1).mPointerLook, kPointerNormal);
    keepFrame(turn - 1, "evidence_" + set + "_start.png");
    expectEvidenceModel(mShots, turn - 1, evidencePicture({0.0f, 0.0f, nSampleData::kEvidenceCamZ}, nSampleData::kEvidenceFov, {0.0f, 0.0f, 0.0f, 1.0f}),
                        {cursorCover(at(turn - 1))});
    EXPECT_EQ(at(tap - 1).mPointerLeft, kPointerCentreLeft) << "the turns leave the cursor";
    // Three key turns of 6 degrees about +y.
    const f32 halfTurn = 3.0f * 0.10471976f / 2.0f;
    keepFrame(tap - 1, "evidence_" + set + "_turned.png");
    expectEvidenceModel(mShots, tap - 1,
                        evidencePicture({0.0f, 0.0f, nSampleData::kEvidenceCamZ}, nSampleData::kEvidenceFov,
                                        {0.0f, std::sin(halfTurn), 0.0f, std::cos(halfTurn)}),
                        {cursorCover(at(tap - 1))});

    // The glide after the tap: each frame's move halves the way left, the
    // last lands on the tapped point over the spot.
    std::vector<std::pair<s32, Rgb>> steps;
    for (u32 frame = tap; frame < check; ++frame) {
        const s32 left = at(frame).mPointerLeft;
        if (left != (steps.empty() ? kPointerCentreLeft : steps.back().first)) steps.push_back({left, at(frame).mPointerLook});
    }
    ASSERT_GE(steps.size(), 3u) << "the cursor glides";
    const f32 target = f32(kPointerCentreLeft + kEvidenceTapRight);
    f32 way = target - f32(kPointerCentreLeft);
    for (size_t k = 0; k + 1 < steps.size(); ++k) {
        way /= 2.0f;
        EXPECT_NEAR(f32(steps[k].first), target - way, 1.5f) << "glide step " << k + 1;
    }
    EXPECT_LE(way, kEvidenceGlideSnap + 1.0f) << "the last move snaps from within the glide's reach";
    EXPECT_EQ(steps.back().first, s32(target)) << "on the tapped point";
    EXPECT_EQ(at(tap - 1).mPointerLook, kPointerNormal) << "between the boxes before the tap";
    EXPECT_EQ(steps.back().second, kPointerOnSpot) << "over the box";
    EXPECT_EQ(at(check - 1).mPointerLook, kPointerOnSpot);
    keepFrame(check - 1, "evidence_" + set + "_on_spot.png");
    // The check decides there; the camera move's page waits for its reading.
    EXPECT_EQ(at(readMoved - 1).mPointerLook, kPointerDecide) << "the decide look";
    EXPECT_EQ(at(readMoved - 1).mPointerLeft, steps.back().first) << "where the cursor was";
    keepFrame(readMoved - 1, "evidence_" + set + "_moved.png");
    // The move's view: the model turned a quarter shows its sides to the
    // camera, lit as the faces it showed before (the neutral sky is the
    // same from every side); a check shows no cut-in over it.
    expectEvidenceModel(mShots, readMoved - 1,
                        evidencePicture(nSampleData::kEvidenceMoveCam, nSampleData::kEvidenceMoveFov, nSampleData::kEvidenceMoveQuat),
                        {cursorCover(at(readMoved - 1))});
    expectTheMoveTweens(mShots, check, readMoved - 1, {cursorCover(at(readMoved - 1))});
    EXPECT_TRUE(black(centre(readMoved - 1, kChapter))) << "the window closed over the examination";
}

TEST_P(KxScreensProgramOneLanguageTest, TheQKEvidenceChapterPointsAtASpotAndSetsTheDialLocksCombinationOnItsKeys) {
    ASSERT_NO_FATAL_FAILURE(run("screens_evidence_qk.input", kEvidenceFrames));
    expectTheEvidenceExamination(0, "qk");

    // The dial lock: the six dials at 0 before the keys, at the combination
    // before the dials go away, against the picture the drums' faces make
    // through the lock camera, within 2 per channel, and each drum's middle
    // in its digit's colour.
    const KxMatrix44 lockCamera =
        lookingAtTheOrigin(point(0.0f, 0.0f, nSampleData::kLockEyeZ), nSampleData::kLockFov * kMotionCameraFovScale);
    const auto expectDials = [&](u32 frame, const std::vector<u32>& digits, const char* name) {
        SCOPED_TRACE(std::string(name) + " at " + frameName(frame));
        keepFrame(frame, std::string("dial_lock_") + name + ".png");
        const std::vector<unsigned char> shot = nProgramRun::pngPixels(mShots + "/" + frameName(frame));
        ASSERT_EQ(shot.size(), size_t(kWidth) * kHeight * 4);
        const std::vector<Cover2D> covers = {kDialFrameFace, kCutInPictures, cursorCover(at(frame))};
        std::vector<nDialPicture::Drum> drums;
        for (u32 i = 0; i < digits.size(); ++i) drums.push_back({kDialFirstX - kDialStep * f32(i), -60.0f * f32(digits[i])});
        for (u32 i = 0; i < digits.size(); ++i) {
            const nModelPicture::ScreenPoint c =
                nModelPicture::project({drums[i].x, 0.0f, -nSampleData::kDialApothem}, lockCamera, kWidth, kHeight);
            if (std::any_of(covers.begin(), covers.end(), [&](const Cover2D& cover) { return cover.holds(s32(c.x), s32(c.y)); }))
                continue;
            const size_t at = (size_t(c.y) * kWidth + size_t(c.x)) * 4;
            EXPECT_TRUE(near(Rgb{shot[at], shot[at + 1], shot[at + 2]}, rgbOf(nSampleData::dialFaceColour(digits[i]))))
                << "dial " << i << " shows " << digits[i] << ": " << text(Rgb{shot[at], shot[at + 1], shot[at + 2]});
        }
        const nDialPicture::Picture expected = nDialPicture::expectedPicture(drums, lockCamera, kWidth, kHeight, 0u);
        // The six digit faces; the grey end caps face along x, where the
        // place's sky gives three quarters of their colour, so they and the
        // two pixels round them (the caps near the row's middle are seen
        // almost edge-on) are left out.
        nDialPicture::Picture faces = expected;
        for (s32 y = 0; y < s32(kHeight); ++y)
            for (s32 x = 0; x < s32(kWidth); ++x)
                for (s32 dy = -2; dy <= 2; ++dy)
                    for (s32 dx = -2; dx <= 2; ++dx) {
                        const s32 nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= s32(kWidth) || ny >= s32(kHeight)) continue;
                        if (expected.material[size_t(ny) * kWidth + size_t(nx)] >= s32(kDialDigits))
                            faces.certain[size_t(y) * kWidth + size_t(x)] = false;
                    }
        const ModelPixels pixels = compareModel(faces, shot, covers, kDialDigits);
        u32 seen = 0;
        for (u32 k = 0; k < kDialDigits; ++k) seen += pixels.mSeen[k];
        EXPECT_GT(seen, 40000u) << "the drums' faces";
        EXPECT_EQ(pixels.mWrong, 0u) << pixels.wrongText();
    };
    expectDials(kDialFirstKey - 1, std::vector<u32>(std::size(kDialCombination), 0), "digits_0");
    expectDials(kDialPresent - 1, std::vector<u32>(std::begin(kDialCombination), std::end(kDialCombination)), "solved");

    // The present confirms the solved lock: the script sets the lock's flag,
    // closes the lock, whose drums leave the screen to the stage coming back,
    // and the flag's test leads on to the last page, which player 1 types.
    keepFrame(mFrames, "dial_lock_closed.png");
    const std::vector<unsigned char> away = nProgramRun::pngPixels(mShots + "/" + frameName(mFrames));
    ASSERT_EQ(away.size(), size_t(kWidth) * kHeight * 4);
    for (u32 i = 0; i < std::size(kDialCombination); ++i) {
        const nModelPicture::ScreenPoint c =
            nModelPicture::project({kDialFirstX - kDialStep * f32(i), 0.0f, -nSampleData::kDialApothem}, lockCamera, kWidth, kHeight);
        const size_t at = (size_t(c.y) * kWidth + size_t(c.x)) * 4;
        EXPECT_FALSE(near(Rgb{away[at], away[at + 1], away[at + 2]}, rgbOf(nSampleData::dialFaceColour(kDialCombination[i]))))
            << "dial " << i << " away";
    }
    const u32 opened = firstFull(kChapter, kDialPresent);
    ASSERT_GT(opened, kDialPresent) << "the solved lock's last page opens the window";
    EXPECT_EQ(litPixels(mShots, kDialPresent - 1, kSecondPlayerText), 0u) << "no line over the dials";
    EXPECT_GT(litPixels(mShots, mFrames, kSecondPlayerText), 50u) << "the last page typed";
}

TEST_P(KxScreensProgramOneLanguageTest, TheVXEvidenceChapterPointsAtTheSameEvidence) {
    ASSERT_NO_FATAL_FAILURE(run("screens_evidence_vx.input", kVXEvidenceFrames));
    expectTheEvidenceExamination(kVXEvidenceEarly, "vx");
    // Read, the move's label ends the examination; player 1 types the last
    // page.
    const u32 opened = firstFull(kChapter, kEvidenceReadMoved - kVXEvidenceEarly);
    ASSERT_GT(opened, kEvidenceReadMoved - kVXEvidenceEarly) << "the last page's window opens";
    EXPECT_GT(litPixels(mShots, mFrames, kSecondPlayerText), 50u) << "the last page typed by player 1";
}

// The court-record chapter's runs (screens_court_record_qk.input, and
// screens_court_record_vx.input, whose presses come kVXCourtRecordEarly
// frames sooner): the QK set's chapter index 7 or the VX set's index 4
// starts with evidence 1-9 and profiles 1-3 filed, and its naming page
// waits. The lower panel's key opens the record on the evidence, entry 0
// selected on the first of two pages; Down turns to entry 8 on the second
// and wraps back; the tab key switches to the profiles, the cursor moves
// on to profile 3, and back closes the record over the waiting page. The
// plate and the strip of each state against the picture the generated
// layout's flat faces and the entries' flat pictures make under the screen
// null's scale, the group lifted for the name tag, within 2 per channel.
// Then the next page files evidence 10 with the new-entry plate, which
// stays up while that page waits and closes once it is read; the last page
// types.
constexpr u32 kCourtRecordFrames = 1730, kVXCourtRecordEarly = 80;
constexpr u32 kOpenTheRecord = 1340, kDownToPage2 = 1380, kDownToPage1 = 1410, kSwitchToProfiles = 1440;
constexpr u32 kCloseTheRecord = 1510, kReadToTheNotice = 1550, kReadTheNotice = 1650;
// Frames a record's or a plate's sequence takes, and a page's typing, with
// room to spare.
constexpr u32 kCourtRecordSettle = 20;
// With the message window's name tag up, as over the chapter's pages, the
// record lifts its group by 50 design units and its plate by 15 more.
constexpr f32 kNameTagGroupLift = 50.0f, kNameTagPlateLift = 15.0f;

// A flat face of a design-screen layout, by its edges in design units.
struct DesignQuad {
    f32 mLeft, mTop, mRight, mBottom;
    u32 mColour;
};
DesignQuad quadAround(f32 x, f32 y, f32 width, f32 height, u32 colour) {
    return {x - width / 2.0f, y - height / 2.0f, x + width / 2.0f, y + height / 2.0f, colour};
}
// The window pixels whose centres the quad covers, as the screen null
// scales it: columns [left, right) and rows [top, bottom).
std::array<s32, 4> coveredPixels(const DesignQuad& quad) {
    return {firstCoveredPixel(kWidth / 2, quad.mLeft - 960.0f), firstCoveredPixel(kHeight / 2, quad.mTop - 540.0f),
            firstCoveredPixel(kWidth / 2, quad.mRight - 960.0f), firstCoveredPixel(kHeight / 2, quad.mBottom - 540.0f)};
}

// Whether the frame shows the quad's colour just inside its corner.
bool shownAtCorner(const std::vector<unsigned char>& shot, const DesignQuad& quad) {
    const std::array<s32, 4> covered = coveredPixels(quad);
    const size_t at = (size_t(covered[1] + 2) * kWidth + size_t(covered[0] + 2)) * 4;
    return shot.size() == size_t(kWidth) * kHeight * 4 && near(Rgb{shot[at], shot[at + 1], shot[at + 2]}, rgbOf(quad.mColour));
}
// The record's strip base, its group lifted by the name tag.
DesignQuad stripBaseQuad() {
    using namespace nSampleData;
    return quadAround(kStripX, kStripY - kNameTagGroupLift, kStripBaseWidth, kStripBaseHeight, kStripBaseColour);
}

// A plate `lift` units above its place with the picture of colour
// `picture`: its base and picture, left of its texts.
std::vector<DesignQuad> plateQuads(u32 picture, f32 lift) {
    using namespace nSampleData;
    const f32 x = kPlateX + kPlateBaseX, y = kPlateY - lift;
    return {{x, y + kPlateBaseY, kPlateX + kPlateTextX, y + kPlateBaseY + kPlateBaseHeight, kPlateBaseColour},
            {kPlateX + kPlatePictureX, y + kPlatePictureY, kPlateX + kPlatePictureX + kPlatePictureSize,
             y + kPlatePictureY + kPlatePictureSize, picture}};
}
constexpr f32 kRecordPlateLift = kNameTagGroupLift + kNameTagPlateLift;

// The record open on list `tab` of `count` sample entries (ids 1 on) with
// the cursor on `cursor`: the plate with the selected entry's picture, the
// strip's base, its ten slots on the cursor's page (slot 0 the entry before
// the page, wrapping over the pages' whole span when there are more than
// one; an empty slot shows nothing, the selected one its frame round the
// picture) and, with more than one page, the arrows.
std::vector<DesignQuad> courtRecordQuads(bool qk, u32 tab, u32 count, u32 cursor) {
    using namespace nSampleData;
    const std::string set = qk ? "QK" : "VX";
    std::vector<DesignQuad> quads = plateQuads(courtRecordPictureColour(set, tab, cursor + 1), kRecordPlateLift);
    quads.push_back(stripBaseQuad());
    const f32 y = kStripY - kNameTagGroupLift;
    const s32 pages = s32(count + 7) / 8, span = pages * 8, first = s32(cursor) / 8 * 8 - 1;
    for (s32 slot = 0; slot <= 9; ++slot) {
        s32 entry = first + slot;
        if (pages > 1) entry = (entry + span) % span;
        if (entry < 0 || entry >= s32(count)) continue;
        const f32 x = kStripX + (f32(slot) - 1.0f) * kStripStep - 3.5f * kStripStep;
        if (slot == s32(cursor) % 8 + 1)
            quads.push_back(quadAround(x, y, kThumbnailFrameSize, kThumbnailFrameSize, kThumbnailFrameColour));
        quads.push_back(quadAround(x, y, kThumbnailSize, kThumbnailSize, courtRecordPictureColour(set, tab, u32(entry) + 1)));
    }
    if (pages > 1)
        for (f32 x : {kArrowLeftX, kArrowRightX}) quads.push_back(quadAround(x, y, kArrowWidth, kArrowHeight, kArrowColour));
    return quads;
}

// The frame against the picture the quads make, drawn in order: every
// pixel whose centre one of the `regions` covers shows the last quad
// covering it. Returns the pixels that differ by more than 2 in a channel.
u32 differingFromQuads(const std::vector<unsigned char>& shot, const std::vector<DesignQuad>& quads,
                       const std::vector<DesignQuad>& regions, std::string& first) {
    u32 differing = 0;
    for (const DesignQuad& part : regions) {
        const std::array<s32, 4> region = coveredPixels(part);
        for (s32 y = std::max(region[1], 0); y < std::min(region[3], s32(kHeight)); ++y) {
            for (s32 x = std::max(region[0], 0); x < std::min(region[2], s32(kWidth)); ++x) {
                u32 colour = 0;
                for (const DesignQuad& quad : quads) {
                    const std::array<s32, 4> covered = coveredPixels(quad);
                    if (x >= covered[0] && x < covered[2] && y >= covered[1] && y < covered[3]) colour = quad.mColour;
                }
                const size_t at = (size_t(y) * kWidth + size_t(x)) * 4;
                const Rgb seen{shot[at], shot[at + 1], shot[at + 2]};
                if (near(seen, rgbOf(colour))) continue;
                if (differing++ == 0)
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + text(seen) + " for " + text(rgbOf(colour));
            }
        }
    }
    return differing;
}

void KxScreensProgramTest::expectTheCourtRecordChapter(u32 early, bool qk) {
    const auto when = [&](u32 frame) { return frame - early; };
    const std::string set = qk ? "qk" : "vx";
    const u32 chapter = firstFull(kChapter, when(kOpenTheRecord) - 200);
    ASSERT_GT(chapter, when(kOpenTheRecord) - 200) << "the chapter starts";
    ASSERT_LT(chapter + kChapterTyped, when(kOpenTheRecord));
    const u32 naming = at(when(kOpenTheRecord) - 1).mText;
    EXPECT_GT(naming, 50u) << "the naming page typed";
    EXPECT_EQ(at(chapter + kChapterTyped).mText, naming) << "the naming page waits";

    const DesignQuad stripBase = stripBaseQuad(), plateBase = plateQuads(0, kRecordPlateLift).front();
    const auto stripShown = [&](u32 frame) { return shownAtCorner(nProgramRun::pngPixels(mShots + "/" + frameName(frame)), stripBase); };
    EXPECT_FALSE(stripShown(when(kOpenTheRecord) - 1)) << "closed until the panel opens it";
    struct View {
        const char* mName;
        u32 mFrame, mTab, mCount, mCursor;
    };
    for (const View& view : {View{"evidence_0", kDownToPage2 - 1, 0, nSampleData::kCourtRecordSampleEvidence, 0},
                             View{"evidence_8", kDownToPage1 - 1, 0, nSampleData::kCourtRecordSampleEvidence, 8},
                             View{"evidence_wrapped", kSwitchToProfiles - 1, 0, nSampleData::kCourtRecordSampleEvidence, 0},
                             View{"profiles_2", kCloseTheRecord - 1, 1, nSampleData::kCourtRecordSampleProfiles, 2}}) {
        SCOPED_TRACE(std::string(view.mName) + " at " + frameName(when(view.mFrame)));
        keepFrame(when(view.mFrame), "court_record_" + set + "_" + view.mName + ".png");
        const std::vector<unsigned char> shot = nProgramRun::pngPixels(mShots + "/" + frameName(when(view.mFrame)));
        ASSERT_EQ(shot.size(), size_t(kWidth) * kHeight * 4);
        std::string first;
        EXPECT_EQ(differingFromQuads(shot, courtRecordQuads(qk, view.mTab, view.mCount, view.mCursor), {plateBase, stripBase}, first), 0u)
            << "first " << first;
    }
    // Back closes it over the naming page, which still waits.
    const u32 gone = when(kCloseTheRecord) + kCourtRecordSettle;
    EXPECT_FALSE(stripShown(gone)) << frameName(gone);
    EXPECT_EQ(at(when(kReadToTheNotice) - 1).mText, naming) << "the naming page waits";
}

// The notice page after the record's run: the plate with evidence 10's
// picture while the page waits, the record closed; read, the plate closes
// and the last page types.
void KxScreensProgramTest::expectTheNoticePlate(u32 early, bool qk) {
    const auto when = [&](u32 frame) { return frame - early; };
    const u32 waiting = when(kReadTheNotice) - 1;
    keepFrame(waiting, std::string("court_record_") + (qk ? "qk" : "vx") + "_plate.png");
    const std::vector<unsigned char> shot = nProgramRun::pngPixels(mShots + "/" + frameName(waiting));
    ASSERT_EQ(shot.size(), size_t(kWidth) * kHeight * 4);
    const std::vector<DesignQuad> plate =
        plateQuads(nSampleData::courtRecordPictureColour(qk ? "QK" : "VX", 0, nSampleData::kCourtRecordNoticeEvidence), 0.0f);
    std::string first;
    EXPECT_EQ(differingFromQuads(shot, plate, {plate.front()}, first), 0u) << "first " << first;
    EXPECT_FALSE(shownAtCorner(shot, stripBaseQuad())) << "the record stays closed";
    const u32 notice = at(waiting).mText;
    EXPECT_GT(notice, 0u) << "the notice page typed";
    EXPECT_NE(notice, at(when(kReadToTheNotice) - 1).mText);
    EXPECT_EQ(at(waiting - kCourtRecordSettle).mText, notice) << "and waits";
    u32 closed = 0;
    for (u32 frame = when(kReadTheNotice); frame <= when(kReadTheNotice) + kCourtRecordSettle && closed == 0; ++frame)
        if (!shownAtCorner(nProgramRun::pngPixels(mShots + "/" + frameName(frame)), plate.front())) closed = frame;
    EXPECT_GT(closed, 0u) << "the plate closes once the page is read";
    EXPECT_FALSE(shownAtCorner(nProgramRun::pngPixels(mShots + "/" + frameName(mFrames)), plate.front()));
    EXPECT_GT(at(mFrames).mText, 0u) << "the last page typed";
    EXPECT_NE(at(mFrames).mText, notice);
}

TEST_P(KxScreensProgramOneLanguageTest, TheQKCourtRecordChapterBrowsesItsListsAndAnnouncesNewEvidenceWithThePlate) {
    ASSERT_NO_FATAL_FAILURE(run("screens_court_record_qk.input", kCourtRecordFrames));
    expectTheCourtRecordChapter(0, true);
    expectTheNoticePlate(0, true);
}

TEST_P(KxScreensProgramOneLanguageTest, TheVXCourtRecordChapterBrowsesItsListsAndAnnouncesNewEvidenceWithThePlate) {
    ASSERT_NO_FATAL_FAILURE(run("screens_court_record_vx.input", kCourtRecordFrames - kVXCourtRecordEarly));
    expectTheCourtRecordChapter(kVXCourtRecordEarly, false);
    expectTheNoticePlate(kVXCourtRecordEarly, false);
}

// The court-record chapter's save runs (screens_court_record_save_qk.input,
// and screens_court_record_save_vx.input, whose presses on the chapter come
// kVXCourtRecordEarly frames sooner): read on past the notice pages to the
// present page, whose record opens on the profiles; the cursor moved on to
// profile 3, the menu key opens the in-game menu over the record (the
// scenario is presenting, which lets the menu open while the record is),
// the game is saved into slot 0 and the title left for; the launcher's
// continue brings the game back with the record open on the profiles at
// cursor 2: the plate and the strip against the picture the generated
// layout and pictures make, before the save and once loaded.
constexpr u32 kRecordSaveFrames = 2710, kRecordSaveMenu = 1630, kRecordSaveTitle = 2160, kRecordSaveContinue = 2410;

void KxScreensProgramTest::expectTheRecordSavedOpen(u32 early, bool qk) {
    const auto when = [&](u32 frame) { return frame - early; };
    const std::vector<DesignQuad> regions = {plateQuads(0, kRecordPlateLift).front(), stripBaseQuad()};
    const std::vector<DesignQuad> profile3 = courtRecordQuads(qk, 1, nSampleData::kCourtRecordSampleProfiles, 2);
    const auto expectProfile3 = [&](u32 frame, const char* name) {
        SCOPED_TRACE(std::string(name) + " at " + frameName(frame));
        keepFrame(frame, std::string("court_record_") + (qk ? "qk_" : "vx_") + name + ".png");
        const std::vector<unsigned char> shot = nProgramRun::pngPixels(mShots + "/" + frameName(frame));
        ASSERT_EQ(shot.size(), size_t(kWidth) * kHeight * 4);
        std::string first;
        EXPECT_EQ(differingFromQuads(shot, profile3, regions, first), 0u) << "first " << first;
    };
    const u32 menu = when(kRecordSaveMenu);
    expectProfile3(menu - 1, "before_the_save");
    // The menu key fades the chapter out to the menu.
    const u32 out = firstDimmed(kChapter, menu);
    ASSERT_GT(out, menu) << "the menu opens over the record";
    EXPECT_LE(out, menu + 2 * kAnswerFrames);
    // Left for the title, the launcher comes back; its continue loads the
    // saved game, whose record comes back as it was saved, and with it the
    // whole frame: the present page under it and the panel's buttons.
    const u32 launcher = firstFull(kLauncher, when(kRecordSaveTitle));
    ASSERT_GT(launcher, when(kRecordSaveTitle)) << "the launcher comes back";
    ASSERT_LT(launcher, when(kRecordSaveContinue));
    for (u32 frame = launcher; frame < when(kRecordSaveContinue); ++frame)
        EXPECT_TRUE(black(centre(frame, kChapter))) << frameName(frame);
    const u32 resumed = firstFull(kChapter, when(kRecordSaveContinue));
    ASSERT_GT(resumed, when(kRecordSaveContinue)) << "the continued game's chapter";
    EXPECT_LE(resumed, when(kRecordSaveContinue) + kContinueFrames);
    expectProfile3(mFrames, "loaded");
    expectFramesAlike(mFrames, menu - 1);
    EXPECT_EQ(readSlot("gear_game00.dat").size(), size_t(nSaveBlock::writer::GAME_BYTES)) << "slot 0 written";
}

TEST_P(KxScreensProgramOneLanguageTest, AQKGameSavedWithTheCourtRecordOpenOnTheProfilesComesBackSo) {
    ASSERT_NO_FATAL_FAILURE(run("screens_court_record_save_qk.input", kRecordSaveFrames));
    expectTheRecordSavedOpen(0, true);
}

TEST_P(KxScreensProgramOneLanguageTest, AVXGameSavedWithTheCourtRecordOpenOnTheProfilesComesBackSo) {
    ASSERT_NO_FATAL_FAILURE(run("screens_court_record_save_vx.input", kRecordSaveFrames - kVXCourtRecordEarly));
    expectTheRecordSavedOpen(kVXCourtRecordEarly, false);
}

// The detail chapters' runs (screens_court_record_detail_qk.input, QK
// chapter index 8, and screens_court_record_detail_vx.input, VX chapter
// index 4): the chapter starts with the sample evidence filed and its
// naming page waits. The record opens on the evidence, Right selects the
// evidence and the detail button opens its detail; back closes it onto the
// list, the cursor where it was, and the record stays open. The picture
// holds whole while the keys zoom it in and pan it; set nVX's blood-sample
// pages open again and turn, each page whole; evidence 6's two text pages
// turn on, back and back over the wrap with the list gone; the model
// evidence opens in 3D, its cursor moved onto a spot and examined by the
// check's chain; each closes onto the list as it was. In set nVX the
// record then closes and the chapter reads on to its present, which asks
// for a blood sample from the pages (SamplePresent below). The event
// picture's slot ("pg_texsize") shows a picture over its 1024 x 512 design
// units in the middle of the 1920 x 1080 screen.
DesignQuad detailPictureQuad(u32 colour) { return {448.0f, 284.0f, 1472.0f, 796.0f, colour}; }
// Its texels blend with the texture's border in the pixels along its
// edges: the part compared lies a window pixel and a half inside them.
DesignQuad insideTheEdges(const DesignQuad& quad) {
    constexpr f32 inset = 1.5f * 1080.0f / f32(kHeight);
    return {quad.mLeft + inset, quad.mTop + inset, quad.mRight - inset, quad.mBottom - inset, quad.mColour};
}

// What the run does after the first back, each closed onto the list with
// its cursor: a frame of the picture zoomed in and panned (0 none); the
// paged pictures opened again and turned, the colour each frame before a
// key and before back shows; the text pages, a frame before each key and
// before back; the model, the frame it opens, one at rest before the keys
// move its cursor, the examine and back.
struct DetailPages {
    u32 mCursor;
    std::vector<std::pair<u32, u32>> mShown;  // frame, colour
    u32 mClose;
};
struct DetailTexts {
    u32 mCursor;
    std::array<u32, 4> mPages;
    u32 mClose;
};
// The detail's button guide at the screen's lower right (wider in
// Japanese), over the model's moved view.
constexpr Cover2D kDetailButtonGuide{840, 650, s32(kWidth), 700};
// mUntil: the last frame with the record open as it was after back.
struct DetailModel {
    u32 mOpen, mShown, mExamine, mClose, mUntil;
};
// Set nVX's present from the blood-sample pages (0 frames: none): a frame
// of the page first presented (page mWrongPage, its colour), one of the
// wrong answer's line typed, one of the page then turned to and presented
// (mRightPage) and one of the right answer's line.
struct SamplePresent {
    u32 mWrongShown, mWrongPage, mNo, mRightShown, mRightPage, mYes;
};

struct DetailRun {
    bool mQK;
    const char* mScript;
    u32 mFrames, mOpenTheRecord, mOpenTheDetail, mBack;
    u32 mEntries, mCursor;
    const char* mKept;
    // The detail's picture as the layouts draw it, and the regions compared.
    std::vector<DesignQuad> mQuads, mRegions;
    // The frame to which the list stays as it was after back.
    u32 mListUntil;
    u32 mPanned;
    std::vector<DetailPages> mPages;
    DetailTexts mTexts;
    DetailModel mModel;
    SamplePresent mSamplePresent;
};


void KxScreensProgramTest::expectTheDetailRun(const DetailRun& detail) {
    ASSERT_NO_FATAL_FAILURE(run(detail.mScript, detail.mFrames));
    const u32 naming = at(detail.mOpenTheRecord - 1).mText;
    EXPECT_GT(naming, 50u) << "the naming page typed";
    const auto shot = [&](u32 frame) {
        std::vector<unsigned char> pixels = nProgramRun::pngPixels(mShots + "/" + frameName(frame));
        EXPECT_EQ(pixels.size(), size_t(kWidth) * kHeight * 4) << frameName(frame);
        pixels.resize(size_t(kWidth) * kHeight * 4);
        return pixels;
    };
    const DesignQuad& picture = detail.mQuads.front();
    const std::vector<DesignQuad> listRegions = {plateQuads(0, kRecordPlateLift).front(), stripBaseQuad()};
    const auto expectTheListAt = [&](u32 frame, u32 cursor) {
        std::string first;
        const std::vector<unsigned char> pixels = shot(frame);
        const std::vector<DesignQuad> list = courtRecordQuads(detail.mQK, 0, detail.mEntries, cursor);
        EXPECT_EQ(differingFromQuads(pixels, list, listRegions, first), 0u) << frameName(frame) << ", first " << first;
        EXPECT_FALSE(shownAtCorner(pixels, picture)) << "no picture at " << frameName(frame);
    };
    const auto expectTheList = [&](u32 frame) { expectTheListAt(frame, detail.mCursor); };
    expectTheList(detail.mOpenTheDetail - 1);

    // The detail comes in behind the fade: the first frame showing the
    // whole picture, which holds until back, with nothing of its colour
    // just outside it.
    u32 shown = 0;
    std::string first;
    for (u32 frame = detail.mOpenTheDetail; frame < detail.mBack && shown == 0; ++frame)
        if (differingFromQuads(shot(frame), detail.mQuads, detail.mRegions, first) == 0) shown = frame;
    ASSERT_GT(shown, detail.mOpenTheDetail) << "the picture shows whole, last " << first;
    EXPECT_LE(shown, detail.mOpenTheDetail + 2 * kCourtRecordSettle);
    keepFrame(shown, detail.mKept);
    for (const u32 frame : {shown, detail.mBack - 1}) {
        const std::vector<unsigned char> pixels = shot(frame);
        EXPECT_EQ(differingFromQuads(pixels, detail.mQuads, detail.mRegions, first), 0u) << frameName(frame) << ", first " << first;
        const std::array<s32, 4> covered = coveredPixels(picture);
        const s32 midY = (covered[1] + covered[3]) / 2;
        for (const std::array<s32, 2> outside : {std::array<s32, 2>{covered[0] - 2, midY}, {covered[0] + 8, covered[1] - 2}}) {
            const size_t at = (size_t(outside[1]) * kWidth + size_t(outside[0])) * 4;
            EXPECT_FALSE(near(Rgb{pixels[at], pixels[at + 1], pixels[at + 2]}, rgbOf(picture.mColour)))
                << "(" << outside[0] << ", " << outside[1] << ") at " << frameName(frame);
        }
    }

    // Zoomed in and panned by the keys, the picture still shows whole.
    if (detail.mPanned != 0) {
        EXPECT_EQ(differingFromQuads(shot(detail.mPanned), detail.mQuads, detail.mRegions, first), 0u)
            << "zoomed and panned at " << frameName(detail.mPanned) << ", first " << first;
        keepFrame(detail.mPanned, std::string("panned_") + detail.mKept);
    }

    // Back: the picture goes and the list comes back as it was.
    expectTheList(detail.mBack + 2 * kCourtRecordSettle);
    expectTheList(detail.mListUntil);

    // The paged pictures turned: each page shows whole as its picture
    // computes, the sheet beside it.
    for (const DetailPages& pages : detail.mPages) {
        for (const auto& [frame, colour] : pages.mShown) {
            const DesignQuad page = detailPictureQuad(colour);
            EXPECT_EQ(differingFromQuads(shot(frame), {page}, {insideTheEdges(page)}, first), 0u)
                << "the page at " << frameName(frame) << ", first " << first;
        }
        keepFrame(pages.mShown.back().first, "court_record_vx_blood_sample_turned.png");
        expectTheListAt(pages.mClose + 2 * kCourtRecordSettle, pages.mCursor);
    }

    // The text pages: the list goes while they are up, turned on, back and
    // back over the wrap, and comes back as it was when they close.
    const DetailTexts& texts = detail.mTexts;
    const u32 beforeTheTexts = texts.mPages[0] - 50;
    expectTheListAt(beforeTheTexts, texts.mCursor);
    for (const u32 frame : texts.mPages) {
        const std::vector<unsigned char> pixels = shot(frame);
        EXPECT_FALSE(shownAtCorner(pixels, stripBaseQuad())) << "no list at " << frameName(frame);
    }
    keepFrame(texts.mPages[1], std::string(detail.mQK ? "court_record_qk" : "court_record_vx") + "_text_page.png");
    // Each page's glyphs in the font's white over the black ground (grey
    // where the scaled strokes blend) inside the page's boxes; the turns
    // show the other page's text and, wrapped, the first again.
    const Region textBoxes = designRegion(nSampleData::kTextcutTextX, nSampleData::kTextcutTitleY, nSampleData::kTextcutTextWidth,
                                          nSampleData::kTextcutCaptionY + nSampleData::kTextcutCaptionHeight - nSampleData::kTextcutTitleY);
    std::vector<std::vector<bool>> glyphs;
    for (const u32 frame : texts.mPages) {
        const std::vector<unsigned char> pixels = shot(frame);
        std::vector<bool> lit;
        u32 count = 0, coloured = 0, white = 0;
        for (u32 y = textBoxes.mY; y < textBoxes.mY + textBoxes.mHeight; ++y) {
            for (u32 x = textBoxes.mX; x < textBoxes.mX + textBoxes.mWidth; ++x) {
                const size_t i = (size_t(y) * kWidth + x) * 4;
                const Rgb seen{pixels[i], pixels[i + 1], pixels[i + 2]};
                const bool on = !near(seen, Rgb{0, 0, 0});
                lit.push_back(on);
                count += on ? 1 : 0;
                coloured += on && !near(seen, Rgb{seen[0], seen[0], seen[0]}) ? 1 : 0;
                white += seen[0] >= 250 && seen[1] >= 250 && seen[2] >= 250 ? 1 : 0;
            }
        }
        EXPECT_GT(count, 200u) << "the page's glyphs at " << frameName(frame);
        EXPECT_GT(white, 50u) << "in the font's white at " << frameName(frame);
        EXPECT_EQ(coloured, 0u) << "nothing but the font's grey levels at " << frameName(frame);
        glyphs.push_back(lit);
    }
    EXPECT_NE(glyphs[0], glyphs[1]) << "turned on, the other page's text";
    EXPECT_EQ(glyphs[2], glyphs[0]) << "turned back, the first page's";
    EXPECT_EQ(glyphs[3], glyphs[1]) << "back over the wrap, the last page's";
    expectTheListAt(texts.mClose + 2 * kCourtRecordSettle, texts.mCursor);

    // The model in 3D: the list goes while it is up, and the boxes show in
    // their colours through the detail's camera at the start view, the
    // cursor at the centre.
    const DetailModel& model = detail.mModel;
    const std::string set = detail.mQK ? "court_record_qk" : "court_record_vx";
    keepFrame(model.mShown, set + "_model.png");
    EXPECT_FALSE(shownAtCorner(shot(model.mShown), stripBaseQuad())) << "no list at " << frameName(model.mShown);
    EXPECT_EQ(at(model.mShown).mPointerLeft, kPointerCentreLeft) << "the cursor at the centre";
    expectEvidenceModel(mShots, model.mShown,
                        evidencePicture({0.0f, 0.0f, nSampleData::kEvidenceCamZ}, nSampleData::kEvidenceFov, {0.0f, 0.0f, 0.0f, 1.0f}),
                        {cursorCover(at(model.mShown))});
    // The keys move the cursor onto box 0's spot; the examine there runs the
    // check, whose label 15 finds the spot (780) and jumps to the right
    // spot's label: the view moves to the move view, and the check ends
    // (781) back in the detail, the cursor where it was over the moved view.
    const FrameFacts onSpot = at(model.mExamine - 1);
    EXPECT_GT(onSpot.mPointerLeft, kPointerCentreLeft) << "moved right";
    EXPECT_EQ(onSpot.mPointerLook, kPointerOnSpot) << "over box 0's spot";
    u32 hidden = 0;
    for (u32 frame = model.mExamine; frame < model.mClose && hidden == 0; ++frame)
        if (at(frame).mPointerLeft < 0) hidden = frame;
    EXPECT_NE(hidden, 0u) << "the cursor goes for the check";
    const FrameFacts back = at(model.mClose - 1);
    EXPECT_EQ(back.mPointerLeft, onSpot.mPointerLeft) << "back in the detail, the cursor where it was";
    keepFrame(model.mClose - 1, set + "_model_checked.png");
    expectEvidenceModel(mShots, model.mClose - 1,
                        evidencePicture(nSampleData::kEvidenceMoveCam, nSampleData::kEvidenceMoveFov, nSampleData::kEvidenceMoveQuat),
                        {cursorCover(back), kDetailButtonGuide});
    // Back, the record is as it was before the model opened (its list on
    // the model's page) to the run's end.
    expectFramesAlike(model.mClose + 2 * kCourtRecordSettle, model.mOpen - 1);
    expectFramesAlike(model.mUntil, model.mOpen - 1);
    expectTheSamplePresent(detail.mSamplePresent);
}

// Read on, the profile presented and checked, the chapter asks for a blood
// sample: the record opens straight into the pages, the page presented is
// the item {2, page} the script's check reads. The page it opened on (the
// one last shown) is not the one asked for, and the short "no" is typed;
// asked again, the page turned to is, and the right answer's line is typed.
void KxScreensProgramTest::expectTheSamplePresent(const SamplePresent& present) {
    if (present.mYes == 0) return;
    std::string first;
    for (const auto& [frame, page] : {std::pair{present.mWrongShown, present.mWrongPage}, {present.mRightShown, present.mRightPage}}) {
        const DesignQuad shown = detailPictureQuad(nSampleData::kBloodSampleColours[page]);
        const std::vector<unsigned char> pixels = nProgramRun::pngPixels(mShots + "/" + frameName(frame));
        EXPECT_EQ(differingFromQuads(pixels, {shown}, {insideTheEdges(shown)}, first), 0u)
            << "page " << page << " presented at " << frameName(frame) << ", first " << first;
    }
    keepFrame(present.mRightShown, "court_record_vx_blood_sample_presented.png");
    // The short "no" follows the question on its line; the right answer's
    // own line is longer in both languages.
    const u32 no = at(present.mNo).mText, yes = at(present.mYes).mText;
    EXPECT_GT(no, 0u) << "the wrong page's answer at " << frameName(present.mNo);
    EXPECT_GT(yes, no) << "the right page's longer answer at " << frameName(present.mYes);
}

// In set nQK evidence 4's picture (row 4) shows under the point-out plate,
// "i_plate" 600 x 160 units 300 below the screen's middle.
TEST_P(KxScreensProgramTest, TheQKCourtRecordDetailChapterShowsThePictureOfTheSelectedEvidenceAndBacksOutToTheList) {
    const DesignQuad picture = detailPictureQuad(nSampleData::kEvidencePictureColour4);
    const DesignQuad plate = quadAround(960.0f, 840.0f, 600.0f, 160.0f, nSampleData::investigationFaceColour(2, 1));
    expectTheDetailRun({true, "screens_court_record_detail_qk.input", 2140, 1355, 1450, 1530,
                        nSampleData::kCourtRecordSampleEvidence + 1, nSampleData::kCourtRecordPictureEvidence - 1,
                        "court_record_qk_detail_picture.png", {picture, plate}, {insideTheEdges(picture)}, 1590, 1509, {},
                        {5, {1689, 1729, 1769, 1809}, 1810}, {1910, 1949, 1980, 2080, 2140}, {}});
}

// In set nVX the blood sample's first sheet page (row 53) shows whole, the
// sheet beside it at the screen's right edge; after the model the record
// closes, the chapter reads on to its present and asks for a blood sample
// from the pages.
TEST_P(KxScreensProgramTest, TheVXCourtRecordChapterShowsTheBloodSamplesFirstPageAndBacksOutToTheList) {
    const DesignQuad picture = detailPictureQuad(nSampleData::kBloodSampleColours[0]);
    using nSampleData::kBloodSampleColours;
    expectTheDetailRun({false, "screens_court_record_detail_vx.input", 3250, 1260, 1365, 1445,
                        nSampleData::kCourtRecordSampleEvidence, nSampleData::kCourtRecordBloodSampleEvidence - 1,
                        "court_record_vx_blood_sample.png", {picture}, {insideTheEdges(picture)}, 1509, 0,
                        {{4, {{1559, kBloodSampleColours[0]}, {1599, kBloodSampleColours[1]}, {1639, kBloodSampleColours[2]},
                              {1679, kBloodSampleColours[1]}}, 1680}},
                        {5, {1809, 1849, 1889, 1929}, 1930}, {2010, 2049, 2080, 2180, 2219}, {2699, 1, 2850, 3039, 2, 3250}});
}

// The bytes of the game block that field `value` ("NAME=VALUE") takes, as
// the save image writer lays the block out on its own: where its block with
// the value differs from its block without.
std::vector<std::pair<size_t, unsigned char>> gameField(const std::string& value) {
    std::vector<u8> plain, with;
    std::string error;
    EXPECT_TRUE(nSaveBlock::writer::gameBlock({}, plain, error)) << error;
    EXPECT_TRUE(nSaveBlock::writer::gameBlock({value}, with, error)) << error;
    std::vector<std::pair<size_t, unsigned char>> bytes;
    for (size_t i = 0; i < plain.size() && i < with.size(); ++i)
        if (plain[i] != with[i]) bytes.push_back({i, with[i]});
    return bytes;
}

// The in-game menu of a game started from the launcher: the save page's
// save fades out to the save list, whose decided slot is asked about and
// written on yes, then told; the list fades back to the options screen, which
// closes, and the chapter plays on. The slot reads back through the save
// layer as a saved game of the QK set, unlike the slots left empty, which
// stay alike; after leaving for the title, the launcher's continue brings
// the saved game's chapter back on the same page: its first frame once
// loaded is the last one before the save.
TEST_P(KxScreensProgramOneLanguageTest, TheInGameMenusSavePageWritesTheGameWhichTheLaunchersContinueBringsBack) {
    ASSERT_NO_FATAL_FAILURE(run("screens_menu_save.input", kMenuSaveFrames));
    expectBlackWithTheSquares();
    const u32 chapter = firstFull(kChapter, kChooseNewGame);
    ASSERT_GT(chapter, kChooseNewGame) << "the chapter starts";
    ASSERT_LT(chapter, kOpenMenu);
    // The menu key and save fade out to black and in again; back from the
    // list fades out and straight in again. The list's window covers the
    // chapter's marker: save fades in to the list, which keeps the marker
    // lit but not in the chapter's colour, and back fades the list out.
    struct Fade {
        const char* mWhat;
        u32 mPress;
        bool mHeldBlack;
        bool mFromList, mToList;
    };
    u32 menuOut = 0;
    for (const Fade& fade : {Fade{"the menu key", kOpenMenu, true, false, false}, Fade{"save", kChooseSave, true, false, true},
                             Fade{"back from the list", kLeaveSaveList, false, true, false}}) {
        SCOPED_TRACE(fade.mWhat);
        // The list is drawn under the last frames of the fade to it.
        const u32 out = fade.mFromList                     ? fade.mPress + 1
                        : fade.mHeldBlack && !fade.mToList ? expectFadeOut(kChapter, nullptr, fade.mPress, kJumpFadeFrames)
                                                           : firstDimmed(kChapter, fade.mPress);
        ASSERT_GT(out, fade.mPress);
        if (menuOut == 0) menuOut = out;
        EXPECT_LE(out, fade.mPress + 2 * kAnswerFrames);
        const u32 dark = firstShownAs(kChapter, Rgb{0, 0, 0}, out);
        ASSERT_GT(dark, out);
        EXPECT_LE(dark, out + kJumpFadeFrames + (fade.mFromList ? 2 * kAnswerFrames : 0));
        if (!fade.mToList) {
            EXPECT_GT(expectFadeIn(kChapter, nullptr, dark, kJumpFadeFrames), dark);
            continue;
        }
        u32 lit = dark;
        while (lit < mFrames && black(centre(lit, kChapter))) ++lit;
        ASSERT_GT(lit, dark) << "the list comes in";
        EXPECT_LE(lit, dark + kJumpFadeFrames + 2 * kAnswerFrames);
        for (u32 frame = lit + kJumpFadeFrames; frame < kLeaveSaveList; ++frame)
            EXPECT_NE(centre(frame, kChapter), kChapter.mColour) << "the list covers the chapter at " << frameName(frame);
    }
    // The question from the slot's decide to the answer, then the message
    // from the write to its reading.
    const std::vector<std::pair<u32, u32>> dialogs = shownRuns(kDialog, kOpenMenu, kLeaveSaveList);
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_GT(dialogs[0].first, kDecideSlot);
    // The decided slot's look plays before the question.
    EXPECT_LE(dialogs[0].first, kDecideSlot + 2 * kAnswerFrames);
    EXPECT_GT(dialogs[0].second, kAnswerSave);
    EXPECT_LE(dialogs[0].second, kAnswerSave + kDialogAnswerFrames);
    EXPECT_LT(dialogs[1].first, kReadSaved);
    EXPECT_GT(dialogs[1].second, kReadSaved);
    EXPECT_LE(dialogs[1].second, kReadSaved + kDialogAnswerFrames);
    // The options screen closes and the chapter is back until the menu key.
    const u32 closed = firstDimmed(kChapter, kCloseOptions);
    ASSERT_GT(closed, kCloseOptions);
    EXPECT_LE(closed, kCloseOptions + 2 * kAnswerFrames);
    const u32 playing = firstFull(kChapter, closed);
    ASSERT_GT(playing, closed);
    EXPECT_LE(playing, closed + kJumpFadeFrames + 1);
    for (u32 frame = playing; frame <= kOpenMenuAgain; ++frame)
        EXPECT_EQ(centre(frame, kChapter), kChapter.mColour) << frameName(frame);
    // Left for the title: the launcher comes back; its continue loads the
    // saved slot, whose chapter plays to the run's end.
    const u32 launcher = firstFull(kLauncher, kAnswerTitle);
    ASSERT_GT(launcher, kAnswerTitle) << "the launcher comes back";
    ASSERT_LT(launcher, kContinue);
    for (u32 frame = launcher; frame < kContinue; ++frame) EXPECT_TRUE(black(centre(frame, kChapter))) << frameName(frame);
    const u32 resumed = firstFull(kChapter, kContinue);
    ASSERT_GT(resumed, kContinue) << "the continued game's chapter";
    EXPECT_LE(resumed, kContinue + kContinueFrames);
    for (u32 frame = resumed; frame <= mFrames; ++frame) EXPECT_EQ(centre(frame, kChapter), kChapter.mColour) << frameName(frame);
    // The loading indicator stays a few frames past the fade-in, and the
    // button guides come back in the frame after the start has ended. Once
    // the indicator has gone, the continued game's first frame is the last
    // one before the menu key faded the chapter out, all of it: the stage,
    // the window with the page's text and its name tag, the button guides.
    const u32 loaded = firstShownAs(kLoading, Rgb{0, 0, 0}, resumed);
    ASSERT_GT(loaded, resumed) << "the loading indicator goes";
    EXPECT_LE(loaded, resumed + 2 * kAnswerFrames);
    EXPECT_GT(at(menuOut - 1).mText, 50u) << "the page typed before the save";
    EXPECT_EQ(at(loaded).mText, at(menuOut - 1).mText) << "the page's text after the load";
    expectFramesAlike(loaded, menuOut - 1);

    const std::vector<unsigned char> saved = readSlot("gear_game00.dat");
    ASSERT_EQ(saved.size(), size_t(nSaveBlock::writer::GAME_BYTES)) << "slot 0 loads";
    // The slots never saved into have no file: the first start writes none.
    for (const char* name : {"profile/remote/gear_game01.dat", "profile/remote/gear_game19.dat"})
        EXPECT_FALSE(std::filesystem::exists(mDir.host(name))) << name;
    const auto tag = gameField("tag=0xFFFFFFFF");
    ASSERT_FALSE(tag.empty());
    EXPECT_TRUE(std::any_of(tag.begin(), tag.end(), [&](const auto& byte) { return saved[byte.first] != 0; }))
        << "the summary is tagged in use";
    for (const char* value : {"set=2", "flag-part=2"}) {
        const auto field = gameField(value);
        ASSERT_FALSE(field.empty()) << value;
        for (const auto& [at, byte] : field) EXPECT_EQ(saved[at], byte) << value << " at " << at;
    }
}

// Saving into a chosen slot and loading it in a later start
// (tests/app/data/screens_save_slot.input, then screens_load_slot.input over
// the profile the first run left). The save list's cursor goes down from
// slot 0 to slot 3, whose empty slot asks question 45; the file is written
// into the profile's "remote/" folder and slot 3's panel shows its date. The
// later start has no first-start questions; the launcher's load list opens
// on the newest slot, 3, whose question 42 answered yes brings the chapter
// back at the saved page. Then slot 3's file is damaged and slot 1 holds a
// sound one (kx_save_image slot): a third start
// (screens_damaged_slot.input) asks question 31 over slot 3, whose first
// answer deletes the file and starts the checks again; the launcher's load
// list opens on slot 1 and shows slot 3, two rows below, empty.
constexpr u32 kSaveSlotFrames = 1500;
constexpr u32 kSaveIntoSlot = 1360, kAnswerSaveIntoSlot = 1390, kReadSavedIntoSlot = 1460;
constexpr u32 kLoadSlotFrames = 900;
constexpr u32 kDecideLoadSlot = 620, kAnswerLoadSlot = 660;
constexpr u32 kDamagedSlotFrames = 900;
constexpr u32 kAnswerDamagedSlot = 400, kReadDamagedStart = 640;
// The delete's progress message stays its 30 frames after the answer.
constexpr u32 kDeleteFrames = 30;
// The load list's date lines of slot 1, selected on its first row, and of
// slot 3 two rows below.
constexpr Region kLoadSlot1DateLine{360, 100, 300, 24}, kLoadSlot3DateLine{360, 367, 300, 24};
// The selected panel's date line with the list at rest on slot 3 (its third
// row), and the same line of the empty slot under it (window pixels).
constexpr Region kSlot3DateLine{360, 500, 300, 24};
constexpr Region kSlot4DateLine{360, 633, 300, 24};

// The place line of the panel on the list's third window row (Y 80): an
// empty slot's message 2 there, white in save mode, greyed (0x969696) in load
// mode.
constexpr Region kRow80PlaceLine{360, 418, 300, 30};

// The brightest channel value over a region: a text's fully covered pixels
// show its colour.
int brightest(const std::vector<unsigned char>& shot, const Region& region) {
    int most = 0;
    for (u32 y = region.mY; y < region.mY + region.mHeight; ++y)
        for (u32 x = region.mX; x < region.mX + region.mWidth; ++x)
            for (u32 c = 0; c < 3; ++c) most = std::max(most, int(shot[(size_t(y) * kWidth + x) * 4 + c]));
    return most;
}

u32 whitePixels(const std::vector<unsigned char>& shot, const Region& region) {
    u32 count = 0;
    for (u32 y = region.mY; y < region.mY + region.mHeight; ++y) {
        for (u32 x = region.mX; x < region.mX + region.mWidth; ++x) {
            const size_t i = (size_t(y) * kWidth + x) * 4;
            count += shot[i] >= 200 && shot[i + 1] >= 200 && shot[i + 2] >= 200 ? 1 : 0;
        }
    }
    return count;
}

TEST_P(KxScreensProgramOneLanguageTest, TheSaveListWritesTheChosenSlotWhichALaterStartLoadsAndADamagedOneIsDeleted) {
    ASSERT_NO_FATAL_FAILURE(run("screens_save_slot.input", kSaveSlotFrames));
    // The question from the slot's decide to its answer, then the message
    // that it was saved until it is read.
    const std::vector<std::pair<u32, u32>> saving = shownRuns(kDialog, kOpenMenu, mFrames + 1);
    ASSERT_EQ(saving.size(), 2u) << runsText(saving);
    EXPECT_GT(saving[0].first, kSaveIntoSlot);
    EXPECT_LE(saving[0].first, kSaveIntoSlot + 2 * kAnswerFrames);
    EXPECT_GT(saving[0].second, kAnswerSaveIntoSlot);
    EXPECT_LE(saving[0].second, kAnswerSaveIntoSlot + kDialogAnswerFrames);
    EXPECT_GT(saving[1].second, kReadSavedIntoSlot);
    EXPECT_LE(saving[1].second, kReadSavedIntoSlot + kDialogAnswerFrames);
    const std::vector<unsigned char> list = nProgramRun::pngPixels(mShots + "/" + frameName(mFrames));
    EXPECT_GT(whitePixels(list, kSlot3DateLine), 50u) << "slot 3's summary on its panel";
    EXPECT_EQ(whitePixels(list, kSlot4DateLine), 0u) << "the empty slot after it has none";
    EXPECT_NEAR(brightest(list, kRow80PlaceLine), 255, 2) << "slot 2's empty line is not greyed in save mode";
    keepFrame(mFrames, "save_list_slot3.png");
    {
        // Slot 3 on the window's last row: the auto-save row and slot 4
        // above and below the window, the window one row down the 21.
        SCOPED_TRACE("the save list at rest on slot 3");
        std::vector<ListRow> rows{{kListWindowY - kListRowPitch, 1000000, false}};
        for (u32 slot = 0; slot < 20; ++slot)
            rows.push_back({kListWindowY + kListRowPitch * f32(slot), slot == 3 ? 5u : 1000000u, slot == 3});
        expectSaveList(mFrames, rows, knobHalf(21.0f), knobY(21.0f, 1.0f));
    }
    EXPECT_TRUE(std::filesystem::exists(mDir.host("profile/remote/gear_game03.dat")));
    for (const char* name : {"profile/remote/gear_game00.dat", "profile/remote/gear_game04.dat"})
        EXPECT_FALSE(std::filesystem::exists(mDir.host(name))) << name;
    const std::vector<unsigned char> saved = readSlot("gear_game03.dat");
    ASSERT_EQ(saved.size(), size_t(nSaveBlock::writer::GAME_BYTES)) << "slot 3 loads";
    const auto tag = gameField("tag=0xFFFFFFFF");
    ASSERT_FALSE(tag.empty());
    EXPECT_TRUE(std::any_of(tag.begin(), tag.end(), [&](const auto& byte) { return saved[byte.first] != 0; }))
        << "the summary is tagged in use";
    const u32 menuOut = firstDimmed(kChapter, kOpenMenu);
    ASSERT_GT(menuOut, kOpenMenu);
    const u32 savedText = at(menuOut - 1).mText;
    EXPECT_GT(savedText, 50u) << "the page typed before the save";

    std::filesystem::remove_all(mShots);
    std::filesystem::create_directories(mShots);
    ASSERT_NO_FATAL_FAILURE(run("screens_load_slot.input", kLoadSlotFrames));
    // The start's messages (the system file read and the slots checked, its
    // last message read), then question 42 from the decide to its answer and
    // the load's progress message.
    const std::vector<std::pair<u32, u32>> loading = shownRuns(kDialog, 1, mFrames + 1);
    ASSERT_EQ(loading.size(), 4u) << runsText(loading);
    EXPECT_GT(loading[2].first, kDecideLoadSlot);
    EXPECT_LE(loading[2].first, kDecideLoadSlot + 2 * kAnswerFrames);
    EXPECT_GT(loading[2].second, kAnswerLoadSlot);
    EXPECT_LE(loading[2].second, kAnswerLoadSlot + kDialogAnswerFrames);
    const u32 resumed = firstFull(kChapter, kAnswerLoadSlot);
    ASSERT_GT(resumed, kAnswerLoadSlot) << "the loaded game's chapter";
    EXPECT_LE(resumed, kAnswerLoadSlot + kContinueFrames);
    for (u32 frame = resumed; frame <= mFrames; ++frame) EXPECT_EQ(centre(frame, kChapter), kChapter.mColour) << frameName(frame);
    const u32 loaded = firstShownAs(kLoading, Rgb{0, 0, 0}, resumed);
    ASSERT_GT(loaded, resumed) << "the loading indicator goes";
    EXPECT_EQ(at(loaded).mText, savedText) << "the saved page's text after the load";

    ASSERT_TRUE(writeSlot(3, "changed"));
    ASSERT_TRUE(writeSlot(1, "valid", {"year=2030", "month=4", "day=5", "hour=6", "minute=7", "second=8", "time=0x7FFFFFF0"}));
    std::filesystem::remove_all(mShots);
    std::filesystem::create_directories(mShots);
    ASSERT_NO_FATAL_FAILURE(run("screens_damaged_slot.input", kDamagedSlotFrames));
    expectTheDamagedSlotDeleted();
}

// The third start of the slot run: the slot check finds slot 3 damaged and
// asks question 31, which waits for its answer; the first answer deletes
// the file under the delete's progress message in the same window, after
// which the checks start again (the system file's and the slots' message
// 6, then 76, read). The load list then shows slot 3 empty.
void KxScreensProgramTest::expectTheDamagedSlotDeleted() {
    const std::vector<std::pair<u32, u32>> dialogs = shownRuns(kDialog, 1, kReadDamagedStart + kDialogAnswerFrames + 1);
    ASSERT_EQ(dialogs.size(), 4u) << "the checks, the question and the delete, the checks again, their end; " << runsText(dialogs);
    const auto& question = dialogs[1];
    EXPECT_LT(question.first, kAnswerDamagedSlot) << "the question waits for the answer";
    EXPECT_GT(question.second, kAnswerDamagedSlot + kDeleteFrames) << "the delete's progress after it";
    EXPECT_LE(question.second, kAnswerDamagedSlot + kDeleteFrames + 2 * kAnswerFrames);
    // The answers' labels on the question's buttons (window size 1).
    const auto answers = [&](u32 frame) {
        const std::vector<unsigned char> shot = nProgramRun::pngPixels(mShots + "/" + frameName(frame));
        return nDialogPicture::inkIn(shot, nDialogPicture::labelOf(1, 0)) + nDialogPicture::inkIn(shot, nDialogPicture::labelOf(1, 1));
    };
    EXPECT_GT(answers(kAnswerDamagedSlot - 1), 20u) << "the question shows its two answers";
    EXPECT_EQ(answers(dialogs[0].second - 1), 0u) << "the checks' progress message has none";
    EXPECT_EQ(answers(kAnswerDamagedSlot + 2 * kAnswerFrames), 0u) << "the delete's progress message in the question's window";
    EXPECT_GT(dialogs[3].second, kReadDamagedStart);
    EXPECT_LE(dialogs[3].second, kReadDamagedStart + kDialogAnswerFrames);
    keepFrame(kAnswerDamagedSlot - 1, "damaged_slot_question.png");
    EXPECT_FALSE(std::filesystem::exists(mDir.host("profile/remote/gear_game03.dat"))) << "deleted on the answer";
    EXPECT_TRUE(std::filesystem::exists(mDir.host("profile/remote/gear_game01.dat")));

    // Slot 1 the only used one: the list starts at its row, with slot 0
    // above the window; slot 3 two rows below shows the empty look.
    const std::vector<unsigned char> list = nProgramRun::pngPixels(mShots + "/" + frameName(mFrames));
    keepFrame(mFrames, "load_list_slot3_deleted.png");
    EXPECT_GT(whitePixels(list, kLoadSlot1DateLine), 50u) << "slot 1's summary on its panel";
    EXPECT_EQ(whitePixels(list, kLoadSlot3DateLine), 0u) << "slot 3 shows no summary";
    EXPECT_NEAR(brightest(list, kRow80PlaceLine), 0x96, 2) << "slot 3's empty line greyed in load mode";
    SCOPED_TRACE("the load list after the delete");
    std::vector<ListRow> rows;
    for (u32 slot = 0; slot < 20; ++slot)
        rows.push_back({kListWindowY + kListRowPitch * (f32(slot) - 1.0f), slot == 1 ? 5u : 7u, slot == 1});
    expectSaveList(mFrames, rows, knobHalf(4.0f), knobY(4.0f, 0.0f));
}

// ---- The tutorial line ----
// The QK set's episode-1 chapter index 1 chosen from the chapter list
// (tests/app/data/screens_tutorial_line.input): question 62's first answer
// starts it; its page's second line holds the decide button's glyph.
constexpr u32 kTutorialLineFrames = 1400;
constexpr u32 kTutorialLineAnswerYes = 1180;

// The glyph of the decide button in keyboard use, as the button-guide
// layout draws it: the cell of the decide row's key (Space) on icon texture
// 20, shown kTutorialGlyphSize design units a side (two thirds of that in
// pixels of the 1280 x 720 frame). The sample sheets' cells are flat, so
// every pixel of the glyph's square shows the cell's colour, and no pixel
// round it does.
struct GlyphBox {
    u32 mLeft = kWidth, mTop = kHeight, mRight = 0, mBottom = 0;
    bool found() const { return mRight >= mLeft; }
};

Rgb decideKeyGlyphLook() {
    u32 key = 0;
    while (key < nSampleData::kKeyIconCount && nSampleData::keyIconLabel(key) != "SPC") ++key;
    const u32 cells = nSampleData::kGuideGridCells;
    const u32 colour = nSampleData::guideIconColour(20, key % cells, key / cells);
    return {int(colour & 0xFF), int(colour >> 8 & 0xFF), int(colour >> 16 & 0xFF)};
}

GlyphBox glyphBoxOf(const std::vector<unsigned char>& shot, const Rgb& look) {
    GlyphBox box;
    for (u32 y = 0; y < kHeight; ++y)
        for (u32 x = 0; x < kWidth; ++x) {
            const size_t at = (size_t(y) * kWidth + x) * 4;
            if (!near(Rgb{shot[at], shot[at + 1], shot[at + 2]}, look)) continue;
            box.mLeft = std::min(box.mLeft, x), box.mTop = std::min(box.mTop, y);
            box.mRight = std::max(box.mRight, x), box.mBottom = std::max(box.mBottom, y);
        }
    return box;
}

// Pixels of the texts' white on rows [top, bottom] between columns [left, right).
u32 whiteBetween(const std::vector<unsigned char>& shot, u32 left, u32 right, u32 top, u32 bottom) {
    u32 lit = 0;
    for (u32 y = top; y <= bottom && y < kHeight; ++y)
        for (u32 x = left; x < right && x < kWidth; ++x) {
            const unsigned char* p = &shot[(size_t(y) * kWidth + x) * 4];
            lit += p[0] >= 0xC0 && p[1] >= 0xC0 && p[2] >= 0xC0 ? 1 : 0;
        }
    return lit;
}

TEST_P(KxScreensProgramOneLanguageTest, AnEpisodeOneChapterOfTheQKSetStartedFromTheChapterListTypesItsTutorialLineWithTheDecideKeysGlyph) {
    ASSERT_NO_FATAL_FAILURE(run("screens_tutorial_line.input", kTutorialLineFrames));
    const u32 loading = firstShown(kLoading, kTutorialLineAnswerYes);
    ASSERT_GT(loading, kTutorialLineAnswerYes) << "the chapter loads";
    // The page and its line against the run's reference picture.
    expectChapter(loading, "screens_tutorial_line");
    const u32 typed = firstFull(kChapter, loading) + kChapterTyped;
    const std::vector<unsigned char> shot = nProgramRun::pngPixels(mShots + "/" + frameName(typed));
    ASSERT_EQ(shot.size(), size_t(kWidth) * kHeight * 4);

    // The glyph: one square of the cell's colour, its side from the layout.
    const GlyphBox box = glyphBoxOf(shot, decideKeyGlyphLook());
    ASSERT_TRUE(box.found()) << "the decide key's glyph in " << frameName(typed);
    const u32 side = u32(std::lround(nSampleData::kTutorialGlyphSize * f32(kWidth) / 1920.0f));
    EXPECT_EQ(box.mRight + 1 - box.mLeft, side);
    EXPECT_EQ(box.mBottom + 1 - box.mTop, side);
    u32 differing = 0;
    for (u32 y = box.mTop; y <= box.mBottom; ++y)
        for (u32 x = box.mLeft; x <= box.mRight; ++x) {
            const size_t at = (size_t(y) * kWidth + x) * 4;
            differing += near(Rgb{shot[at], shot[at + 1], shot[at + 2]}, decideKeyGlyphLook()) ? 0 : 1;
        }
    EXPECT_EQ(differing, 0u) << "of the glyph's " << side * side << " pixels";
    // On the text's second line, where typing reached the command: the
    // rest of the line right of it, the naming line above.
    EXPECT_GT(whiteBetween(shot, box.mRight + 1, box.mRight + 1 + 4 * side, box.mTop, box.mBottom), 20u) << "the line goes on";
    EXPECT_GT(whiteBetween(shot, 0, kWidth, box.mTop >= side ? box.mTop - side : 0, box.mTop - 1), 20u) << "the naming line above";
    // The page's end takes the row away with its text: the glyph stays until then.
    for (u32 frame = typed; frame <= mFrames; ++frame) {
        const std::vector<unsigned char> later = nProgramRun::pngPixels(mShots + "/" + frameName(frame));
        EXPECT_TRUE(glyphBoxOf(later, decideKeyGlyphLook()).found()) << frameName(frame);
        if (frame + 40 < mFrames) frame += 39;
    }
}

// ---- The extras' lists ----

// The lists' run (tests/app/data/screens_extras_lists.input): the gallery's
// picture list opened at 800 and its cursor moved down at 850, left at 880;
// the theater opened at 930, moved down at 980, left at 1010 and the gallery
// at 1050; the music player's song list opened at 1160 and its first song
// played at 1260.
constexpr u32 kExtrasListsFrames = 1340;
constexpr u32 kOpenPictureList = 800, kPictureDown = 850, kLeavePictures = 880;
constexpr u32 kOpenTheater = 930, kTheaterDown = 980, kLeaveTheater = 1010;
constexpr u32 kOpenSongList = 1160, kPlayFirstSong = 1260;
// A row's sequences and marks run this many frames before the screen rests.
constexpr u32 kListSettleFrames = 20;

// Where a list of the generated layouts stands (layout pixels are window
// pixels): row r's top at mY + (r - 1) x mPitch; its face probed right of
// the marks and above the texts, each mark in its middle.
struct ListPlace {
    const char* mName;
    f32 mX, mY, mPitch, mHeight;
    f32 mNewMarkX, mPlayingMarkX, mMarkSize;
    f32 mTabsY;
    u32 mNewMarkColour;
};
constexpr ListPlace kPictureList{"picture list", nSampleData::kArtListX, nSampleData::kArtListY, nSampleData::kArtPitch,
                                 nSampleData::kArtRowHeight, nSampleData::kArtNewMarkX, -1.0f, nSampleData::kArtMarkSize, 120.0f,
                                 nSampleData::kArtNewMarkColour};
constexpr ListPlace kTheaterList{"theater", nSampleData::kArtListX, nSampleData::kArtListY, nSampleData::kArtPitch,
                                 nSampleData::kArtRowHeight, nSampleData::kArtNewMarkX, -1.0f, nSampleData::kArtMarkSize, -1.0f,
                                 nSampleData::kArtNewMarkColour};
constexpr ListPlace kSongList{"song list", nSampleData::kMusicListX, nSampleData::kMusicListY, nSampleData::kMusicPitch,
                              nSampleData::kMusicRowHeight, nSampleData::kMusicNewMarkX, nSampleData::kMusicPlayingMarkX,
                              nSampleData::kMusicMarkSize, 136.0f, nSampleData::kMusicNewMarkColour};

u32 listRowTop(const ListPlace& list, u32 row) { return u32(list.mY + list.mPitch * (f32(row) - 1.0f)); }
PixelBox listFaceProbe(const ListPlace& list, u32 row) {
    return {u32(list.mX + nSampleData::kArtRowWidth - 20.0f), listRowTop(list, row) + 4, 1, 1};
}
PixelBox listMarkProbe(const ListPlace& list, u32 row, f32 markX) {
    return {u32(list.mX + markX + list.mMarkSize / 2), listRowTop(list, row) + u32(list.mHeight / 2), 1, 1};
}
PixelBox listTabsProbe(const ListPlace& list) {
    return {u32(list.mX + nSampleData::nExtrasLayout::kTabStripWidth / 2),
            u32(list.mTabsY + nSampleData::nExtrasLayout::kTabStripHeight / 2), 1, 1};
}

// What a list shows at a frame: the cursor row, the rows in sight, which
// of them carry the NEW mark and which the playing mark, and the tab
// strip's sequence (0 for a list without one).
struct ListLook {
    u32 mCursorRow;
    u32 mRows;
    std::vector<bool> mNew;
    std::vector<bool> mPlaying;
    u32 mCursorSequence = 5;
    u32 mTabSequence = 0;
};

class KxScreensProgramListsTest : public KxScreensProgramTest {
protected:
    bool readShot(u32 at) {
        nProgramRun::readPngPixels(mShots + "/" + frameName(at), mShot.mPixels);
        return mShot.mPixels.size() == size_t(kWidth) * kHeight * 4;
    }

    // The frame's list against the generated layout's colours: each row's
    // face by its sequence, its marks' squares, the tab strip by its
    // sequence; within 2 a channel.
    void expectList(u32 at, const ListPlace& list, const ListLook& look) {
        SCOPED_TRACE(std::string(list.mName) + " at " + frameName(at));
        ASSERT_TRUE(readShot(at));
        using nSampleData::nExtrasLayout::listRowColour;
        for (u32 row = 1; row <= look.mRows; ++row) {
            const u32 sequence = row == look.mCursorRow ? look.mCursorSequence : 1;
            const Rgb face = rgbOf(listRowColour(sequence));
            EXPECT_PRED2(near, mShot.at(listFaceProbe(list, row)), face) << "row " << row << "'s face";
            const Rgb newMark = mShot.at(listMarkProbe(list, row, list.mNewMarkX));
            EXPECT_EQ(near(newMark, rgbOf(list.mNewMarkColour)), bool(look.mNew[row - 1]))
                << "row " << row << "'s NEW mark: " << text(newMark);
            if (list.mPlayingMarkX < 0.0f) continue;
            const Rgb playing = mShot.at(listMarkProbe(list, row, list.mPlayingMarkX));
            EXPECT_EQ(near(playing, rgbOf(nSampleData::kMusicPlayingMarkColour)), bool(look.mPlaying[row - 1]))
                << "row " << row << "'s playing mark: " << text(playing);
        }
        if (look.mTabSequence != 0)
            EXPECT_PRED2(near, mShot.at(listTabsProbe(list)), rgbOf(nSampleData::nExtrasLayout::tabStripColour(look.mTabSequence)))
                << "the tab strip";
    }

    // The first frame from `from` to `to` whose pixel at `probe` is near
    // `colour` (0 for none).
    u32 firstShowing(const PixelBox& probe, const Rgb& colour, u32 from, u32 to) {
        for (u32 at = from; at <= to; ++at)
            if (readShot(at) && near(mShot.at(probe), colour)) return at;
        return 0;
    }
    // The list's first frame with the cursor on row 1, after the fade to
    // black that the screen's change passes through.
    u32 firstListAfterFade(const ListPlace& list, u32 from, u32 to) {
        const u32 fade = firstShowing(listFaceProbe(list, 1), {0, 0, 0}, from, to);
        return fade == 0 ? 0 : firstShowing(listFaceProbe(list, 1), rgbOf(nSampleData::nExtrasLayout::listRowColour(5)), fade, to);
    }

    FramePixels mShot;
};

// The amplitude of `frequency` in the left channel over the six frames
// (0.2 s: whole cycles of both tones) from frame `at` on.
f64 toneLevel(const Mix& mix, u32 at, f64 frequency) {
    const size_t perFrame = mix.mRate / kFramesPerSecond;
    const size_t samples = 6 * perFrame;
    return 2.0 * std::sqrt(tonePower(mix, size_t(at - 1) * perFrame, samples, frequency).first) / f64(samples);
}

// ---- The extras' lists: their titles, name plates and song panel ----

// The gallery's menu is left at 1050 (screens_extras_lists.input).
constexpr u32 kLeaveGallery = 1050;

// A text box of the generated layouts in window pixels: `box` of the
// instance placed at (x, y).
PixelBox textBoxAt(f32 x, f32 y, const nSampleData::nExtrasLayout::TextBox& box) {
    return {u32(x + box.x), u32(y + box.y), u32(box.width), u32(box.height)};
}

// The pixels of a box that the font's white glyphs light.
std::vector<bool> glyphMask(const FramePixels& frame, const PixelBox& box) {
    std::vector<bool> mask;
    for (u32 y = box.mY; y < box.mY + box.mHeight; ++y)
        for (u32 x = box.mX; x < box.mX + box.mWidth; ++x) {
            const Rgb p = frame.at(x, y);
            mask.push_back(p[0] >= 200 && p[1] >= 200 && p[2] >= 200);
        }
    return mask;
}

// The texts of the lists' screens at their frames: the ribbon names each
// face and panel (the gallery's own title laid out alike on both visits of
// its menu, the other faces' titles other glyphs), the picture list's plate
// its category, the song list's plate its category and the song panel the
// selected song's title and text. Each is the message file's text laid out
// from the Japanese main font (whose glyphs hold the texts' ASCII) at its
// text box's place and its object's size, in white over its plate.
void expectListTexts(const std::string& shots, u32 galleryMenu, u32 pictures, u32 theater, u32 galleryMenuAgain,
                     u32 musicMenu, u32 songs) {
    namespace sample = nSampleData;
    namespace layout = sample::nExtrasLayout;
    const auto message = [](const sample::NumberedMessages& set, uint32_t number) {
        for (const auto& [at, text] : set)
            if (at == number) return text;
        return std::string();
    };
    const sample::NumberedMessages art = sample::galleryListMessages("jpn"), music = sample::musicMessages("jpn");
    const PixelBox title = textBoxAt(0, 0, layout::kRibbonTitleBox);
    const PixelBox songPanel = textBoxAt(sample::kMusicSongPanelX, sample::kMusicSongPanelY, sample::kMusicSongTitleBox);
    const PixelBox songText = textBoxAt(sample::kMusicSongPanelX, sample::kMusicSongPanelY, sample::kMusicSongTextBox);
    // The ribbon's and plates' text objects' sizes; the song panel's title
    // and text.
    constexpr f32 kTitleSize = 28, kPlateSize = 24, kSongTitleSize = 28, kSongTextSize = 22;
    const Rgb ribbon = rgbOf(layout::kRibbonColour), plate = rgbOf(layout::kPlateColour);
    const Rgb panel = rgbOf(sample::kMusicSongPanelColour);
    struct Shown {
        const char* mWhat;
        u32 mFrame;
        PixelBox mBox;
        std::string mText;
        f32 mSize;
        Rgb mPlate;
    };
    const Shown texts[] = {
        {"the gallery's title", galleryMenu, title, message(art, 0), kTitleSize, ribbon},
        {"the picture list's title", pictures, title, message(art, 894), kTitleSize, ribbon},
        {"the picture list's plate", pictures, textBoxAt(sample::kArtPlateX, sample::kArtPlateY, layout::kPlateTextBox),
         message(art, 1), kPlateSize, plate},
        {"the theater's title", theater, title, message(art, 895), kTitleSize, ribbon},
        {"the gallery's title again", galleryMenuAgain, title, message(art, 0), kTitleSize, ribbon},
        {"the music player's title", musicMenu, title, message(music, 0), kTitleSize, ribbon},
        {"the song list's title", songs, title, message(music, 1), kTitleSize, ribbon},
        {"the song list's plate", songs, textBoxAt(sample::kMusicPlateX, sample::kMusicPlateY, layout::kPlateTextBox),
         message(music, 226), kPlateSize, plate},
        {"the song's title", songs, songPanel, message(music, 3 * 1 + 1), kSongTitleSize, panel},
        {"the song's text", songs, songText, message(music, 3 * 1 + 2), kSongTextSize, panel},
    };
    std::vector<std::vector<bool>> masks;
    FramePixels frame;
    for (const Shown& text : texts) {
        nProgramRun::readPngPixels(shots + "/" + frameName(text.mFrame), frame.mPixels);
        ASSERT_EQ(frame.mPixels.size(), size_t(kWidth) * kHeight * 4) << frameName(text.mFrame);
        const std::string what = std::string(text.mWhat) + " at " + frameName(text.mFrame);
        EXPECT_GT(frame.lit(text.mBox, 200), 20u) << what << "'s glyphs";
        masks.push_back(glyphMask(frame, text.mBox));
        ASSERT_FALSE(text.mText.empty()) << what;
        const nTextPicture::Picture want = lineCoverage("jpn", text.mText, text.mBox, text.mSize);
        EXPECT_EQ(textShapeDifferences(frame.mPixels, text.mBox, text.mPlate, want, what + ", \"" + text.mText + "\""), 0u);
    }
    EXPECT_EQ(masks[4], masks[0]) << "the gallery's title laid out alike on both visits";
    EXPECT_NE(masks[1], masks[0]) << "the picture list's title";
    EXPECT_NE(masks[3], masks[0]) << "the theater's title";
    EXPECT_NE(masks[3], masks[1]);
    EXPECT_NE(masks[5], masks[0]) << "the music player's title";
    EXPECT_NE(masks[6], masks[5]) << "the song list's title";
}

// The gallery's picture list and theater and the music player's song list
// as their generated layouts draw them: the cursor row's face, the NEW
// marks of every unseen item, the tab strips; moving down moves the cursor
// row. In the mix the menu music (the menus' tone) holds on entering the
// song list and falls to 0.3 of its level over 1.5 s; the first song (its
// request of kind 1, which plays at the full BGM level) starts on its
// decision with its own tone, and the menu music stops.
TEST_P(KxScreensProgramListsTest, TheGalleryListsAndTheSongListShowTheirRowsAndTheSongPlaysOverTheFallenMenuMusic) {
    ASSERT_NO_FATAL_FAILURE(run("screens_extras_lists.input", kExtrasListsFrames));
    const std::vector<bool> allNew(8, true), noneNew(8, false), nonePlaying(8, false);

    // The picture list: category 0's eight pictures, all new; the tab strip
    // of the base categories.
    const u32 pictures = firstListAfterFade(kPictureList, kOpenPictureList, kPictureDown);
    ASSERT_GT(pictures, 0u) << "the picture list";
    expectList(pictures + kListSettleFrames, kPictureList, {1, 8, allNew, nonePlaying, 5, 1000023});
    expectList(kLeavePictures - 5, kPictureList, {2, 8, allNew, nonePlaying, 5, 1000023});

    // The theater: seven of the fifteen movies in sight, all new.
    const u32 theater = firstListAfterFade(kTheaterList, kOpenTheater, kTheaterDown);
    ASSERT_GT(theater, 0u) << "the theater";
    expectList(theater + kListSettleFrames, kTheaterList, {1, 7, allNew, nonePlaying});
    expectList(kLeaveTheater - 5, kTheaterList, {2, 7, allNew, nonePlaying});

    // The song list, from the frame its tab strip shows: seven of category
    // 0's 33 songs in sight, all new; the decided first song carries the
    // playing mark in place of its NEW mark.
    const u32 songs = firstShowing(listTabsProbe(kSongList), rgbOf(nSampleData::nExtrasLayout::tabStripColour(1000017)),
                                   kOpenSongList, kPlayFirstSong);
    ASSERT_GT(songs, 0u) << "the song list";
    expectList(songs + kListSettleFrames, kSongList, {1, 7, allNew, nonePlaying, 5, 1000017});
    std::vector<bool> playing = nonePlaying, newAfterPlay = allNew;
    playing[0] = true;
    newAfterPlay[0] = false;
    expectList(mFrames - 5, kSongList, {1, 7, newAfterPlay, playing, 10009, 1000017});

    // The mix: the menu music's level in the music player's menu; entering
    // the song list holds it for 0.45 s, and 1.5 s on it is at 0.3 of it.
    const Mix sound = mix();
    ASSERT_NO_FATAL_FAILURE(expectMixOfTheRun(sound));
    const f64 menuTone = nSampleData::kMusicToneHz, songTone = nSampleData::kSongToneHz;
    const f64 menuLevel = toneLevel(sound, kOpenSongList - 20, menuTone);
    ASSERT_GT(menuLevel, 0.05) << "the menu music";
    EXPECT_GT(toneLevel(sound, songs, menuTone), 0.9 * menuLevel) << "held at first";
    const u32 fallen = songs + u32(1.5f * kFramesPerSecond) + 2;
    EXPECT_NEAR(toneLevel(sound, fallen, menuTone) / menuLevel, 0.3, 0.03) << "fallen to 0.3";
    EXPECT_NEAR(toneLevel(sound, kPlayFirstSong - 10, menuTone) / menuLevel, 0.3, 0.03) << "and held there";
    EXPECT_LT(toneLevel(sound, kPlayFirstSong - 10, songTone), 0.01 * menuLevel) << "no song yet";
    // The song's tone from its decision on at the full level; the menu
    // music gone once its stop has faded.
    EXPECT_GT(toneLevel(sound, kPlayFirstSong + 10, songTone) / menuLevel, 0.9) << "the song";
    EXPECT_LT(toneLevel(sound, mFrames - 10, menuTone), 0.05 * menuLevel) << "the menu music stopped";
    EXPECT_GT(toneLevel(sound, mFrames - 10, songTone) / menuLevel, 0.9) << "the song plays on";

    expectListTexts(mShots, kOpenPictureList - 5, pictures + kListSettleFrames, theater + kListSettleFrames,
                    kLeaveGallery - 5, kOpenSongList - 5, songs + kListSettleFrames);
}

INSTANTIATE_TEST_SUITE_P(Language, KxScreensProgramListsTest, ::testing::Values("ja_JP.UTF-8"),
                         [](const ::testing::TestParamInfo<const char*>&) { return std::string("Japanese"); });

INSTANTIATE_TEST_SUITE_P(Languages, KxScreensProgramTest, ::testing::Values("ja_JP.UTF-8", "en_US.UTF-8"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).rfind("ja", 0) == 0 ? "Japanese" : "English";
                         });
INSTANTIATE_TEST_SUITE_P(Language, KxScreensProgramOneLanguageTest, ::testing::Values("ja_JP.UTF-8"),
                         [](const ::testing::TestParamInfo<const char*>&) { return std::string("Japanese"); });

}  // namespace
