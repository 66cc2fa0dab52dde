// The pages a reader of the sample issue sees, from the headless host, for the real-terminal
// suite to compare its screenshots with. Run in a folder that holds ARTICLES.DAT:
//
//   terminal_expected_pages OUTPUT
//
// OUTPUT gets one record per snapshot: the name (16 bytes, NUL-padded), the page (4000 bytes),
// and the 16 text colours as the DAC shows them (16 x red, green, blue, 8 bits each).
//   intro      the intro picture after its fade in
//   menu       the main menu, first item lit
//   article    the "intro" article from the main menu, one record for every row Down scrolls it
//   leaving    the leaving page, after Esc back to the main menu and Esc there
#include <cstdio>
#include <cstring>

#include "platform/headless/headless.h"
#include "platform/pc.h"
#include "platform/terminal/encoder.h"
#include "shell/shell.h"

namespace {

std::FILE* Output;

void Snapshot(const char* name)
{
    char field[16] = {};
    std::strncpy(field, name, sizeof field - 1);
    std::fwrite(field, 1, sizeof field, Output);
    std::fwrite(VideoMemory, 1, PageBytes, Output);
    for (int c = 0; c < 16; ++c) {
        uint32_t rgb = DacRgb(Dac[TextColourDacIndex[c]]);
        uint8_t components[3] = {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)};
        std::fwrite(components, 1, 3, Output);
    }
}

// Frames: start-up's fade out and the intro's fade in take 64 each; every later wait for a key
// jumps to the next scheduled frame.
constexpr uint64_t IntroShown = 200;
constexpr uint64_t MenuShown = 500;
constexpr uint64_t ArticleShown = 800;
constexpr uint64_t ScrollFrames = 400;

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: terminal_expected_pages OUTPUT\n");
        return 2;
    }
    Output = std::fopen(argv[1], "wb");
    if (Output == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    headless::Reset();
    headless::At(IntroShown, [] { Snapshot("intro"); });
    headless::Tap(IntroShown + 1, headless::Esc);
    headless::At(MenuShown, [] { Snapshot("menu"); });
    headless::Tap(MenuShown + 1, headless::Enter);
    headless::At(ArticleShown, [] { Snapshot("article"); });
    headless::Press(ArticleShown + 1, headless::Down);
    for (uint64_t frame = ArticleShown + 2; frame < ArticleShown + ScrollFrames; ++frame)
        headless::At(frame, [] { Snapshot("article"); });
    constexpr uint64_t Released = ArticleShown + ScrollFrames;
    headless::Release(Released, headless::Down);
    headless::Tap(Released + 10, headless::Esc);
    headless::Tap(Released + 300, headless::Esc);
    headless::At(Released + 600, [] { Snapshot("leaving"); });
    headless::Tap(Released + 601, headless::Enter);
    RunMagazine();
    bool written = std::fclose(Output) == 0;
    if (!written)
        std::perror(argv[1]);
    return written ? 0 : 1;
}
