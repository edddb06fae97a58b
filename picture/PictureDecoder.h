// The decode of one JPEG into the bitmap the screen shows, apart from any window, metrics,
// cursor or picture object: everything that decides the result is in the request, so that
// the interface thread and the decoding threads make exactly the same bitmaps.
#pragma once

#include "picture/ColourProfile.h"
#include "picture/JpegBands.h"
#include "platform/core/Types.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <vector>

// What decides the bitmap: requests with equal settings give the same bitmap.
struct DecodeSettings {
    // Limits that choose the decoder's reduction; 0 = no reduction.
    UINT maxWidth = 0;
    UINT maxHeight = 0;
    // The screen the bitmap is reduced for; 0 = no reduction.
    int screenWidth = 0;
    int screenHeight = 0;
    // Fast decoding, and no panorama rule.
    bool previewMode = false;
    // In preview mode, from the camera's thumbnail when it may stand for the picture.
    bool exifThumbnail = false;
    int panoramaRatio = 2;
    // Turn the picture upright as its EXIF orientation says; off, the stored pixels are shown.
    bool autoRotate = true;
    // Largest single pixel buffer and library memory one picture may take; more ends like a
    // failed allocation.
    std::uint64_t bufferLimit = std::uint64_t{1} << 30;
    // The display the colours are made for; null: the picture's numbers as they are.
    std::shared_ptr<const DisplayColour> colour;

    bool operator==(const DecodeSettings&) const = default;
};

struct DecodeRequest : DecodeSettings {
    // When set, the decode stops between rows once it turns true, with no bitmap.
    const std::atomic<bool>* abandoned = nullptr;
    // When set, a large picture is decoded in bands on its pieces; the bitmap is the same.
    const RunPieces* run = nullptr;

    const DecodeSettings& Settings() const { return *this; }
    // Compare Settings(): a request's stop flag plays no part in its bitmap.
    bool operator==(const DecodeRequest&) const = delete;
};

// A bottom-up 24-bit BGR bitmap, rows padded to 4 bytes. Null pixels: there is no picture.
struct DecodedBitmap {
    std::unique_ptr<BYTE[]> pBits;
    UINT nWidth = 0;
    UINT nHeight = 0;
};

bool IsPanoramaSize(UINT width, UINT height, bool previewMode, int panoramaRatio);

// Decodes with scratch buffers of its own, reused from one picture to the next; one per
// thread.
class PictureDecoder {
public:
    // A decode buffer up to keptSize bytes is kept for the next decode; a larger one goes at
    // once.
    explicit PictureDecoder(std::size_t keptSize = std::size_t{64} << 20) : m_nKeptSize(keptSize) {}
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // When a request with a run decodes in bands: a sequential file of at least minimumPixels
    // decoded pixels, in up to bands bands (as many as there are cores, at most 8).
    struct BandPolicy {
        std::uint64_t minimumPixels = std::uint64_t{1} << 20;
        int bands = DefaultBands();
        static int DefaultBands();
    };
    void SetBandPolicy(const BandPolicy& policy) { m_BandPolicy = policy; }
    // The bands the last decode was made of; 0: it was decoded whole.
    int Bands() const { return m_nBands; }

    // The bitmap of the picture, turned and mirrored as its EXIF orientation says (when the
    // request turns pictures) and reduced for the request's screen, or the usable EXIF
    // thumbnail when the request asks for it; a null bitmap when the data cannot be decoded.
    // Throws CMemoryException when memory fails.
    DecodedBitmap Decode(std::FILE* file, const DecodeRequest& request);
    DecodedBitmap Decode(const BYTE* data, std::size_t size, const DecodeRequest& request);

private:
    // Which decoded pixel each pixel of the screen bitmap shows, planned before the decode.
    struct ScreenPlan {
        UINT width = 0;  // the bitmap's size
        UINT height = 0;
        std::size_t stride = 0;
        // Turned a quarter: a bitmap row walks a stored column.
        bool swapped = false;
        bool backwardColumns = false;
        bool backwardLines = false;
        // Bitmap pixel i of row j (from the top) lies columns[i] bytes into stored line lines[j]:
        // a stored row, or a stored column when swapped.
        std::vector<std::size_t> columns;
        std::vector<UINT> lines;
    };

    // One decode under way; its end releases the library and what a failed decode leaves.
    struct Session;
    // The library's decoder of a run of rows, and where they go.
    struct RowSource;

