#include "platform/gdi/Font.h"

#include "platform/core/Trace.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>

namespace {
// Cells of unknown fonts; also the height a font of height 0 gets.
constexpr int kDefaultHeight = 16;

FT_Library Library()
{
    static FT_Library library = [] {
        FT_Library made = nullptr;
        return FT_Init_FreeType(&made) == 0 ? made : nullptr;
    }();
    return library;
}

// The thread that loads fontconfig's configuration, joined by the first font or at the end.
struct ConfigurationLoader {
    std::once_flag started;
    std::thread thread;
    ~ConfigurationLoader() { Wait(); }
    void Wait()
    {
        if (thread.joinable())
            thread.join();
    }
};
ConfigurationLoader& Loader()
{
    static ConfigurationLoader loader;
    return loader;
}

struct FontFile {
    std::string path;
    int index = 0;
    bool embolden = false;
};

// The installed file for a face, weight and slant. The generic sans family follows the
// face asked for, so a face that is not installed falls back to a sans face.
bool FindFontFile(const std::string& face, int weight, bool italic, FontFile& file)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return false;
    if (!face.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight <= 0 ? 400 : std::min(weight, 1000)));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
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

std::string Lower(const char* text)
{
    std::string lower = text ? text : "";
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}
}

void Font::LoadConfigurationAhead()
{
    ConfigurationLoader& loader = Loader();
    std::call_once(loader.started, [&loader] { loader.thread = std::thread([] { FcInit(); }); });
}

std::shared_ptr<Font> Font::Get(int height, int weight, bool italic, const char* face)
{
    // Nothing more is started once a font is asked for.
    std::call_once(Loader().started, [] {});
    Loader().Wait();
    using Key = std::tuple<std::string, int, int, bool>;
    static std::map<Key, std::shared_ptr<Font>> fonts;
    Key key{Lower(face), height, weight, italic};
    auto found = fonts.find(key);
    if (found != fonts.end())
        return found->second;

    std::shared_ptr<Font> font(new Font);
    FontFile file;
    if (FindFontFile(std::get<0>(key), weight, italic, file))
        font->Open(file.path, file.index, file.embolden, height);
    TraceStage("fonts ready (fontconfig)");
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
    if (m_embolden)
        FT_GlyphSlot_Embolden(slot);
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0 || slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.rows);
    for (int y = 0; y < glyph.rows; ++y)
        std::copy_n(bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch, glyph.width,
                    glyph.coverage.begin() + static_cast<std::ptrdiff_t>(y) * glyph.width);
    return glyph;
}

// fontconfig's configuration loader keeps a few blocks it never frees; the leak checker of
// sanitizer builds is told so that real leaks stand out.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
