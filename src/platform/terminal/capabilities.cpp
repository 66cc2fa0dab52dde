#include "platform/terminal/capabilities.h"

#include <cstring>

namespace {

bool Contains(const char* text, const char* part) { return text != nullptr && std::strstr(text, part) != nullptr; }

}  // namespace

void ResetTerminalAnswers(TerminalAnswers& answers) { answers = TerminalAnswers{}; }

void NoteTerminalAnswer(TerminalAnswers& answers, const InputEvent& event)
{
    switch (event.Kind) {
    case InputKind::PaletteReply:
        if (event.Value < 16) {
            answers.PaletteAnswered[event.Value] = true;
            for (int i = 0; i < 3; ++i)
                answers.Palette[event.Value][i] = event.Component[i];
        }
        return;
    case InputKind::KeyboardFlagsReply:
        answers.KeyboardFlagsAnswered = true;
        answers.KeyboardFlags = event.Value;
        return;
    case InputKind::SynchronizedOutputReply:
        answers.SynchronizedAnswered = true;
        answers.SynchronizedState = event.Value;
        return;
    case InputKind::DeviceAttributesReply:
        answers.DeviceAttributesAnswered = true;
        return;
    case InputKind::Key:
        return;
    }
}

TerminalCapabilities DecideCapabilities(const TerminalAnswers& answers, const char* colourTerm, const char* term)
{
    TerminalCapabilities capabilities{};
    bool paletteAnswered = false;
    for (bool answered : answers.PaletteAnswered)
        paletteAnswered = paletteAnswered || answered;
    bool direct = Contains(colourTerm, "truecolor") || Contains(colourTerm, "24bit") || Contains(term, "direct");
    capabilities.Mode = paletteAnswered ? ColourMode::Palette : direct ? ColourMode::Direct : ColourMode::Indexed256;
    capabilities.Synchronized = answers.SynchronizedAnswered && answers.SynchronizedState >= 1 &&
                                answers.SynchronizedState <= 3;
    capabilities.ReportsRelease = answers.KeyboardFlagsAnswered;
    return capabilities;
}