    // orientation: the one to use (1 to 8); 0 reads it from the data's own EXIF segment when the request
    // turns pictures. profileKnown: m_Profile holds the picture's profile already (a thumbnail
    // takes its picture's); otherwise it is read from the data when the request manages colour.
    DecodedBitmap DecodeFrom(std::FILE* file, const BYTE* data, std::size_t size, const DecodeRequest& request,
                             int orientation, bool profileKnown = false);
    // The library's parts, each with its error jump: false when the data cannot be decoded (or
    // the decode was abandoned). Begin reads the header and readies the bitmap (and throws
    // CMemoryException when the picture's buffers cannot be had); Decompress decodes the rows.
    bool Begin(Session& session);
    bool Decompress(Session& session);
    void ReadHeader(Session& session);
    // Sizes the decode and its buffers before the decoder starts.
    void Prepare(Session& session);
    void ChooseColours(Session& session);
    // false when the rows end early or the decode is stopped.
    bool ReadRows(const Session& session, RowSource& source) const;
    // Where decoded row y (index i of its batch) goes.
    BYTE* RowDestination(const Session& session, const RowSource& source, UINT y, UINT i) const;
    // Decodes count rows into their destinations as blue, green, red; the number read.
    UINT ReadScanlines(const Session& session, RowSource& source, BYTE** rows, UINT count) const;

    // The decode in bands (BandDecode.cpp).
    enum class BandOutcome { Decoded, Abandoned, Whole };
    // Decodes the prepared picture in bands on the request's run, or tells that it is to be
    // decoded whole: it is small, not sequential, or a band did not decode cleanly.
    BandOutcome DecodeInBands(Session& session);
    BandOutcome DecodeBands(const Session& session, std::span<const BYTE> file, const JpegLayout& layout);
    // One band of the file into the bitmap: the band's first decoded row is row top of the
    // picture, and rows [keepFirst, keepEnd) are its own. false when it failed or was stopped.
    bool DecodeBand(const Session& session, std::span<const BYTE> file, const JpegBand& band, UINT top, UINT keepFirst,
                    UINT keepEnd, const std::atomic<bool>& stop) const;
    // Plans the bitmap of a width x height decode; false when memory fails.
    bool PlanScreenDib(UINT width, UINT height, const DecodeRequest& request, int orientation);
    // Takes decoded row y of a picture that is not turned a quarter into the bitmap rows that
    // show it, while the row is still in the cache, and turns them into the display's colours.
    // Rows may come in any order, from any thread.
    void MakeLines(const BYTE* row, UINT y) const;
    // Turns bitmap rows into the display's colours when the decode manages them.
    void ManageLines(BYTE* lines, UINT count) const;
    // The bitmap of a picture turned a quarter, from all of its decoded rows.
    std::unique_ptr<BYTE[]> MakeScreenDib(const BYTE* rows, std::uint64_t limit);
    // A pixel buffer, or null when it is over the limit or cannot be had.
    static std::unique_ptr<BYTE[]> AllocatePixels(std::uint64_t size, std::uint64_t limit);
    // A buffer kept from one decode to the next: grown when too small, false when it cannot be had.
    static bool ReserveBuffer(std::unique_ptr<BYTE[]>& buffer, std::size_t& bufferSize, std::uint64_t size,
                              std::uint64_t limit);
    // A very large decode buffer and the file are not kept for the next picture.
    void ReleaseBuffers();

    std::size_t m_nKeptSize;
    // Not a vector: a grown buffer would be zeroed only to be overwritten.
    std::unique_ptr<BYTE[]> m_DecodeBuffer;
    std::size_t m_nDecodeBufferSize = 0;
    // The whole file, for a decode in bands.
    std::unique_ptr<BYTE[]> m_FileBuffer;
    std::size_t m_nFileBufferSize = 0;
    std::vector<BYTE> m_ReadBuffer;
    std::vector<BYTE> m_ExifBuffer;
    // The orientation of the decode under way; a member, since a local could be clobbered
    // by the library's error jump.
    int m_nOrientation = 1;
    // The colour profile of the picture under way, whether it is read from the data, and
    // the transform its CMYK rows go through, if any. The bitmap's lines go through m_LinesColour as
    // they are made: from the picture's profile, or from sRGB when that cannot be used or the
    // formula made the rows; null when colours are not managed.
    PictureProfile m_Profile;
    bool m_bReadProfile = false;
    std::shared_ptr<const ColourTransform> m_CmykColour;
    std::shared_ptr<const ColourTransform> m_LinesColour;
    ScreenPlan m_Plan;
    // The bitmap being made; the session frees it when the decode fails.
    std::unique_ptr<BYTE[]> m_ScreenDib;
    BandPolicy m_BandPolicy;
    int m_nBands = 0;
};
