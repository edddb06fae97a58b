/*
 * Makes EXIF payloads and sets them into JPEGs, either through libexif, for a block with a
 * thumbnail, or byte by byte with ExifWriter, which takes whatever offsets and counts it is given.
 * Both ways end in WithApp1, which puts the payload behind the JPEG's start marker. ExifWriter's
 * buffer begins at the TIFF header, so its indices are the offsets that the format stores; the
 * EXIF prefix is added only in Payload. Oriented photos have their pixels moved to the stored
 * places before encoding and are tagged afterwards.
 */
#include "tests/support/ExifWriter.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <libexif/exif-data.h>
#include <libexif/exif-utils.h>

namespace {
void AddNumber(ExifData* data, ExifIfd ifd, ExifTag tag, int value)
{
    ExifEntry* entry = exif_entry_new();
    entry->tag = tag;
    // The orientation is a SHORT; the pixel dimensions are written as LONGs.
    const bool isShort = tag == EXIF_TAG_ORIENTATION;
    entry->format = isShort ? EXIF_FORMAT_SHORT : EXIF_FORMAT_LONG;
    entry->components = 1;
    entry->size = isShort ? 2 : 4;
    entry->data = static_cast<unsigned char*>(std::malloc(entry->size));
    // The value is stored in the byte order of data, so that it agrees with the rest of the block.
    if (isShort)
        exif_set_short(entry->data, exif_data_get_byte_order(data), static_cast<ExifShort>(value));
    else
        exif_set_long(entry->data, exif_data_get_byte_order(data), static_cast<ExifLong>(value));
    exif_content_add_entry(data->ifd[ifd], entry);
    // The directory holds a reference of its own; this gives up the one from exif_entry_new.
    exif_entry_unref(entry);
}
}

std::string WithExifThumbnail(const std::string& jpeg, const std::string& thumbnail, int pixelWidth, int pixelHeight,
                              int orientation)
{
    ExifData* data = exif_data_new();
    exif_data_unset_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_set_byte_order(data, EXIF_BYTE_ORDER_INTEL);
    AddNumber(data, EXIF_IFD_EXIF, EXIF_TAG_PIXEL_X_DIMENSION, pixelWidth);
    AddNumber(data, EXIF_IFD_EXIF, EXIF_TAG_PIXEL_Y_DIMENSION, pixelHeight);
    if (orientation != 0)
        AddNumber(data, EXIF_IFD_0, EXIF_TAG_ORIENTATION, orientation);
    // libexif saves these bytes as the block's thumbnail and frees them with data, hence malloc
    // and no free here.
    data->data = static_cast<unsigned char*>(std::malloc(thumbnail.size()));
    std::memcpy(data->data, thumbnail.data(), thumbnail.size());
    data->size = static_cast<unsigned int>(thumbnail.size());
    unsigned char* block = nullptr;
    unsigned int size = 0;
    // The block is allocated for the caller and already starts with the EXIF prefix, so it can
    // serve as the payload as it is. It stays null if saving fails.
    exif_data_save_data(data, &block, &size);
    exif_data_unref(data);
    if (!block)
        throw std::runtime_error("the EXIF block could not be made");
    const std::string payload(reinterpret_cast<const char*>(block), size);
    std::free(block);
    return WithApp1(jpeg, payload);
}

namespace {
// Where the pixel at (x, y) of the upright picture, w x h, is stored for each orientation.
void StoredPosition(int orientation, int w, int h, int x, int y, int& storedX, int& storedY)
{
    // For 5 to 8 the stored picture is h wide and w high. With orientation 6 and a 4 x 2 picture,
    // the upright top left pixel (0, 0) is stored at (0, 3), the bottom left of a 2 x 4 picture.
    switch (orientation) {
    case 2:
        storedX = w - 1 - x;
        storedY = y;
        break;  // mirrored left to right
    case 3:
        storedX = w - 1 - x;
        storedY = h - 1 - y;
        break;  // upside down
    case 4:
        storedX = x;
        storedY = h - 1 - y;
        break;  // mirrored top to bottom
    case 5:
        storedX = y;
        storedY = x;
        break;  // mirrored along the diagonal
    case 6:
        storedX = y;
        storedY = w - 1 - x;
        break;  // camera turned right: the top stored at the left
    case 7:
        storedX = h - 1 - y;
        storedY = w - 1 - x;
        break;  // mirrored along the other diagonal
    case 8:
        storedX = h - 1 - y;
        storedY = x;
        break;  // camera turned left
    // Orientation 1, and any value outside 2 to 8, stores the picture upright.
    default:
        storedX = x;
        storedY = y;
        break;
    }
}
}  // namespace

// The header takes eight bytes: the byte order twice as a letter, the number 42, and the first
// directory's offset, 0 until a directory is added.
ExifWriter::ExifWriter(bool bigEndian) : m_bigEndian(bigEndian), m_tiff(8, '\0')
{
    m_tiff[0] = m_tiff[1] = bigEndian ? 'M' : 'I';
    Put16(2, 42);
    Put32(4, 0);
}

