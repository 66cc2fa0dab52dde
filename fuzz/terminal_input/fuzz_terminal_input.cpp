// Any bytes, at any pace: the decoder never writes more events than it promises, never produces
// a key the PC keyboard cannot send, and key timing and capability answers take whatever it gives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/terminal/capabilities.h"
#include "platform/terminal/input.h"
#include "platform/terminal/keytiming.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void Take(const InputEvent* events, int count, KeyTiming& timing, TerminalAnswers& answers, int64_t now)
{
    Check(count >= 0 && count <= MaxEventsPerByte);
    for (int i = 0; i < count; ++i) {
        const InputEvent& event = events[i];
        if (event.Kind == InputKind::Key) {
            Check(event.MakeCode < 0x80);
            Check(event.Action != KeyAction::Release || !event.Typed);
            uint8_t code = TimeKeyEvent(timing, event, now);
            Check(code == 0 || (code & 0x7F) != 0);
        } else {
            NoteTerminalAnswer(answers, event);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InputDecoder decoder;
    ResetInputDecoder(decoder);
    KeyTiming timing;
    ResetKeyTiming(timing, size > 0 && (data[0] & 1) != 0);
    TerminalAnswers answers;
    ResetTerminalAnswers(answers);
    // Half the runs take the palette answers as the read-back probe's.
    answers.ReadBackAsked = size > 0 && (data[0] & 2) != 0;
    InputEvent events[MaxEventsPerByte];
    int64_t now = 0;
    // Every eighth byte is a pause (in milliseconds) rather than input.
    for (size_t i = 0; i < size; ++i) {
        if (i % 8 == 7) {
            now += int64_t(data[i]) * 1'000'000;
            Take(events, ExpireInput(decoder, now, events), timing, answers, now);
            TimeFrame(timing, now);
            continue;
        }
        Take(events, FeedInput(decoder, data[i], now, events), timing, answers, now);
        Check(decoder.Length >= 0 && decoder.Length <= InputSequenceCapacity);
    }
    Take(events, ExpireInput(decoder, now + LoneEscapeTimeoutNs, events), timing, answers, now);
    Check(InputDeadline(decoder) == -1);
    DecideCapabilities(answers, TerminalEnvironment{});
    return 0;
}
