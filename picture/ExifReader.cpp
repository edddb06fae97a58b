/*
 * Turns a raw EXIF payload into plain values through libexif. ReadExif loads the segment into one
 * ExifData, and its helpers pick single entries out of the directories. A number of the wrong
 * format, count or size comes back as 0, so ReadExif needs no error path for it.
 */
#include "picture/ExifReader.h"

#include <libexif/exif-data.h>
#include <libexif/exif-utils.h>

namespace {
// One number of a directory, stored as a short or a long; 0 when it is not there.
UINT ExifNumber(ExifData* data, ExifIfd ifd, ExifTag tag, bool shortOnly)
{
    const ExifEntry* entry = exif_content_get_entry(data->ifd[ifd], tag);
    if (!entry || entry->components != 1 || !entry->data)
        return 0;
    const ExifByteOrder order = exif_data_get_byte_order(data);
    // exif_get_short and exif_get_long take no length, so the entry's size is checked before they
    // read.
    if (entry->format == EXIF_FORMAT_SHORT && entry->size >= 2)
        return exif_get_short(entry->data, order);
    if (!shortOnly && entry->format == EXIF_FORMAT_LONG && entry->size >= 4)
        return exif_get_long(entry->data, order);
    return 0;
}

bool IsAdobeRgb(ExifData* data)
{
    // With shortOnly set, a 0xFFFF stored as a long reads as 0 and does not count.
    if (ExifNumber(data, EXIF_IFD_EXIF, EXIF_TAG_COLOR_SPACE, true) != 0xFFFF)
        return false;
    const ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_INTEROPERABILITY],
                                                    EXIF_TAG_INTEROPERABILITY_INDEX);
    // Three bytes are enough: the string's terminator may be missing.
    return entry && entry->format == EXIF_FORMAT_ASCII && entry->data && entry->size >= 3 && entry->data[0] == 'R' &&
           entry->data[1] == '0' && entry->data[2] == '3';
}
}  // namespace

ExifContents ReadExif(const BYTE* segment, std::size_t size, bool withThumbnail)
{
    ExifContents contents;
    // Six bytes is the length of the "Exif\0\0" header; the upper bound keeps the cast to unsigned
    // int below lossless.
    if (!segment || size < 6 || size > ExifSegmentMaxSize)
        return contents;
    ExifData* data = exif_data_new();
    if (!data)
        return contents;
    // As stored: "fixing" would add tags with made-up values.
    exif_data_unset_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(data, segment, static_cast<unsigned int>(size));
    // The tag belongs to the first directory; the second one's describes the thumbnail.
    const UINT orientation = ExifNumber(data, EXIF_IFD_0, EXIF_TAG_ORIENTATION, true);
    if (orientation >= 1 && orientation <= 8)
        contents.orientation = static_cast<int>(orientation);
    contents.pixelWidth = ExifNumber(data, EXIF_IFD_EXIF, EXIF_TAG_PIXEL_X_DIMENSION, false);
    contents.pixelHeight = ExifNumber(data, EXIF_IFD_EXIF, EXIF_TAG_PIXEL_Y_DIMENSION, false);
    contents.adobeRgb = IsAdobeRgb(data);
    // Copied, because the bytes belong to data and go with it at the unref.
    if (withThumbnail && data->data && data->size > 0)
        contents.thumbnail.assign(reinterpret_cast<const char*>(data->data), data->size);
    exif_data_unref(data);
    return contents;
}
