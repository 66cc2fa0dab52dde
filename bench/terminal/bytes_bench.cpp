// Bytes the terminal host writes per frame, from its encoder, for the screen changes the reader
// makes: a one-row scroll, a page down, a fade step, a menu move. Two kinds of page: the intro
// picture the reader carries (real art; the menu moves over the articles menu's picture), and
// noise (every cell its own colours, the worst case). Then, for each colour mode with and without
// repeat and erase (and as tmux takes them: one-byte glyphs repeated, no synchronized output): the
// median and largest fade step on the intro (its first and last 25 rows) and on the main menu's
// picture, and the largest one-row scroll of the intro.
// Run by hand: terminal_bytes_bench
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "images/images.h"
#include "platform/headless/headless.h"
#include "platform/pc.h"
#include "platform/terminal/encoder.h"

namespace {

constexpr int ImageRows = 196;
uint8_t Image[ImageRows * RowBytes];
OutputBytes Bytes;
ShownScreen Shown;
EncoderSettings Settings;

void MakeImage(bool noise)
{
    if (!noise) {
        std::memcpy(Image, IntroImage, sizeof Image);
        return;
    }
    uint32_t seed = 7;
    for (int i = 0; i < ImageRows * RowBytes; i += 2) {
        seed = seed * 1664525u + 1013904223u;
        Image[i] = uint8_t(seed >> 8);
        Image[i + 1] = uint8_t(seed >> 16);
    }
}

int Encode()
{
    Bytes.Length = 0;
    EncodeFrame(Shown, Settings, VideoMemory, Dac, true, Bytes);
    return Bytes.Length;
}

void ShowImageFrom(int top, int topLine)
{
    std::memcpy(VideoMemory + top * RowBytes, Image + topLine * RowBytes, size_t(PageRows - top) * RowBytes);
}

// Average bytes of the frames that move a window of rows top..25 by step rows, over the image;
// the largest of them into largest when asked.
double Scroll(int top, int step, int* largest = nullptr)
{
    headless::Reset();
    ForgetShownScreen(Shown);
    std::memcpy(VideoMemory, Image + 100 * RowBytes, size_t(top) * RowBytes);  // a header
    ShowImageFrom(top, 0);
    Encode();
    int height = PageRows - top;
    long total = 0;
    int frames = 0;
    for (int line = step; line + height <= ImageRows; line += step, ++frames) {
        ShowImageFrom(top, line);
        int bytes = Encode();
        total += bytes;
        if (largest != nullptr)
            *largest = std::max(*largest, bytes);
    }
    return double(total) / frames;
}

double FadeStep(double& fadeIn, int& largest)
{
    headless::Reset();
    InitConsole();
    ForgetShownScreen(Shown);
    ShowImageFrom(0, 0);
    SavePalette();
    Encode();
    long total = 0;
    largest = 0;
    for (uint64_t frame = 1; frame <= 128; ++frame)
        headless::At(frame, [&] {
            int bytes = Encode();
            total += bytes;
            largest = bytes > largest ? bytes : largest;
        });
    FadeOut();
    Encode();
    long outBytes = total;
    total = 0;
    FadeIn();
    total += Encode();
    fadeIn = double(total) / 64;
    return double(outBytes) / 64;
}

double MenuMove()
{
    headless::Reset();
    ForgetShownScreen(Shown);
    std::memcpy(VideoMemory, ArticlesImage, PageBytes);
    auto paint = [](int row, uint8_t attribute) {
        const char* text = "   a r t i c l e s   ";
        for (int i = 0; text[i] != 0; ++i) {
            VideoMemory[row * RowBytes + (30 + i) * 2] = uint8_t(text[i]);
            VideoMemory[row * RowBytes + (30 + i) * 2 + 1] = attribute;
        }
    };
    for (int row = 8; row < 13; ++row)
        paint(row, 0x08);
    Encode();
    long total = 0;
    int moves = 0;
    for (int row = 8; row < 12; ++row, ++moves) {
        paint(row, 0x08);
        paint(row + 1, 0x4F);
        total += Encode();
    }
    return double(total) / moves;
}

// Every step of a fade out and back in over a page, as the reader fades it; appends each step's
// bytes to steps.
void FadeSteps(const uint8_t* page, int* steps, int& count)
{
    headless::Reset();
    InitConsole();
    ForgetShownScreen(Shown);
    std::memcpy(VideoMemory, page, PageBytes);
    SavePalette();
    Encode();
    for (uint64_t frame = 1; frame <= 128; ++frame)
        headless::At(frame, [&] { steps[count++] = Encode(); });
    FadeOut();
    FadeIn();
}

void ReportFades(const char* modeName, ColourMode mode, bool repeatAndErase, bool repeatWide)
{
    // tmux (the one that repeats only one-byte glyphs) does not answer for synchronized output.
    bool synchronized = !repeatAndErase || repeatWide;
    Settings = {mode, synchronized, true, repeatAndErase, repeatWide};
    std::printf("%-11s %-18s", modeName,
                !repeatAndErase ? "neither"
                : repeatWide    ? "repeat and erase"
                                : "ASCII repeat (tmux)");
    struct Page {
        const uint8_t* First;
        const uint8_t* Second;
    };
    const Page pages[] = {{IntroImage, IntroImage + (ImageRows - PageRows) * RowBytes}, {MainMenuImage, nullptr}};
    for (const Page& page : pages) {
        static int steps[256];
        int count = 0;
        FadeSteps(page.First, steps, count);
        if (page.Second != nullptr)
            FadeSteps(page.Second, steps, count);
        std::sort(steps, steps + count);
        std::printf("  fade median %5d max %5d", steps[count / 2], steps[count - 1]);
    }
    MakeImage(false);
    int largest = 0;
    Scroll(9, 1, &largest);
    Scroll(0, 1, &largest);
    std::printf("  largest row scroll %5d\n", largest);
}

void Report(const char* page, const char* modeName, ColourMode mode)
{
    Settings = {mode, true, true, true, true};
    double fadeIn = 0;
    int largest = 0;
    double fadeOut = FadeStep(fadeIn, largest);
    std::printf("%-6s %-11s  row scroll %6.0f (full screen %6.0f)  page down %6.0f (full %6.0f)  "
                "fade step out %6.0f in %6.0f (largest %6d)  menu move %5.0f\n",
                page, modeName, Scroll(9, 1), Scroll(0, 1), Scroll(9, 16), Scroll(0, 25), fadeOut, fadeIn, largest,
                MenuMove());
}

}  // namespace

