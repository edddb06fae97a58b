// The runners of this run and the start-up's choice between them.
#include "picture/DecodePool.h"
#include "picture/InlineRunner.h"

#include <algorithm>
#include <thread>

namespace {
constexpr unsigned kMostThreads = 8;

struct Runners {
    InlineRunner inlineRunner;
    DecodePool* pool = nullptr;  // made when threads are first chosen
    DecodeRunner* current = &inlineRunner;
};

// Never destroyed: a pool thread may be stuck in a read of a stalled file system. At the end
// of the program each runner ends instead.
Runners& TheRunners()
{
    static Runners* const runners = new Runners;  // NOLINT(cppcoreguidelines-owning-memory): never deleted, as said
    static const struct Ender {
        ~Ender()
        {
            runners->inlineRunner.End();
            if (runners->pool)
                runners->pool->End();
        }
    } ender;
    return *runners;
}
}

DecodeRunner& TheDecodeRunner() { return *TheRunners().current; }

bool ChooseDecodeMode(DecodeMode mode)
{
    Runners& runners = TheRunners();
    const bool threads = mode == DecodeMode::Threads;
    if (runners.current->IsInline() != threads)
        return true;
    if (runners.current->HasWork())
        return false;
    const int count = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads));
    if (threads && !runners.pool)
        runners.pool = new DecodePool(count);  // NOLINT(cppcoreguidelines-owning-memory): never deleted, as said
    runners.current = threads ? static_cast<DecodeRunner*>(runners.pool) : &runners.inlineRunner;
    return true;
}
