/*
 * Turns rows of 24-bit blue-green-red pixels into 32-bit 0x00RRGGBB words, scaled with integer
 * weights or unscaled, in a plain version and, on x86, in SSE2 and AVX2 versions. One path blends
 * source rows into 16-bit sums and resamples those sideways into pixels; the other reduces two
 * rows sideways into sums of four lanes a pixel and then blends rows of these. The steps of a path
 * share their layout of sums and weights, so a change to one has to be carried to its partner and
 * to the other versions. Callers receive the functions as a DibKernels table.
 */
#include "platform/gdi/DibKernels.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Left undefined on other processors, where the conditions below read it as 0 and only the plain
// table is built.
#define TAVILON_X86_KERNELS 1
#endif

namespace {
// Drops the top byte of a pixel word, where the loads below leave a byte or lane of the next
// source pixel.
constexpr std::uint32_t kPixelMask = 0x00FFFFFF;

// Half a unit for rounding, and half a unit per tap for the products truncated on the way,
// which keeps a flat colour exact up to a reduction of about 127 to 1.
constexpr int RoundingStart(int taps) { return (1 << (kRowShift - 1)) + taps / 2; }

// Adds up the rows byte by byte, keeping the low 16 bits. With weights that are not negative and
// total at most 257 nothing is lost, since 255 x 257 = 65535. Weights 64 and 192 on bytes 100 and
// 200 give 6400 + 38400 = 44800.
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

// first[k] counts single sums, not pixels, and points at the blue of the first source pixel for
// destination pixel k; the following taps lie three sums apart.
void ResampleRowPlain(std::uint32_t* out, const std::uint16_t* sums, const int* first, const std::uint16_t* weights,
                      int taps, std::size_t count)
{
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint16_t* s = sums + first[k];
        // Weights come in blocks of 16 lanes, one block per tap for four destination pixels, with
        // four lanes a pixel. With 3 taps, pixel 6 starts at 1 x 48 + 2 x 4 = 56 and its next tap
        // at 72. Only the first of the four lanes is read here, while the vector versions read
        // them together, so the colour lanes have to be equal.
        const std::uint16_t* w = weights + (k / 4) * static_cast<std::size_t>(taps) * 16 + (k % 4) * 4;
        const auto start = static_cast<std::uint32_t>(RoundingStart(taps));
        std::uint32_t channel[3] = {start, start, start};
        // The products are cut one by one and not after adding, as the vector versions do it.
        // Those take the high 16 bits of a product, which agrees with this shift when kColumnShift
        // is 16.
        for (std::ptrdiff_t t = 0; t < taps; ++t)
            for (int c = 0; c < 3; ++c)
                channel[c] += (static_cast<std::uint32_t>(s[3 * t + c]) * w[16 * t]) >> kColumnShift;
        for (std::uint32_t& c : channel)
            c >>= kRowShift;
        // The weights have to keep a channel within 255: a larger one would run into its neighbour
        // here, where the vector versions' packing would cap it.
        out[k] = channel[2] << 16 | channel[1] << 8 | channel[0];
    }
}

