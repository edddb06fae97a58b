#include "platform/gdi/DibKernels.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TAVILON_X86_KERNELS 1
#endif

namespace {
constexpr std::uint32_t kPixelMask = 0x00FFFFFF;

// Half a unit for rounding, and half a unit per tap for the products truncated on the way,
// which keeps a flat colour exact up to a reduction of about 127 to 1.
constexpr int RoundingStart(int taps) { return (1 << (kRowShift - 1)) + taps / 2; }

void BlendRowsPlain(std::uint16_t* sums, const std::uint8_t* const* rows, const std::int16_t* weights, int taps,
                    std::size_t bytes)
{
    for (std::size_t i = 0; i < bytes; ++i) {
        unsigned sum = 0;
        for (int t = 0; t < taps; ++t)
            sum += static_cast<unsigned>(weights[t]) * rows[t][i];
        sums[i] = static_cast<std::uint16_t>(sum);
    }
}

void ResampleRowPlain(std::uint32_t* out, const std::uint16_t* sums, const int* first, const std::uint16_t* weights,
                      int taps, std::size_t count)
{
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint16_t* s = sums + first[k];
        const std::uint16_t* w = weights + (k / 4) * static_cast<std::size_t>(taps) * 16 + (k % 4) * 4;
        const auto start = static_cast<std::uint32_t>(RoundingStart(taps));
        std::uint32_t channel[3] = {start, start, start};
        for (int t = 0; t < taps; ++t)
            for (int c = 0; c < 3; ++c)
                channel[c] += (static_cast<std::uint32_t>(s[3 * t + c]) * w[16 * t]) >> kColumnShift;
        for (std::uint32_t& c : channel)
            c >>= kRowShift;
        out[k] = channel[2] << 16 | channel[1] << 8 | channel[0];
    }
}

void ConvertRowPlain(std::uint32_t* out, const std::uint8_t* bgr, std::size_t count)
{
    if (count == 0)
        return;
    // Four bytes read as a little-endian word are already 0x??RRGGBB; the last pixel is read
    // byte by byte so as not to pass the end of the buffer.
    for (std::size_t i = 0; i + 1 < count; ++i) {
        std::uint32_t word;
        std::memcpy(&word, bgr + 3 * i, sizeof word);
        out[i] = word & kPixelMask;
    }
    const std::uint8_t* last = bgr + 3 * (count - 1);
    out[count - 1] = static_cast<std::uint32_t>(last[2]) << 16 | static_cast<std::uint32_t>(last[1]) << 8 | last[0];
}

const DibKernels kPlain{"plain", BlendRowsPlain, ResampleRowPlain, ConvertRowPlain};

#if TAVILON_X86_KERNELS
// The pixels left over after the last whole block of a SIMD loop.
void FinishRow(std::uint32_t* out, const std::uint16_t* sums, const int* first, const std::uint16_t* weights,
               int taps, std::size_t done, std::size_t count)
{
    if (done < count)
        ResampleRowPlain(out + done, sums, first + done, weights + done / 4 * static_cast<std::size_t>(taps) * 16,
                         taps, count - done);
}

void FinishBlend(std::uint16_t* sums, const std::uint8_t* const* rows, const std::int16_t* weights, int taps,
                 std::size_t done, std::size_t bytes)
{
    for (std::size_t i = done; i < bytes; ++i) {
        unsigned sum = 0;
        for (int t = 0; t < taps; ++t)
            sum += static_cast<unsigned>(weights[t]) * rows[t][i];
        sums[i] = static_cast<std::uint16_t>(sum);
    }
}

