/*
 * Lists the pictures directly inside one folder, either on the caller's thread through
 * ListPictureNames or ahead of need on a detached one. Begin parks a shared Listing in Ahead and
 * starts List, which fills it; Take claims it, waits for the finished flag and moves the paths
 * out. Drop, or a close during that wait, sets the stop flag, which the thread polls between
 * entries. Results cross threads under the listing's lock.
 */
#include "slideshow/FolderListing.h"

#include "frame/MainFrame.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace {
struct Listing {
    CString folder;
    // Atomic because the interface thread sets it without taking the lock.
    std::atomic<bool> stop{false};
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;  // under lock, as what follows
    CStringArray pictures;
    std::vector<std::string> tooLong;  // said when the list is taken
};

// Made and used by the interface thread only; the thread shares the listing.
std::shared_ptr<Listing>& Ahead()
{
    static std::shared_ptr<Listing> ahead;
    return ahead;
}

// The list's order within one folder: its entries' lower-cased paths, and where those are the
// same the paths themselves, compare as the names do after the folder's path they all share.
void PutInListOrder(std::vector<std::string>& names)
{
    // LoadFolder does not sort a list that came from here, so this order must equal that of
    // SortPictures. B.jpg and a.jpg get the keys b.jpg and a.jpg, so a.jpg comes first; A.jpg and
    // a.jpg share a key, and the capital wins by its lower byte.
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(names.size());
    for (std::string& name : names) {
        std::string key = name;
        for (char& c : key)
            c = AsciiLower(c);
        keyed.emplace_back(std::move(key), std::move(name));
    }
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = std::move(keyed[i].second);
}

void List(Listing& listing)
{
    const CString dir = WithSeparator(listing.folder);
    std::vector<std::string> names;
    const auto stop = [&] { return listing.stop.load(); };
    // A stopped listing is emptied, so a partial list is never published.
    if (!ListPictureNames(dir, stop, [&](const char* name) { names.emplace_back(name); }))
        names.clear();
    PutInListOrder(names);
    CStringArray pictures;
    std::vector<std::string> tooLong;
    for (const std::string& name : names) {
        std::string path = dir.str() + name;
        if (path.size() > kLongestPath)
            tooLong.push_back(std::move(path));
        else
            pictures.Add(CString(std::move(path)));
    }
    // The slow work is done by now, so the lock is held only for the moves and the flag.
    const std::lock_guard<std::mutex> guard(listing.lock);
    listing.pictures = std::move(pictures);
    listing.tooLong = std::move(tooLong);
    listing.finished = true;
    listing.done.notify_all();
}
}

bool FitsPathLimit(const char* path, size_t length)
{
    if (length <= kLongestPath)
        return true;
    std::fprintf(stderr, "Tavilon: \"%s\" is left out: its path is longer than the system allows (%zu bytes).\n", path,
                 kLongestPath);
    return false;
}

CString WithSeparator(const CString& folder)
{
    // The empty test comes first because the index would otherwise be -1; an empty folder gives
    // "/".
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] == '/')
        return folder;
    return folder + '/';
}

bool ListPictureNames(const CString& dir, const std::function<bool()>& stop,
                      const std::function<void(const char* name)>& found)
{
    _finddata_t entry;
    FindHandle find(dir + "*.*", &entry);
    // A folder that cannot be opened counts as an empty one listed to its end; ScanFolder would
    // take false for a close request.
    if (!find.IsOpen())
        return true;
    do {
        if (stop())
            return false;
        // The mask also passes over "." and "..".
        if (entry.attrib & (_A_SUBDIR | _A_HIDDEN | _A_SYSTEM))
            continue;
        if (CMainFrame::IsPictureName(entry.name, std::strlen(entry.name)))
            found(entry.name);
    } while (find.Next(&entry));
    return true;
}

namespace ListingAhead {
void Begin(const CString& folder)
{
    Drop();
    if (folder.IsEmpty())
        return;
    auto listing = std::make_shared<Listing>();
    listing->folder = folder;
    Ahead() = listing;
    // The thread's own share keeps the Listing alive after Drop or Take has let go of it.
    std::thread([listing] { List(*listing); }).detach();
}

std::optional<CStringArray> Take(const CString& folder, const std::function<bool()>& closeRequested, bool& closed)
{
    const std::shared_ptr<Listing> listing = Ahead();
    if (!listing || listing->folder != folder)
        return std::nullopt;
    Ahead().reset();
    for (;;) {
        {
            std::unique_lock<std::mutex> guard(listing->lock);
            // A close is looked for now and then, as between the entries of a listing.
            if (listing->done.wait_for(guard, std::chrono::milliseconds(5), [&] { return listing->finished; })) {
                for (const std::string& path : listing->tooLong)
                    FitsPathLimit(path.c_str(), path.size());
                return std::move(listing->pictures);
            }
        }
        if (closeRequested()) {
            listing->stop = true;
            // Tells this empty result from the one above, after which LoadFolder scans the folder
            // itself.
            closed = true;
            return std::nullopt;
        }
    }
}

void Drop()
{
    if (Ahead())
        Ahead()->stop = true;
    Ahead().reset();
}
}
