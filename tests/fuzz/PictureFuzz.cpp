// Shows arbitrary bytes as a picture, in the picture view's set-up and in preview mode.
#include "picture/ColourProfile.h"
#include "picture/Picture.h"
#include "platform/core/Exceptions.h"
#include "platform/files/Descriptor.h"
#include "platform/gdi/Gdi.h"
#include "platform/window/Screen.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace {
class FuzzPicture : public CPicture {
public:
    // The bound is small, so that an input that declares a large picture stays quick; a
    // larger one ends as the program's own bound does, in a failed allocation.
    FuzzPicture() { m_nBufferLimit = std::uint64_t{PICTURE_LIMIT_KB} << 10; }
    // Every input starts with an empty cache and leaves nothing in it, so that no input sees
    // another's bitmap and each frees what it took.
    using CPicture::FreeCache;
};

// The inputs are shown from a file in memory.
int g_input = -1;
std::string g_inputPath;

void ShowOnce(const std::string& path, bool preview)
{
    static Surface surface(320, 240);
    static CDC dc(&surface, CPoint(0, 0), CRect(0, 0, 320, 240));
    // One picture for the view and one for the previews, kept from input to input as the
    // program keeps them: a new one would set up its decoder's scratch at every input.
    static FuzzPicture pictures[2];
    FuzzPicture& picture = pictures[preview];
    picture.SetDC(&dc);
    picture.SetPreviewMode(preview);
    picture.SetMaxSize(preview ? 99 : 320, preview ? 66 : 240);
    picture.SetArea(0, 0, preview ? 99 : 320, preview ? 66 : 240);
    picture.SetPosition(0, 0);
    picture.SetCacheSize(preview ? 0 : 4);
    picture.Show(path.c_str());
    // Once more from the cache; an input that did not decode would only be decoded again.
    if (picture.IsCached(path.c_str()))
        picture.Show(path.c_str());
    picture.FreeCache();
}

// Decoded in bands, the pieces one after the other, from the file, the picture is the one
// decoded whole from memory, byte for byte.
void CompareBands(const std::uint8_t* data, std::size_t size, bool preview)
{
    static const RunPieces inlined = [](int count, const std::function<void(int)>& piece) {
        for (int i = 0; i < count; ++i)
            piece(i);
    };
    static FuzzPicture settings;
    settings.SetPreviewMode(preview);
    settings.SetMaxSize(preview ? 99 : 320, preview ? 66 : 240);
    DecodeRequest request = settings.Request(320, 240);
    static PictureDecoder whole, bands;
    bands.SetBandPolicy({0, 3});
    DecodedBitmap expected, banded;
    try {
        expected = whole.Decode(data, size, request);
    } catch (const CMemoryException&) {
    }
    request.run = &inlined;
    std::FILE* file = OpenRegularStream(g_inputPath.c_str());
    if (!file)
        std::abort();
    try {
        banded = bands.Decode(file, request);
    } catch (const CMemoryException&) {
    }
    std::fclose(file);
    const std::size_t stride = (3 * std::size_t{expected.nWidth} + 3) / 4 * 4;
    bool same = !expected.pBits == !banded.pBits;
    if (same && expected.pBits) {
        same = expected.nWidth == banded.nWidth && expected.nHeight == banded.nHeight;
        for (UINT y = 0; same && y < expected.nHeight; ++y)
            same = std::memcmp(expected.pBits.get() + y * stride, banded.pBits.get() + y * stride,
                               3 * std::size_t{expected.nWidth}) == 0;
    }
    if (!same)
        std::abort();
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ResizeScreen(320, 240);
    // Managed as the program's default is, so that the inputs' profiles are read and used.
    SetDisplayColour(DisplayColour::Make({}), true);
    g_input = memfd_create("picture-fuzz", MFD_CLOEXEC);
    if (g_input < 0)
        std::abort();
    g_inputPath = "/proc/self/fd/" + std::to_string(g_input);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (ftruncate(g_input, 0) != 0 || pwrite(g_input, data, size, 0) != static_cast<ssize_t>(size))
        std::abort();
    ShowOnce(g_inputPath, false);
    ShowOnce(g_inputPath, true);
    CompareBands(data, size, false);
    CompareBands(data, size, true);
    return 0;
}
