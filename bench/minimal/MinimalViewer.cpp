// The reference of the launch benchmark: the least a viewer must do to show a picture on the
// whole screen with SDL. It opens a borderless window covering the display, decodes the file
// at the scale Tavilon uses for that screen, fits it by nearest neighbour and shows it until
// it is told to end.
#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace {
volatile std::sig_atomic_t g_end = 0;
extern "C" void End(int) { g_end = 1; }
}

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    std::signal(SIGTERM, End);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_Rect bounds;
    SDL_GetDisplayBounds(0, &bounds);
    SDL_Window* window = SDL_CreateWindow("minimal", bounds.x, bounds.y, bounds.w, bounds.h, SDL_WINDOW_BORDERLESS);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);

    // Read whole, which keeps libjpeg-turbo on its fastest path.
    std::FILE* file = std::fopen(argv[1], "rb");
    if (!file)
        return 1;
    std::vector<unsigned char> bytes;
    unsigned char chunk[1 << 16];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(file);
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    // The largest reduction that keeps the picture at least the screen's size.
    unsigned d = std::min(cinfo.image_width / static_cast<unsigned>(bounds.w),
                          cinfo.image_height / static_cast<unsigned>(bounds.h));
    cinfo.scale_num = 1;
    cinfo.scale_denom = d >= 8 ? 8 : d >= 4 ? 4 : d >= 2 ? 2 : 1;
    jpeg_start_decompress(&cinfo);
    const unsigned w = cinfo.output_width;
    const unsigned h = cinfo.output_height;
    std::vector<unsigned char> rgb(std::size_t{w} * h * 3);
    while (cinfo.output_scanline < h) {
        JSAMPROW row = rgb.data() + std::size_t{cinfo.output_scanline} * w * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);

    // Fitted into the screen, centred on black.
    const double scale = std::min(static_cast<double>(bounds.w) / w, static_cast<double>(bounds.h) / h);
    const int dw = static_cast<int>(w * scale);
    const int dh = static_cast<int>(h * scale);
    std::vector<Uint32> pixels(std::size_t(dw) * dh);
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            const unsigned char* p = rgb.data() + (std::size_t(y * h / dh) * w + std::size_t(x) * w / dw) * 3;
            pixels[std::size_t(y) * dw + x] = (Uint32{p[0]} << 16) | (Uint32{p[1]} << 8) | p[2];
        }
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STATIC, dw, dh);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), dw * 4);
    const SDL_Rect where{(bounds.w - dw) / 2, (bounds.h - dh) / 2, dw, dh};
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &where);
    SDL_RenderPresent(renderer);
    while (!g_end) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 50) && event.type == SDL_QUIT)
            break;
    }
    SDL_Quit();
    return 0;
}
