// The pool of decoding threads: each has its own decoder with its scratch buffers, and touches
// no window, context or list; what it runs goes back to the interface thread through the
// message loop. Everything the threads share with the interface thread is under m_lock.
#pragma once

#include "picture/DecodeRunner.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class DecodePool final : public DecodeRunner {
public:
    // Made on the interface thread, after the window system; starts the threads.
    explicit DecodePool(int threads, JobWork work = DecodeOrLook);
    // Ends the pool as End does and then waits for the busy threads too, which End leaves: for
    // a pool whose files cannot stall. The program's own pool is never destroyed. Only once
    // the window system holds none of its idle tasks.
    ~DecodePool() override;

    void Wait(DecodeJob& job) override;
    bool WaitInLoop(DecodeJob& job, const std::function<bool()>& stop) override;
    bool IsFinished(const DecodeJob& job) override;
    void WakeNow() override { WakeThreads(); }
    void WaitUntilIdle() override;
    void RunTogether(int count, const std::function<void(int piece)>& piece) override;
    // Idle threads are joined; busy ones are left, since one may be stuck in a read of a
    // stalled file system.
    void End() override;
    bool HasWork() override;
    int ThreadCount() const override { return static_cast<int>(m_threads.size()); }

private:
    // The pieces of one RunTogether, on its caller's stack.
    struct Together {
        const std::function<void(int piece)>* piece;
        int count;
        int next = 0;  // the first piece nobody has begun
        int done = 0;
    };

    void Queue(std::shared_ptr<DecodeJob> job, DecodePriority priority, Finished finished) override;
    void Work(int index);
    // Under the lock: whether a thread has something to take.
    bool AnyWaiting() const { return !m_together.empty() || !m_queues.Empty(); }
    // Under the lock: the next piece of the group, which leaves the list with its last.
    int TakePiece(Together& group);
    // One thread, which wakes the next while work waits.
    void WakeThreads();

    const JobWork m_work;
    // A large picture's bands, on the pool's threads.
    const RunPieces m_pieces = [this](int count, const std::function<void(int piece)>& piece) {
        RunTogether(count, piece);
    };
    std::mutex m_lock;
    std::condition_variable m_wake;      // threads: work or the end
    std::condition_variable m_finished;  // a job, a piece or a thread done
    // Under the lock:
    std::vector<Together*> m_together;  // groups with pieces nobody has begun, first ahead
    Queues m_queues;
    std::vector<DecodeJob*> m_running;  // per thread, the job it runs
    std::vector<bool> m_ended;          // per thread, once it has left Work
    int m_nBusy = 0;
    bool m_bEnd = false;
    // Fixed once made.
    std::vector<std::thread> m_threads;
    // The interface thread's: the idle task that wakes the threads, and the decoder for the
    // jobs it runs itself.
    PostedIdleTasks m_wakeTask;
    PictureDecoder m_Decoder;
};