// The encoder's own time for a frame of a held arrow key: the intro scrolled a row in a window
// under a header, averaged over the image's rows, repeated.
void ReportEncodeTime()
{
    MakeImage(false);
    for (ColourMode mode : {ColourMode::Palette, ColourMode::Direct, ColourMode::Indexed256}) {
        Settings = {mode, true, true, true, true};
        constexpr int Rounds = 200;
        auto start = std::chrono::steady_clock::now();
        for (int round = 0; round < Rounds; ++round)
            Scroll(9, 1);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("encode time per one-row scroll frame, %s: %.1f us\n",
                    mode == ColourMode::Palette  ? "palette"
                    : mode == ColourMode::Direct ? "24-bit"
                                                 : "256-colour",
                    seconds / (Rounds * (ImageRows - (PageRows - 9))) * 1e6);
    }
}

int main()
{
    std::printf("bytes per frame (synchronized output on, scroll regions on)\n");
    for (bool noise : {false, true}) {
        MakeImage(noise);
        const char* page = noise ? "noise" : "intro";
        Report(page, "palette", ColourMode::Palette);
        Report(page, "24-bit", ColourMode::Direct);
        Report(page, "256-colour", ColourMode::Indexed256);
        Report(page, "16-colour", ColourMode::Ansi16);
    }
    Settings = {ColourMode::Direct, true, false, true, true};
    MakeImage(false);
    std::printf("intro  24-bit without scroll regions: row scroll %6.0f\n", Scroll(9, 1));
    std::printf("\nbytes per step: fades of the intro (first and last 25 rows) and the main menu; one-row scrolls\n"
                "%-11s %-18s  %-26s  %-26s\n",
                "mode", "runs", "intro", "main menu");
    for (bool repeatAndErase : {false, true}) {
        ReportFades("palette", ColourMode::Palette, repeatAndErase, repeatAndErase);
        ReportFades("24-bit", ColourMode::Direct, repeatAndErase, repeatAndErase);
        ReportFades("256-colour", ColourMode::Indexed256, repeatAndErase, repeatAndErase);
        ReportFades("16-colour", ColourMode::Ansi16, repeatAndErase, repeatAndErase);
    }
    ReportFades("24-bit", ColourMode::Direct, true, false);
    ReportFades("256-colour", ColourMode::Indexed256, true, false);
    std::printf("\n");
    ReportEncodeTime();
    return 0;
}