void ConvertRowPlain(std::uint32_t* out, const std::uint8_t* bgr, std::size_t count, const std::uint8_t* /*ahead*/)
{
    // count - 1 below would wrap around for an empty row. The AVX2 version counts on this when no
    // pixels are left over.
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

// Makes four sums a pixel from three neighbouring source pixels. Destination pixels come in groups
// of four: the first two read from the group's low offset, the last two from its high one.
void ReduceRowPlain(std::uint16_t* sums, const std::uint8_t* bgr, const ReduceGroup* groups, std::size_t count)
{
    for (std::size_t k = 0; k < count; ++k) {
        const ReduceGroup& group = groups[k / 4];
        const std::size_t p = k % 4;
        // steps packs two byte distances as low + 8 x high, and they apply to the second pixel of
        // a pair. A value of 51 is 3 + 8 x 6: pixel 1 starts 3 bytes after low and pixel 3 starts
        // 6 bytes after high.
        const int step = p % 2 ? (p < 2 ? group.steps % 8 : group.steps / 8) : 0;
        const std::uint8_t* s = bgr + (p < 2 ? group.low : group.high) + step;
        const std::uint8_t* w = group.weights;
        // The weight bytes hold the first two taps of the four pixels in 0 to 7 and the third taps
        // at 8, 10, 12 and 14. For pixel 2 they are bytes 4, 5 and 12.
        for (int c = 0; c < 3; ++c)
            sums[4 * k + c] = static_cast<std::uint16_t>(w[2 * p] * s[c] + w[2 * p + 1] * s[3 + c] +
                                                         w[8 + 2 * p] * s[6 + c]);
        // The fourth lane has to be zero: the AVX2 blend packs it into the top byte of the pixel
        // without a mask.
        sums[4 * k + 3] = 0;
    }
}

// Works on two rows per call, as the table's signature asks. The byte count and the rows ahead go
// unnamed because only the vector version needs them, for its wide loads and its prefetching.
void ReduceRowsPlain(std::uint16_t* const* sums, const std::uint8_t* const* bgr, std::size_t, const ReduceGroup* groups,
                     std::size_t count, const std::uint8_t* const*)
{
    for (int r = 0; r < 2; ++r)
        ReduceRowPlain(sums[r], bgr[r], groups, count);
}

// Half a unit for rounding and half a unit per tap for the truncated products, as above.
constexpr int SumsRoundingStart(int taps) { return (1 << (kReduceShift - 1)) + taps / 2; }

// Blends rows of four-lane sums into finished pixels. Products are cut to their high 16 bits
// before adding, to match the AVX2 version bit for bit.
void BlendSumsPlain(std::uint32_t* out, const std::uint16_t* const* rows, const std::uint16_t* weights, int taps,
                    std::size_t count)
{
    for (std::size_t k = 0; k < count; ++k) {
        std::uint32_t pixel = 0;
        // From red down to blue, so that shifting by 8 each time leaves red in bits 16 to 23 and
        // blue lowest. The fourth lane is skipped.
        for (int c = 2; c >= 0; --c) {
            auto sum = static_cast<std::uint32_t>(SumsRoundingStart(taps));
            for (int t = 0; t < taps; ++t)
                sum += (static_cast<std::uint32_t>(rows[t][4 * k + c]) * weights[t]) >> 16;
            pixel = pixel << 8 | sum >> kReduceShift;
        }
        out[k] = pixel;
    }
}

const DibKernels kPlain{"plain", BlendRowsPlain, ResampleRowPlain, ConvertRowPlain, ReduceRowsPlain, BlendSumsPlain};

#if TAVILON_X86_KERNELS
// The pixels left over after the last whole block of a SIMD loop.
void FinishRow(std::uint32_t* out, const std::uint16_t* sums, const int* first, const std::uint16_t* weights, int taps,
               std::size_t done, std::size_t count)
{
    // done has to be a multiple of 4, as the plain version starts again at lane 0 of a weight
    // block. With 8 pixels done and 2 taps, 2 x 2 x 16 = 64 weights are passed over.
    if (done < count)
        ResampleRowPlain(out + done, sums, first + done, weights + done / 4 * static_cast<std::size_t>(taps) * 16, taps,
                         count - done);
}

// The same sum as BlendRowsPlain but begun at byte done, which spares building an array of
// advanced row pointers.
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
    constexpr int kCopies = std::max(Taps, 1);
    // Taps 0 stands for a count known only at run time; that version uses rows and weights
    // directly. Its arrays still have one element, as an array cannot have none, so rows[0] and
    // weights[0] are read and there has to be at least one tap.
    const std::uint8_t* row[kCopies];
    __m128i weight[kCopies];
    for (int t = 0; t < kCopies; ++t) {
        row[t] = rows[t];
        weight[t] = _mm_set1_epi16(weights[t]);
    }
    const __m128i zero = _mm_setzero_si128();
    std::size_t i = 0;
    // Sixteen bytes widen to two registers of eight sums. The bytes after the last whole block are
    // left to FinishBlend, so no load passes the end of a row.
    for (; i + 16 <= bytes; i += 16) {
        __m128i low = zero;
        __m128i high = zero;
        for (int t = 0; t < (Taps > 0 ? Taps : taps); ++t) {
            const __m128i w = Taps > 0 ? weight[t] : _mm_set1_epi16(weights[t]);
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>((Taps > 0 ? row[t] : rows[t]) + i));
            // Interleaving with zero widens the bytes to 16 bits. The multiplication keeps the low
            // 16 bits and the addition wraps, just as the narrowing in the plain version does.
            low = _mm_add_epi16(low, _mm_mullo_epi16(_mm_unpacklo_epi8(chunk, zero), w));
            high = _mm_add_epi16(high, _mm_mullo_epi16(_mm_unpackhi_epi8(chunk, zero), w));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + i), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + i + 8), high);
    }
    FinishBlend(sums, rows, weights, taps, i, bytes);
}

