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

// BGR bytes to 0x00RRGGBB pixels; reads no byte past the last pixel. ahead is a row to be
// converted later (or this one again), for the memory to fetch meanwhile.
using ConvertRowFunction = void (*)(std::uint32_t* out, const std::uint8_t* bgr, std::size_t count,
                                    const std::uint8_t* ahead);

// Reductions by a ratio between 1 and 2 go the other way round, each source row reduced
// once: three taps per destination pixel with weights in 256ths, then a blend of the
// reduced rows with weights in 65536ths (at most 65535).
constexpr int kReduceShift = 8;

// Four destination pixels of a row reduction, as the kernels take them. For pixel p of the
// group, sums[4p + c] = w0 * bgr[q + c] + w1 * bgr[q + 3 + c] + w2 * bgr[q + 6 + c] for the
// channels c < 3 and sums[4p + 3] = 0, where q is the byte offset of its first tap: low or
// high for pixels 0 and 2, and for pixels 1 and 3 that plus a step of 0, 3 or 6 bytes (steps
// holds low step + 8 * high step). w0 and w1 are weights[2p] and [2p + 1], w2 is
// weights[8 + 2p], and weights[9 + 2p] is 0. A pixel's weights sum to 256.
struct ReduceGroup {
    std::uint8_t weights[16];
    std::int32_t low, high;
    std::int32_t steps;
};

// Reduces count pixels of two rows, bgr[r] into sums[r], which share the groups' work (the
// same row may come twice), reading only bytes below bytes of each. ahead holds two rows to
// be reduced later (or these again), for the memory to fetch meanwhile.
using ReduceRowsFunction = void (*)(std::uint16_t* const* sums, const std::uint8_t* const* bgr, std::size_t bytes,
                                    const ReduceGroup* groups, std::size_t count, const std::uint8_t* const* ahead);

// Pixel k from sums rows[t][4k + c] of reduced rows, weights[t] summing to 65536 or one less,
// for 1 to kMaxBlendTaps rows.
constexpr int kMaxBlendTaps = 3;
using BlendSumsFunction = void (*)(std::uint32_t* out, const std::uint16_t* const* rows, const std::uint16_t* weights,
                                   int taps, std::size_t count);

struct DibKernels {
    const char* name;
    BlendRowsFunction blendRows;
    ResampleRowFunction resampleRow;
    ConvertRowFunction convertRow;
    // Null where the processor lacks the instructions that make this way the faster.
    ReduceRowsFunction reduceRows;
    BlendSumsFunction blendSums;
};

// The plain loops, the fastest this processor runs, and every version it can run.
const DibKernels& PlainDibKernels();
const DibKernels& FastDibKernels();
int UsableDibKernels(const DibKernels** kernels, int capacity);
