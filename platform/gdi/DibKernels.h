// The inner loops of the DIB resampling: a plain version, and SIMD versions that give the
// same results, chosen for the processor at run time.
#pragma once

#include <cstddef>
#include <cstdint>

// Vertical weights sum to 1 << kRowShift, so a blended row holds the value times 128 in 16
// bits. Horizontal weights are fractions of 65536 (at most 65535), each product truncated
// to 16 bits as the SIMD multiply-high does, and the sum rounded at the end.
constexpr int kRowShift = 7;
constexpr int kColumnShift = 16;

// sums[i] = sum over t of weights[t] * rows[t][i], for i < bytes.
using BlendRowsFunction = void (*)(std::uint16_t* sums, const std::uint8_t* const* rows, const std::int16_t* weights,
                                   int taps, std::size_t bytes);

// Each destination pixel k takes taps source pixels (three sums each, blue first), the
// first of them at sums[first[k]]. Weights go by groups of four destination pixels: for group k / 4 and tap t,
// sixteen values at ((k / 4) * taps + t) * 16, four for each pixel of the group. sums must
// hold one readable value past its last pixel.
using ResampleRowFunction = void (*)(std::uint32_t* out, const std::uint16_t* sums, const int* first,
                                     const std::uint16_t* weights, int taps, std::size_t count);

// BGR bytes to 0x00RRGGBB pixels; reads no byte past the last pixel.
using ConvertRowFunction = void (*)(std::uint32_t* out, const std::uint8_t* bgr, std::size_t count);

struct DibKernels {
    const char* name;
    BlendRowsFunction blendRows;
    ResampleRowFunction resampleRow;
    ConvertRowFunction convertRow;
};

// The plain loops, the fastest this processor runs, and every version it can run.
const DibKernels& PlainDibKernels();
const DibKernels& FastDibKernels();
int UsableDibKernels(const DibKernels** kernels, int capacity);
