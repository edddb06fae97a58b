#include "picture/DecodePool.h"

#include "platform/window/MessageLoop.h"

#include <algorithm>
#include <cassert>

DecodePool::DecodePool(int threads, JobWork work)
    : m_work(std::move(work)), m_running(static_cast<std::size_t>(threads), nullptr),
      m_ended(static_cast<std::size_t>(threads), false)
{
    m_threads.reserve(static_cast<std::size_t>(threads));
    for (int i = 0; i < threads; ++i)
        m_threads.emplace_back([this, i] { Work(i); });
}

DecodePool::~DecodePool()
{
    assert(!m_wakeTask.Any());
    End();
    for (std::thread& thread : m_threads)
        if (thread.joinable())
            thread.join();
}

void DecodePool::Queue(std::shared_ptr<DecodeJob> job, DecodePriority priority, Finished finished)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_queues.Push(priority, Queued{std::move(job), std::move(finished)});
    }
    // The threads are woken once the interface thread is idle and the screen shows what the
    // step drew: woken at once, a decode slows the step's own drawing and present.
    if (!m_wakeTask.Any())
        m_wakeTask.Post([this] { WakeThreads(); });
}

void DecodePool::Work(int index)
{
    const std::size_t self = static_cast<std::size_t>(index);
    // Keeps no decode buffer between pictures: kept by every thread, the buffers of turned
    // pictures (the whole decoded picture each) held 28 MB more after steps through 24 MP
    // photos, and making one anew costs a step half a millisecond.
    PictureDecoder decoder(0);
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        m_wake.wait(lock, [this] { return m_bEnd || AnyWaiting(); });
        if (m_bEnd)
            break;
        ++m_nBusy;
        // Pieces of a RunTogether first, then jobs by priority.
        Together* const group = m_together.empty() ? nullptr : m_together.front();
        const int piece = group ? TakePiece(*group) : 0;
        const Queued item = group ? Queued() : m_queues.TakeFirst();
        const bool run = item.job && Claim(*item.job);
        if (run)
            m_running[self] = item.job.get();
        const bool more = AnyWaiting();
        lock.unlock();
        // The wake is handed on from thread to thread: a wake can cost its waker a good part
        // of a millisecond, which the interface thread pays once only.
        if (more)
            m_wake.notify_one();
        if (group)
            (*group->piece)(piece);
        else if (run)
            Run(*item.job, m_work, decoder, index, &m_pieces);
        lock.lock();
        if (group) {
            // Its caller may let it go from here on.
            ++group->done;
        } else {
            if (run) {
                MarkFinished(*item.job);
                m_running[self] = nullptr;
            }
            // Once the program ends, the loop that would take the result is gone.
            if (!m_bEnd)
                PostToInterfaceThread([item] { item.finished(item.job); });
        }
        --m_nBusy;
        m_finished.notify_all();
    }
    m_ended[self] = true;
    // Under the lock: whoever waits for the end may let the pool go once it has it.
    m_finished.notify_all();
}

int DecodePool::TakePiece(Together& group)
{
    const int piece = group.next++;
    if (group.next == group.count)
        m_together.erase(std::find(m_together.begin(), m_together.end(), &group));
    return piece;
}

void DecodePool::RunTogether(int count, const std::function<void(int piece)>& piece)
{
    if (count <= 0)
        return;
    Together group{&piece, count};
    std::unique_lock<std::mutex> lock(m_lock);
    m_together.push_back(&group);
    if (count > 1) {
        lock.unlock();
        m_wake.notify_one();
        lock.lock();
    }
    while (group.next < group.count) {
        const int mine = TakePiece(group);
        lock.unlock();
        piece(mine);
        lock.lock();
        ++group.done;
    }
    m_finished.wait(lock, [&group] { return group.done == group.count; });
}

void DecodePool::Wait(DecodeJob& job)
{
    std::unique_lock<std::mutex> lock(m_lock);
    if (Claim(job)) {
        lock.unlock();
        Run(job, m_work, m_Decoder, -1, &m_pieces);
        lock.lock();
        MarkFinished(job);
        return;
    }
    m_finished.wait(lock, [&job] { return HasFinished(job); });
}

bool DecodePool::WaitInLoop(DecodeJob& job, const std::function<bool()>& stop)
{
    WakeThreads();
    return WaitInMessageLoop([this, &job, &stop] { return IsFinished(job) || stop(); }) && !stop();
}

bool DecodePool::IsFinished(const DecodeJob& job)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return HasFinished(job);
}

void DecodePool::WakeThreads()
{
    bool waiting = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        waiting = AnyWaiting();
    }
    if (waiting)
        m_wake.notify_one();
}

void DecodePool::WaitUntilIdle()
{
    WakeThreads();
    std::unique_lock<std::mutex> lock(m_lock);
    m_finished.wait(lock, [this] { return !AnyWaiting() && m_nBusy == 0; });
}

bool DecodePool::HasWork()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_queues.AnyWanted() ||
           std::any_of(m_running.begin(), m_running.end(), [](const DecodeJob* job) { return job && !job->abandoned; });
}

void DecodePool::End()
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_bEnd = true;
    m_queues.AbandonAll();
    for (DecodeJob* job : m_running)
        if (job)
            job->abandoned = true;
    m_wake.notify_all();
    // Every thread either leaves or is at work; one at work is not waited for.
    m_finished.wait(lock, [this] {
        return std::count(m_ended.begin(), m_ended.end(), true) + m_nBusy == static_cast<long>(m_threads.size());
    });
    const std::vector<bool> ended = m_ended;
    lock.unlock();
    for (std::size_t i = 0; i < m_threads.size(); ++i)
        if (ended[i] && m_threads[i].joinable())
            m_threads[i].join();
}
