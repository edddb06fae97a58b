// EXIF segments (APP1 payloads) for tests. A camera's segment with a thumbnail, made with
// libexif; segments written by hand, a TIFF header and directories of twelve-byte entries in
// either byte order, so that broken ones are as easy to make as good ones; and photos stored as
// a camera held sideways or upside down stores them.
#pragma once

#include "tests/support/JpegWriter.h"

#include <cstdint>
#include <string>
#include <vector>

// The JPEG with an EXIF segment after its start: the thumbnail's bytes, and the pixel
// dimensions the camera recorded; an orientation other than 0 goes into the first directory.
std::string WithExifThumbnail(const std::string& jpeg, const std::string& thumbnail, int pixelWidth, int pixelHeight,
                              int orientation = 0);

struct TiffEntry {
    std::uint16_t tag;
    std::uint16_t type;  // 3 SHORT, 4 LONG
    std::uint32_t count;
    // A SHORT of count 1 is stored in the entry's first two bytes, anything else as four.
    std::uint32_t value;
};

class ExifWriter {
public:
    explicit ExifWriter(bool bigEndian = false);

    // Appends a directory; returns its offset from the TIFF header. The first one appended
    // is the first directory unless FirstDirectory says otherwise.
    std::uint32_t AddDirectory(const std::vector<TiffEntry>& entries, std::uint32_t next = 0);
    // Overwrites the next-directory offset of the directory at offset.
    void SetNext(std::uint32_t directory, std::uint32_t next);
    void FirstDirectory(std::uint32_t offset);
    // Cuts the TIFF data to size bytes.
    void Truncate(std::size_t size) { m_tiff.resize(size); }
    std::size_t Size() const { return m_tiff.size(); }

    // "Exif\0\0" and the TIFF data.
    std::string Payload() const;

private:
    void Put16(std::size_t at, std::uint32_t value);
    void Put32(std::size_t at, std::uint32_t value);

    bool m_bigEndian;
    std::string m_tiff;
};

constexpr std::uint16_t OrientationTag = 0x0112;

// A segment whose first directory holds only the orientation.
std::string OrientationSegment(int orientation, bool bigEndian = false);
// The JPEG with an APP1 segment of that payload right after its start marker.
std::string WithApp1(const std::string& jpeg, const std::string& payload);

// A JPEG whose upright picture, w x h, has the given pixels, stored as a camera with that
// orientation stores it (sides swapped for 5 to 8). Tagged, the orientation is in its EXIF
// segment: odd orientations in big-endian, even ones in little-endian segments.
std::string OrientedPhoto(int orientation, int w, int h, const JpegPixel& upright, bool tagged = true);
// Upright blue with a red square of mark pixels in the top left corner.
std::string MarkedPhoto(int orientation, int w, int h, int mark, bool tagged = true);
