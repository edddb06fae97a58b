// The inline runner: jobs run on the interface thread, as idle tasks, one decode a turn, which
// keeps a virtual clock deterministic. It runs on that thread only, so it has no lock.
#pragma once

#include "picture/DecodeRunner.h"

class InlineRunner final : public DecodeRunner {
public:
    explicit InlineRunner(JobWork work = DecodeOrLook) : m_work(std::move(work)) {}
    // Only once the window system holds none of its idle tasks.
    ~InlineRunner() override;

    void Wait(DecodeJob& job) override;
    bool WaitInLoop(DecodeJob& job, const std::function<bool()>& stop) override;
    bool IsFinished(const DecodeJob& job) override { return HasFinished(job); }
    void WakeNow() override {}
    void WaitUntilIdle() override {}
    void RunTogether(int count, const std::function<void(int piece)>& piece) override;
    void End() override { m_queues.AbandonAll(); }
    bool HasWork() override { return m_queues.AnyWanted(); }
    int ThreadCount() const override { return 0; }

private:
    void Queue(std::shared_ptr<DecodeJob> job, DecodePriority priority, Finished finished) override;
    // The idle task.
    void RunSome();

    const JobWork m_work;
    Queues m_queues;
    PostedIdleTasks m_task;
    PictureDecoder m_Decoder;
};
