#include "picture/DecodeWorkers.h"

#include "platform/backend/Headless.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/WindowSystem.h"

#include <sys/stat.h>

#include <algorithm>

namespace {
constexpr unsigned kMostThreads = 8;

FileIdentity IdentityFrom(const struct stat& info)
{
    FileIdentity identity;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.size = info.st_size;
    identity.modified = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    return identity;
}
}

bool IdentityOf(const char* path, FileIdentity& identity)
{
    struct stat info;
    if (stat(path, &info) != 0)
        return false;
    identity = IdentityFrom(info);
    return true;
}

DecodedBitmap DecodeJob::TakeBitmap()
{
    const DecodedBitmap taken = bitmap;
    bitmap = DecodedBitmap();
    return taken;
}

bool DecodeJob::Unchanged() const
{
    FileIdentity now;
    return identity.inode != 0 && IdentityOf(path.c_str(), now) && now == identity;
}

DecodeWorkers& DecodeWorkers::The()
{
    static DecodeWorkers workers;
    return workers;
}

// The window system and its backend exist before the first thread can wake them.
DecodeWorkers::DecodeWorkers() : m_bInline((StartWindowSystem(), TheHeadlessBackend() != nullptr)) {}

DecodeWorkers::~DecodeWorkers()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_bStop = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void DecodeWorkers::Submit(std::shared_ptr<DecodeJob> job, Finished finished)
{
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
        for (unsigned i = 0; i < count; ++i)
            m_threads.emplace_back([this] { Work(); });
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
            Run(*item.job, m_Decoder);
            item.job->finished = true;
        }
        item.finished(item.job);
    }
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_queue.empty())
        PostInlineTask();
}

void DecodeWorkers::Work()
{
    PictureDecoder decoder;
    for (;;) {
        Queued item;
        bool run = false;
        bool more = false;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_wake.wait(lock, [this] { return m_bStop || !m_queue.empty(); });
            if (m_bStop)
                return;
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
            Finish(item.job, decoder);
        PostToInterfaceThread([item] { item.finished(item.job); });
        {
            std::lock_guard<std::mutex> guard(m_lock);
            --m_nBusy;
        }
        m_finished.notify_all();
    }
}

void DecodeWorkers::Finish(const std::shared_ptr<DecodeJob>& job, PictureDecoder& decoder)
{
    Run(*job, decoder);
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
        Run(job, m_Decoder);
        lock.lock();
        job.finished = true;
        return;
    }
    m_finished.wait(lock, [&job] { return job.finished; });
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

void DecodeWorkers::Run(DecodeJob& job, PictureDecoder& decoder)
{
    if (job.abandoned)
        return;
    std::FILE* file = OpenPictureFile(job.path.c_str());
    if (!file)
        return;
    struct stat info;
    if (fstat(fileno(file), &info) == 0) {
        job.identity = IdentityFrom(info);
        DecodeRequest request = job.request;
        request.abandoned = &job.abandoned;
        try {
            job.bitmap = decoder.Decode(file, request);
        } catch (...) {
            // Memory failed: the picture is decoded again, and fails visibly, when it is shown.
            job.bitmap = DecodedBitmap();
        }
    }
    std::fclose(file);
    if (job.abandoned)
        delete[] job.TakeBitmap().pBits;
}
