#include <cstring>

#include "console/console.h"

DacEntry SavedPalette[256];

namespace {

constexpr int FadeSteps = 64;

void StepDown(uint8_t& component)
{
    if (component > 0)
        --component;
}

void StepUpTo(uint8_t& component, uint8_t target)
{
    if (component < target)
        ++component;
}

}  // namespace

void SavePalette() { std::memcpy(SavedPalette, Dac, sizeof SavedPalette); }

// Each step reads the DAC as it stands, so a fade continues from whatever the colours are now.
// Entry 0 is left alone by the fade out.
void FadeOut()
{
    for (int step = 0; step < FadeSteps; ++step) {
        WaitRetrace();
        for (int entry = 1; entry < 256; ++entry) {
            StepDown(Dac[entry].Red);
            StepDown(Dac[entry].Green);
            StepDown(Dac[entry].Blue);
        }
    }
}

// Components above their saved value are kept: a fade in never lowers a colour.
void FadeIn()
{
    for (int step = 0; step < FadeSteps; ++step) {
        WaitRetrace();
        for (int entry = 0; entry < 256; ++entry) {
            StepUpTo(Dac[entry].Red, SavedPalette[entry].Red);
            StepUpTo(Dac[entry].Green, SavedPalette[entry].Green);
            StepUpTo(Dac[entry].Blue, SavedPalette[entry].Blue);
        }
    }
}
