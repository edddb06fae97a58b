// A libjpeg data source over an open file that reads in large pieces: the library's own file
// source reads 4 KB at a time, which keeps its Huffman decoder off its fast path.
#pragma once

#include <cstddef>
#include <cstdio>

struct jpeg_decompress_struct;

constexpr std::size_t JpegFileSourceBufferSize = std::size_t{256} * 1024;

// buffer must hold JpegFileSourceBufferSize bytes and outlive the decompression.
void JpegFileSource(jpeg_decompress_struct* cinfo, std::FILE* file, unsigned char* buffer);

// What a source gives past its data's end: an end-of-image marker in buffer, with a warning,
// and atEnd set; its size.
std::size_t PutEndMarker(jpeg_decompress_struct* cinfo, unsigned char* buffer, bool& atEnd);

// skip_input_data of a source whose fill_input_buffer gives an end marker with a warning
// past the data's end and sets atEnd: past the end there is nothing to skip.
void SkipSourceBytes(jpeg_decompress_struct* cinfo, long count, const bool& atEnd);
