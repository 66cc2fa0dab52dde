// Every change of screen framed by its fades: for each key, how many frames pass until the palette
// is black and until it is back at the start-up colours. The start-up palette is not the standard
// one, so a fade that starts from a text-mode reset (standard colours) cannot pass for one that
// starts from black.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "console/console.h"
#include "fixture.h"
#include "shell/shell.h"

namespace {

using namespace headless;

// The standard palette with every component below 63 halved: the brightest colours still take a
// whole fade, and a text-mode reset leaves components above their saved values, which a fade in
// never lowers.
void StartWithUnusualPalette()
{
    for (auto& entry : Dac) {
        for (uint8_t* component : {&entry.Red, &entry.Green, &entry.Blue})
            *component = *component == 63 ? 63 : *component / 2;
    }
}

struct Change {
    const char* What;
    std::optional<Key> Pressed;  // none for the start of the program
    int FramesToBlack;           // -1: never black before the next key
    int FramesToBack;            // -1: never back at the start-up colours before the next key
};

struct Measured {
    int FramesToBlack;
    int FramesToBack;
};

// Runs the program over the changes, one key every Reader::Gap frames, looking at the palette on
// every frame; measures each change from its key (the start from frame 0) to the next key.
std::vector<Measured> ReadThrough(const std::vector<Change>& changes)
{
    const uint64_t lastFrame = changes.size() * Reader::Gap;
    std::vector<char> black(lastFrame, 0);
    std::vector<char> saved(lastFrame, 0);
    for (uint64_t frame = 1; frame < lastFrame; ++frame) {
        At(frame, [&black, &saved, frame] {
            black[frame] = PaletteIsBlack();
            saved[frame] = PaletteIsSaved();
        });
    }
    for (size_t i = 0; i < changes.size(); ++i) {
        if (changes[i].Pressed)
            Tap(i * Reader::Gap, *changes[i].Pressed);
    }
    EXPECT_EQ(RunMagazine(), 0);

    std::vector<Measured> measured;
    for (size_t i = 0; i < changes.size(); ++i) {
        const uint64_t from = i * Reader::Gap;
        Measured m{-1, -1};
        bool left = false;  // the palette has left the start-up colours since the key
        for (uint64_t frame = from + 1; frame < from + Reader::Gap; ++frame) {
            if (m.FramesToBlack < 0 && black[frame])
                m.FramesToBlack = int(frame - from);
            left = left || !saved[frame];
            if (left && m.FramesToBack < 0 && saved[frame])
                m.FramesToBack = int(frame - from);
        }
        measured.push_back(m);
    }
    return measured;
}

void ExpectFades(const std::vector<Change>& changes)
{
    const std::vector<Measured> measured = ReadThrough(changes);
    ASSERT_EQ(measured.size(), changes.size());
    for (size_t i = 0; i < changes.size(); ++i) {
        EXPECT_EQ(measured[i].FramesToBlack, changes[i].FramesToBlack) << changes[i].What;
        EXPECT_EQ(measured[i].FramesToBack, changes[i].FramesToBack) << changes[i].What;
    }
}

class Fades : public ::testing::Test {
protected:
    void SetUp() override { StartWithUnusualPalette(); }
    InIssueDirectory directory;
};

// A fade out takes 64 frames; a viewer ends one frame after its key. The dark pause before an
// article or a full-screen view is one more fade out, on a palette that is black already.
TEST_F(Fades, EveryScreenChangeFadesOutAndBackIn)
{
    WriteIssue({
        {"NEWS", "morlith", 0, BodyRows("news", 40)},
        {"an article", "vexa", 1, BodyRows("article", 40)},
        {"a review", "okapi", 3, BodyRows("review", 40)},
        {"LEAVING", "morlith", 0, BodyRows("leaving", 40)},
    });
    ExpectFades({
        {"start-up, then the intro", std::nullopt, 64, 128},
        {"Esc ends the intro: the main menu", Esc, 65, 129},
        {"Enter on i n t r o: the intro page", Enter, 64, 128},
        {"Esc ends the intro page: the main menu", Esc, 65, 129},
        {"Right moves the bar", Right, -1, -1},
        {"Enter on a r t i c l e s: the articles menu", Enter, 64, 128},
        {"Enter on an article: a dark pause, then the article", Enter, 64, 192},
        {"Esc ends the article: the articles menu", Esc, 65, 129},
        {"Esc leaves the articles: the main menu", Esc, 64, 128},
        {"Right moves the bar", Right, -1, -1},
        {"Enter on r e v i e w s: the reviews menu", Enter, 64, 128},
        {"Enter on a review: a dark pause, then the review", Enter, 64, 192},
        {"Esc ends the review: the reviews menu", Esc, 65, 129},
        {"Esc leaves the reviews: the main menu", Esc, 64, 128},
        {"Esc in the main menu: the leaving page", Esc, 64, 128},
        {"Esc ends the leaving page: the farewell", Esc, 65, 129},
    });
}

// The not-found messages stand on a freshly set text mode: the standard colours, neither black nor
// the start-up ones. After the NEWS message the page fades out before the main menu; after the
// LEAVING message the end follows at once, and its fade in cannot lower the standard colours.
TEST_F(Fades, NotFoundMessagesShowInTheStandardColours)
{
    WriteIssue({});
    ExpectFades({
        {"start-up, then the intro", std::nullopt, 64, 128},
        {"Esc ends the intro: the main menu", Esc, 65, 129},
        {"Enter on i n t r o: the NEWS message", Enter, 64, -1},
        {"a key: the main menu", Space, 64, 128},
        {"Esc in the main menu: the LEAVING message", Esc, 64, -1},
        {"a key: the farewell", Space, -1, -1},
    });
}

}  // namespace
