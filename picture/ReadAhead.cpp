/*
 * Keeps up to two decodes going for pictures likely to be shown next. Start fills the slots once a
 * picture is shown; Use, called before the next one, takes the matching job out, waits for it and
 * hands its bitmap to the picture's cache.
 */
#include "picture/ReadAhead.h"

void PictureReadAhead::Use(const CString& path, CPicture& picture, const DecodeRequest& request,
                           const CString& first, const CString& second)
{
    std::shared_ptr<DecodeJob> job;
    for (std::shared_ptr<DecodeJob>& slot : m_Slots) {
        if (!slot || slot->path != path.str())
            continue;
        if (slot->request.SameAs(request)) {
            // Moving the job out empties its slot, so the Start below can neither abandon it nor
            // find the slot taken.
            job = std::move(slot);
        } else {
            slot->abandoned = true;
            slot.reset();
        }
    }
    if (!job)
        return;
    DecodeWorkers& workers = DecodeWorkers::The();
    if (!workers.IsFinished(*job)) {
        Start(first, second, picture, request);
        workers.WakeNow();
    }
    workers.Wait(*job);
    if (job->Matches())
        picture.Adopt(path, job->TakeBitmap());
}

void PictureReadAhead::Start(const CString& first, const CString& second, const CPicture& picture,
                             const DecodeRequest& request)
{
    // Unwanted slots go first: what stays is for first or second, which leaves room for the other.
    for (std::shared_ptr<DecodeJob>& slot : m_Slots)
        if (slot && ((slot->path != first.str() && slot->path != second.str()) || !slot->request.SameAs(request))) {
            // Letting go of the pointer alone would tell no other holder of the job to stop.
            slot->abandoned = true;
            slot.reset();
        }
    for (const CString* path : {&first, &second}) {
        if (path->IsEmpty() || picture.IsCached(*path))
            continue;
        // Also keeps one path given as both first and second from being decoded twice.
        bool held = false;
        for (const std::shared_ptr<DecodeJob>& slot : m_Slots)
            held = held || (slot && slot->path == path->str());
        if (held)
            continue;
        for (std::shared_ptr<DecodeJob>& slot : m_Slots)
            if (!slot) {
                slot = std::make_shared<DecodeJob>(path->str(), request);
                // The slot keeps the result until the step comes.
                DecodeWorkers::The().Submit(slot, [](const std::shared_ptr<DecodeJob>&) {});
                break;
            }
    }
}

void PictureReadAhead::Clear()
{
    for (std::shared_ptr<DecodeJob>& slot : m_Slots)
        if (slot) {
            slot->abandoned = true;
            slot.reset();
        }
}
