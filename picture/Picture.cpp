#include "picture/Picture.h"

#include "picture/JpegFileSource.h"
#include "platform/core/Exceptions.h"

#include <unistd.h>

#include <new>

namespace {
// A quarter of the physical memory: a picture may never take the machine down.
std::uint64_t DefaultBufferLimit()
{
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return std::uint64_t{1} << 30;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) / 4;
}
}

CPicture::CPicture()
    : m_nWidth(0), m_nHeight(0), m_nOffsetX(0), m_nOffsetY(0), m_nPosX(0), m_nPosY(0), m_pDC(nullptr),
      m_pBits(nullptr), m_rcArea(0, 0, 0, 0), m_bPreviewMode(false), m_bActualSize(false), m_nMaxWidth(0),
      m_nMaxHeight(0), m_mapCache(10), m_nClock(0), m_nCacheSize(4), m_pPanoramaRatio(nullptr),
      m_nBufferLimit(DefaultBufferLimit()), m_pDecodeBuffer(nullptr), m_nDecodeBufferSize(0),
      m_pReadBuffer(nullptr)
{
}

CPicture::~CPicture()
{
    FreeCache();
    delete[] m_pDecodeBuffer;
    delete[] m_pReadBuffer;
}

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

bool CPicture::IsPanorama() const
{
    if (m_bPreviewMode || m_nWidth == 0 || m_nHeight == 0)
        return false;
    UINT ratio = m_nWidth / m_nHeight;
    if (m_nHeight / m_nWidth > ratio)
        ratio = m_nHeight / m_nWidth;
    int panoramaRatio = m_pPanoramaRatio ? *m_pPanoramaRatio : DefaultPanoramaRatio;
    return static_cast<std::int64_t>(ratio) > panoramaRatio;
}

BYTE* CPicture::AllocatePixels(std::uint64_t size)
{
    if (size > m_nBufferLimit || size > SIZE_MAX)
        AfxThrowMemoryException();
    BYTE* pixels = new (std::nothrow) BYTE[static_cast<std::size_t>(size)];
    if (!pixels)
        AfxThrowMemoryException();
    return pixels;
}
