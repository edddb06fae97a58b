// fontconfig's answers kept from one run to the next, with what they depend on, so that a start
// whose fonts were all answered before need not load fontconfig. The file is
// $XDG_CACHE_HOME/tavilon/fonts ($HOME/.cache/tavilon/fonts when that is unset or not absolute),
// text, one line each, fields parted by tabs:
//   tavilon fonts 1                       the format
//   <fact>                                what else the answers depend on, as the caller words it
//                                         (the library's version, the environment), one a line
//   watch <identity> <path>               a file or folder fontconfig reads, or would read
//   font <face> <weight> <italic> <path> <index> <embolden> <identity>
//                                         an answer: the request and the font file fontconfig gave
//   end                                   the last line: a file without it was cut short
// An identity is device:inode:size:modified (nanoseconds), or "-" for a path that is missing.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// What a font is asked for by: the face in lower case, the weight and the slant.
struct FontRequest {
    std::string face;
    int weight = 0;
    bool italic = false;
    friend auto operator<=>(const FontRequest&, const FontRequest&) = default;
};

// fontconfig's answer: the file, the face in it, and whether bold is to be made up.
struct FontFile {
    std::string path;
    int index = 0;
    bool embolden = false;
    friend bool operator==(const FontFile&, const FontFile&) = default;
};

using FontAnswers = std::map<FontRequest, FontFile>;

// Empty when there is no home to keep it in.
std::string FontCachePath();

// The answers of the cache file when all of it still holds: written in this format with the
// same facts in the same order, every watched path and every answer's font file as it was then.
// Nothing when it does not, or when the file is missing, unreadable or broken.
std::optional<FontAnswers> ReadFontCache(const std::string& path, const std::vector<std::string>& facts);

// Writes the facts, the watched paths as they are now and the answers, to a temporary file that
// is then renamed into place, in a folder tavilon made in the user's cache folder, which must be
// there. Writes nothing when a watched path or font file was changed since `since` (nanoseconds
// since 1970), or shortly before, as it is then not known which version the answers came from,
// nor when a field holds a tab or a line break. False when nothing was written.
bool WriteFontCache(const std::string& path, const std::vector<std::string>& facts,
                    const std::vector<std::string>& watched, const FontAnswers& answers, std::int64_t since);
