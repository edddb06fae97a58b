/*
 * Walks a JPEG's marker segments up to its scan header, and from them builds the header of a
 * smaller JPEG that holds a band of its rows. ReadJpegLayout checks a segment's bounds before a
 * helper reads its body. The frame must come before the scan, as ReadScan and SizeMcus work on its
 * components. The layout keeps spans into the file's bytes, not copies, so those bytes must
 * outlive it.
 */
#include "picture/JpegLayout.h"

#include <algorithm>

namespace {
constexpr BYTE SOF0 = 0xC0, SOF1 = 0xC1, DHT = 0xC4, SOI = 0xD8, EOI = 0xD9, SOS = 0xDA, DRI = 0xDD;
constexpr BYTE APP0 = 0xE0, APP14 = 0xEE;

int Word(const BYTE* p) { return p[0] << 8 | p[1]; }

// A frame of any other kind (progressive, lossless, arithmetic, hierarchical) is decoded whole.
bool OtherFrame(BYTE marker)
{
    // DHT and the two codes excluded by number lie in this range but start no frame, so the walk
    // goes on past them.
    return marker >= 0xC2 && marker <= 0xCF && marker != DHT && marker != 0xC8 && marker != 0xCC;
}

// The segments that decide how the library decodes: JFIF and Adobe's markers choose the colour
// space; the rest (EXIF, profiles, comments) play no part.
bool Copied(BYTE marker) { return marker < 0xE0 || marker == APP0 || marker == APP14; }

bool ReadFrame(std::span<const BYTE> body, JpegLayout& layout)
{
    if (body.size() < 6 || body[0] != 8)
        return false;
    layout.height = Word(&body[1]);
    layout.width = Word(&body[3]);
    const int count = body[5];
    // Three bytes follow per component, so three components need a body of exactly 15 bytes.
    if (layout.width == 0 || layout.height == 0 || count < 1 || count > 4 || body.size() != 6 + 3u * count)
        return false;
    for (int i = 0; i < count; ++i) {
        const BYTE* c = &body[6 + 3 * i];
        JpegComponent component;
        component.id = c[0];
        // High half across, low half down: 0x21 gives h 2 and v 1.
        component.h = c[1] >> 4;
        component.v = c[1] & 15;
        if (component.h < 1 || component.h > 4 || component.v < 1 || component.v > 4)
            return false;
        layout.components.push_back(component);
        layout.maxH = std::max(layout.maxH, component.h);
        layout.maxV = std::max(layout.maxV, component.v);
    }
    return true;
}

bool ReadTables(std::span<const BYTE> body, JpegLayout& layout)
{
    // One segment may hold several tables back to back; a number defined again replaces the
    // earlier table.
    while (!body.empty()) {
        if (body.size() < 17)
            return false;
        const int kind = body[0] >> 4, number = body[0] & 15;
        if (kind > 1 || number > 3)
            return false;
        JpegHuffmanTable table;
        std::size_t values = 0;
        for (int i = 0; i < 16; ++i)
            values += table.counts[i] = body[1 + i];
        // Sixteen counts of up to 255 could add up to 4080, so the sum is checked before it is
        // used as a length.
        if (values > 256 || body.size() < 17 + values)
            return false;
        table.values.assign(body.begin() + 17, body.begin() + 17 + static_cast<std::ptrdiff_t>(values));
        (kind == 0 ? layout.dcTables : layout.acTables)[number] = std::move(table);
        body = body.subspan(17 + values);
    }
    return true;
}

// The one scan must hold every component of the frame, in its order, over all coefficients.
bool ReadScan(std::span<const BYTE> body, JpegLayout& layout)
{
    const std::size_t count = layout.components.size();
    // A count, two bytes per component and three closing bytes: 10 for three components, with
    // spectral at body[7].
    if (body.empty() || body[0] != count || body.size() != 4 + 2 * count)
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        JpegComponent& component = layout.components[i];
        if (body[1 + 2 * i] != component.id)
            return false;
        component.dcTable = body[2 + 2 * i] >> 4;
        component.acTable = body[2 + 2 * i] & 15;
        if (component.dcTable > 3 || component.acTable > 3 || !layout.dcTables[component.dcTable] ||
            !layout.acTables[component.acTable])
            return false;
    }
    const BYTE* spectral = &body[1 + 2 * count];
    return spectral[0] == 0 && spectral[1] == 63 && spectral[2] == 0;
}

