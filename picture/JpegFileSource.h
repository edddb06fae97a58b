// A libjpeg data source over an open file that reads in large pieces: the library's own file
// source reads 4 KB at a time, which keeps its Huffman decoder off its fast path.
#pragma once

#include <cstddef>
#include <cstdio>

struct jpeg_decompress_struct;

constexpr std::size_t JpegFileSourceBufferSize = std::size_t{256} * 1024;

// buffer must hold JpegFileSourceBufferSize bytes and outlive the decompression.
void JpegFileSource(jpeg_decompress_struct* cinfo, std::FILE* file, unsigned char* buffer);
