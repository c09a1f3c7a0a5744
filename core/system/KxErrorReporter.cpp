#include "core/system/KxErrorReporter.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/os/Thread.h"

constinit KxErrorReporter kxErrorReporter;

namespace {

// The thread that is ending the process, 0 while none is.
std::atomic<u32> gEndingThread{0};

void formatMessage(char (&message)[KX_FATAL_MESSAGE_SIZE], const char* format, va_list arguments) {
    message[0] = '\0';
    if (format != nullptr) {
        std::vsnprintf(message, sizeof(message), format, arguments);
    }
}

// Exit-time actions must not run twice or on two threads at once, so only
// the first fatal error ends the process the normal way.
[[noreturn]] void endProcess(KxErrorReporter& reporter, const char* message) {
    u32 self = nOs::threadId();
    u32 ending = 0;
    if (!gEndingThread.compare_exchange_strong(ending, self)) {
        if (ending == self) {
            std::_Exit(1);
        }
        for (;;) {
            nOs::sleep(1000);
        }
    }
    KxErrorHandler handler = reporter.mHandlers[KxErrorReporter::FATAL_PAIR];
    if (handler != nullptr) {
        handler(message, reporter.mUserValues[KxErrorReporter::FATAL_PAIR]);
    }
    std::exit(1);
}

}  // namespace

void kxSetFatalErrorCallback(KxErrorReporter& reporter, KxErrorHandler handler, void* userValue) {
    const u32 pair = KxErrorReporter::FATAL_PAIR;
    reporter.mHandlers[pair] = handler != nullptr ? handler : kxDoNothing<const char*, void*>;
    reporter.mUserValues[pair] = handler != nullptr ? userValue : nullptr;
}

void kxSetFatalErrorCallback(KxErrorHandler handler, void* userValue) {
    kxSetFatalErrorCallback(kxErrorReporter, handler, userValue);
}

void kxFatalError(KxErrorReporter& reporter, const char* format, ...) {
    char message[KX_FATAL_MESSAGE_SIZE];
    va_list arguments;
    va_start(arguments, format);
    formatMessage(message, format, arguments);
    va_end(arguments);
    endProcess(reporter, message);
}

void kxFatalError(const char* format, ...) {
    char message[KX_FATAL_MESSAGE_SIZE];
    va_list arguments;
    va_start(arguments, format);
    formatMessage(message, format, arguments);
    va_end(arguments);
    endProcess(kxErrorReporter, message);
}
