// Draws the application icon, a frame of film with a landscape in it, from the shapes below:
// as PNG at the sizes given, as SVG, and as a C++ table of pixels that the program gives its
// window. The shapes are laid out on a 128 x 128 grid.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Coordinates are in grid units with y growing downwards, as in SVG and in the rows of a PNG. One
// list of shapes feeds both outputs: WriteSvg writes the numbers out unscaled, while Render
// samples them through Contains, so a new kind of shape needs a case in both.
struct Point {
    double x;
    double y;
};

// A RoundRect's first point must be its top left corner and its second the bottom right, since
// Contains compares against them in that order and WriteSvg subtracts them for the width and
// height.
struct Shape {
    enum Kind { RoundRect, Circle, Polygon } kind;
    std::uint32_t rgb;
    std::vector<Point> points;  // RoundRect: two corners; Circle: the centre; Polygon: the corners
    double radius = 0;          // RoundRect: of the corners; Circle: of the circle
};

constexpr double kGrid = 128;

std::vector<Shape> IconShapes()
{
    std::vector<Shape> shapes;
    // The film with its two rows of sprocket holes.
    shapes.push_back({Shape::RoundRect, 0x2B2B33, {{4, 14}, {124, 114}}, 12});
    for (int hole = 0; hole < 7; ++hole) {
        const double left = 14 + 16 * hole;
        shapes.push_back({Shape::RoundRect, 0xF2F2F2, {{left, 20}, {left + 8, 28}}, 2});
        shapes.push_back({Shape::RoundRect, 0xF2F2F2, {{left, 100}, {left + 8, 108}}, 2});
    }
    // The red frame of the picture shown, the sky, the sun and two hills.
    shapes.push_back({Shape::RoundRect, 0xE53935, {{9, 33}, {119, 95}}, 3});
    shapes.push_back({Shape::RoundRect, 0x74C7F5, {{13, 37}, {115, 91}}, 1});
    shapes.push_back({Shape::Circle, 0xFFD54A, {{90, 52}}, 9});
    shapes.push_back(
        {Shape::Polygon, 0x43A047, {{13, 91}, {13, 80}, {44, 56}, {66, 76}, {82, 62}, {115, 86}, {115, 91}}});
    shapes.push_back({Shape::Polygon, 0x2E7D32, {{13, 91}, {13, 84}, {40, 76}, {76, 91}}});
    return shapes;
}

bool Contains(const Shape& shape, Point p)
{
    switch (shape.kind) {
    case Shape::RoundRect: {
        const Point a = shape.points[0];
        const Point b = shape.points[1];
        if (p.x < a.x || p.x > b.x || p.y < a.y || p.y > b.y)
            return false;
        // Outside the corner's circle, in the corner's square.
        const double r = shape.radius;
        const double dx = std::max({a.x + r - p.x, p.x - (b.x - r), 0.0});
        const double dy = std::max({a.y + r - p.y, p.y - (b.y - r), 0.0});
        return dx * dx + dy * dy <= r * r;
    }
    case Shape::Circle: {
        const double dx = p.x - shape.points[0].x;
        const double dy = p.y - shape.points[0].y;
        return dx * dx + dy * dy <= shape.radius * shape.radius;
    }
    case Shape::Polygon: {
        bool inside = false;
        const std::vector<Point>& v = shape.points;
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++)
            if ((v[i].y > p.y) != (v[j].y > p.y) &&
                p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
                inside = !inside;
        return inside;
    }
    }
    return false;
}

// Each pixel is the average of 8 x 8 samples, each the colour of the topmost shape under it;
// samples under no shape are transparent.
std::vector<std::uint8_t> Render(const std::vector<Shape>& shapes, int size)
{
    constexpr int kSamples = 8;
    std::vector<std::uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    const double scale = kGrid / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double sum[3] = {0, 0, 0};
            int covered = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit at the centres of their sub-squares: at size 128 the first is at
                    // 0.0625.
                    const Point p{(x + (sx + 0.5) / kSamples) * scale, (y + (sy + 0.5) / kSamples) * scale};
                    const Shape* top = nullptr;
                    // No early exit: the last shape that contains the point is the topmost.
                    for (const Shape& shape : shapes)
                        if (Contains(shape, p))
                            top = &shape;
                    if (!top)
                        continue;
                    ++covered;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += (top->rgb >> (16 - 8 * c)) & 0xFF;
                }
            std::uint8_t* pixel = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            // The colour is averaged over covered samples only, because alpha carries the coverage
            // separately. With 16 of 64 samples on the film, the pixel keeps the film's full
            // colour and gets alpha 64; dividing by 64 here would darken the edges.
            for (int c = 0; c < 3; ++c)
                pixel[c] = covered ? static_cast<std::uint8_t>(std::lround(sum[c] / covered)) : 0;
            pixel[3] = static_cast<std::uint8_t>(std::lround(255.0 * covered / (kSamples * kSamples)));
        }
    return rgba;
}

