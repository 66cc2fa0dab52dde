// The magazine shell: entry, start-up, intro, main loop, pages, sections, termination handler.
#pragma once

#include <cstdint>

// The whole program from entry to end, on whichever host is linked; returns the exit code.
int RunMagazine();

void Startup();
void Intro();
void MainLoop();
void TerminationHandler();