// SSE2, which every x86-64 processor has.
template <int Taps>
void BlendChunksSse2(std::uint16_t* sums, const std::uint8_t* const* rows, const std::int16_t* weights, int taps,
                     std::size_t bytes)
{
    // Local copies: the stores below could otherwise alias the rows and weights.
    constexpr int kCopies = Taps > 0 ? Taps : 1;
    const std::uint8_t* row[kCopies];
    __m128i weight[kCopies];
    for (int t = 0; t < kCopies; ++t) {
        row[t] = rows[t];
        weight[t] = _mm_set1_epi16(weights[t]);
    }
    const __m128i zero = _mm_setzero_si128();
    std::size_t i = 0;
    for (; i + 16 <= bytes; i += 16) {
        __m128i low = zero;
        __m128i high = zero;
        for (int t = 0; t < (Taps > 0 ? Taps : taps); ++t) {
            const __m128i w = Taps > 0 ? weight[t] : _mm_set1_epi16(weights[t]);
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>((Taps > 0 ? row[t] : rows[t]) + i));
            low = _mm_add_epi16(low, _mm_mullo_epi16(_mm_unpacklo_epi8(chunk, zero), w));
            high = _mm_add_epi16(high, _mm_mullo_epi16(_mm_unpackhi_epi8(chunk, zero), w));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + i), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + i + 8), high);
    }
    FinishBlend(sums, rows, weights, taps, i, bytes);
}

void BlendRowsSse2(std::uint16_t* sums, const std::uint8_t* const* rows, const std::int16_t* weights, int taps,
                   std::size_t bytes)
{
    switch (taps) {
    case 1:
        return BlendChunksSse2<1>(sums, rows, weights, taps, bytes);
    case 2:
        return BlendChunksSse2<2>(sums, rows, weights, taps, bytes);
    case 3:
        return BlendChunksSse2<3>(sums, rows, weights, taps, bytes);
    default:
        return BlendChunksSse2<0>(sums, rows, weights, taps, bytes);
    }
}

// Tap t of two destination pixels: their source pixels side by side, times the weights.
inline __m128i TapPairSse2(const std::uint16_t* even, const std::uint16_t* odd, const std::uint16_t* weights)
{
    __m128i pixels = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(even));
    pixels = _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(pixels), reinterpret_cast<const double*>(odd)));
    return _mm_mulhi_epu16(pixels, _mm_load_si128(reinterpret_cast<const __m128i*>(weights)));
}

// Two destination pixels, four 16-bit lanes each: blue, green, red and a lane to drop.
template <int Taps>
inline __m128i PairSse2(const std::uint16_t* even, const std::uint16_t* odd, const std::uint16_t* weights, int taps)
{
    __m128i total = _mm_set1_epi16(static_cast<std::int16_t>(RoundingStart(Taps > 0 ? Taps : taps)));
    if constexpr (Taps == 3) {
        total = _mm_add_epi16(_mm_add_epi16(total, TapPairSse2(even, odd, weights)),
                              _mm_add_epi16(TapPairSse2(even + 3, odd + 3, weights + 16),
                                            TapPairSse2(even + 6, odd + 6, weights + 32)));
    } else {
        for (int t = 0; t < (Taps > 0 ? Taps : taps); ++t)
            total = _mm_add_epi16(total, TapPairSse2(even + 3 * t, odd + 3 * t, weights + 16 * t));
    }
    return _mm_srli_epi16(total, kRowShift);
}

template <int Taps>
void ResamplePixelsSse2(std::uint32_t* out, const std::uint16_t* sums, const int* first, const std::uint16_t* weights,
                        int taps, std::size_t count)
{
    const __m128i mask = _mm_set1_epi32(static_cast<int>(kPixelMask));
    const std::size_t stride = static_cast<std::size_t>(taps) * 16;
    std::size_t k = 0;
    for (; k + 4 <= count; k += 4) {
        const std::uint16_t* w = weights + (k / 4) * stride;
        const __m128i low = PairSse2<Taps>(sums + first[k], sums + first[k + 1], w, taps);
        const __m128i high = PairSse2<Taps>(sums + first[k + 2], sums + first[k + 3], w + 8, taps);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_and_si128(_mm_packus_epi16(low, high), mask));
    }
    FinishRow(out, sums, first, weights, taps, k, count);
}