bool WritePng(const std::vector<Shape>& shapes, int size, const char* path)
{
    const std::vector<std::uint8_t> rgba = Render(shapes, size);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path, 0, rgba.data(), size * 4, nullptr) != 0;
}

// constexpr kIconSize and kIconArgb, the pixels as 0xAARRGGBB, top row first.
bool WriteTable(const std::vector<Shape>& shapes, int size, const char* path)
{
    const std::vector<std::uint8_t> rgba = Render(shapes, size);
    std::ofstream out(path);
    out << "// Drawn by desktop/MakeIcon.cpp.\nconstexpr int kIconSize = " << size
        << ";\nconstexpr std::uint32_t kIconArgb[] = {";
    for (size_t i = 0; i < rgba.size(); i += 4) {
        const std::uint32_t argb = std::uint32_t{rgba[i + 3]} << 24 | std::uint32_t{rgba[i]} << 16 |
                                   std::uint32_t{rgba[i + 1]} << 8 | rgba[i + 2];
        char text[16];
        std::snprintf(text, sizeof text, "0x%08X,", argb);
        out << (i % (std::size_t{8} * 4) == 0 ? "\n   " : "") << " " << text;
    }
    out << "\n};\n";
    return static_cast<bool>(out.flush());
}

std::string Colour(std::uint32_t rgb)
{
    // Just room for '#', six digits and the terminator, so rgb must stay within 24 bits.
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", rgb);
    return text;
}

bool WriteSvg(const std::vector<Shape>& shapes, const char* path)
{
    std::ofstream out(path);
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"128\" height=\"128\" viewBox=\"0 0 128 128\">\n";
    for (const Shape& shape : shapes) {
        const std::string fill = " fill=\"" + Colour(shape.rgb) + "\"/>\n";
        const std::vector<Point>& v = shape.points;
        switch (shape.kind) {
        case Shape::RoundRect:
            out << "  <rect x=\"" << v[0].x << "\" y=\"" << v[0].y << "\" width=\"" << v[1].x - v[0].x << "\" height=\""
                << v[1].y - v[0].y << "\" rx=\"" << shape.radius << "\"" << fill;
            break;
        case Shape::Circle:
            out << "  <circle cx=\"" << v[0].x << "\" cy=\"" << v[0].y << "\" r=\"" << shape.radius << "\"" << fill;
            break;
        case Shape::Polygon:
            out << "  <polygon points=\"";
            for (size_t i = 0; i < v.size(); ++i)
                out << (i ? " " : "") << v[i].x << "," << v[i].y;
            out << "\"" << fill;
            break;
        }
    }
    out << "</svg>\n";
    return static_cast<bool>(out.flush());
}

}

// MakeIcon icon.svg SIZE icon.png [SIZE icon.png ...]; a name ending in .inc gets the table.
int main(int argc, char** argv)
{
    if (argc < 2 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: %s icon.svg [SIZE icon.png|icon.inc]...\n", argv[0]);
        return 2;
    }
    const std::vector<Shape> shapes = IconShapes();
    if (!WriteSvg(shapes, argv[1])) {
        std::perror(argv[1]);
        return 1;
    }
    for (int i = 2; i + 1 < argc; i += 2) {
        const bool table = std::string(argv[i + 1]).ends_with(".inc");
        if (!(table ? WriteTable : WritePng)(shapes, std::atoi(argv[i]), argv[i + 1])) {
            std::fprintf(stderr, "%s: cannot be written\n", argv[i + 1]);
            return 1;
        }
    }
    return 0;
}
