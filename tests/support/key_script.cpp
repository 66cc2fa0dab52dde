/*
 * Each step is scheduled at frame Next, and Next then moves on by Gap, so steps happen in call
 * order with settling time between them.
 */
#include "key_script.h"

Reader& Reader::Key(headless::Key key)
{
    headless::Tap(Next, key);
    Next += Gap;
    return *this;
}

Reader& Reader::Hold(headless::Key key, uint64_t frames)
{
    headless::Press(Next, key);
    headless::Release(Next + frames, key);
    Next += frames + Gap;
    return *this;
}

Reader& Reader::Then(std::function<void()> check)
{
    headless::At(Next - 1, std::move(check));
    return *this;
}
