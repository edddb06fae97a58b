// What the benchmarks measure against: libjpeg-turbo decoding from memory into a reused
// buffer (the floor), and a loop that runs ours and the reference alternately.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

class ReferenceDecoder {
public:
    explicit ReferenceDecoder(std::string bytes) : m_file(std::move(bytes)) {}

    // Decodes at 1/denominator; fast: the fast integer transform and plain upsampling.
    void Decode(unsigned denominator, bool fast)
    {
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr error;
        cinfo.err = jpeg_std_error(&error);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(m_file.data()), m_file.size());
        jpeg_read_header(&cinfo, TRUE);
        cinfo.scale_num = 1;
        cinfo.scale_denom = denominator;
        if (fast) {
            cinfo.dct_method = JDCT_IFAST;
            cinfo.do_fancy_upsampling = FALSE;
        }
        jpeg_start_decompress(&cinfo);
        const std::size_t rowBytes = std::size_t{cinfo.output_width} * 3;
        m_pixels.resize(rowBytes * cinfo.output_height);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = m_pixels.data() + cinfo.output_scanline * rowBytes;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(m_pixels.data());
    }

private:
    std::string m_file;
    std::vector<unsigned char> m_pixels;
};

// Runs ours and the reference alternately, so that both see the same machine: the time is
// ours, the counters give the reference's time and the ratio. between() runs untimed before
// each turn, beforeReference() untimed between ours and the reference.
template <class Ours, class Reference, class Between, class BeforeReference>
void Paired(benchmark::State& state, Ours ours, Reference reference, Between between, BeforeReference beforeReference)
{
    using Clock = std::chrono::steady_clock;
    double oursTotal = 0;
    double referenceTotal = 0;
    for (auto _ : state) {
        between();
        const auto start = Clock::now();
        ours();
        const auto middle = Clock::now();
        beforeReference();
        const auto referenceStart = Clock::now();
        reference();
        const auto end = Clock::now();
        const double oursSeconds = std::chrono::duration<double>(middle - start).count();
        oursTotal += oursSeconds;
        referenceTotal += std::chrono::duration<double>(end - referenceStart).count();
        state.SetIterationTime(oursSeconds);
    }
    state.counters["reference_ms"] = referenceTotal * 1e3 / static_cast<double>(state.iterations());
    state.counters["ratio"] = oursTotal / referenceTotal;
}

template <class Ours, class Reference, class Between>
void Paired(benchmark::State& state, Ours ours, Reference reference, Between between)
{
    Paired(state, ours, reference, between, [] {});
}

template <class Ours, class Reference>
void Paired(benchmark::State& state, Ours ours, Reference reference)
{
    Paired(state, ours, reference, [] {});
}
