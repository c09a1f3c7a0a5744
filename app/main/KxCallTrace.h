#pragma once
// One sink that the main system and the systems it steps note their calls
// into, as (class, operation) pairs, where the work happens. Only tests
// install a sink; without one a note costs a single load.

using KxCallTraceSink = void (*)(void* user, const char* className, const char* operation);

// Installs the sink (null removes it).
void kxSetCallTraceSink(KxCallTraceSink sink, void* user);
void kxTraceCall(const char* className, const char* operation);