void ExifWriter::Put16(std::size_t at, std::uint32_t value)
{
    // The low byte comes last in big-endian: 42 is written as 00 2A there and as 2A 00 in
    // little-endian. The buffer must already reach past at + 1.
    m_tiff[at + (m_bigEndian ? 1 : 0)] = static_cast<char>(value & 0xFF);
    m_tiff[at + (m_bigEndian ? 0 : 1)] = static_cast<char>((value >> 8) & 0xFF);
}

void ExifWriter::Put32(std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        m_tiff[at + (m_bigEndian ? 3 - i : i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A directory is a count of two bytes, twelve bytes for each entry and four for the next offset.
// Two entries take 30 bytes, so a first directory at 8 puts the second at 38.
std::uint32_t ExifWriter::AddDirectory(const std::vector<TiffEntry>& entries, std::uint32_t next)
{
    const std::size_t at = m_tiff.size();
    m_tiff.resize(at + 2 + 12 * entries.size() + 4, '\0');
    Put16(at, static_cast<std::uint32_t>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TiffEntry& entry = entries[i];
        const std::size_t e = at + 2 + 12 * i;
        Put16(e, entry.tag);
        Put16(e + 2, entry.type);
        Put32(e + 4, entry.count);
        // In big-endian, four bytes would put a small value into the last two, and a reader of a
        // SHORT would find 0 in the first two.
        if (entry.type == 3 && entry.count == 1)
            Put16(e + 8, entry.value);
        else
            Put32(e + 8, entry.value);
    }
    Put32(at + 2 + 12 * entries.size(), next);
    // Only the directory right behind the header starts at 8. This overwrites an offset set
    // earlier, so FirstDirectory has to be called after the first AddDirectory.
    if (at == 8)
        Put32(4, 8);
    return static_cast<std::uint32_t>(at);
}

void ExifWriter::SetNext(std::uint32_t directory, std::uint32_t next)
{
    // The next offset lies behind the entries, so their count is read back from the directory
    // itself. The unsigned casts keep bytes from 0x80 up from turning negative.
    const std::size_t count = static_cast<unsigned char>(m_tiff[directory + (m_bigEndian ? 1 : 0)]) |
                              static_cast<unsigned char>(m_tiff[directory + (m_bigEndian ? 0 : 1)]) << 8;
    Put32(directory + 2 + 12 * count, next);
}

void ExifWriter::FirstDirectory(std::uint32_t offset) { Put32(4, offset); }

// The length is given because the literal would otherwise end at its first zero byte.
std::string ExifWriter::Payload() const { return std::string("Exif\0\0", 6) + m_tiff; }

std::string OrientationSegment(int orientation, bool bigEndian)
{
    ExifWriter writer(bigEndian);
    writer.AddDirectory({{OrientationTag, 3, 1, static_cast<std::uint32_t>(orientation)}});
    return writer.Payload();
}

std::string WithApp1(const std::string& jpeg, const std::string& payload)
{
    // The two-byte length counts itself too, so a payload of 0xFFFD bytes reaches the largest
    // value, 0xFFFF.
    if (jpeg.size() < 2 || payload.size() > 0xFFFD)
        throw std::invalid_argument("no room for the segment");
    const std::size_t length = payload.size() + 2;
    std::string segment = "\xFF\xE1";
    // JPEG lengths are big-endian whatever the order inside the payload. An OrientationSegment of
    // 6 + 8 + 18 = 32 bytes has length 34, written 00 22.
    segment += static_cast<char>(length >> 8);
    segment += static_cast<char>(length & 0xFF);
    return jpeg.substr(0, 2) + segment + payload + jpeg.substr(2);
}

std::string OrientedPhoto(int orientation, int w, int h, const JpegPixel& upright, bool tagged)
{
    const bool swapped = orientation >= 5 && orientation <= 8;
    const int storedWidth = swapped ? h : w;
    std::vector<std::uint8_t> stored(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sx = 0, sy = 0;
            StoredPosition(orientation, w, h, x, y, sx, sy);
            // The caller's function writes straight into the stored place; rows there are
            // storedWidth pixels long, which is h when the sides are swapped.
            upright(x, y, &stored[(static_cast<std::size_t>(sy) * storedWidth + sx) * 3]);
        }
    const std::string jpeg = EncodeJpeg(
        storedWidth, swapped ? w : h, JpegColor::Rgb, [&](int x, int y, std::uint8_t* rgb) {
            const std::uint8_t* pixel = &stored[(static_cast<std::size_t>(y) * storedWidth + x) * 3];
            rgb[0] = pixel[0];
            rgb[1] = pixel[1];
            rgb[2] = pixel[2];
        });
    return tagged ? WithApp1(jpeg, OrientationSegment(orientation, orientation % 2 == 1)) : jpeg;
}

// The mark shows where the upright corner went: with orientation 6, 40 x 20 and a mark of 8, the
// stored picture is 20 x 40 with the red square in columns 0 to 7 of rows 32 to 39.
std::string MarkedPhoto(int orientation, int w, int h, int mark, bool tagged)
{
    return OrientedPhoto(
        orientation, w, h,
        [mark](int x, int y, std::uint8_t* rgb) {
            const bool red = x < mark && y < mark;
            rgb[0] = red ? 255 : 0;
            rgb[1] = 0;
            rgb[2] = red ? 0 : 255;
        },
        tagged);
}
