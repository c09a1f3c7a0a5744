#pragma once
// The one fatal-error path of the program. Whatever cannot be survived ends in
// kxFatalError: the message goes to the handler the application installed
// (it shows the text to the user), and the process ends with exit code 1.
// Everything that can be survived is reported by return values instead.
#include "core/object/KxEmptyFunctions.h"
#include "platform/types.h"

// Takes the message text and the user value installed with it.
using KxErrorHandler = void (*)(const char* message, void* userValue);

// Five handler pairs; only the fatal pair is used. Every handler is
// kxDoNothing and every user value null until the application installs its own.
struct KxErrorReporter {
    static constexpr u32 PAIR_COUNT = 5;
    static constexpr u32 FATAL_PAIR = 3;

    KxErrorHandler mHandlers[PAIR_COUNT] = {kxDoNothing<const char*, void*>, kxDoNothing<const char*, void*>,
                                            kxDoNothing<const char*, void*>, kxDoNothing<const char*, void*>,
                                            kxDoNothing<const char*, void*>};
    void* mUserValues[PAIR_COUNT] = {};
};

// The program's one reporter.
extern KxErrorReporter kxErrorReporter;

// A fatal message is cut to this size less one and always terminated.
inline constexpr u32 KX_FATAL_MESSAGE_SIZE = 1024;

// Installs the fatal handler and its user value; a null handler installs
// kxDoNothing with a null user value. Called once while the program starts,
// before other threads exist.
void kxSetFatalErrorCallback(KxErrorReporter& reporter, KxErrorHandler handler, void* userValue);
void kxSetFatalErrorCallback(KxErrorHandler handler, void* userValue);

// Formats the message printf-style, hands it to the fatal handler on the
// calling thread and ends the process with exit code 1 through the normal exit
// path (exit-time actions run). Safe from any thread: while one thread is
// ending the process, a fatal error on another thread waits for the end, and
// one raised again on the same thread (by the handler or an exit-time action)
// ends the process at once, without handler or exit-time actions.
[[noreturn]] void kxFatalError(KxErrorReporter& reporter, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// The same through kxErrorReporter.
[[noreturn]] void kxFatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));
