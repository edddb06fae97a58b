/*
 * Finds, keeps and applies the transforms that turn a picture's pixels into the display's colours.
 * FindColourTransform answers untagged colour or gray pictures on an sRGB display at once and
 * leaves the rest to one shared cache, which looks up hashes of both profiles and on a miss builds
 * a LittleCMS transform, with a faster one beside it where possible. ApplyColour then runs what
 * the transform holds. The display is a second shared state behind its own lock. Callers hold
 * shared pointers, so a replaced display or an emptied cache takes nothing away from them.
 */
#include "picture/ColourProfile.h"
#include "picture/MatrixShaper.h"

#include <lcms2.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <tuple>
#include <utility>

// The library's transform, and the same as tables where the profiles allow it; neither for
// pixels that stay as they are.
struct ColourTransform {
    std::shared_ptr<void> library;
    std::unique_ptr<MatrixShaper> fast;
};

namespace {

// FNV-1a in 64 bits, so the same profile embedded in many pictures comes to one cache key.
std::uint64_t HashBytes(const std::vector<BYTE>& bytes)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (BYTE b : bytes)
        hash = (hash ^ b) * 1099511628211ull;
    return hash;
}

// Profiles that stand for no bytes: the hashes of their bytes are never this small.
constexpr std::uint64_t kSrgbKey = 0;
constexpr std::uint64_t kAdobeRgbKey = 1;

// LittleCMS reports through this; what it says about outside profiles is no news to a user.
void QuietErrors(cmsContext, cmsUInt32Number, const char*) {}

cmsHPROFILE OpenIcc(const std::vector<BYTE>& icc)
{
    // 132 bytes are the ICC header's 128 and the tag count's 4. The upper limit also keeps the
    // size within 32 bits for the cast.
    if (icc.size() < 132 || icc.size() > kColourProfileMaxSize)
        return nullptr;
    return cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size()));
}

// Adobe RGB (1998) from its published primaries, white point and gamma.
cmsHPROFILE CreateAdobeRgb()
{
    const cmsCIExyY white = {0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    // 563/256 is 2.19921875. The profile takes copies of the curve, so one curve serves three
    // channels and is freed once.
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 563.0 / 256.0);
    if (!gamma)
        return nullptr;
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(gamma);
    return profile;
}

cmsUInt32Number InputFormat(ColourLayout layout)
{
    switch (layout) {
    case ColourLayout::Bgr:
        return TYPE_BGR_8;
    case ColourLayout::GrayInBgr:
        // Gray read from the first byte of each pixel; the other two are carried along.
        return COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | BYTES_SH(1) | EXTRA_SH(2);
    case ColourLayout::Cmyk:
        return TYPE_CMYK_8;
    case ColourLayout::CmykInverted:
        return TYPE_CMYK_8_REV;
    }
    return TYPE_BGR_8;
}

using Transform = std::shared_ptr<const ColourTransform>;

// The transforms made so far, null for a pair that cannot be made; a transform is used by
// many threads at once, which LittleCMS allows.
class TransformCache {
public:
    TransformCache() { cmsSetLogErrorHandler(QuietErrors); }

    Transform Get(const PictureProfile& picture, ColourLayout layout, const DisplayColour& display)
    {
        // An embedded profile wins over the Adobe RGB flag, here as in Make. The two choices must
        // agree, or a key would stand for another profile's transform.
        const std::uint64_t source = !picture.icc.empty() ? HashBytes(picture.icc)
                                     : picture.adobeRgb   ? kAdobeRgbKey
                                                          : kSrgbKey;
        const std::uint64_t target = display.IsSrgb() ? kSrgbKey : HashBytes(display.Icc());
        const Key key{source, target, layout};
        // Held while a transform is made too, so that threads wanting the same pair make it once;
        // the hashing is done before.
        std::lock_guard<std::mutex> guard(m_lock);
        // A null found here is an earlier failure, which is not tried again while it is kept.
        if (auto found = m_transforms.find(key); found != m_transforms.end())
            return found->second;
        // A folder of pictures with profiles all their own must not grow the cache for ever;
        // a transform in use lives on in its holder.
        if (m_transforms.size() >= kMaxTransforms)
            m_transforms.clear();
        Transform made = Make(picture, layout, display);
        // Noted by picture profile alone, and m_noted outlives a clearing of the cache, so a
        // profile that fails in several layouts is reported once.
        if (!made && m_noted.insert(source).second)
            std::fprintf(stderr, "tavilon: a picture's colour profile cannot be used; it is shown as sRGB\n");
        m_transforms.emplace(key, made);
        return made;
    }

private:
    using Key = std::tuple<std::uint64_t, std::uint64_t, ColourLayout>;
    static constexpr std::size_t kMaxTransforms = 64;

