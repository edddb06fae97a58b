#include "tests/support/ExifWriter.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <libexif/exif-data.h>
#include <libexif/exif-utils.h>

namespace {
void AddLong(ExifData* data, ExifTag tag, int value)
{
    ExifEntry* entry = exif_entry_new();
    entry->tag = tag;
    entry->format = EXIF_FORMAT_LONG;
    entry->components = 1;
    entry->size = 4;
    entry->data = static_cast<unsigned char*>(std::malloc(4));
    exif_set_long(entry->data, exif_data_get_byte_order(data), static_cast<ExifLong>(value));
    exif_content_add_entry(data->ifd[EXIF_IFD_EXIF], entry);
    exif_entry_unref(entry);
}
}

std::string WithExifThumbnail(const std::string& jpeg, const std::string& thumbnail, int pixelWidth, int pixelHeight)
{
    ExifData* data = exif_data_new();
    exif_data_unset_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_set_byte_order(data, EXIF_BYTE_ORDER_INTEL);
    AddLong(data, EXIF_TAG_PIXEL_X_DIMENSION, pixelWidth);
    AddLong(data, EXIF_TAG_PIXEL_Y_DIMENSION, pixelHeight);
    data->data = static_cast<unsigned char*>(std::malloc(thumbnail.size()));
    std::memcpy(data->data, thumbnail.data(), thumbnail.size());
    data->size = static_cast<unsigned int>(thumbnail.size());
    unsigned char* block = nullptr;
    unsigned int size = 0;
    exif_data_save_data(data, &block, &size);
    exif_data_unref(data);
    if (!block || size + 2 > 0xFFFF)
        throw std::runtime_error("the EXIF block could not be made");
    std::string segment = "\xFF\xE1";
    segment += static_cast<char>((size + 2) >> 8);
    segment += static_cast<char>((size + 2) & 0xFF);
    segment.append(reinterpret_cast<const char*>(block), size);
    std::free(block);
    return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}
