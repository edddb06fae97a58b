// What the benchmarks measure against: libjpeg-turbo decoding from memory into a reused
// buffer (the floor), a pool of plain threads for references of work that ours spreads over
// its decoding threads, and a loop that runs ours and the reference alternately.
#pragma once

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <jpeglib.h>

class ReferenceDecoder {
public:
    ReferenceDecoder() = default;
    explicit ReferenceDecoder(std::string bytes) : m_file(std::move(bytes)) {}

    // The file, read whole with stdio into the reused buffer, is the one to decode next.
    void Read(const std::string& path)
    {
        m_file.clear();
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file)
            return;
        char chunk[1 << 16];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
            m_file.append(chunk, n);
        std::fclose(file);
    }

    // Decodes at 1/denominator; fast: the fast integer transform and plain upsampling.
    // profile: the embedded ICC profile is read too, into Profile().
    void Decode(unsigned denominator, bool fast, bool profile = false)
    {
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr error;
        cinfo.err = jpeg_std_error(&error);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(m_file.data()), m_file.size());
        if (profile)
            jpeg_save_markers(&cinfo, JPEG_APP0 + 2, 0xFFFF);
        jpeg_read_header(&cinfo, TRUE);
        m_profile.clear();
        JOCTET* icc = nullptr;
        unsigned iccSize = 0;
        if (profile && jpeg_read_icc_profile(&cinfo, &icc, &iccSize)) {
            m_profile.assign(icc, icc + iccSize);
            std::free(icc);
        }
        cinfo.scale_num = 1;
        cinfo.scale_denom = denominator;
        if (fast) {
            cinfo.dct_method = JDCT_IFAST;
            cinfo.do_fancy_upsampling = FALSE;
        }
        jpeg_start_decompress(&cinfo);
        m_width = cinfo.output_width;
        m_height = cinfo.output_height;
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

    // The last decode: top-down red, green, blue rows without padding.
    unsigned char* Pixels() { return m_pixels.data(); }
    unsigned Width() const { return m_width; }
    unsigned Height() const { return m_height; }
    const std::vector<unsigned char>& Profile() const { return m_profile; }

private:
    std::string m_file;
    std::vector<unsigned char> m_pixels;
    unsigned m_width = 0;
    unsigned m_height = 0;
    std::vector<unsigned char> m_profile;
};

// Runs job(thread, i) for every i below count on threads plain threads, each taking the next
// i; returns once all are done. Each thread has its number, for buffers of its own.
template <class Job>
void OnThreads(int threads, int count, Job job)
{
    std::atomic<int> next{0};
    std::vector<std::thread> pool;
    for (int thread = 0; thread < threads; ++thread)
        pool.emplace_back([&, thread] {
            for (int i; (i = next++) < count;)
                job(thread, i);
        });
    for (std::thread& thread : pool)
        thread.join();
}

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
