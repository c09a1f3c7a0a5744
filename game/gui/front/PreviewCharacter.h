#pragma once
// What the extras' two live previews (the voice panel and the changing
// room) share: the view their characters and camera passes are on, the
// archives their characters load from, the camera both look through, and
// the character made for a preview, standing on the collection's model
// stand.
#include "platform/types.h"

class cUnit;
class cUnitRef;
class rScheduler;
class uCamera;
class uScheduler;
namespace nQK {
class uFSMCharacter;
}

namespace nPreviewCharacter {

// Only the preview passes draw this view: the stage cameras and the GUI
// leave it alone, and the passes draw nothing of theirs (default units are
// on views 0-3).
inline constexpr u32 VIEW = 0x010;
// The resource list the previews load their characters' archives into.
inline constexpr u32 ARCHIVE_LIST = 5;

// The character's archive asked for in ARCHIVE_LIST, or let go again;
// nothing for an empty name or without the resource service.
void requestArchive(const char* archive);
void cancelArchive(const char* archive);

// The camera system's voice-model camera, which both previews look through
// (null without one).
uCamera* camera();
// That camera at `eye` (x, y, z) looking at `target` with the preview's
// lens; nothing without the camera.
void frameCamera(const f32 (&eye)[3], const f32 (&target)[3], f32 fov, f32 aspect);

// The unit track of an acting schedule that moves the preview character.
inline constexpr const char* ACTING_TRACK = "chr";
// `schedule` on `scheduler` (from frame 0) with `character` bound to its
// ACTING_TRACK before the first frame: an unbound unit track would make a
// bare character of its own and move that one. False, and no schedule
// attached, without the schedule, the character or the track.
bool actSchedule(uScheduler& scheduler, rScheduler* schedule, cUnit* character);
// The schedule detached and the scheduler paused; its units are let go
// first, as a schedule change deletes the units bound to its tracks.
void stopSchedule(uScheduler& scheduler);

// Character `number` of the model at `path`, on VIEW, in action 0, placed
// and scaled by row 0 of the collection's position table; null when it
// cannot be made (no path, no resource, no memory).
nQK::uFSMCharacter* create(s32 number, const char* path);
// The character held by `ref` goes at once; the reference is cleared.
void remove(cUnitRef& ref);
// Puts the character back on VIEW: its model's first move chooses the
// stage view, so the preview's GUI calls this every frame after the
// characters' line has moved and before anything draws.
void keepOnView(cUnit* character);

}  // namespace nPreviewCharacter