// One to three taps get a version whose inner loop has a fixed length the compiler can unroll;
// other counts take the general one.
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
    // Eight bytes are four sums: the three colours and one sum beyond them. The buffer of sums
    // therefore has to be readable one lane past its last pixel.
    __m128i pixels = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(even));
    pixels = _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(pixels), reinterpret_cast<const double*>(odd)));
    // The high half of a 16 by 16 bit product. This load requires the weights to be aligned to 16
    // bytes; the AVX2 version has no such need.
    return _mm_mulhi_epu16(pixels, _mm_load_si128(reinterpret_cast<const __m128i*>(weights)));
}

// Two destination pixels, four 16-bit lanes each: blue, green, red and a lane to drop.
template <int Taps>
inline __m128i PairSse2(const std::uint16_t* even, const std::uint16_t* odd, const std::uint16_t* weights, int taps)
{
    // The rounding is added once for the whole sum and not per tap. Lanes count as unsigned from
    // here on, so the cast changes only how the value is written.
    __m128i total = _mm_set1_epi16(static_cast<std::int16_t>(RoundingStart(Taps > 0 ? Taps : taps)));
    if constexpr (Taps == 3) {
        // Grouped so that two additions can run side by side; as 16-bit additions wrap, the
        // grouping does not alter the sum.
        total = _mm_add_epi16(
            _mm_add_epi16(total, TapPairSse2(even, odd, weights)),
            _mm_add_epi16(TapPairSse2(even + 3, odd + 3, weights + 16), TapPairSse2(even + 6, odd + 6, weights + 32)));
    } else {
        // Source pixels are 3 sums apart but weight blocks 16, because a block also holds the
        // lanes of the other two destination pixels.
        for (std::ptrdiff_t t = 0; t < (Taps > 0 ? Taps : taps); ++t)
            total = _mm_add_epi16(total, TapPairSse2(even + 3 * t, odd + 3 * t, weights + 16 * t));
    }
    // A logical shift, as a sum of 32768 or more would otherwise be taken for negative.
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
        // Pixels k and k + 1 use lanes 0 to 7 of the weight block, and the next two pixels lanes 8
        // to 15.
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

// The last two entries are null: this set has no sideways reduction and no blending of its sums,
// so a caller has to test them before taking that path.
const DibKernels kSse2{"sse2", BlendRowsSse2, ResampleRowSse2, ConvertRowPlain, nullptr, nullptr};

// AVX2, where the processor has it: twice the lanes.
#define TAVILON_AVX2 __attribute__((target("avx2")))

// The attribute lets these functions use AVX2 while the rest is built for any x86 processor, so
// they may run only after HasAvx2 has said yes.
template <int Taps>
TAVILON_AVX2 void BlendChunksAvx2(std::uint16_t* sums, const std::uint8_t* const* rows, const std::int16_t* weights,
                                  int taps, std::size_t bytes)
{
    constexpr int kCopies = std::max(Taps, 1);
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
            // This widening keeps 16 bytes in their order across both halves of the register,
            // where interleaving would work within each half and mix them up.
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
TAVILON_AVX2 inline __m256i TapQuadAvx2(const std::uint16_t* const* pixel, std::ptrdiff_t offset,
                                        const std::uint16_t* weights)
{
    // Destination pixels 0 and 1 fill the low half and 2 and 3 the high one, the order of the 16
    // lanes in a weight block. As with SSE2, a load takes one sum beyond the three colours.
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
        total = _mm256_add_epi16(
            _mm256_add_epi16(total, TapQuadAvx2(pixel, 0, weights)),
            _mm256_add_epi16(TapQuadAvx2(pixel, 3, weights + 16), TapQuadAvx2(pixel, 6, weights + 32)));
    } else {
        for (std::ptrdiff_t t = 0; t < (Taps > 0 ? Taps : taps); ++t)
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
        // Eight pixels span two weight blocks per tap. k stays a multiple of 8, so k / 4 is exact
        // and FinishRow can start at a block's beginning.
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
TAVILON_AVX2 void ConvertRowAvx2(std::uint32_t* out, const std::uint8_t* bgr, std::size_t count,
                                 const std::uint8_t* ahead)
{
    // The shuffle that follows cannot cross halves, so the first 12 bytes, four pixels, go to the
    // low half and the next 12 to the high one.
    const __m256i spread = _mm256_setr_epi32(0, 1, 2, 0, 3, 4, 5, 0);
    // An index of -1 writes a zero byte, which becomes the top byte of the pixel, so no mask is
    // needed.
    const __m256i widen = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0, 1, 2, -1, 3, 4, 5,
                                           -1, 6, 7, 8, -1, 9, 10, 11, -1);
    std::size_t i = 0;
    // Each load takes 32 bytes for 24, so the last pixels go the plain way.
    for (; i + 11 <= count; i += 8) {
        // Only a hint to the cache: it does not fault, whatever the address.
        _mm_prefetch(reinterpret_cast<const char*>(ahead + 3 * i), _MM_HINT_T0);
        // With eleven pixels left there are 33 bytes, enough for the 32 loaded; ten would leave
        // just 30.
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bgr + 3 * i));
        const __m256i pixels = _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(bytes, spread), widen);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), pixels);
    }
    // At most ten pixels remain, or the whole of a short row.
    ConvertRowPlain(out + i, bgr + 3 * i, count - i, ahead);
}

