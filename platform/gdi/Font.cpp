#include "platform/gdi/Font.h"

#include "platform/core/Trace.h"
#include "platform/files/Descriptor.h"
#include "platform/gdi/FontCache.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <thread>
#include <tuple>

#include <unistd.h>

namespace {
// Cells of unknown fonts; also the height a font of height 0 gets.
constexpr int kDefaultHeight = 16;

FT_Library Library()
{
    // Made on first use and kept. If initialisation fails the null is kept too, and Open then
    // leaves the font without a face.
    static FT_Library library = [] {
        FT_Library made = nullptr;
        return FT_Init_FreeType(&made) == 0 ? made : nullptr;
    }();
    return library;
}

// The installed file for a face, weight and slant. The generic sans family follows the
// face asked for, so a face that is not installed falls back to a sans face.
bool FindFontFile(const FontRequest& request, FontFile& file)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return false;
    if (!request.face.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.face.c_str()));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT,
                        FcWeightFromOpenType(request.weight <= 0 ? 400 : std::min(request.weight, 1000)));
    FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* path = nullptr;
    bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
    if (found) {
        file.path = reinterpret_cast<const char*>(path);
        FcPatternGetInteger(match, FC_INDEX, 0, &file.index);
        FcBool embolden = FcFalse;
        FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
        file.embolden = embolden == FcTrue;
    }
    FcPatternDestroy(match);
    return found;
}

// The variables that change fontconfig's configuration, where it finds it and its fonts, or
// the language a match prefers.
constexpr const char* kEnvironment[] = {"FONTCONFIG_FILE",
                                        "FONTCONFIG_PATH",
                                        "FONTCONFIG_SYSROOT",
                                        "FC_LANG",
                                        "LANG",
                                        "LC_ALL",
                                        "LC_CTYPE",
                                        "HOME",
                                        "XDG_CONFIG_HOME",
                                        "XDG_DATA_HOME",
                                        "XDG_DATA_DIRS",
                                        "XDG_CACHE_HOME",
                                        "SOURCE_DATE_EPOCH"};

// The name fontconfig's rules may test for: the running program's file name.
std::string ProgramName()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return "";
    const std::string_view named(path, static_cast<std::size_t>(length));
    return std::string(named.substr(named.rfind('/') + 1));
}

// What fontconfig's answers depend on besides the files it reads, as the cache words it.
std::vector<std::string> Facts()
{
    std::vector<std::string> facts{"fontconfig\t" + std::to_string(FcGetVersion()), "program\t" + ProgramName()};
    for (const char* name : kEnvironment) {
        const char* value = std::getenv(name);
        facts.push_back(value ? std::string("env\t") + name + "\t" + value : std::string("unset\t") + name);
    }
    return facts;
}

// The user's own configuration, which fontconfig reads once it is there: while it is missing,
// fontconfig does not list it among the files it read.
std::vector<std::string> UserConfiguration()
{
    const char* home = std::getenv("HOME");
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string configHome = config && *config ? config : home ? std::string(home) + "/.config" : "";
    std::vector<std::string> paths;
    if (!configHome.empty())
        paths = {configHome + "/fontconfig/fonts.conf", configHome + "/fontconfig/conf.d"};
    if (home && *home) {
        paths.push_back(std::string(home) + "/.fonts.conf");
        paths.push_back(std::string(home) + "/.fonts.conf.d");
    }
    return paths;
}

void AddAll(FcStrList* list, std::set<std::string>& paths)
{
    if (!list)
        return;
    while (FcChar8* path = FcStrListNext(list))
        paths.insert(reinterpret_cast<const char*>(path));
    FcStrListDone(list);
}

// What fontconfig looks at to tell whether its configuration is up to date: the files it read
// and their folders (a file added beside them may be included), and the font folders.
std::vector<std::string> Watched(const std::vector<std::string>& userConfiguration)
{
    std::set<std::string> configuration;
    AddAll(FcConfigGetConfigFiles(nullptr), configuration);
    std::set<std::string> paths(userConfiguration.begin(), userConfiguration.end());
    for (const std::string& path : configuration) {
        paths.insert(path);
        paths.insert(FolderOf(path));
    }
    AddAll(FcConfigGetConfigDirs(nullptr), paths);
    AddAll(FcConfigGetFontDirs(nullptr), paths);
    return {paths.begin(), paths.end()};
}

