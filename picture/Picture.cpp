#include "picture/Picture.h"

#include "platform/core/Memory.h"
#include "platform/files/Descriptor.h"
#include "platform/window/Screen.h"

#include <algorithm>

namespace {
// A quarter of the physical memory: a picture may never take the machine down.
std::uint64_t DefaultBufferLimit()
{
    std::uint64_t memory = PhysicalMemory();
    return memory != 0 ? memory / 4 : std::uint64_t{1} << 30;
}
}

CPicture::CPicture()
    : m_nWidth(0), m_nHeight(0), m_nOffsetX(0), m_nOffsetY(0), m_nPosX(0), m_nPosY(0), m_pDC(nullptr), m_pBits(nullptr),
      m_rcArea(0, 0, 0, 0), m_bPreviewMode(false), m_bActualSize(false), m_nMaxWidth(0), m_nMaxHeight(0),
      m_mapCache(10), m_nClock(0), m_nCacheSize(4), m_pPanoramaRatio(nullptr), m_bAutoRotate(true),
      m_nBufferLimit(DefaultBufferLimit()),
      // The whole decode of a panorama turned a quarter is kept too when the machine has the
      // memory: touching fresh memory at every show costs half a decode.
      m_Decoder(std::max<std::size_t>(std::size_t{64} << 20, static_cast<std::size_t>(m_nBufferLimit / 8)))
{}

CPicture::~CPicture() { FreeCache(); }

void CPicture::Show(const CString& path)
{
    try {
        m_strFile = path;
        if (m_rcArea.Width() <= 0 || m_rcArea.Height() <= 0) {
            DrawFailMark();
            return;
        }
        if (!Load())
            return;
        if (!m_pDC || !m_pBits) {
            DrawFailMark();
            return;
        }
        Draw();
    } catch (...) {
        if (!m_bPreviewMode)
            DrawErrorLine();
    }
}

bool CPicture::IsPanorama() const { return IsPanoramaSize(m_nWidth, m_nHeight, m_bPreviewMode, PanoramaRatio()); }

DecodeRequest CPicture::Request(int screenWidth, int screenHeight) const
{
    DecodeRequest request;
    request.maxWidth = m_nMaxWidth;
    request.maxHeight = m_nMaxHeight;
    request.screenWidth = screenWidth;
    request.screenHeight = screenHeight;
    request.previewMode = m_bPreviewMode;
    request.exifThumbnail = m_bPreviewMode && m_bPreviewsFromExif;
    request.panoramaRatio = PanoramaRatio();
    request.autoRotate = m_bAutoRotate;
    request.bufferLimit = m_nBufferLimit;
    request.colour = ManagedDisplayColour();
    return request;
}

DecodeRequest CPicture::Request() const
{
    return Request(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

DecodedBitmap CPicture::Decode()
{
    m_nWidth = m_nHeight = 0;
    std::FILE* file = OpenRegularStream(m_strFile);
    if (!file)
        return {};
    try {
        // Decoded straight into the screen bitmap: a row is reduced while it is in the cache.
        DecodedBitmap bitmap = m_Decoder.Decode(file, Request());
        std::fclose(file);  // NOLINT(cppcoreguidelines-owning-memory): opened above, closed on both paths
        m_nWidth = bitmap.nWidth;
        m_nHeight = bitmap.nHeight;
        return bitmap;
    } catch (...) {
        std::fclose(file);  // NOLINT(cppcoreguidelines-owning-memory): opened above, closed on both paths
        throw;
    }
}