// The byte shuffles that spread the three source pixels of two destination pixels, in one
// 16-byte half, over 16-bit lanes of tap pairs (w0 w1) and of third taps (w2 and nothing),
// found at a group's steps; most entries are unused.
struct ReduceControl {
    // Aligned because GroupFilter reads both arrays with loads that require 32-byte alignment.
    alignas(32) std::array<std::uint8_t, 32> pairs;
    alignas(32) std::array<std::uint8_t, 32> thirds;
};

// In bytes, so two pixels. A pixel 6 bytes into the window has its third tap at bytes 12 to 14,
// still inside the 16.
constexpr int kLargestStep = 6;
// The index is low + 8 x high, at most 6 + 48 = 54, which makes 55 entries.
constexpr std::size_t kReduceControlCount = kLargestStep + 8 * kLargestStep + 1;

constexpr std::array<ReduceControl, kReduceControlCount> MakeReduceControls()
{
    std::array<ReduceControl, kReduceControlCount> controls{};
    // Only steps of 0, 3 and 6 bytes get an entry, nine in all. A group with other steps would
    // find shuffles of zeros, which pick byte 0 for every lane.
    for (int low = 0; low <= kLargestStep; low += 3)
        for (int high = 0; high <= kLargestStep; high += 3) {
            // NOLINTNEXTLINE(bugprone-misplaced-widening-cast): a table made while compiling, which an overflow stops
            ReduceControl& control = controls[static_cast<std::size_t>(low + 8 * high)];
            const int steps[2] = {low, high};
            for (int half = 0; half < 2; ++half)
                for (int pixel = 0; pixel < 2; ++pixel) {
                    const int base = steps[half] * pixel;
                    const int at = 16 * half + 8 * pixel;
                    for (int c = 0; c < 4; ++c) {
                        const bool colour = c < 3;
                        // An index of 0x80 makes the shuffle write zero, which empties the fourth
                        // lane and the partner of the third tap. For a low step of 3, pixel 1 has
                        // base 3 and at 8, so its blue takes bytes 3 and 6 as a pair and byte 9 as
                        // third.
                        control.pairs[at + 2 * c] = static_cast<std::uint8_t>(colour ? base + c : 0x80);
                        control.pairs[at + 2 * c + 1] = static_cast<std::uint8_t>(colour ? base + 3 + c : 0x80);
                        control.thirds[at + 2 * c] = static_cast<std::uint8_t>(colour ? base + 6 + c : 0x80);
                        control.thirds[at + 2 * c + 1] = 0x80;
                    }
                }
        }
    return controls;
}

constexpr std::array<ReduceControl, kReduceControlCount> kReduceControls = MakeReduceControls();

// Spreads a group's weights, read into both halves, over the 16-bit lanes of the pixels.
constexpr std::array<std::uint8_t, 32> SpreadWeights(int first)
{
    std::array<std::uint8_t, 32> control{};
    for (int lane = 0; lane < 16; ++lane) {
        // Four lanes a pixel, two bytes a lane: lane 9 belongs to pixel 2 and takes bytes first +
        // 4 and first + 5.
        const int pixel = lane / 4;  // 0 to 3 across both halves
        // NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result): as above, while compiling
        control[2 * lane] = static_cast<std::uint8_t>(first + 2 * pixel);
        control[2 * lane + 1] = static_cast<std::uint8_t>(first + 2 * pixel + 1);
    }
    return control;
}

