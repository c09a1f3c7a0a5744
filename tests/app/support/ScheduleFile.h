#pragma once
// The schedule-file builder lives with the stage writer, whose sample
// characters' timelines it writes.
#include "../../../tools/stage_writer/ScheduleFile.h"