// One component alone is coded block by block; several interleave in MCUs of the largest
// sampling factors.
void SizeMcus(JpegLayout& layout)
{
    auto up = [](long long a, long long b) { return static_cast<int>((a + b - 1) / b); };
    if (layout.components.size() == 1) {
        const JpegComponent& c = layout.components[0];
        // With one component the largest factors are its own, so the MCU is 8 by 8 whatever they
        // are: a width of 1000 with h 2 gives up(2000, 2) = 1000, then 125 MCUs.
        layout.mcuWidth = 8 * layout.maxH / c.h;
        layout.mcuHeight = 8 * layout.maxV / c.v;
        layout.mcusPerRow = up(up(static_cast<long long>(layout.width) * c.h, layout.maxH), 8);
        layout.mcuRows = up(up(static_cast<long long>(layout.height) * c.v, layout.maxV), 8);
        return;
    }
    layout.mcuWidth = 8 * layout.maxH;
    layout.mcuHeight = 8 * layout.maxV;
    layout.mcusPerRow = up(layout.width, layout.mcuWidth);
    layout.mcuRows = up(layout.height, layout.mcuHeight);
}
}

std::optional<JpegLayout> ReadJpegLayout(std::span<const BYTE> file)
{
    if (file.size() < 4 || file[0] != 0xFF || file[1] != SOI)
        return std::nullopt;
    JpegLayout layout;
    std::size_t at = 2;
    for (;;) {
        // Fill bytes may come before a marker.
        while (at < file.size() && file[at] == 0xFF && at + 1 < file.size() && file[at + 1] == 0xFF)
            ++at;
        if (at + 4 > file.size() || file[at] != 0xFF)
            return std::nullopt;
        const BYTE marker = file[at + 1];
        // These markers carry no length, so the two bytes after them must not be read as one.
        if (marker == SOI || marker == EOI || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
            return std::nullopt;
        // The length counts its own two bytes but not the marker's: 17 makes a segment of 19 bytes
        // and a body of 15.
        const std::size_t length = static_cast<std::size_t>(Word(&file[at + 2]));
        if (length < 2 || at + 2 + length > file.size())
            return std::nullopt;
        const std::span<const BYTE> segment = file.subspan(at, 2 + length);
        const std::span<const BYTE> body = segment.subspan(4);
        if (OtherFrame(marker))
            return std::nullopt;
        if (marker == SOF0 || marker == SOF1) {
            if (layout.frameSegment >= 0 || !ReadFrame(body, layout))
                return std::nullopt;
            // The index this segment gets when it is pushed below; that holds because Copied
            // accepts the codes under 0xE0, the frame's and the restart interval's among them.
            layout.frameSegment = static_cast<int>(layout.segments.size());
        } else if (marker == DHT) {
            if (!ReadTables(body, layout))
                return std::nullopt;
        } else if (marker == DRI) {
            if (body.size() != 2)
                return std::nullopt;
            layout.restartInterval = Word(&body[0]);
            layout.restartSegment = static_cast<int>(layout.segments.size());
        } else if (marker == SOS) {
            if (layout.frameSegment < 0 || !ReadScan(body, layout))
                return std::nullopt;
            // Kept out of segments, since JpegBandHeader must put it last, right before the coded
            // data.
            layout.scanHeader = segment;
            layout.scanStart = at + segment.size();
            SizeMcus(layout);
            return layout;
        }
        if (Copied(marker))
            layout.segments.push_back(segment);
        at += segment.size();
    }
}

std::vector<BYTE> JpegBandHeader(const JpegLayout& layout, int height, int restartInterval)
{
    std::vector<BYTE> header{0xFF, SOI};
    for (std::size_t i = 0; i < layout.segments.size(); ++i) {
        const std::size_t at = header.size();
        header.insert(header.end(), layout.segments[i].begin(), layout.segments[i].end());
        if (static_cast<int>(i) == layout.frameSegment) {
            // Past the marker, the length and the precision byte, 2 + 2 + 1; a height of 600 is
            // written as 0x02, 0x58.
            header[at + 5] = static_cast<BYTE>(height >> 8);
            header[at + 6] = static_cast<BYTE>(height);
        } else if (static_cast<int>(i) == layout.restartSegment) {
            // The interval directly follows marker and length. Without such a segment
            // restartSegment is -1, no index matches, and restartInterval goes unused.
            header[at + 4] = static_cast<BYTE>(restartInterval >> 8);
            header[at + 5] = static_cast<BYTE>(restartInterval);
        }
    }
    header.insert(header.end(), layout.scanHeader.begin(), layout.scanHeader.end());
    return header;
}
