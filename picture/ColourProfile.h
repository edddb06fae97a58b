// Colour management: the profile a picture's numbers mean, the display's profile, and the
// transform between them, made once per pair of profiles and shared by every thread.
#pragma once

#include "platform/core/Types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Larger embedded or display profiles are ignored.
constexpr std::size_t kColourProfileMaxSize = std::size_t{8} << 20;

// What a picture's numbers mean: its embedded ICC profile, else Adobe RGB (1998) when its
// EXIF block says so, else sRGB.
struct PictureProfile {
    std::vector<BYTE> icc;
    bool adobeRgb = false;

    bool Untagged() const { return icc.empty() && !adobeRgb; }
};

// The display the bitmaps are made for: its profile, or sRGB.
class DisplayColour {
public:
    // icc: the display's profile; empty, or one that cannot be used (noted on standard
    // error): sRGB.
    static std::shared_ptr<const DisplayColour> Make(std::vector<BYTE> icc);

    bool IsSrgb() const { return m_icc.empty(); }
    const std::vector<BYTE>& Icc() const { return m_icc; }
    // "sRGB", or what the profile calls itself.
    const std::string& Description() const { return m_description; }

private:
    std::vector<BYTE> m_icc;
    std::string m_description = "sRGB";
};

// The display of this run and whether pictures are managed for it. Any thread may read them.
void SetDisplayColour(std::shared_ptr<const DisplayColour> display, bool managed);
std::shared_ptr<const DisplayColour> TheDisplayColour();
// What decodes are made for: the display, or null when colour management is off.
std::shared_ptr<const DisplayColour> ManagedDisplayColour();

// How the pixels handed to a transform are laid out.
enum class ColourLayout {
    Bgr,
    // A gray picture already expanded into blue, green and red.
    GrayInBgr,
    Cmyk,
    // Adobe's files store the inks inverted.
    CmykInverted,
};

// The transform of rows of the layout from the picture's profile to the display's, made once
// per pair of profiles and kept; null when the picture's profile cannot be used for this
// layout (noted once on standard error) or memory fails. Any thread may use it.
struct ColourTransform;
std::shared_ptr<const ColourTransform> FindColourTransform(const PictureProfile& profile, ColourLayout layout,
                                                           const DisplayColour& display);
// Turns rows of count pixels in place, or from in to out (blue, green, red out); an untagged
// colour or gray picture on an sRGB display is left as it is (in must be out then).
void ApplyColour(const ColourTransform& transform, const BYTE* in, std::size_t inStride, BYTE* out,
                 std::size_t outStride, UINT count, UINT rows);
