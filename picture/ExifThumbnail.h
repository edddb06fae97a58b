// The camera's own small picture in a JPEG's EXIF block, when it may stand for the picture in
// a preview cell: at least as large as the cell, in the picture's proportions (within 2 %),
// and with EXIF pixel dimensions equal to the picture's own frame. A photo cropped or resized
// by a tool that kept the old EXIF block, and with it the old thumbnail, fails the last test.
#pragma once

#include "picture/ExifReader.h"
#include "platform/core/Types.h"

#include <cstddef>

// How much of a file's start is read for its EXIF block and frame size.
constexpr std::size_t kExifHeadSize = std::size_t{128} * 1024;

// head: the first bytes of the file. What its EXIF segment says, with the thumbnail's JPEG
// bytes left empty when there is none that may be used. Without autoRotate the orientation is
// 1: the thumbnail is shown as stored, like the picture.
ExifContents UsableExifThumbnail(const BYTE* head, std::size_t size, UINT cellWidth, UINT cellHeight, bool autoRotate);
