// A font at one pixel size, resolved through fontconfig and rendered by FreeType, with the
// glyphs it has drawn kept for the next time. Fonts live for the whole run: the system
// creates and deletes its font handles around every drawing, and the glyphs must survive that.
#pragma once

#include "platform/core/Utf8.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct FT_FaceRec_;

// One rendered character: coverage (0-255) of width x rows pixels, placed at left pixels
// from the pen and top pixels above the baseline.
struct Glyph {
    int left = 0;
    int top = 0;
    int width = 0;
    int rows = 0;
    int advance = 0;
    std::vector<std::uint8_t> coverage;
};

class Font {
public:
    // fontconfig reads its configuration and every font folder's cache when it is first asked,
    // several milliseconds that the first text need not wait for. Its answers of earlier runs
    // are kept (FontCache.h): when they all still hold, fontconfig is not loaded at all until a
    // font is asked for that they do not answer; otherwise a thread loads it now, the first Get
    // waits for it, and the thread writes the answers anew once they come to rest. Later calls
    // do nothing.
    static void LoadConfigurationAhead();

    // Never null: a face that is not installed falls back to a sans face, and with no usable
    // face at all the font draws empty cells.
    static std::shared_ptr<Font> Get(int height, int weight, bool italic, const char* face);

    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font();

    int Height() const { return m_height; }
    int Ascent() const { return m_ascent; }
    const Glyph& GlyphFor(char32_t character);

private:
    Font() = default;
    void Open(const std::string& path, int index, bool embolden, int height);
    Glyph Render(char32_t character) const;

    FT_FaceRec_* m_face = nullptr;
    bool m_embolden = false;
    int m_height = 0;
    int m_ascent = 0;
    std::vector<Glyph> m_latin;  // characters below 256, rendered on first use
    std::vector<bool> m_latinReady;
    std::unordered_map<char32_t, Glyph> m_others;
};