// Bytes 0 to 7 of the weights are the pairs and 8 to 15 the third taps, as ReduceRowPlain reads
// them.
alignas(32) constexpr std::array<std::uint8_t, 32> kSpreadPairs = SpreadWeights(0);
alignas(32) constexpr std::array<std::uint8_t, 32> kSpreadThirds = SpreadWeights(8);

// A group's weights spread over the lanes of its pixels, and its byte shuffles.
struct GroupFilterAvx2 {
    __m256i pairWeights, thirdWeights;
    __m256i pairs, thirds;
};

TAVILON_AVX2 inline GroupFilterAvx2 GroupFilter(const ReduceGroup& group)
{
    // Both halves get the same 16 weights, since a shuffle reaches only its own half and the high
    // one needs the weights of pixels 2 and 3.
    const __m256i weights = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(group.weights)));
    const ReduceControl& control = kReduceControls[static_cast<std::size_t>(group.steps)];
    return {_mm256_shuffle_epi8(weights, _mm256_load_si256(reinterpret_cast<const __m256i*>(kSpreadPairs.data()))),
            _mm256_shuffle_epi8(weights, _mm256_load_si256(reinterpret_cast<const __m256i*>(kSpreadThirds.data()))),
            _mm256_load_si256(reinterpret_cast<const __m256i*>(control.pairs.data())),
            _mm256_load_si256(reinterpret_cast<const __m256i*>(control.thirds.data()))};
}

// A group of one row from two 16-byte windows, two pixels from each. The bytes are made
// signed (v - 128) for the multiply-add, whose pair sums then cannot saturate; adding 128
// times the weights' sum, 32768, gives the true sums back.
TAVILON_AVX2 inline __m256i ReduceGroupAvx2(const std::uint8_t* bgr, const ReduceGroup& group,
                                            const GroupFilterAvx2& filter)
{
    const __m256i flip = _mm256_set1_epi8(static_cast<char>(0x80));
    const __m256i unflip = _mm256_setr_epi16(-32768, -32768, -32768, 0, -32768, -32768, -32768, 0, -32768, -32768,
                                             -32768, 0, -32768, -32768, -32768, 0);
    const __m256i window = _mm256_xor_si256(
        _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr + group.low))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr + group.high)), 1),
        flip);
    // The multiply-add takes its first operand as unsigned and its second as signed, so the
    // weights have to come first. For a flat 200 the bytes are 72, giving 72 x 256 = 18432, and
    // 32768 more makes 51200 = 200 x 256. This holds only when a pixel's three weights total 256.
    const __m256i pairs = _mm256_maddubs_epi16(filter.pairWeights, _mm256_shuffle_epi8(window, filter.pairs));
    const __m256i thirds = _mm256_maddubs_epi16(filter.thirdWeights, _mm256_shuffle_epi8(window, filter.thirds));
    return _mm256_add_epi16(_mm256_add_epi16(pairs, thirds), unflip);
}

TAVILON_AVX2 void ReduceRowsAvx2(std::uint16_t* const* sums, const std::uint8_t* const* bgr, std::size_t bytes,
                                 const ReduceGroup* groups, std::size_t count, const std::uint8_t* const* ahead)
{
    // The windows of the last pixels could pass the end of the bytes; they go the plain way.
    const ReduceGroup* end = groups + count / 4;
    // Only the last group is tested, so the offsets must not fall from group to group, nor high
    // lie below low. With 300 bytes a group is kept up to a high of 284.
    while (end > groups && static_cast<std::size_t>(end[-1].high) + 16 > bytes)
        --end;
    const auto done = static_cast<std::size_t>(end - groups);
    const std::uint8_t* first = bgr[0];
    const std::uint8_t* second = bgr[1];
    std::uint16_t* firstSums = sums[0];
    std::uint16_t* secondSums = sums[1];
    const std::uint8_t* firstAhead = ahead[0];
    const std::uint8_t* secondAhead = ahead[1];
    // Rows span pages, where the processor's own fetching ahead stops.
    for (std::size_t g = 0; g < done; ++g) {
        const ReduceGroup& group = groups[g];
        _mm_prefetch(reinterpret_cast<const char*>(firstAhead + group.low), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(secondAhead + group.low), _MM_HINT_T0);
        // Both rows use the same filter, so it is built once per group.
        const GroupFilterAvx2 filter = GroupFilter(group);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(firstSums + 16 * g), ReduceGroupAvx2(first, group, filter));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(secondSums + 16 * g), ReduceGroupAvx2(second, group, filter));
    }
    // Takes the groups held back above and an incomplete last one, so groups needs an entry for
    // that one too. A group makes 16 sums, hence the offset.
    for (int r = 0; r < 2; ++r)
        ReduceRowPlain(sums[r] + 16 * done, bgr[r], groups + done, count - 4 * done);
}

