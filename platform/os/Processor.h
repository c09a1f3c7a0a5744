#pragma once
// What the processor tells about itself: the logical processor count, the
// CPUID leaves and the model name. The system source reads the machine;
// tests install their own to give any value.
#include "platform/types.h"

namespace nOs {

struct CpuidRegisters {
    u32 eax = 0;
    u32 ebx = 0;
    u32 ecx = 0;
    u32 edx = 0;
};

class ProcessorSource {
public:
    virtual ~ProcessorSource() = default;
    // Processors this process may run on (at least 1).
    virtual u32 logicalProcessorCount() = 0;
    // The registers CPUID gives for `leaf`. Away from x86-64 the system source
    // answers a leaf 0 of 1 and a leaf 1 with MMX, SSE and SSE2 present, so
    // that the engine's SSE2 check passes where the compiler provides vectors.
    virtual CpuidRegisters cpuid(u32 leaf, u32 subLeaf) = 0;
    // The model name as the system gives it (blanks not normalised), cut to
    // `capacity` - 1 bytes and terminated; false (and "") when there is none.
    virtual bool modelName(char* out, u32 capacity) = 0;
};

ProcessorSource& systemProcessorSource();
// The source in use: the one installed last, else the system's.
ProcessorSource& currentProcessorSource();
// Installs `source` (null: the system's again); the caller keeps it alive.
void setCurrentProcessorSource(ProcessorSource* source);

// The value of the first "model name" line of a cpuinfo text (what follows
// the colon, as it stands), cut to `capacity` - 1 bytes; false when no line
// names the model.
bool modelNameFromCpuinfo(const char* text, char* out, u32 capacity);

}  // namespace nOs
