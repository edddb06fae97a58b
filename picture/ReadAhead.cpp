/*
 * Keeps decode jobs for the pictures likely to be wanted next and hands a finished bitmap to the
 * picture's cache. Start fills the slots; Use takes a matching job out of them or submits a new
 * one, waits for it, and has the file looked at again before the bitmap is adopted. A job no
 * longer wanted is marked abandoned before its pointer is dropped, as the slot cannot reach it
 * afterwards.
 */
#include "picture/ReadAhead.h"

#include "platform/core/Trace.h"

namespace {
// The callback does nothing, because the caller keeps the job and waits for it itself.
std::shared_ptr<DecodeJob> Submitted(const CString& path, const DecodeRequest& request, DecodeJob::Kind kind)
{
    auto job = std::make_shared<DecodeJob>(path.str(), request, kind);
    TheDecodeRunner().Submit(job, DecodePriority::Picture, [](const std::shared_ptr<DecodeJob>&) {});
    return job;
}
}

// False comes only from a wait that was given up; true lets the picture go on, whether or not a
// bitmap was adopted.
bool PictureReadAhead::Use(const CString& path, CPicture& picture, const DecodeRequest& request, const CString& first,
                           const CString& second, const std::function<bool()>& stop)
{
    std::shared_ptr<DecodeJob> job;
    for (std::shared_ptr<DecodeJob>& slot : m_Slots) {
        if (!slot || slot->path != path.str())
            continue;
        if (slot->request.Settings() == request.Settings()) {
            // The move empties the slot, so the Start below can refill it and cannot abandon the
            // job being waited for.
            job = std::move(slot);
        } else {
            slot->abandoned = true;
            slot.reset();
        }
    }
    DecodeRunner& runner = TheDecodeRunner();
    const bool threads = !runner.IsInline();
    const bool tracing = Tracing(TraceArea::ReadAhead);
    if (tracing)
        Trace(TraceArea::ReadAhead, "%s: %s",
              job                      ? "slot used"
              : picture.IsCached(path) ? "no slot, cached"
              : threads                ? "no slot, decoded now"
                                       : "no slot, read by the picture",
              path.GetString());
    if (!job && (!threads || picture.IsCached(path)))
        return true;
    if (!job)
        job = Submitted(path, request, DecodeJob::Decode);
    if (!runner.IsFinished(*job)) {
        if (tracing)
            Trace(TraceArea::ReadAhead, "waits for the decode: %s", path.GetString());
        Start(first, second, picture, request);
        runner.WakeNow();
    }
    // A file changed since its read is decoded once more as it is now.
    for (int read = 0;; ++read) {
        if (!runner.WaitInLoop(*job, stop)) {
            // No slot holds this job any more, so neither Start nor Clear could mark it later.
            job->abandoned = true;
            return false;
        }
        // The file is looked at again now: the read may be long past.
        const std::shared_ptr<DecodeJob> look = Submitted(path, request, DecodeJob::LookOnly);
        if (!runner.WaitInLoop(*look, stop))
            return false;
        // The look's newer state must be in the job before Matches is asked.
        job->current = look->current;
        if (job->Matches()) {
            picture.Adopt(path, job->TakeBitmap());
            return true;
        }
        const bool changed = !(job->identity == job->current) && job->current.inode != 0;
        if (tracing && changed)
            Trace(TraceArea::ReadAhead, "file changed since its read: %s", path.GetString());
        // At read 0 a changed file gets a second decode; at read 1 another mismatch returns
        // without a bitmap, so a file that keeps changing cannot hold the loop.
        if (!threads || !changed || read > 0)
            return true;
        job = Submitted(path, request, DecodeJob::Decode);
    }
}

void PictureReadAhead::Start(const CString& first, const CString& second, const CPicture& picture,
                             const DecodeRequest& request)
{
    // Unwanted jobs go first to make room: with A and B held and B and C wanted, A is dropped, B
    // stays and C takes the free slot.
    for (std::shared_ptr<DecodeJob>& slot : m_Slots)
        if (slot && ((slot->path != first.str() && slot->path != second.str()) ||
                     slot->request.Settings() != request.Settings())) {
            slot->abandoned = true;
            slot.reset();
        }
    for (const CString* path : {&first, &second}) {
        if (path->IsEmpty() || picture.IsCached(*path))
            continue;
        bool held = false;
        // When first and second are the same path, the second pass finds the job of the first here
        // and submits nothing.
        for (const std::shared_ptr<DecodeJob>& slot : m_Slots)
            held = held || (slot && slot->path == path->str());
        if (held)
            continue;
        for (std::shared_ptr<DecodeJob>& slot : m_Slots)
            if (!slot) {
                slot = std::make_shared<DecodeJob>(path->str(), request);
                // The slot keeps the result until the step comes.
                TheDecodeRunner().Submit(slot, DecodePriority::Picture, [](const std::shared_ptr<DecodeJob>&) {});
                break;
            }
    }
}

// Does not wait for decodes under way; it marks their jobs and lets go of them.
void PictureReadAhead::Clear()
{
    for (std::shared_ptr<DecodeJob>& slot : m_Slots)
        if (slot) {
            slot->abandoned = true;
            slot.reset();
        }
}
