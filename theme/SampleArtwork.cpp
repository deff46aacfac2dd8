/*
 * Draws made-up pictures from a seed and encodes them as EIF streams. drawSampleArtwork creates
 * one random generator, which the canvas (for dithering) and the drawing function of the recipe's
 * kind share, so adding or removing one random draw changes what is drawn after it. Shapes are
 * signed distance functions that fill turns into opacities, pixel by pixel, for Canvas::plot.
 * Later shapes cover earlier ones. The pixels have two bytes each for type 7 and four otherwise,
 * so encodeSampleArtwork needs the recipe type they were drawn with.
 */
#include "SampleArtwork.h"

#include "EifConverter.h"
#include "SampleRandom.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>

namespace Theme {

namespace {

// 4 ramps of 64 shades make up the 256 entries that a one-byte index can address.
constexpr int kRamps = 4;
constexpr int kShades = 64;

double clamp01(double v) { return std::min(1.0, std::max(0.0, v)); }

// Coverage of a pixel by a shape whose signed distance (negative inside) at the pixel centre is `d`.
double coverage(double d) { return clamp01(0.5 - d); }

// The drawing surface: straight-alpha RGBA for types 4 and 14, palette index plus alpha for type 7.
class Canvas {
public:
    // The recipe and the generator are held by reference and must outlive the canvas. Pixels start
    // as zeros, that is, fully transparent.
    Canvas(const ArtworkRecipe &recipe, SampleRandom &random)
        : m_recipe(recipe), m_random(random), m_rgba(size_t(recipe.width) * recipe.height * 4, 0),
          m_indexed(recipe.type == 7 ? size_t(recipe.width) * recipe.height * 2 : 0, 0)
    {
    }

    int width() const { return m_recipe.width; }
    int height() const { return m_recipe.height; }

    // Paints shade `shade` (0..1) of ramp `ramp` over pixel (x, y) with opacity `opacity`; `noise` dithers the
    // shade like the gradients of real artwork.
    void plot(int x, int y, double opacity, int ramp, double shade, double noise)
    {
        // Pixels outside a shape use up no random number, and plotRgba, which divides by the
        // resulting alpha, never sees an opacity of 0.
        if (opacity <= 0.0) {
            return;
        }
        if (noise > 0.0) {
            shade = clamp01(shade + (m_random.unit() - 0.5) * noise);
        }
        const size_t pixel = size_t(y) * m_recipe.width + x;
        if (m_recipe.type == 7) {
            plotIndexed(pixel, opacity, ramp, shade);
        } else {
            plotRgba(pixel, opacity, ramp, shade);
        }
    }

    // The drawn pixels: palette index and alpha for type 7, else RGBA. Leaves the canvas empty.
    std::vector<uint8_t> takePixels() { return std::move(m_recipe.type == 7 ? m_indexed : m_rgba); }

private:
    void plotIndexed(size_t pixel, double opacity, int ramp, double shade)
    {
        uint8_t *p = &m_indexed[pixel * 2];
        const double below = p[1] / 255.0;
        // Indices can't be mixed, so the new one wins from half coverage on, or where the pixel is
        // still empty. A fainter edge over a drawn pixel keeps the old index and only raises the
        // alpha.
        if (opacity >= 0.5 || p[1] == 0) {
            // Ramp 2 at shade 0.5 gives 2 * 64 + lround(31.5) = 160. A shade within 0..1 stays
            // inside its ramp.
            p[0] = static_cast<uint8_t>(ramp * kShades + std::lround(shade * (kShades - 1)));
        }
        p[1] = static_cast<uint8_t>(std::lround(255.0 * (opacity + below * (1.0 - opacity))));
    }

    void plotRgba(size_t pixel, double opacity, int ramp, double shade)
    {
        // Only the ramp's first and last entries are read; the colour is interpolated between
        // them, so it isn't limited to the 64 steps of the palette.
        const uint8_t *from = &m_recipe.palette[size_t(ramp) * kShades * 3];
        const uint8_t *to = from + (kShades - 1) * 3;
        uint8_t *p = &m_rgba[pixel * 4];
        const double below = p[3] / 255.0;
        const double alpha = opacity + below * (1.0 - opacity);
        for (int c = 0; c < 3; ++c) {
            const double colour = from[c] + (to[c] - from[c]) * shade;
            // Straight-alpha blending weights both colours by their share and divides by the new
            // alpha. Colour 200 at opacity 0.5 over an opaque 100 gives (100 + 50) / 1 = 150; over
            // an empty pixel it gives 100 / 0.5 = 200, without darkening the edge.
            p[c] = static_cast<uint8_t>(std::lround((colour * opacity + p[c] * below * (1.0 - opacity)) / alpha));
        }
        p[3] = static_cast<uint8_t>(std::lround(alpha * 255.0));
    }

