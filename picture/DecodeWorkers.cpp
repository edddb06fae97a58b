#include "picture/DecodeWorkers.h"

#include "platform/backend/Headless.h"
#include "platform/core/Trace.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>

namespace {
constexpr unsigned kMostThreads = 8;

void DecodeOrLook(DecodeJob& job, PictureDecoder& decoder)
{
    if (job.kind == DecodeJob::LookOnly) {
        IdentityOf(job.path.c_str(), job.current);
        return;
    }
    std::FILE* file = OpenRegularStream(job.path.c_str(), &job.identity);
    if (!file)
        return;
    DecodeRequest request = job.request;
    request.abandoned = &job.abandoned;
    try {
        job.bitmap = decoder.Decode(file, request);
    } catch (...) {
        // Memory failed: the picture is decoded again, and fails visibly, when it is shown.
        job.bitmap = DecodedBitmap();
    }
    std::fclose(file);
    if (job.abandoned)
        job.bitmap = DecodedBitmap();
    else
        IdentityOf(job.path.c_str(), job.current);
}

const char* KindName(const DecodeJob& job) { return job.kind == DecodeJob::LookOnly ? "look" : "decode"; }
}

DecodedBitmap DecodeJob::TakeBitmap()
{
    DecodedBitmap taken = std::move(bitmap);
    bitmap = DecodedBitmap();
    return taken;
}

DecodeWorkers& DecodeWorkers::The()
{
    static DecodeWorkers* const workers = new DecodeWorkers;
    static const struct Ender {
        ~Ender() { workers->Stop(); }
    } ender;
    return *workers;
}

// The window system and its backend exist before the first thread can wake them.
DecodeWorkers::DecodeWorkers() : m_bInline((StartWindowSystem(), TheHeadlessBackend() != nullptr)) {}

void DecodeWorkers::Stop()
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_bStop = true;
    for (const Queued& queued : m_queue)
        queued.job->abandoned = true;
    m_wake.notify_all();
    // Every thread either leaves or is at work; one at work is not waited for.
    m_finished.wait(lock, [this] {
        return std::count(m_ended.begin(), m_ended.end(), true) + m_nBusy == static_cast<long>(m_threads.size());
    });
    for (std::size_t i = 0; i < m_threads.size(); ++i)
        if (m_ended[i])
            m_threads[i].join();
        else
            m_threads[i].detach();
}

void DecodeWorkers::Submit(std::shared_ptr<DecodeJob> job, Finished finished)
{
    if (Tracing(TraceArea::Jobs))
        Trace(TraceArea::Jobs, "%s submitted: %s", KindName(*job), job->path.c_str());
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_queue.push_back(Queued{std::move(job), std::move(finished)});
    }
    if (IsInline()) {
        if (m_InlineTask.expired())
            PostInlineTask();
        return;
    }
    if (m_threads.empty()) {
        const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
        std::lock_guard<std::mutex> guard(m_lock);
        m_ended.assign(count, false);
        for (unsigned i = 0; i < count; ++i)
            m_threads.emplace_back([this, i] { Work(i); });
    }
    // The threads are woken once the interface thread is idle and the screen shows what the
    // step drew: woken at once, a decode slows the step's own drawing and present.
    if (m_WakeTask.expired()) {
        auto token = std::make_shared<int>();
        m_WakeTask = token;
        PostIdleTask([this, token] { WakeThreads(); });
    }
}

// One idle task at a time: a key or a close waits for one decode at most. The task's token
// dies with it, also when a restarted window system drops it unrun.
void DecodeWorkers::PostInlineTask()
{
    auto token = std::make_shared<int>();
    m_InlineTask = token;
    PostIdleTask([this, token] { RunInline(); });
}

