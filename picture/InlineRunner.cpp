// The inline runner's idle task, and its waits: a job waited for is run at once.
#include "picture/InlineRunner.h"

#include <cassert>

InlineRunner::~InlineRunner() { assert(!m_task.Any()); }

void InlineRunner::Queue(std::shared_ptr<DecodeJob> job, DecodePriority priority, Finished finished)
{
    m_queues.Push(priority, Queued{std::move(job), std::move(finished)});
    // One idle task at a time: a key or a close waits for one decode at most.
    if (!m_task.Any())
        m_task.Post([this] { RunSome(); });
}

// Abandoned jobs cost no turn: they finish at once, up to the one that is decoded.
void InlineRunner::RunSome()
{
    for (bool decoded = false; !decoded && !m_queues.Empty();) {
        const Queued item = m_queues.TakeFirst();
        if (Claim(*item.job)) {
            decoded = !item.job->abandoned;
            Run(*item.job, m_work, m_Decoder, -1, nullptr);
            MarkFinished(*item.job);
        }
        item.finished(item.job);
    }
    // This task still counts until it returns.
    if (!m_queues.Empty())
        m_task.Post([this] { RunSome(); });
}

void InlineRunner::Wait(DecodeJob& job)
{
    if (Claim(job)) {
        Run(job, m_work, m_Decoder, -1, nullptr);
        MarkFinished(job);
    }
}

bool InlineRunner::WaitInLoop(DecodeJob& job, const std::function<bool()>&)
{
    Wait(job);
    return true;
}

void InlineRunner::RunTogether(int count, const std::function<void(int piece)>& piece)
{
    for (int i = 0; i < count; ++i)
        piece(i);
}
