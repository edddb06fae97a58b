#include "picture/JpegFileSource.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {
struct CountingErrors {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    int warnings = 0;
};

[[noreturn]] void JumpOut(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<CountingErrors*>(cinfo->err)->jump, 1); }

void CountWarning(j_common_ptr cinfo, int level)
{
    if (level < 0)
        ++reinterpret_cast<CountingErrors*>(cinfo->err)->warnings;
}

// Reads the header of `bytes`; returns the warnings the source gave, or -1 when the library
// did not stop at the end of the file.
int WarningsReadingHeader(const std::string& bytes)
{
    std::FILE* file = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    std::vector<unsigned char> buffer(JpegFileSourceBufferSize);
    jpeg_decompress_struct cinfo;
    CountingErrors errors;
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JumpOut;
    errors.pub.emit_message = CountWarning;
    int result = -1;
    if (setjmp(errors.jump) == 0) {
        jpeg_create_decompress(&cinfo);
        JpegFileSource(&cinfo, file, buffer.data());
        jpeg_read_header(&cinfo, TRUE);
    } else {
        result = errors.warnings;
    }
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    return result;
}
}

// A file that ends inside a marker the decoder skips: the end is met once, not once for every
// two bytes of the length the marker claims.
TEST(JpegFileSource, AFileCutShortInASkippedMarkerEndsAtOnce)
{
    const std::string start = "\xFF\xD8";
    for (std::string marker : {std::string("\xFF\xE1\xFF\xFF", 4), std::string("\xFF\xFE\x80\x00", 4)})
        EXPECT_EQ(WarningsReadingHeader(start + marker + "Exif"), 1);
}