std::int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Where fonts are found: the cache of fontconfig's answers when it holds, else fontconfig,
// loaded on a thread of its own that afterwards writes the cache anew.
class FontSource {
public:
    ~FontSource()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_ending = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    // Reads the cache, and loads fontconfig ahead when it does not hold. Later calls do nothing.
    void Begin()
    {
        std::call_once(m_begun, [this] {
            m_since = NowNs();
            m_path = FontCachePath();
            m_facts = Facts();
            m_userConfiguration = UserConfiguration();
            if (!m_path.empty())
                m_cached = ReadFontCache(m_path, m_facts);
            if (m_cached)
                m_answers = *m_cached;
            else
                Load();
        });
    }

    // fromCache tells where the answer came from.
    bool Find(const FontRequest& request, FontFile& file, bool& fromCache)
    {
        Begin();
        if (m_cached) {
            auto found = m_cached->find(request);
            if (found != m_cached->end()) {
                file = found->second;
                fromCache = true;
                return true;
            }
        }
        fromCache = false;
        Load();
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_loaded; });
        lock.unlock();
        if (!FindFontFile(request, file))
            return false;
        lock.lock();
        if (!m_path.empty() && m_answers[request] != file) {
            m_answers[request] = file;
            m_unwritten = true;
            m_lastAnswer = std::chrono::steady_clock::now();
            m_changed.notify_all();
        }
        return true;
    }

private:
    // Written once the answers have come to rest, so not while the first frame is drawn.
    static constexpr std::chrono::seconds kSettle{1};

    void Load()
    {
        std::call_once(m_loadStarted, [this] { m_thread = std::thread([this] { Run(); }); });
    }

    void Run()
    {
        FcInit();
        TraceStage("fontconfig loaded");
        std::unique_lock<std::mutex> lock(m_mutex);
        m_loaded = true;
        m_changed.notify_all();
        while (!m_ending) {
            if (!m_unwritten)
                m_changed.wait(lock);
            else if (std::chrono::steady_clock::now() < m_lastAnswer + kSettle)
                m_changed.wait_until(lock, m_lastAnswer + kSettle);
            else
                Write(lock);
        }
        // What the run asked for last is kept too.
        if (m_unwritten)
            Write(lock);
    }

    void Write(std::unique_lock<std::mutex>& lock)
    {
        const FontAnswers answers = m_answers;
        m_unwritten = false;
        lock.unlock();
        if (WriteFontCache(m_path, m_facts, Watched(m_userConfiguration), answers, m_since))
            TraceStage("font cache written");
        lock.lock();
    }

    std::once_flag m_begun;
    std::once_flag m_loadStarted;
    // Set by Begin, then only read. m_since is when the answers began to be taken: what changed
    // after it may be newer than they are.
    std::int64_t m_since = 0;
    std::string m_path;
    std::vector<std::string> m_facts;
    std::vector<std::string> m_userConfiguration;
    std::optional<FontAnswers> m_cached;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_loaded = false;
    bool m_ending = false;
    // The answers of the cache and of this run, and whether some are not in the file yet.
    FontAnswers m_answers;
    bool m_unwritten = false;
    std::chrono::steady_clock::time_point m_lastAnswer;
    std::thread m_thread;
};

FontSource& Source()
{
    static FontSource source;
    return source;
}

std::string Lower(const char* text)
{
    std::string lower = text ? text : "";
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}
}

void Font::LoadConfigurationAhead() { Source().Begin(); }

