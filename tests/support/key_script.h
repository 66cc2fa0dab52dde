// A key script that reads the magazine the way a person does: keys go in one by one on the
// headless host, far enough apart for every fade between them to finish; a check can run just
// before the next key, once the screen has settled. Shared by the shell's tests and benchmark.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/headless/headless.h"

class Reader {
public:
    static constexpr uint64_t Gap = 300;
    Reader& Key(headless::Key key);
    Reader& Hold(headless::Key key, uint64_t frames);
    Reader& Then(std::function<void()> check);
    uint64_t Frame() const { return Next; }

private:
    uint64_t Next = Gap;
};
