// Shows arbitrary bytes as a picture, in the picture view's set-up and in preview mode.
#include "picture/Picture.h"
#include "platform/gdi/Gdi.h"
#include "platform/window/Screen.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
class FuzzPicture : public CPicture {
public:
    // Small enough that one input cannot reach the fuzzer's memory limit.
    FuzzPicture() { m_nBufferLimit = 64u << 20; }
};

// The file the inputs are written to, removed when the run ends.
std::string g_inputPath;

void RemoveInput() { std::remove(g_inputPath.c_str()); }

void MakeInputFile()
{
    const char* folder = std::getenv("TMPDIR");
    g_inputPath = std::string(folder && *folder ? folder : "/tmp") + "/tavilon-fuzz-XXXXXX";
    int fd = mkstemp(g_inputPath.data());
    if (fd < 0)
        std::abort();
    close(fd);
    std::atexit(RemoveInput);
}

void ShowOnce(const std::string& path, bool preview)
{
    static Surface surface(320, 240);
    static CDC dc(&surface, CPoint(0, 0), CRect(0, 0, 320, 240));
    FuzzPicture picture;
    picture.SetDC(&dc);
    picture.SetPreviewMode(preview);
    picture.SetMaxSize(preview ? 99 : 320, preview ? 66 : 240);
    picture.SetArea(0, 0, preview ? 99 : 320, preview ? 66 : 240);
    picture.SetPosition(0, 0);
    picture.SetCacheSize(preview ? 0 : 4);
    picture.Show(path.c_str());
    picture.Show(path.c_str());  // from the cache
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ResizeScreen(320, 240);
    MakeInputFile();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = g_inputPath;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    ShowOnce(path, false);
    ShowOnce(path, true);
    return 0;
}