// Abandoned jobs cost no turn: they finish at once, up to the one that is decoded.
void DecodeWorkers::RunInline()
{
    for (bool decoded = false; !decoded;) {
        Queued item;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_queue.empty())
                return;
            item = std::move(m_queue.front());
            m_queue.pop_front();
        }
        if (!item.job->claimed) {
            item.job->claimed = true;
            decoded = !item.job->abandoned;
            Run(*item.job, m_Decoder, -1);
            item.job->finished = true;
        }
        item.finished(item.job);
    }
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_queue.empty())
        PostInlineTask();
}

void DecodeWorkers::Work(std::size_t index)
{
    PictureDecoder decoder;
    for (;;) {
        Queued item;
        bool run = false;
        bool more = false;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_wake.wait(lock, [this] { return m_bStop || !m_queue.empty(); });
            if (m_bStop) {
                m_ended[index] = true;
                lock.unlock();
                m_finished.notify_all();
                return;
            }
            item = std::move(m_queue.front());
            m_queue.pop_front();
            run = !item.job->claimed;
            item.job->claimed = true;
            ++m_nBusy;
            more = !m_queue.empty();
        }
        // The wake is handed on from thread to thread: a wake can cost its waker a good part
        // of a millisecond, which the interface thread pays once only.
        if (more)
            m_wake.notify_one();
        if (run)
            Finish(item.job, decoder, static_cast<int>(index));
        {
            // Once the program ends, the loop that would take the result is gone.
            std::lock_guard<std::mutex> guard(m_lock);
            if (!m_bStop)
                PostToInterfaceThread([item] { item.finished(item.job); });
            --m_nBusy;
        }
        m_finished.notify_all();
    }
}

void DecodeWorkers::Finish(const std::shared_ptr<DecodeJob>& job, PictureDecoder& decoder, int thread)
{
    Run(*job, decoder, thread);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        job->finished = true;
    }
    m_finished.notify_all();
}

void DecodeWorkers::Wait(DecodeJob& job)
{
    std::unique_lock<std::mutex> lock(m_lock);
    if (!job.claimed) {
        job.claimed = true;
        lock.unlock();
        Run(job, m_Decoder, -1);
        lock.lock();
        job.finished = true;
        return;
    }
    m_finished.wait(lock, [&job] { return job.finished; });
}

bool DecodeWorkers::WaitInLoop(DecodeJob& job, const std::function<bool()>& stop)
{
    if (IsInline()) {
        Wait(job);
        return true;
    }
    WakeThreads();
    return WaitInMessageLoop([this, &job, &stop] { return IsFinished(job) || stop(); }) && !stop();
}

// One thread, which wakes the next while jobs wait.
void DecodeWorkers::WakeThreads()
{
    bool waiting = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        waiting = !m_queue.empty();
    }
    if (waiting)
        m_wake.notify_one();
}

void DecodeWorkers::WakeNow()
{
    if (!IsInline())
        WakeThreads();
}

bool DecodeWorkers::IsFinished(const DecodeJob& job)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return job.finished;
}

void DecodeWorkers::WaitUntilIdle()
{
    WakeThreads();
    std::unique_lock<std::mutex> lock(m_lock);
    m_finished.wait(lock, [this] { return m_queue.empty() && m_nBusy == 0; });
}

void DecodeWorkers::Run(DecodeJob& job, PictureDecoder& decoder, int thread)
{
    const bool tracing = Tracing(TraceArea::Jobs);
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
    DecodeOrLook(job, decoder);
    if (!tracing)
        return;
    const double ms = TraceMsSince(begun);
    if (job.abandoned)
        Trace(TraceArea::Jobs, "%s abandoned after %.1f ms: %s", KindName(job), ms, job.path.c_str());
    else if (job.kind == DecodeJob::LookOnly)
        Trace(TraceArea::Jobs, "look finished in %.1f ms: %s", ms, job.path.c_str());
    else if (job.bitmap.pBits)
        Trace(TraceArea::Jobs, "decode finished in %.1f ms, %ux%u: %s", ms, job.bitmap.nWidth, job.bitmap.nHeight,
              job.path.c_str());
    else
        Trace(TraceArea::Jobs, "decode finished in %.1f ms, nothing decoded: %s", ms, job.path.c_str());
}
