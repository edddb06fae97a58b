/*
 * Builds EXIF payloads as a growing TIFF byte string and splices them into a JPEG. Directories are
 * appended one after another, and the offsets linking them count from the start of the TIFF
 * header, not of the payload.
 */
#include "tests/support/ExifSegment.h"

#include <stdexcept>

ExifWriter::ExifWriter(bool bigEndian) : m_bigEndian(bigEndian), m_tiff(8, '\0')
{
    // The header is the byte order mark, the number 42 and the offset of the first directory, 0
    // until one is added.
    m_tiff[0] = m_tiff[1] = bigEndian ? 'M' : 'I';
    Put16(2, 42);
    Put32(4, 0);
}

void ExifWriter::Put16(std::size_t at, std::uint32_t value)
{
    m_tiff[at + (m_bigEndian ? 1 : 0)] = static_cast<char>(value & 0xFF);
    m_tiff[at + (m_bigEndian ? 0 : 1)] = static_cast<char>((value >> 8) & 0xFF);
}

void ExifWriter::Put32(std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        m_tiff[at + (m_bigEndian ? 3 - i : i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint32_t ExifWriter::AddDirectory(const std::vector<ExifEntry>& entries, std::uint32_t next)
{
    const std::size_t at = m_tiff.size();
    // A directory is a two-byte count, the entries and a four-byte next offset. One entry appended
    // at 8 takes 18 bytes and ends at 26.
    m_tiff.resize(at + 2 + 12 * entries.size() + 4, '\0');
    Put16(at, static_cast<std::uint32_t>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ExifEntry& entry = entries[i];
        const std::size_t e = at + 2 + 12 * i;
        Put16(e, entry.tag);
        Put16(e + 2, entry.type);
        Put32(e + 4, entry.count);
        // A lone SHORT fills the first two value bytes in either byte order; written as four bytes
        // in big-endian, it would land in the last two.
        if (entry.type == 3 && entry.count == 1)
            Put16(e + 8, entry.value);
        else
            Put32(e + 8, entry.value);
    }
    Put32(at + 2 + 12 * entries.size(), next);
    if (at == 8)
        Put32(4, 8);
    return static_cast<std::uint32_t>(at);
}

void ExifWriter::SetNext(std::uint32_t directory, std::uint32_t next)
{
    // The stored count locates the next offset: for one entry at 8 it is at 22.
    const std::size_t count = static_cast<unsigned char>(m_tiff[directory + (m_bigEndian ? 1 : 0)]) |
                              static_cast<unsigned char>(m_tiff[directory + (m_bigEndian ? 0 : 1)]) << 8;
    Put32(directory + 2 + 12 * count, next);
}

void ExifWriter::FirstDirectory(std::uint32_t offset) { Put32(4, offset); }

std::string ExifWriter::Payload() const { return std::string("Exif\0\0", 6) + m_tiff; }

std::string OrientationSegment(int orientation, bool bigEndian)
{
    ExifWriter writer(bigEndian);
    writer.AddDirectory({{OrientationTag, 3, 1, static_cast<std::uint32_t>(orientation)}});
    return writer.Payload();
}

std::string WithApp1(const std::string& jpeg, const std::string& payload)
{
    // The length field has 16 bits and counts itself, so 0xFFFD payload bytes are the most that
    // fit.
    if (jpeg.size() < 2 || payload.size() > 0xFFFD)
        throw std::invalid_argument("no room for the segment");
    const std::size_t length = payload.size() + 2;
    std::string segment = "\xFF\xE1";
    segment += static_cast<char>(length >> 8);
    segment += static_cast<char>(length & 0xFF);
    return jpeg.substr(0, 2) + segment + payload + jpeg.substr(2);
}
