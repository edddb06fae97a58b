// A trace of what the program does by area, for failures that are otherwise silent (a decode
// on a thread, a present) and for where the start's time goes:
// TAVILON_DEBUG=jobs,readahead,present,tree,start (or all) writes one line per event to
// standard error, "tavilon: <area>: ...". Off, a trace point costs one load and
// test: the caller asks Tracing first and formats nothing.
#pragma once

#include <atomic>
#include <chrono>

enum class TraceArea : unsigned { Jobs = 1, ReadAhead = 2, Present = 4, Tree = 8, Start = 16 };

// The areas that a value of TAVILON_DEBUG names, a set of TraceArea bits: a comma list of area
// names, or "all"; other words name none.
unsigned ParseTraceAreas(const char* value);

// Reads TAVILON_DEBUG at the program's start, before any thread traces, and forgets the stages
// reached; the first call also fixes when the process began.
void StartTrace();

namespace trace_detail {
// Atomic only because a test may start the program again while decoding threads run.
extern std::atomic<unsigned> g_areas;
}

inline bool Tracing(TraceArea area)
{
    return (trace_detail::g_areas.load(std::memory_order_relaxed) & static_cast<unsigned>(area)) != 0;
}

// One line of the area, formatted as printf does; written at once, so that the lines of
// several threads do not mix.
void Trace(TraceArea area, const char* format, ...) __attribute__((format(printf, 2, 3)));

// For the timings of traced events: a moment taken only when the area is traced.
using TraceClock = std::chrono::steady_clock;
inline TraceClock::time_point TraceStart(TraceArea area)
{
    return Tracing(area) ? TraceClock::now() : TraceClock::time_point();
}
inline double TraceMsSince(TraceClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(TraceClock::now() - start).count();
}

// The start's stages: the first time a stage is reached, one line with the milliseconds since
// the process began; later times pass over it, so a stage may be named where it recurs.
void TraceStageReached(const char* stage);
inline void TraceStage(const char* stage)
{
    if (Tracing(TraceArea::Start))
        TraceStageReached(stage);
}
