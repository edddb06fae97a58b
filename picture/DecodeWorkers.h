// A small pool of decoding threads: each has its own decoder with its scratch buffers, and
// touches no window, context or list; what it decodes goes back to the interface thread
// through the message loop. Run inline, the same jobs are decoded on the interface thread as
// idle tasks, one per turn, which keeps a virtual clock deterministic.
#pragma once

#include "picture/PictureDecoder.h"
#include "platform/files/Descriptor.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One picture to decode, or only to look at (the identity of the file the path names now).
// The interface thread fills path and request, the worker the rest; the interface thread
// reads the results only once the job is finished.
struct DecodeJob {
    enum Kind { Decode, LookOnly };
    DecodeJob(std::string file, const DecodeRequest& decodeRequest, Kind what = Decode)
        : path(std::move(file)), request(decodeRequest), kind(what)
    {}
    DecodeJob(const DecodeJob&) = delete;
    DecodeJob& operator=(const DecodeJob&) = delete;

    // Takes the bitmap; the job no longer owns it.
    DecodedBitmap TakeBitmap();
    // Whether the bitmap may be shown for the path: it is there, and the file the path named
    // when last looked at (after the read, or by a later job that only looked) is the one read.
    bool Matches() const { return bitmap.pBits != nullptr && identity.inode != 0 && current == identity; }

    const std::string path;
    const DecodeRequest request;
    const Kind kind;
    // Set by the interface thread when the picture is no longer wanted; the decode stops at
    // the next rows.
    std::atomic<bool> abandoned{false};

    DecodedBitmap bitmap;   // null: not decodable, abandoned or not yet decoded
    FileIdentity identity;  // of the file read; all 0 when none could be opened
    FileIdentity current;   // of the file the path names once the read is done; all 0: none
    bool finished = false;  // guarded by the pool
    bool claimed = false;   // a worker or the interface thread has begun it; guarded by the pool
};

class DecodeWorkers {
public:
    using Finished = std::function<void(const std::shared_ptr<DecodeJob>&)>;

    // Made on the interface thread, after the window system, before any thread starts.
    // Never destroyed: at the end of the program idle threads are joined and busy ones left
    // behind, since one may be stuck in a read of a stalled file system.
    static DecodeWorkers& The();

    // Decodes the job, then calls finished with it on the interface thread, also when it was
    // abandoned. The threads begin once the interface thread is next idle.
    void Submit(std::shared_ptr<DecodeJob> job, Finished finished);
    // Interface thread: the job's decode is done when this returns, by a worker that had
    // begun it or else here; finished still follows from the loop.
    void Wait(DecodeJob& job);
    // Interface thread: as Wait, but with threads the job is waited for in the message loop,
    // so that the window is drawn and answers meanwhile; false when stop() holds after it or
    // a close ended the wait first.
    bool WaitInLoop(DecodeJob& job, const std::function<bool()>& stop);
    // Whether the job's decode is done.
    bool IsFinished(const DecodeJob& job);
    // Wakes the threads for the jobs that wait now rather than once the interface thread is
    // idle: for a step that is about to wait for a decode anyway.
    void WakeNow();

    // Inline: no threads; the default on the headless screen. Threads off also makes inline.
    void SetInline(bool on) { m_bInline = on; }
    void UseThreads(bool on) { m_bThreads = on; }
    bool IsInline() const { return m_bInline || !m_bThreads; }
    // For tests of the threads: returns once every job handed to the threads has finished
    // and its result has been handed to the loop.
    void WaitUntilIdle();

    int ThreadCount() const { return static_cast<int>(m_threads.size()); }

private:
    DecodeWorkers();
    // The end: no thread takes another job or posts a result.
    void Stop();
    void Work(std::size_t index);
    void PostInlineTask();
    void WakeThreads();
    void RunInline();
    // Decodes or looks, unless abandoned; thread is the worker's number, -1 for the interface
    // thread.
    void Run(DecodeJob& job, PictureDecoder& decoder, int thread);
    // A worker's decode of a job: run, then marked finished for Wait.
    void Finish(const std::shared_ptr<DecodeJob>& job, PictureDecoder& decoder, int thread);

    struct Queued {
        std::shared_ptr<DecodeJob> job;
        Finished finished;
    };
    std::mutex m_lock;
    std::condition_variable m_wake;      // workers: a job or the end
    std::condition_variable m_finished;  // Wait, WaitUntilIdle
    std::deque<Queued> m_queue;
    int m_nBusy = 0;
    bool m_bStop = false;
    std::vector<std::thread> m_threads;
    std::vector<bool> m_ended;  // per thread, once it has left Work; guarded by the lock
    bool m_bInline;
    bool m_bThreads = true;
    std::weak_ptr<int> m_InlineTask;  // alive while the inline idle task waits or runs
    std::weak_ptr<int> m_WakeTask;    // alive while the idle task that wakes the threads waits
    // The interface thread's own, for jobs it decodes itself.
    PictureDecoder m_Decoder;
};
