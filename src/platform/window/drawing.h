// How the window hands its 720x400 picture to the desktop, decided without SDL.
//
//   surface   the window's own pixels (X11 shared memory where the display has it), changed
//             rectangles scaled in by hand and handed over as update rectangles: no GPU, no GL
//             library loaded, the least work where the display has no GPU (Xvfb, a remote display)
//   texture   a streaming texture updated by rectangle and drawn by SDL's accelerated renderer:
//             the GPU scales and presents, where the display renders directly on one
//
// EMAG_RENDERER=software or =accelerated forces one; where it is unset the display decides.
#pragma once

#include <cstdint>

enum class DrawingPath { Surface, Texture };

inline constexpr const char* RendererVariable = "EMAG_RENDERER";

// The path for a display that does (or does not) render directly on a GPU, or the one forced by
// the variable's value (nullptr or empty when unset). False when the value names no path.
bool ChooseDrawingPath(const char* forced, bool directRendering, DrawingPath& path);

struct SDL_Window;

// Whether the X display of an SDL window on X11 offers direct rendering (DRI3 or DRI2): false for
// Xvfb and remote displays, where GL is Mesa's software rasteriser.
bool X11DisplayHasDri(SDL_Window* window);

// The output pixels [First, End) that show source pixels [from, to) of a picture `size` pixels
// long shown `shown` pixels long, nearest neighbour: output pixel o shows source o * size / shown.
struct ShownSpan {
    int First;
    int End;
};
constexpr ShownSpan SpanShowing(int from, int to, int size, int shown)
{
    const auto firstShowing = [size, shown](int source) { return int((int64_t(source) * shown + size - 1) / size); };
    return {firstShowing(from), firstShowing(to)};
}
constexpr int SourceShownAt(int output, int size, int shown) { return int(int64_t(output) * size / shown); }
