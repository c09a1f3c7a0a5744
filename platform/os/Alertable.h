#pragma once
// Completions delivered to one thread, run only while that thread waits
// alertably, as Windows runs I/O completion routines. Background work (an
// asynchronous file read, say) queues its completion to the thread that asked
// for it; that thread runs it inside its next sleepAlertable, never earlier and
// never on another thread.
#include <functional>
#include <memory>

#include "platform/os/Waitable.h"
#include "platform/types.h"

namespace nOs {

using Completion = std::function<void()>;

class AlertableQueue;
// Names a thread's completion queue. It stays valid after the thread ends;
// completions queued to an ended thread are never run, only released.
using AlertableThread = std::shared_ptr<AlertableQueue>;

// The calling thread's queue, for handing to work that will complete later.
AlertableThread currentAlertableThread();

// Safe from any thread.
void queueCompletion(const AlertableThread& thread, Completion completion);

// Runs every completion queued to the calling thread, waiting up to
// milliseconds (kInfinite: without limit) for the first when none is queued.
// Completions queued while they run are run too. True when any ran.
bool sleepAlertable(u32 milliseconds);

}  // namespace nOs
