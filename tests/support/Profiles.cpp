/*
 * Supplies ICC profiles and two references for colour conversion: LittleCMS called directly on raw
 * pixels, and the jpgicc program run on a whole JPEG. ReferenceInSrgb passes its input and result
 * through files in the caller's folder and decodes the result with DecodeRgb. WithIccProfile works
 * on the JPEG's bytes alone, without decoding them. A transform that cannot be made, or a program
 * that fails, gives an empty result.
 */
#include "tests/support/Profiles.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <lcms2.h>

#include <jpeglib.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>

std::string SystemProfile(const std::string& name)
{
    std::ifstream in("/usr/share/color/icc/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string LinearGrayProfile()
{
    // The profile keeps its own copy of the curve, so the curve can be freed before the profile is
    // saved.
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), linear);
    cmsFreeToneCurve(linear);
    cmsUInt32Number size = 0;
    // Called without a buffer, this only reports the size needed; the second call fills the
    // string.
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::string bytes(size, '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

std::vector<std::uint8_t> ExactTransform(const std::string& pictureIcc, const std::string& displayIcc,
                                         const std::vector<std::uint8_t>& bgr)
{
    std::vector<std::uint8_t> out(bgr.size());
    cmsHPROFILE in = cmsOpenProfileFromMem(pictureIcc.data(), static_cast<cmsUInt32Number>(pictureIcc.size()));
    cmsHPROFILE display = displayIcc.empty() ? cmsCreate_sRGBProfile()
                                             : cmsOpenProfileFromMem(displayIcc.data(),
                                                                     static_cast<cmsUInt32Number>(displayIcc.size()));
    // Without NOOPTIMIZE, LittleCMS may replace the calculation by a faster, less exact one.
    cmsHTRANSFORM transform = cmsCreateTransform(in, TYPE_BGR_8, display, TYPE_BGR_8, INTENT_PERCEPTUAL,
                                                 cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOOPTIMIZE);
    cmsCloseProfile(in);
    cmsCloseProfile(display);
    if (!transform)
        return {};
    // The count is in pixels, not bytes: 12 bytes are 4 pixels.
    cmsDoTransform(transform, bgr.data(), out.data(), static_cast<cmsUInt32Number>(bgr.size() / 3));
    cmsDeleteTransform(transform);
    return out;
}

RgbPixels DecodeRgb(const std::string& jpeg)
{
    RgbPixels pixels;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size());
    jpeg_read_header(&cinfo, TRUE);
    // This must be set after the header is read, which chooses a default, and before decompression
    // starts, which fixes the output size used below.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    pixels.width = static_cast<int>(cinfo.output_width);
    pixels.height = static_cast<int>(cinfo.output_height);
    pixels.rgb.resize(std::size_t(pixels.width) * pixels.height * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels.rgb.data() + std::size_t{cinfo.output_scanline} * pixels.width * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return pixels;
}

RgbPixels ReferenceInSrgb(const std::string& jpeg, const std::string& folder)
{
    const std::string in = folder + "/reference-in.jpg";
    const std::string out = folder + "/reference-out.jpg";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // program starts.
    std::ofstream(in, std::ios::binary) << jpeg;
    ChildProcess program({"jpgicc", "-t0", "-b", "-q100", in, out}, {}, {}, folder + "/reference.log");
    if (!program.Started())
        return {};
    while (!program.Ended())
        usleep(10 * 1000);
    if (program.ExitCode() != 0)
        return {};
    return DecodeRgb(ReadWholeFile(out));
}

std::string WithIccProfile(const std::string& jpeg, const std::string& icc)
{
    // A segment's length field holds at most 65535 and counts its own 2 bytes and the 14 of the
    // ICC header, which leaves 65519.
    constexpr std::size_t kPiece = 65519;
    // Rounds up: 65520 bytes need 2 pieces, and an empty profile needs none, which leaves the JPEG
    // as it was.
    const std::size_t count = (icc.size() + kPiece - 1) / kPiece;
    std::string segments;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string piece = icc.substr(i * kPiece, kPiece);
        const std::size_t length = 2 + 14 + piece.size();
        segments += "\xFF\xE2";
        segments += static_cast<char>(length >> 8);
        segments += static_cast<char>(length & 0xFF);
        // The explicit length of 12 keeps the terminating zero, which is part of the identifier.
        segments += std::string("ICC_PROFILE\0", 12);
        // Pieces are numbered from 1, and number and count have one byte each, so 255 pieces are
        // the limit.
        segments += static_cast<char>(i + 1);
        segments += static_cast<char>(count);
        segments += piece;
    }
    return jpeg.substr(0, 2) + segments + jpeg.substr(2);
}