std::shared_ptr<Font> Font::Get(int height, int weight, bool italic, const char* face)
{
    using Key = std::tuple<std::string, int, int, bool>;
    static std::map<Key, std::shared_ptr<Font>> fonts;
    Key key{Lower(face), height, weight, italic};
    auto found = fonts.find(key);
    if (found != fonts.end())
        return found->second;

    std::shared_ptr<Font> font(new Font);
    FontFile file;
    bool fromCache = false;
    if (Source().Find(FontRequest{std::get<0>(key), weight, italic}, file, fromCache))
        font->Open(file.path, file.index, file.embolden, height);
    TraceStage(fromCache ? "fonts ready (cache)" : "fonts ready (fontconfig)");
    if (!font->m_face) {
        font->m_height = height > 0 ? height : height < 0 ? -height : kDefaultHeight;
        font->m_ascent = font->m_height * 4 / 5;
    }
    font->m_latin.resize(256);
    font->m_latinReady.assign(256, false);
    fonts.emplace(key, font);
    return font;
}

Font::~Font()
{
    if (m_face)
        FT_Done_Face(m_face);
}

// A positive height is the character cell (ascent + descent, as the font's Windows metrics
// give them, else its ascender and descender); a negative one is the em size.
void Font::Open(const std::string& path, int index, bool embolden, int height)
{
    FT_Face face = nullptr;
    if (!Library() || FT_New_Face(Library(), path.c_str(), index, &face) != 0)
        return;
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
        FT_Done_Face(face);
        return;
    }
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    long ascentUnits = face->ascender;
    long cellUnits = face->ascender - face->descender;
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        ascentUnits = os2->usWinAscent;
        cellUnits = os2->usWinAscent + os2->usWinDescent;
    }
    if (cellUnits <= 0) {
        cellUnits = face->units_per_EM;
        ascentUnits = cellUnits * 4 / 5;
    }
    if (height == 0)
        height = kDefaultHeight;
    const double cellSize = static_cast<double>(cellUnits);
    double em = height > 0 ? static_cast<double>(height) * face->units_per_EM / cellSize : -height;
    int cell = height > 0 ? height : static_cast<int>(std::lround(em * cellSize / face->units_per_EM));
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72) != 0) {
        FT_Done_Face(face);
        return;
    }
    m_face = face;
    m_embolden = embolden;
    m_height = std::max(cell, 1);
    m_ascent = static_cast<int>(
        std::lround(static_cast<double>(m_height) * static_cast<double>(ascentUnits) / cellSize));
}

const Glyph& Font::GlyphFor(char32_t character)
{
    if (character < 256) {
        // A separate flag is needed because a glyph without pixels, such as a space, is a valid
        // cached result.
        if (!m_latinReady[character]) {
            m_latin[character] = Render(character);
            m_latinReady[character] = true;
        }
        return m_latin[character];
    }
    auto found = m_others.find(character);
    if (found == m_others.end())
        found = m_others.emplace(character, Render(character)).first;
    return found->second;
}

Glyph Font::Render(char32_t character) const
{
    Glyph glyph;
    if (!m_face) {
        glyph.advance = m_height / 2;
        return glyph;
    }
    FT_UInt index = FT_Get_Char_Index(m_face, character);
    if (FT_Load_Glyph(m_face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0)
        return glyph;
    FT_GlyphSlot slot = m_face->glyph;
    // Emboldening comes before the advance is read because it widens the advance too.
    if (m_embolden)
        FT_GlyphSlot_Embolden(slot);
    // The advance is in 64ths of a pixel, rounded to the nearest: 600 gives 632 >> 6 = 9. It is
    // set before rendering, so a glyph that fails to render still moves the pen.
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0 || slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.rows);
    // FreeType's rows are pitch bytes apart, which may be more than the width; coverage is packed
    // with no gaps.
    for (int y = 0; y < glyph.rows; ++y)
        std::copy_n(bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch, glyph.width,
                    glyph.coverage.begin() + static_cast<std::ptrdiff_t>(y) * glyph.width);
    return glyph;
}

// fontconfig's configuration loader keeps a few blocks it never frees; the leak checker of
// sanitizer builds is told so that real leaks stand out.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