    const ArtworkRecipe &m_recipe;
    SampleRandom &m_random;
    std::vector<uint8_t> m_rgba;
    std::vector<uint8_t> m_indexed;
};

struct Point {
    double x, y;
};

double length(double x, double y) { return std::sqrt(x * x + y * y); }

// Shade along a direction through the picture: a linear gradient from `from` to `to`.
struct Gradient {
    double from, to, dx, dy;
    double at(double x, double y) const { return clamp01(from + (to - from) * clamp01(x * dx + y * dy)); }
};

Gradient randomGradient(SampleRandom &random, const Canvas &canvas)
{
    const double angle = random.unit() * 6.283185307179586;
    const double span = std::max(canvas.width(), canvas.height());
    // Dividing by the longer side makes the gradient span the picture: pointing right in one 200
    // pixels wide, dx is 1/200 and x = 100 lies midway between the two shades. Where the direction
    // points away from the pixel, Gradient::at clamps to `from`.
    return {random.unit() * 0.4, 0.6 + random.unit() * 0.4, std::cos(angle) / span, std::sin(angle) / span};
}

// Draws a shape given by its signed distance function inside the bounding box [x0, x1) x [y0, y1).
template <typename Distance>
void fill(Canvas &canvas, int x0, int y0, int x1, int y1, int ramp, const Gradient &gradient, double noise,
          Distance distance)
{
    // plot doesn't check its coordinates, so this clipping keeps it inside the buffers. Shapes may
    // hang over the edge; one wholly outside leaves the loops empty.
    x0 = std::max(0, x0);
    y0 = std::max(0, y0);
    x1 = std::min(canvas.width(), x1);
    y1 = std::min(canvas.height(), y1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const double px = x + 0.5;
            const double py = y + 0.5;
            canvas.plot(x, y, coverage(distance(px, py)), ramp, gradient.at(px, py), noise);
        }
    }
}

void circle(Canvas &canvas, Point c, double r, int ramp, const Gradient &g, double noise = 0.0)
{
    // The box is larger than the circle because the soft rim reaches half a pixel beyond the
    // radius.
    fill(canvas, int(c.x - r - 1), int(c.y - r - 1), int(c.x + r + 2), int(c.y + r + 2), ramp, g, noise,
         [&](double x, double y) { return length(x - c.x, y - c.y) - r; });
}

void ring(Canvas &canvas, Point c, double inner, double outer, int ramp, const Gradient &g)
{
    // The distance is measured from the ring's middle line. With inner 8 and outer 10, middle is 9
    // and half is 1, so a point at radius 10 gets distance 0 and is half covered.
    const double middle = (inner + outer) / 2;
    const double half = (outer - inner) / 2;
    fill(canvas, int(c.x - outer - 1), int(c.y - outer - 1), int(c.x + outer + 2), int(c.y + outer + 2), ramp, g, 0.0,
         [&](double x, double y) { return std::fabs(length(x - c.x, y - c.y) - middle) - half; });
}

void roundRect(Canvas &canvas, double x0, double y0, double x1, double y1, double radius, int ramp, const Gradient &g,
               double noise = 0.0)
{
    // The rectangle is shrunk by the radius and its distance then reduced by it, which rounds the
    // corners. For 20 x 10 with radius 2, hx is 8 and hy is 3; at the centre qx is -8 and qy is
    // -3, giving -3 - 2 = -5, the depth below the nearest edge.
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const double hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
    fill(canvas, int(x0 - 1), int(y0 - 1), int(x1 + 2), int(y1 + 2), ramp, g, noise, [&](double x, double y) {
        const double qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
        return length(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
    });
}

// A tapered stroke from a (radius ra) to b (radius rb).
void stroke(Canvas &canvas, Point a, Point b, double ra, double rb, int ramp, const Gradient &g)
{
    const double r = std::max(ra, rb);
    const double bx = b.x - a.x, by = b.y - a.y;
    // The lower bound avoids a division by zero when a and b coincide; t is then 0 and the stroke
    // becomes a dot of radius ra.
    const double lengthSquared = std::max(bx * bx + by * by, 1e-9);
    fill(canvas, int(std::min(a.x, b.x) - r - 1), int(std::min(a.y, b.y) - r - 1), int(std::max(a.x, b.x) + r + 2),
         int(std::max(a.y, b.y) + r + 2), ramp, g, 0.0, [&](double x, double y) {
             // t is the nearest position on the axis, clamped to its ends, which rounds the caps.
             // The radius follows it: from 4 to 2, it is 3 at t = 0.5.
             const double t = clamp01(((x - a.x) * bx + (y - a.y) * by) / lengthSquared);
             return length(x - a.x - bx * t, y - a.y - by * t) - (ra + (rb - ra) * t);
         });
}

void drawBackground(Canvas &canvas, SampleRandom &random)
{
    const int w = canvas.width(), h = canvas.height();
    // Even the outermost pixel centres lie 0.5 inside this rectangle, so their coverage is 1 and
    // the whole background is opaque.
    roundRect(canvas, 0, 0, w, h, 0, 0, randomGradient(random, canvas), 0.04);
    const int dials = random.range(1, 3);
    for (int i = 0; i < dials; ++i) {
        const Point c{w * (i + 0.5) / dials, h * (0.4 + random.unit() * 0.2)};
        // The radius stays below half a dial's share of the width, so dials don't overlap: with 2
        // dials across 400 pixels the centres are 200 apart and the radius is at most 90.
        const double r = std::min(w / dials, h) * (0.3 + random.unit() * 0.15);
        circle(canvas, c, r, 1, randomGradient(random, canvas), 0.03);
        ring(canvas, c, r * 0.9, r, 2, randomGradient(random, canvas));
    }
    const int panels = random.range(1, 4);
    for (int i = 0; i < panels; ++i) {
        const double x0 = random.unit() * w * 0.7, y0 = random.unit() * h * 0.8;
        roundRect(canvas, x0, y0, x0 + w * 0.2, y0 + h * 0.12, 6, 3, randomGradient(random, canvas));
    }
}

void drawGauge(Canvas &canvas, SampleRandom &random)
{
    const double size = std::min(canvas.width(), canvas.height());
    const Point c{canvas.width() / 2.0, canvas.height() / 2.0};
    ring(canvas, c, size * 0.42, size * 0.48, random.range(0, 3), randomGradient(random, canvas));
    const int ticks = random.range(8, 24);
    const int ramp = random.range(0, 3);
    for (int i = 0; i <= ticks; ++i) {
        // With y pointing down, the angles run from the lower left over the top to the lower
        // right, three quarters of a circle. Both ends get a tick, hence `<=` in the loop.
        const double angle = 2.356 + 4.712 * i / ticks;
        const double inner = size * (i % 2 ? 0.36 : 0.32), outer = size * 0.40;
        // The added 0.6 keeps ticks visible in tiny pictures. Equal ends and a zero direction make
        // the gradient a flat shade of 0.9.
        stroke(canvas, {c.x + std::cos(angle) * inner, c.y + std::sin(angle) * inner},
               {c.x + std::cos(angle) * outer, c.y + std::sin(angle) * outer}, size * 0.008 + 0.6, size * 0.008 + 0.6,
               ramp, {0.9, 0.9, 0, 0});
    }
}

void drawPanel(Canvas &canvas, SampleRandom &random)
{
    const double w = canvas.width(), h = canvas.height();
    const double radius = std::min(w, h) * 0.2;
    // The half-pixel inset puts the outline on the border pixels' centres, so they are half
    // covered and the edge looks soft.
    roundRect(canvas, 0.5, 0.5, w - 0.5, h - 0.5, radius, random.range(0, 3), randomGradient(random, canvas), 0.02);
    // Small panels would otherwise get a negative radius here.
    roundRect(canvas, 3, 3, w - 3, h - 3, std::max(0.0, radius - 2), random.range(0, 3),
              randomGradient(random, canvas));
}

void drawNeedle(Canvas &canvas, SampleRandom &random)
{
    const double w = canvas.width(), h = canvas.height();
    const int ramp = random.range(0, 3);
    // The layout expects a picture taller than wide. At 20 x 100 the stroke runs from (10, 90)
    // with radius 7 up to (10, 3) with radius 2.1.
    stroke(canvas, {w / 2, h - w / 2}, {w / 2, w * 0.1 + 1}, w * 0.35, w * 0.08 + 0.5, ramp,
           randomGradient(random, canvas));
    // Drawn last to cover the needle's thick end, in the next ramp so that it stands out; ramp 3
    // wraps to 0.
    circle(canvas, {w / 2, h - w / 2}, w * 0.45, (ramp + 1) % kRamps, randomGradient(random, canvas));
}

void drawIcon(Canvas &canvas, SampleRandom &random)
{
    const double w = canvas.width(), h = canvas.height();
    const int shapes = random.range(1, 3);
    for (int i = 0; i < shapes; ++i) {
        const int ramp = random.range(0, 3);
        const Gradient g = randomGradient(random, canvas);
        switch (random.below(3)) {
        case 0:
            circle(canvas, {w * (0.3 + random.unit() * 0.4), h * (0.3 + random.unit() * 0.4)},
                   std::min(w, h) * (0.2 + random.unit() * 0.25), ramp, g);
            break;
        case 1:
            roundRect(canvas, w * random.unit() * 0.3, h * random.unit() * 0.3, w * (0.7 + random.unit() * 0.3),
                      h * (0.7 + random.unit() * 0.3), std::min(w, h) * 0.15, ramp, g);
            break;
        default:
            stroke(canvas, {w * random.unit(), h * random.unit()}, {w * random.unit(), h * random.unit()},
                   std::min(w, h) * 0.08 + 0.5, std::min(w, h) * 0.08 + 0.5, ramp, g);
        }
    }
}

}  // namespace

SamplePalette makeSamplePalette(uint64_t seed)
{
    SampleRandom random(seed);
    SamplePalette palette{};
    for (int ramp = 0; ramp < kRamps; ++ramp) {
        uint8_t from[3], to[3];
        for (int c = 0; c < 3; ++c) {
            // Start values stay below 96 and end values begin at 128, so every channel rises along
            // its ramp and a higher shade is brighter.
            from[c] = static_cast<uint8_t>(random.below(96));
            to[c] = static_cast<uint8_t>(128 + random.below(128));
        }
        for (int shade = 0; shade < kShades; ++shade) {
            for (int c = 0; c < 3; ++c) {
                // Multiplying before dividing makes shade 0 exactly `from` and shade 63 exactly
                // `to`. From 10 to 200, shade 31 gives 10 + 5890 / 63 = 103.
                palette[size_t(ramp * kShades + shade) * 3 + c] =
                    static_cast<uint8_t>(from[c] + (to[c] - from[c]) * shade / (kShades - 1));
            }
        }
    }
    return palette;
}

SamplePalette zeroUnusedEntries(SamplePalette palette, const PaletteUse &used)
{
    for (size_t entry = 0; entry < used.size(); ++entry) {
        if (!used[entry]) {
            std::fill_n(palette.begin() + std::ptrdiff_t(entry * 3), 3, uint8_t(0));
        }
    }
    return palette;
}

PaletteUse usedPaletteEntries(const std::vector<uint8_t> &indexedPixels)
{
    PaletteUse used;
    // The step of 2 skips the alpha bytes. Transparent pixels count too, so a pixel nothing was
    // drawn on marks entry 0 as used.
    for (size_t at = 0; at < indexedPixels.size(); at += 2) {
        used.set(indexedPixels[at]);
    }
    return used;
}

std::vector<uint8_t> drawSampleArtwork(const ArtworkRecipe &recipe)
{
    SampleRandom random(recipe.seed);
    Canvas canvas(recipe, random);
    switch (recipe.kind) {
    case ArtworkKind::Background: drawBackground(canvas, random); break;
    case ArtworkKind::Gauge: drawGauge(canvas, random); break;
    case ArtworkKind::Panel: drawPanel(canvas, random); break;
    case ArtworkKind::Needle: drawNeedle(canvas, random); break;
    case ArtworkKind::Icon: drawIcon(canvas, random); break;
    }
    return canvas.takePixels();
}

std::vector<uint8_t> encodeSampleArtwork(const ArtworkRecipe &recipe, const std::vector<uint8_t> &pixels)
{
    // Type 7 passes its index and alpha pairs on with the recipe's palette; the other types take
    // RGBA, where the ramp colours are already mixed in.
    if (recipe.type == EIF::EIF_TYPE_MULTICOLOR) {
        EIF::EifImage16bit picture;
        picture.setIndexedData(recipe.width, recipe.height, recipe.palette, pixels);
        return picture.getEifData();
    }
    const std::unique_ptr<EIF::EifImageBase> picture = EIF::EifConverter::makeEif(recipe.type);
    picture->setRgbaData(recipe.width, recipe.height, pixels);
    return picture->getEifData();
}

}  // namespace Theme