void ResampleRowSse2(std::uint32_t* out, const std::uint16_t* sums, const int* first, const std::uint16_t* weights,
                     int taps, std::size_t count)
{
    switch (taps) {
    case 1:
        return ResamplePixelsSse2<1>(out, sums, first, weights, taps, count);
    case 2:
        return ResamplePixelsSse2<2>(out, sums, first, weights, taps, count);
    case 3:
        return ResamplePixelsSse2<3>(out, sums, first, weights, taps, count);
    default:
        return ResamplePixelsSse2<0>(out, sums, first, weights, taps, count);
    }
}

const DibKernels kSse2{"sse2", BlendRowsSse2, ResampleRowSse2, ConvertRowPlain};

// AVX2, where the processor has it: twice the lanes.
#define TAVILON_AVX2 __attribute__((target("avx2")))

template <int Taps>
TAVILON_AVX2 void BlendChunksAvx2(std::uint16_t* sums, const std::uint8_t* const* rows, const std::int16_t* weights,
                                  int taps, std::size_t bytes)
{
    constexpr int kCopies = Taps > 0 ? Taps : 1;
    const std::uint8_t* row[kCopies];
    __m256i weight[kCopies];
    for (int t = 0; t < kCopies; ++t) {
        row[t] = rows[t];
        weight[t] = _mm256_set1_epi16(weights[t]);
    }
    std::size_t i = 0;
    for (; i + 32 <= bytes; i += 32) {
        __m256i low = _mm256_setzero_si256();
        __m256i high = _mm256_setzero_si256();
        for (int t = 0; t < (Taps > 0 ? Taps : taps); ++t) {
            const __m256i w = Taps > 0 ? weight[t] : _mm256_set1_epi16(weights[t]);
            const std::uint8_t* from = (Taps > 0 ? row[t] : rows[t]) + i;
            const __m256i a = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
            const __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16)));
            low = _mm256_add_epi16(low, _mm256_mullo_epi16(a, w));
            high = _mm256_add_epi16(high, _mm256_mullo_epi16(b, w));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + i), low);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + i + 16), high);
    }
    FinishBlend(sums, rows, weights, taps, i, bytes);
}

TAVILON_AVX2 void BlendRowsAvx2(std::uint16_t* sums, const std::uint8_t* const* rows, const std::int16_t* weights,
                                int taps, std::size_t bytes)
{
    switch (taps) {
    case 1:
        return BlendChunksAvx2<1>(sums, rows, weights, taps, bytes);
    case 2:
        return BlendChunksAvx2<2>(sums, rows, weights, taps, bytes);
    case 3:
        return BlendChunksAvx2<3>(sums, rows, weights, taps, bytes);
    default:
        return BlendChunksAvx2<0>(sums, rows, weights, taps, bytes);
    }
}

// Tap t of four destination pixels.
TAVILON_AVX2 inline __m256i TapQuadAvx2(const std::uint16_t* const* pixel, int offset, const std::uint16_t* weights)
{
    __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixel[0] + offset));
    low = _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(low), reinterpret_cast<const double*>(pixel[1] + offset)));
    __m128i high = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixel[2] + offset));
    high = _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(high), reinterpret_cast<const double*>(pixel[3] + offset)));
    const __m256i both = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
    return _mm256_mulhi_epu16(both, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights)));
}

