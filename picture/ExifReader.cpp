#include "picture/ExifReader.h"

#include <libexif/exif-data.h>

int ExifOrientation(const unsigned char* segment, std::size_t size)
{
    if (!segment || size < 6 || size > ExifSegmentMaxSize)
        return 1;
    ExifData* data = exif_data_new();
    if (!data)
        return 1;
    // Read what is there and add nothing: the fixes would invent tags the file never had.
    exif_data_unset_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(data, segment, static_cast<unsigned int>(size));
    int orientation = 1;
    // The tag belongs to the first directory; the second one's describes the thumbnail.
    const ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (entry && entry->format == EXIF_FORMAT_SHORT && entry->components == 1 && entry->data && entry->size >= 2) {
        int value = exif_get_short(entry->data, exif_data_get_byte_order(data));
        if (value >= 1 && value <= 8)
            orientation = value;
    }
    exif_data_unref(data);
    return orientation;
}
