// The references of the benchmarks on the real screen: the least an SDL program must do.
//   MinimalViewer FILE...            opens a borderless window covering the display, decodes the
//                                    file at the scale Tavilon uses for that screen, fits it by
//                                    nearest neighbour and shows it until it is told to end; a
//                                    key shows the next file the same way, after the last the
//                                    first.
//   MinimalViewer folder DIR         lists DIR, sorts the names of its JPEG files and shows the
//                                    first as above: the least a viewer started on a folder does.
//   MinimalViewer step WIDTH HEIGHT  at each key, copies the other of two pictures of that size
//                                    into the middle of its window's surface and shows that area.
#include <SDL.h>

#include <dirent.h>
#include <strings.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {
volatile std::sig_atomic_t g_end = 0;
extern "C" void End(int) { g_end = 1; }

void ShowPicture(SDL_Renderer* renderer, const SDL_Rect& bounds, const char* path)
{
    // Read whole, which keeps libjpeg-turbo on its fastest path.
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        std::exit(1);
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
    SDL_DestroyTexture(texture);
}

// The folder's JPEG files in the order of their names.
std::vector<std::string> JpegFiles(const char* folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder);
    if (!dir)
        std::exit(1);
    while (const dirent* entry = readdir(dir)) {
        const char* dot = std::strrchr(entry->d_name, '.');
        if (entry->d_name[0] != '.' && dot && (strcasecmp(dot, ".jpg") == 0 || strcasecmp(dot, ".jpeg") == 0))
            names.emplace_back(entry->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    for (std::string& name : names)
        name = std::string(folder) + "/" + name;
    return names;
}

// Two pictures of the area's size, told apart by their colour in the middle.
struct Step {
    SDL_Rect area;
    std::vector<Uint32> pictures[2];
    int shown = 1;

    void Next(SDL_Window* window)
    {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (!surface)
            std::exit(1);
        shown = 1 - shown;
        SDL_ConvertPixels(area.w, area.h, SDL_PIXELFORMAT_XRGB8888, pictures[shown].data(), area.w * 4,
                          surface->format->format,
                          static_cast<Uint8*>(surface->pixels) + area.y * surface->pitch + area.x * 4, surface->pitch);
        SDL_UpdateWindowSurfaceRects(window, &area, 1);
    }
};
}

int main(int argc, char** argv)
{
    const bool stepping = argc == 4 && std::strcmp(argv[1], "step") == 0;
    if (argc < 2)
        return 2;
    std::vector<std::string> files;
    if (argc == 3 && std::strcmp(argv[1], "folder") == 0)
        files = JpegFiles(argv[2]);
    else
        files.assign(argv + 1, argv + argc);
    if (files.empty())
        return 1;
    std::signal(SIGTERM, End);
    // Tavilon's choices: the processor draws and the X server takes the window's own surface,
    // where SDL would otherwise start a GL rasteriser to show it through a texture.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_Rect bounds;
    SDL_GetDisplayBounds(0, &bounds);
    SDL_Window* window = SDL_CreateWindow("minimal", bounds.x, bounds.y, bounds.w, bounds.h, SDL_WINDOW_BORDERLESS);
    Step step;
    SDL_Renderer* renderer = nullptr;
    std::size_t file = 0;
    if (stepping) {
        const int w = std::clamp(std::atoi(argv[2]), 1, bounds.w);
        const int h = std::clamp(std::atoi(argv[3]), 1, bounds.h);
        step.area = SDL_Rect{(bounds.w - w) / 2, (bounds.h - h) / 2, w, h};
        step.pictures[0].assign(std::size_t(w) * h, 0x336699);
        step.pictures[1].assign(std::size_t(w) * h, 0x996633);
        step.Next(window);
    } else {
        renderer = SDL_CreateRenderer(window, -1, 0);
        ShowPicture(renderer, bounds, files[file].c_str());
    }
    while (!g_end) {
        SDL_Event event;
        if (!SDL_WaitEventTimeout(&event, 50))
            continue;
        if (event.type == SDL_QUIT)
            break;
        if (stepping && event.type == SDL_KEYDOWN) {
            step.Next(window);
        } else if (event.type == SDL_KEYDOWN) {
            file = (file + 1) % files.size();
            ShowPicture(renderer, bounds, files[file].c_str());
        }
    }
    SDL_Quit();
    return 0;
}
