// The job, the work of the program's runners, and what both runners share: their queues,
// their idle tasks and the run of one job with its trace lines.
#include "picture/DecodeRunner.h"

#include "platform/core/Trace.h"
#include "platform/window/MessageLoop.h"

namespace {
const char* KindName(const DecodeJob& job) { return job.kind == DecodeJob::LookOnly ? "look" : "decode"; }

// Counts itself in its count while it lives, copies included.
class Held {
public:
    // The count goes up for each copy and down for each one destroyed, so copying a task around
    // nets out. Made once and copied once it stands at 2, and at 1 again when the first is gone.
    explicit Held(int& count) : m_count(count) { ++m_count; }
    Held(const Held& other) : m_count(other.m_count) { ++m_count; }
    Held& operator=(const Held&) = delete;
    ~Held() { --m_count; }

private:
    int& m_count;
};
}

DecodedBitmap DecodeJob::TakeBitmap()
{
    DecodedBitmap taken = std::move(bitmap);
    // Leaves a null bitmap whatever the move left behind, so Matches is false from here on and the
    // pixels have one owner.
    bitmap = DecodedBitmap();
    return taken;
}

void DecodeOrLook(DecodeJob& job, PictureDecoder& decoder, const RunPieces* pieces)
{
    if (job.kind == DecodeJob::LookOnly) {
        IdentityOf(job.path.c_str(), job.current);
        return;
    }
    std::FILE* file = OpenRegularStream(job.path.c_str(), &job.identity);
    if (!file)
        return;
    DecodeRequest request = job.request;
    // The job's own request is const, so a copy carries the pointer to the job's flag; setting
    // abandoned on the interface thread thus reaches the running decode.
    request.abandoned = &job.abandoned;
    request.run = pieces;
    try {
        job.bitmap = decoder.Decode(file, request);
    } catch (...) {
        // Memory failed: the picture is decoded again, and fails visibly, when it is shown.
        job.bitmap = DecodedBitmap();
    }
    std::fclose(file);  // NOLINT(cppcoreguidelines-owning-memory): opened above, closed on every path
    // An abandoned decode may have stopped partway, so its bitmap is dropped even if it came out
    // whole. Otherwise the path is looked at again after the read: a file replaced meanwhile gives
    // a current that differs from identity, and Matches refuses the bitmap.
    if (job.abandoned)
        job.bitmap = DecodedBitmap();
    else
        IdentityOf(job.path.c_str(), job.current);
}

void DecodeRunner::Submit(std::shared_ptr<DecodeJob> job, DecodePriority priority, Finished finished)
{
    // Traced before the job is queued, since the move below empties the pointer.
    if (Tracing(TraceArea::Jobs))
        Trace(TraceArea::Jobs, "%s submitted: %s", KindName(*job), job->path.c_str());
    Queue(std::move(job), priority, std::move(finished));
}

void DecodeRunner::Queues::Push(DecodePriority priority, Queued queued)
{
    // The enum's value is the index: Picture goes to queue 0, Preview to queue 1. A further
    // priority needs a larger array.
    m_byPriority[static_cast<int>(priority)].push_back(std::move(queued));
}

bool DecodeRunner::Queues::Empty() const
{
    for (const std::deque<Queued>& queue : m_byPriority)
        if (!queue.empty())
            return false;
    return true;
}

DecodeRunner::Queued DecodeRunner::Queues::TakeFirst()
{
    // Array order is the priority, so a preview is taken only while no picture waits.
    for (std::deque<Queued>& queue : m_byPriority)
        if (!queue.empty()) {
            Queued first = std::move(queue.front());
            queue.pop_front();
            return first;
        }
    return Queued();
}

bool DecodeRunner::Queues::AnyWanted() const
{
    for (const std::deque<Queued>& queue : m_byPriority)
        for (const Queued& queued : queue)
            if (!queued.job->abandoned && !queued.job->m_bFinished)
                return true;
    return false;
}

void DecodeRunner::Queues::AbandonAll()
{
    for (std::deque<Queued>& queue : m_byPriority) {
        for (const Queued& queued : queue) {
            queued.job->abandoned = true;
            // A job that a thread or a Wait has already claimed is only asked to stop here;
            // marking it finished is left to whoever runs it, who may still be writing its
            // results.
            if (Claim(*queued.job))
                MarkFinished(*queued.job);
        }
        queue.clear();
    }
}

void DecodeRunner::PostedIdleTasks::Post(std::function<void()> task)
{
    // The closure holds a reference to m_nHeld, so this object must outlive every task posted. The
    // task still counts while it runs.
    PostIdleTask([held = Held(m_nHeld), task = std::move(task)] { task(); });
}

bool DecodeRunner::Claim(DecodeJob& job)
{
    // A plain test and set, which is enough only because the caller holds the lock; it gives each
    // job one run at most.
    if (job.m_bClaimed)
        return false;
    job.m_bClaimed = true;
    return true;
}

void DecodeRunner::Run(DecodeJob& job, const JobWork& work, PictureDecoder& decoder, int thread,
                       const RunPieces* pieces)
{
    const bool tracing = Tracing(TraceArea::Jobs);
    // Returning here leaves the job unfinished: marking it so is the caller's part, as it is after
    // a full run.
    if (job.abandoned) {
        if (tracing)
            Trace(TraceArea::Jobs, "%s abandoned before it began: %s", KindName(job), job.path.c_str());
        return;
    }
    const TraceClock::time_point begun = TraceStart(TraceArea::Jobs);
    if (tracing && thread < 0)
        Trace(TraceArea::Jobs, "%s begun inline: %s", KindName(job), job.path.c_str());
    else if (tracing)
        Trace(TraceArea::Jobs, "%s begun by thread %d: %s", KindName(job), thread, job.path.c_str());
    work(job, decoder, pieces);
    if (!tracing)
        return;
    const double ms = TraceMsSince(begun);
    if (job.abandoned)
        Trace(TraceArea::Jobs, "%s abandoned after %.1f ms: %s", KindName(job), ms, job.path.c_str());
    else if (job.kind == DecodeJob::LookOnly)
        Trace(TraceArea::Jobs, "look finished in %.1f ms: %s", ms, job.path.c_str());
    else if (job.bitmap.pBits && decoder.Bands() > 1)
        Trace(TraceArea::Jobs, "decode finished in %.1f ms, %ux%u, in %d bands: %s", ms, job.bitmap.nWidth,
              job.bitmap.nHeight, decoder.Bands(), job.path.c_str());
    else if (job.bitmap.pBits)
        Trace(TraceArea::Jobs, "decode finished in %.1f ms, %ux%u: %s", ms, job.bitmap.nWidth, job.bitmap.nHeight,
              job.path.c_str());
    else
        Trace(TraceArea::Jobs, "decode finished in %.1f ms, nothing decoded: %s", ms, job.path.c_str());
}
