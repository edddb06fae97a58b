// The decoding of pictures away from the drawing: one job, the runner that the picture view,
// the read-ahead and the strip hand jobs to, and the runner the program chooses at its start.
// The two runners are InlineRunner.h (on the interface thread, as idle tasks) and
// DecodePool.h (a pool of threads).
//
// The locking rule, which both runners keep: what a runner shares between threads (its
// queues, and each job's progress: claimed, finished) is read and written only under the
// runner's one lock. The pool has that lock; the inline runner has none, since its every call,
// decode and result is on the interface thread, so it shares nothing. Beyond that a job has
// one writer at a time: the interface thread fills path and request before Submit, whoever
// claimed the job writes its results, and the interface thread reads them only once the
// runner has said the job is finished (IsFinished, Wait, WaitInLoop or the Finished call).
// Only `abandoned` is touched by both sides while a decode runs: it is an atomic.
#pragma once

#include "picture/PictureDecoder.h"
#include "platform/files/Descriptor.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <string>

// One picture to decode, or only to look at (the identity of the file the path names now).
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

private:
    friend class DecodeRunner;
    // The runner's, under its lock.
    bool m_bClaimed = false;  // a thread or the interface thread has begun it
    bool m_bFinished = false;
};

// The picture to be shown and its neighbours read ahead come before the strip's previews.
enum class DecodePriority { Picture, Preview };

// What running a job does, with the running thread's own decoder and the runner's threads for
// the pieces of one picture (null: none, the picture is decoded whole).
using JobWork = std::function<void(DecodeJob& job, PictureDecoder& decoder, const RunPieces* pieces)>;
// Decodes the job's picture, or only looks at its file; the work of the program's runners.
void DecodeOrLook(DecodeJob& job, PictureDecoder& decoder, const RunPieces* pieces);

class DecodeRunner {
public:
    using Finished = std::function<void(const std::shared_ptr<DecodeJob>&)>;

    virtual ~DecodeRunner() = default;

    // Interface thread: runs the job, then calls finished with it on the interface thread,
    // also when it was abandoned. Queued jobs begin by priority, and in the order submitted
    // within one. With threads, the threads begin once the interface thread is next idle.
    void Submit(std::shared_ptr<DecodeJob> job, DecodePriority priority, Finished finished);
    // Interface thread: the job's run is done when this returns, by a thread that had begun
    // it or else here; finished still follows from the loop.
    virtual void Wait(DecodeJob& job) = 0;
    // Interface thread: as Wait, but with threads the job is waited for in the message loop,
    // so that the window is drawn and answers meanwhile; false when stop() holds after it or
    // a close ended the wait first.
    virtual bool WaitInLoop(DecodeJob& job, const std::function<bool()>& stop) = 0;
    virtual bool IsFinished(const DecodeJob& job) = 0;
    // Wakes the threads for the jobs that wait now rather than once the interface thread is
    // idle: for a step that is about to wait for a decode anyway.
    virtual void WakeNow() = 0;
    // For tests of the threads: returns once every job handed to the threads has finished
    // and its result has been handed to the loop.
    virtual void WaitUntilIdle() = 0;
    // From a job's run or the interface thread: runs piece(0) ... piece(count - 1), each once,
    // on the threads that are free, ahead of every job queued, and returns once all have run.
    // The caller runs the pieces that no thread has begun, so that it never waits for a
    // thread that waits for it.
    virtual void RunTogether(int count, const std::function<void(int piece)>& piece) = 0;
    // The end of the program: each queued job is abandoned and finished without a run, each
    // running one asked to stop between rows, and no result is handed to the loop any more.
    virtual void End() = 0;
    // Whether a job that is not abandoned is queued or running: someone may wait for it.
    virtual bool HasWork() = 0;
    // 0 for the inline runner.
    virtual int ThreadCount() const = 0;
    bool IsInline() const { return ThreadCount() == 0; }

protected:
    // Submit's part for the runner, after the trace.
    virtual void Queue(std::shared_ptr<DecodeJob> job, DecodePriority priority, Finished finished) = 0;

    struct Queued {
        std::shared_ptr<DecodeJob> job;
        Finished finished;
    };
    // The jobs waiting, one queue per priority.
    class Queues {
    public:
        void Push(DecodePriority priority, Queued queued);
        bool Empty() const;
        // The oldest of the first priority that has any; not when Empty.
        Queued TakeFirst();
        // One neither abandoned nor finished.
        bool AnyWanted() const;
        // For End: each abandoned and finished, and let go.
        void AbandonAll();

    private:
        std::deque<Queued> m_byPriority[2];
    };

    // The idle tasks a runner has posted that the window system still holds. Each task counts
    // itself in while it lives, so that one dropped unrun by a restarted window system is
    // let go as one that ran: none is thought to be coming when none can. Interface thread.
    class PostedIdleTasks {
    public:
        bool Any() const { return m_nHeld > 0; }
        void Post(std::function<void()> task);

    private:
        int m_nHeld = 0;
    };

    // The runner's part of a job, always under its lock.
    static bool Claim(DecodeJob& job);  // false when another has claimed it
    static void MarkFinished(DecodeJob& job) { job.m_bFinished = true; }
    static bool HasFinished(const DecodeJob& job) { return job.m_bFinished; }
    // Runs the job's work unless it is abandoned, with its trace lines; thread is the pool
    // thread's number, -1 for the interface thread.
    static void Run(DecodeJob& job, const JobWork& work, PictureDecoder& decoder, int thread, const RunPieces* pieces);
};

enum class DecodeMode { Inline, Threads };

// The runner of this run: inline until the start-up chooses threads.
DecodeRunner& TheDecodeRunner();
// Made by whoever starts the program, on the interface thread after the window system and
// before the first job: threads, or inline for the headless screen's deterministic tests and
// when the settings turn the threads off. The mode in force may be chosen again at will;
// another is refused (false) while the runner in force HasWork, since whoever waits for a
// job asks the runner in force.
bool ChooseDecodeMode(DecodeMode mode);