    static Transform Make(const PictureProfile& picture, ColourLayout layout, const DisplayColour& display)
    {
        cmsHPROFILE in = !picture.icc.empty() ? OpenIcc(picture.icc)
                         : picture.adobeRgb   ? CreateAdobeRgb()
                                              : cmsCreate_sRGBProfile();
        cmsHPROFILE out = display.IsSrgb() ? cmsCreate_sRGBProfile() : OpenIcc(display.Icc());
        cmsHTRANSFORM transform = nullptr;
        if (in && out)
            transform = cmsCreateTransform(in, InputFormat(layout), out, TYPE_BGR_8, INTENT_PERCEPTUAL,
                                           cmsFLAGS_BLACKPOINTCOMPENSATION);
        auto made = std::make_shared<ColourTransform>();
        if (transform) {
            made->library = std::shared_ptr<void>(transform, [](void* t) { cmsDeleteTransform(t); });
            // Only for colour pixels; gray and CMYK stay with the library. It is made from both
            // profiles, so it comes before they are closed.
            if (layout == ColourLayout::Bgr)
                made->fast = MatrixShaper::Make(in, out);
        }
        if (in)
            cmsCloseProfile(in);
        if (out)
            cmsCloseProfile(out);
        if (!transform)
            return nullptr;
        return made;
    }

    std::mutex m_lock;
    std::map<Key, Transform> m_transforms;
    std::set<std::uint64_t> m_noted;
};

TransformCache& TheTransforms()
{
    static TransformCache cache;
    return cache;
}

// One lock for both fields, so that ManagedDisplayColour never pairs the display of one call with
// the managed flag of another.
struct DisplayState {
    std::mutex lock;
    std::shared_ptr<const DisplayColour> display;
    bool managed = false;
};

DisplayState& TheDisplayState()
{
    static DisplayState state;
    return state;
}

}  // namespace

std::shared_ptr<const DisplayColour> DisplayColour::Make(std::vector<BYTE> icc)
{
    auto display = std::make_shared<DisplayColour>();
    if (icc.empty())
        return display;
    TheTransforms();  // quiets the library first
    cmsHPROFILE profile = OpenIcc(icc);
    // Transforms write TYPE_BGR_8, so the display's profile must be an RGB one that can serve as
    // output.
    if (!profile || cmsGetColorSpace(profile) != cmsSigRgbData ||
        !cmsIsIntentSupported(profile, INTENT_PERCEPTUAL, LCMS_USED_AS_OUTPUT)) {
        if (profile)
            cmsCloseProfile(profile);
        std::fprintf(stderr, "tavilon: the display's colour profile cannot be used; sRGB is assumed\n");
        return display;
    }
    char description[256] = {};
    // The returned size counts the closing zero: 1 is an empty name, 0 none at all.
    if (cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", description, sizeof description) > 1)
        display->m_description = description;
    else
        display->m_description = "unnamed profile";
    cmsCloseProfile(profile);
    // Set only after every check: m_icc left empty is what makes IsSrgb true on the earlier ways
    // out.
    display->m_icc = std::move(icc);
    return display;
}

void SetDisplayColour(std::shared_ptr<const DisplayColour> display, bool managed)
{
    DisplayState& state = TheDisplayState();
    std::lock_guard<std::mutex> guard(state.lock);
    state.display = std::move(display);
    state.managed = managed;
}

std::shared_ptr<const DisplayColour> TheDisplayColour()
{
    DisplayState& state = TheDisplayState();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.display ? state.display : std::make_shared<DisplayColour>();
}

std::shared_ptr<const DisplayColour> ManagedDisplayColour()
{
    DisplayState& state = TheDisplayState();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.managed ? state.display : nullptr;
}

std::shared_ptr<const ColourTransform> FindColourTransform(const PictureProfile& profile, ColourLayout layout,
                                                           const DisplayColour& display)
{
    // An untagged picture goes by the sRGB profile, which takes three channels and not one of
    // gray. The pixels are expanded already, so they pass as Bgr.
    if (layout == ColourLayout::GrayInBgr && profile.Untagged())
        layout = ColourLayout::Bgr;
    // An empty transform and not null, so that callers can tell nothing to do from a failure; it
    // needs neither the lock nor the cache.
    if (layout == ColourLayout::Bgr && profile.Untagged() && display.IsSrgb())
        return std::make_shared<const ColourTransform>();
    try {
        return TheTransforms().Get(profile, layout, display);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void ApplyColour(const ColourTransform& transform, const BYTE* in, std::size_t inStride, BYTE* out,
                 std::size_t outStride, UINT count, UINT rows)
{
    // The fast way is taken wherever it was made. The strides are apart because CMYK rows hold
    // four bytes a pixel going in and three coming out.
    if (transform.fast)
        transform.fast->Apply(in, inStride, out, outStride, count, rows);
    else if (transform.library)
        cmsDoTransformLineStride(transform.library.get(), in, out, count, rows, static_cast<cmsUInt32Number>(inStride),
                                 static_cast<cmsUInt32Number>(outStride), 0, 0);
}
