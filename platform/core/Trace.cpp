/*
 * Turns the environment's list of areas into a bit mask and writes the trace lines to standard
 * error. StartTrace sets the mask and the process's starting moment, and TraceStageReached
 * measures from that moment. The set of reached stages is shared between threads under a mutex,
 * while the mask is a relaxed atomic.
 */
#include "platform/core/Trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

std::atomic<unsigned> trace_detail::g_areas{0};

namespace {
struct Named {
    const char* name;
    TraceArea area;
};
constexpr Named kAreas[] = {
    {"jobs", TraceArea::Jobs}, {"readahead", TraceArea::ReadAhead}, {"present", TraceArea::Present},
    {"tree", TraceArea::Tree}, {"start", TraceArea::Start},
};

// Until main the process only computes (the loader, the constructors), so its processor
// time then is about the time since it began.
TraceClock::time_point g_processBegan;
std::once_flag g_processBeganOnce;

std::mutex g_stagesLock;
std::set<std::string> g_stagesReached;

const char* NameOf(TraceArea area)
{
    for (const Named& named : kAreas)
        if (named.area == area)
            return named.name;
    return "?";
}
}

unsigned ParseTraceAreas(const char* value)
{
    // Bits accumulate, so order and repeats do not matter: "jobs,tree" gives 1 | 8 = 9. Null or
    // empty text gives 0.
    unsigned areas = 0;
    std::string_view rest = value ? value : "";
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view word = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        if (word == "all")
            for (const Named& named : kAreas)
                areas |= static_cast<unsigned>(named.area);
        for (const Named& named : kAreas)
            if (word == named.name)
                areas |= static_cast<unsigned>(named.area);
    }
    return areas;
}

void StartTrace()
{
    // Only the first call may take this measure: once threads work or the program waits, processor
    // time no longer matches elapsed time. With 0.02 s used, the beginning is set 20 ms before
    // now.
    std::call_once(g_processBeganOnce, [] {
        const double seconds = static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
        g_processBegan = TraceClock::now() -
                         std::chrono::duration_cast<TraceClock::duration>(std::chrono::duration<double>(seconds));
    });
    trace_detail::g_areas.store(ParseTraceAreas(std::getenv("TAVILON_DEBUG")), std::memory_order_relaxed);
    // A program started again in the same process (a test's) traces its own start.
    std::lock_guard<std::mutex> guard(g_stagesLock);
    g_stagesReached.clear();
}

void Trace(TraceArea area, const char* format, ...)
{
    char line[2048];
    const int prefix = std::snprintf(line, sizeof line, "tavilon: %s: ", NameOf(area));
    std::va_list arguments;
    va_start(arguments, format);
    // One byte is held back for the newline. The prefix "tavilon: jobs: " takes 15 bytes, so the
    // call gets 2032 and writes at most 2031 characters and a terminator, which leaves room for
    // the newline in the 2048.
    std::vsnprintf(line + prefix, sizeof line - prefix - 1, format, arguments);
    va_end(arguments);
    // A line cut short still ends as one.
    std::strcat(line, "\n");
    std::fputs(line, stderr);
}

void TraceStageReached(const char* stage)
{
    {
        // Checking and inserting are one step under the lock, so of two threads reaching a stage
        // together one reports it. The lock is released before the line is written.
        std::lock_guard<std::mutex> guard(g_stagesLock);
        if (!g_stagesReached.insert(stage).second)
            return;
    }
    Trace(TraceArea::Start, "%s at %.1f ms", stage, TraceMsSince(g_processBegan));
}
