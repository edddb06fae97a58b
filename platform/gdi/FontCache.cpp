#include "platform/gdi/FontCache.h"

#include "platform/files/Descriptor.h"
#include "platform/files/Temporaries.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

constexpr std::string_view kFormat = "tavilon fonts 1";
// The last line: a file without it was cut short.
constexpr std::string_view kEnd = "end";
// A few answers and a few hundred paths; a file far larger is not ours.
constexpr std::size_t kLargestFile = 1 << 20;
// Some file systems keep modification times to the second, or two: a path changed this shortly
// before the answers were taken may be the version they came from or a later one.
constexpr std::int64_t kTimeGrain = 2'000'000'000;
// Temporary files are this prefix and the six characters mkostemp puts in.
constexpr std::string_view kTemporaryPrefix = ".fonts.";

// The identity of what the path names now, as the file words it; "-" when there is nothing.
std::string IdentityText(const std::string& path, std::int64_t* modified = nullptr)
{
    FileIdentity identity;
    if (!IdentityOf(path.c_str(), identity))
        return "-";
    if (modified)
        *modified = identity.modified;
    return std::to_string(identity.device) + ":" + std::to_string(identity.inode) + ":" +
           std::to_string(identity.size) + ":" + std::to_string(identity.modified);
}

std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos)
            return fields;
        line.remove_prefix(tab + 1);
    }
}

bool Number(std::string_view text, int& value)
{
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

bool Flag(std::string_view text, bool& value)
{
    value = text == "1";
    return text == "0" || text == "1";
}

bool Writable(std::string_view field) { return field.find_first_of("\t\n") == std::string_view::npos; }

bool ReadSmallFile(const std::string& path, std::string& text)
{
    std::FILE* stream = OpenRegularStream(path.c_str());
    if (!stream)
        return false;
    char buffer[8192];
    std::size_t got = 0;
    while (text.size() <= kLargestFile && (got = std::fread(buffer, 1, sizeof buffer, stream)) > 0)
        text.append(buffer, got);
    const bool whole = std::ferror(stream) == 0 && text.size() <= kLargestFile;
    std::fclose(stream);  // NOLINT(cppcoreguidelines-owning-memory): the stream is the C library's
    return whole;
}

// One line of an answer; false when it is no such line or its font file is not as it was.
bool ReadAnswer(const std::vector<std::string_view>& fields, FontAnswers& answers)
{
    FontRequest request;
    FontFile file;
    if (fields.size() != 8 || !Number(fields[2], request.weight) || !Flag(fields[3], request.italic) ||
        !Number(fields[5], file.index) || !Flag(fields[6], file.embolden) || fields[7] == "-")
        return false;
    request.face = fields[1];
    file.path = fields[4];
    if (IdentityText(file.path) != fields[7])
        return false;
    answers[request] = file;
    return true;
}

// A folder made when missing in a folder that is there: the cache's own, in the user's cache
// folder. A home without one, or one that is gone, is left as it is.
bool MakeFolder(const std::string& folder)
{
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat status;
    return stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool IsTemporaryName(std::string_view name) { return IsMadeFrom(name, kTemporaryPrefix); }

}  // namespace

std::string FontCachePath()
{
    std::string base;
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    if (cache && cache[0] == '/')
        base = cache;
    else if (home && home[0] == '/')
        base = std::string(home) + "/.cache";
    else
        return "";
    return base + "/tavilon/fonts";
}

std::optional<FontAnswers> ReadFontCache(const std::string& path, const std::vector<std::string>& facts)
{
    std::string text;
    if (!ReadSmallFile(path, text))
        return std::nullopt;
    std::string_view rest = text;
    auto next = [&rest](std::string_view& line) {
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos)
            return false;
        line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        return true;
    };
    std::string_view line;
    if (!next(line) || line != kFormat)
        return std::nullopt;
    FontAnswers answers;
    std::size_t fact = 0;
    while (next(line)) {
        if (line == kEnd)
            return rest.empty() && fact == facts.size() ? std::optional(answers) : std::nullopt;
        const std::vector<std::string_view> fields = Fields(line);
        if (fields[0] == "watch") {
            if (fields.size() != 3 || IdentityText(std::string(fields[2])) != fields[1])
                return std::nullopt;
        } else if (fields[0] == "font") {
            if (!ReadAnswer(fields, answers))
                return std::nullopt;
        } else if (fact < facts.size() && line == facts[fact]) {
            ++fact;
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

bool WriteFontCache(const std::string& path, const std::vector<std::string>& facts,
                    const std::vector<std::string>& watched, const FontAnswers& answers, std::int64_t since)
{
    bool settled = true;
    auto identity = [&settled, since](const std::string& named) {
        std::int64_t modified = 0;
        std::string text = IdentityText(named, &modified);
        if (text != "-" && modified > since - kTimeGrain)
            settled = false;
        return text;
    };
    std::string text = std::string(kFormat) + "\n";
    for (const std::string& fact : facts) {
        if (fact.find('\n') != std::string::npos)
            return false;
        text += fact + "\n";
    }
    for (const std::string& named : watched) {
        if (!Writable(named))
            return false;
        text += "watch\t" + identity(named) + "\t" + named + "\n";
    }
    for (const auto& [request, file] : answers) {
        if (!Writable(request.face) || !Writable(file.path))
            return false;
        // A font file gone since its answer is asked for anew next time.
        const std::string fontIdentity = identity(file.path);
        if (fontIdentity == "-")
            continue;
        text += "font\t" + request.face + "\t" + std::to_string(request.weight) + "\t" + (request.italic ? "1" : "0") +
                "\t" + file.path + "\t" + std::to_string(file.index) + "\t" + (file.embolden ? "1" : "0") + "\t" +
                fontIdentity + "\n";
    }
    text += std::string(kEnd) + "\n";
    if (!settled || text.size() > kLargestFile)
        return false;

    const std::string folder = FolderOf(path);
    if (!MakeFolder(folder))
        return false;
    RemoveAbandonedTemporaries(folder, IsTemporaryName);
    std::string temporary = folder + "/" + std::string(kTemporaryPrefix) + "XXXXXX";
    Descriptor made(mkostemp(temporary.data(), O_CLOEXEC));
    if (!made.valid())
        return false;
    AtomicFile file(std::move(made), temporary);
    return file.Locked() && WriteAll(file.get(), text.data(), text.size()) && file.PutInPlace(path.c_str(), true);
}