template <int Taps>
TAVILON_AVX2 void BlendSumsPixelsAvx2(std::uint32_t* out, const std::uint16_t* const* rows,
                                      const std::uint16_t* weights, std::size_t count)
{
    // Local copies, as in the SSE2 blend, so that the stores cannot force the pointers and weights
    // to be read again.
    const std::uint16_t* row[Taps];
    __m256i weight[Taps];
    for (int t = 0; t < Taps; ++t) {
        row[t] = rows[t];
        weight[t] = _mm256_set1_epi16(static_cast<std::int16_t>(weights[t]));
    }
    const __m256i start = _mm256_set1_epi16(static_cast<std::int16_t>(SumsRoundingStart(Taps)));
    std::size_t k = 0;
    for (; k + 8 <= count; k += 8) {
        __m256i low = start;
        __m256i high = start;
        for (int t = 0; t < Taps; ++t) {
            // Four lanes a pixel: the first 16 sums are pixels k to k + 3, and from + 1 holds the
            // next four.
            const auto* from = reinterpret_cast<const __m256i*>(row[t] + 4 * k);
            low = _mm256_add_epi16(low, _mm256_mulhi_epu16(_mm256_loadu_si256(from), weight[t]));
            high = _mm256_add_epi16(high, _mm256_mulhi_epu16(_mm256_loadu_si256(from + 1), weight[t]));
        }
        const __m256i packed = _mm256_packus_epi16(_mm256_srli_epi16(low, kReduceShift),
                                                   _mm256_srli_epi16(high, kReduceShift));
        // Packing leaves the pixels as 0 1 4 5 2 3 6 7, and 0xD8 swaps the middle quarters back.
        // The top bytes come from lanes the reduction set to zero, where the rounding alone is
        // shifted out.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm256_permute4x64_epi64(packed, 0xD8));
    }
    if (k < count) {
        // The plain version counts from pixel 0, so it gets row pointers already moved past the
        // finished pixels.
        const std::uint16_t* rest[Taps];
        for (int t = 0; t < Taps; ++t)
            rest[t] = row[t] + 4 * k;
        BlendSumsPlain(out + k, rest, weights, Taps, count - k);
    }
}

TAVILON_AVX2 void BlendSumsAvx2(std::uint32_t* out, const std::uint16_t* const* rows, const std::uint16_t* weights,
                                int taps, std::size_t count)
{
    // taps has to be 1, 2 or kMaxBlendTaps: for any other count the last version would still read
    // kMaxBlendTaps rows and weights.
    switch (taps) {
    case 1:
        return BlendSumsPixelsAvx2<1>(out, rows, weights, count);
    case 2:
        return BlendSumsPixelsAvx2<2>(out, rows, weights, count);
    default:
        return BlendSumsPixelsAvx2<kMaxBlendTaps>(out, rows, weights, count);
    }
}

const DibKernels kAvx2{"avx2", BlendRowsAvx2, ResampleRowAvx2, ConvertRowAvx2, ReduceRowsAvx2, BlendSumsAvx2};

// Asks the processor at run time, not the compiler's settings.
bool HasAvx2() { return __builtin_cpu_supports("avx2"); }
#endif
}

const DibKernels& PlainDibKernels() { return kPlain; }

const DibKernels& FastDibKernels()
{
#if TAVILON_X86_KERNELS
    // Chosen at the first call and kept; the language makes that initialisation happen once even
    // when threads arrive together.
    static const DibKernels& fastest = HasAvx2() ? kAvx2 : kSse2;
    return fastest;
#else
    return kPlain;
#endif
}

// Lists the tables this processor can run, from the plain one to the widest. Those beyond capacity
// are left out without notice, and the result counts only what was written: 0 for a capacity of 0.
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
