// The magazine shell: entry, start-up, intro, main loop, pages, sections, termination handler.
#pragma once

#include <cstdint>

// The whole program from entry to end, on whichever host is linked; returns the exit code.
int RunMagazine();

void Startup();
void Intro();
void MainLoop();
void TerminationHandler();

// The main menu and the fixed pages. Each expects a black palette and leaves it black (but for
// the leaving page's not-found message).
uint8_t MainMenu(uint8_t selection);
void IntroPage();
void LeavingPage();
void ShowWithHeader(uint8_t index);
void ShowFull(uint8_t index);

// Section menus. A SelectionMap maps menu entry k (1-based) to a record number; NoRecord marks a
// fixed entry whose record is not in the issue.
struct SelectionMap {
    uint8_t Count;
    uint8_t Entries[255];
};
inline constexpr uint8_t NoRecord = 0xFF;  // record numbers run from 0 to 254

// The most entries a list screen holds: article titles on rows 7-23 with the leave entry on
// row 25, review titles on rows 14-25.
inline constexpr uint8_t ArticlesThatFit = 17;
inline constexpr uint8_t ReviewsThatFit = 12;

extern uint8_t FirstVisit;

uint8_t CountCategory(uint8_t category);
uint8_t ArticlesMenu(uint8_t selection, SelectionMap& map);
uint8_t ReviewsMenu(uint8_t selection, SelectionMap& map);
uint8_t ArtHubMenu(uint8_t selection);
uint8_t PicsMenu(uint8_t selection, SelectionMap& map);
uint8_t LogosMenu(uint8_t selection, SelectionMap& map);
void ArticlesLoop();
void ReviewsLoop();
void ArtHubLoop();
void PicsLoop();
void LogosLoop();