template <int Taps>
TAVILON_AVX2 inline __m256i QuadAvx2(const std::uint16_t* sums, const int* first, const std::uint16_t* weights,
                                     int taps)
{
    const std::uint16_t* pixel[4] = {sums + first[0], sums + first[1], sums + first[2], sums + first[3]};
    __m256i total = _mm256_set1_epi16(static_cast<std::int16_t>(RoundingStart(Taps > 0 ? Taps : taps)));
    if constexpr (Taps == 3) {
        total = _mm256_add_epi16(_mm256_add_epi16(total, TapQuadAvx2(pixel, 0, weights)),
                                 _mm256_add_epi16(TapQuadAvx2(pixel, 3, weights + 16),
                                                  TapQuadAvx2(pixel, 6, weights + 32)));
    } else {
        for (int t = 0; t < (Taps > 0 ? Taps : taps); ++t)
            total = _mm256_add_epi16(total, TapQuadAvx2(pixel, 3 * t, weights + 16 * t));
    }
    return _mm256_srli_epi16(total, kRowShift);
}

template <int Taps>
TAVILON_AVX2 void ResamplePixelsAvx2(std::uint32_t* out, const std::uint16_t* sums, const int* first,
                                     const std::uint16_t* weights, int taps, std::size_t count)
{
    const __m256i mask = _mm256_set1_epi32(static_cast<int>(kPixelMask));
    const std::size_t stride = static_cast<std::size_t>(taps) * 16;
    std::size_t k = 0;
    for (; k + 8 <= count; k += 8) {
        const __m256i a = QuadAvx2<Taps>(sums, first + k, weights + (k / 4) * stride, taps);
        const __m256i b = QuadAvx2<Taps>(sums, first + k + 4, weights + (k / 4 + 1) * stride, taps);
        // Packing works within each half; the permutation puts the pixels back in order.
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm256_and_si256(packed, mask));
    }
    FinishRow(out, sums, first, weights, taps, k, count);
}

TAVILON_AVX2 void ResampleRowAvx2(std::uint32_t* out, const std::uint16_t* sums, const int* first,
                                  const std::uint16_t* weights, int taps, std::size_t count)
{
    switch (taps) {
    case 1:
        return ResamplePixelsAvx2<1>(out, sums, first, weights, taps, count);
    case 2:
        return ResamplePixelsAvx2<2>(out, sums, first, weights, taps, count);
    case 3:
        return ResamplePixelsAvx2<3>(out, sums, first, weights, taps, count);
    default:
        return ResamplePixelsAvx2<0>(out, sums, first, weights, taps, count);
    }
}

// Eight pixels at a time: their 24 bytes spread over both halves, then each 3-byte pixel
// widened to four with a zero byte.
TAVILON_AVX2 void ConvertRowAvx2(std::uint32_t* out, const std::uint8_t* bgr, std::size_t count)
{
    const __m256i spread = _mm256_setr_epi32(0, 1, 2, 0, 3, 4, 5, 0);
    const __m256i widen = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0, 1, 2, -1, 3, 4,
                                           5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    std::size_t i = 0;
    // Each load takes 32 bytes for 24, so the last pixels go the plain way.
    for (; i + 11 <= count; i += 8) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bgr + 3 * i));
        const __m256i pixels = _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(bytes, spread), widen);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), pixels);
    }
    ConvertRowPlain(out + i, bgr + 3 * i, count - i);
}

const DibKernels kAvx2{"avx2", BlendRowsAvx2, ResampleRowAvx2, ConvertRowAvx2};

bool HasAvx2() { return __builtin_cpu_supports("avx2"); }
#endif
}

const DibKernels& PlainDibKernels() { return kPlain; }

const DibKernels& FastDibKernels()
{
#if TAVILON_X86_KERNELS
    static const DibKernels& fastest = HasAvx2() ? kAvx2 : kSse2;
    return fastest;
#else
    return kPlain;
#endif
}

int UsableDibKernels(const DibKernels** kernels, int capacity)
{
    int count = 0;
    auto add = [&](const DibKernels& k) {
        if (count < capacity)
            kernels[count++] = &k;
    };
    add(kPlain);
#if TAVILON_X86_KERNELS
    add(kSse2);
    if (HasAvx2())
        add(kAvx2);
#endif
    return count;
}
