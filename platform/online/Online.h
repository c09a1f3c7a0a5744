#pragma once
// The platform library's start-up part, as a local stand-in: start and shut
// down, the callbacks that run where runCallbacks runs (the window thread),
// and the user-interface language name. Notifications reach callbacks only
// inside runCallbacks; a test queues them with queueNotification.
#include "platform/types.h"

namespace nOnline {

// The id of the overlay notification (first byte: the overlay is open),
// which the suspend and resume watcher registers for.
inline constexpr u32 kOverlayActivated = 331;

// Called with the notification's bytes and the value given at registration.
using Callback = void (*)(const void* data, u32 size, void* userValue);

// Starts the library. Fails when told to (setInitFails); after a failure the
// library has no application interface and uiLanguage answers null.
bool init();
void shutdown();
bool isRunning();

// Delivers every queued notification to the callbacks of its id, in order.
void runCallbacks();
// One callback per (id, callback) pair; registering it again changes nothing.
void registerCallback(u32 id, Callback callback, void* userValue);
void unregisterCallback(u32 id, Callback callback);

// The language the user interface uses ("english", "japanese", ...) while the
// library runs: the name set with setUiLanguage, else "japanese" when LANG
// starts with "ja", else "english". Null while it does not run.
const char* uiLanguage();

// ---- Hooks for tests and development ----
void setInitFails(bool fails);
// Null goes back to the name taken from LANG.
void setUiLanguage(const char* name);
// Copies up to 256 bytes for delivery by the next runCallbacks.
void queueNotification(u32 id, const void* data, u32 size);

}  // namespace nOnline

namespace nOnline {

// Where the overlay shows its notifications (0 the top-left corner); kept
// for tests, which read it back.
void setOverlayNotificationPosition(s32 position);
s32 overlayNotificationPosition();

}  // namespace nOnline
