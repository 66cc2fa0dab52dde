#include "platform/terminal/input.h"

#include <array>

#include "platform/cp437.h"

namespace {

// Set-1 make codes of the keys the encodings name.
namespace Make {
constexpr uint8_t Esc = 0x01, Two = 0x03, Six = 0x07, Minus = 0x0C, Backspace = 0x0E, Tab = 0x0F;
constexpr uint8_t Enter = 0x1C, Control = 0x1D, LeftShift = 0x2A, RightShift = 0x36, KeypadStar = 0x37;
constexpr uint8_t Alt = 0x38, CapsLock = 0x3A, F1 = 0x3B, F6 = 0x40, NumLock = 0x45, ScrollLock = 0x46;
constexpr uint8_t Home = 0x47, Up = 0x48, PageUp = 0x49, KeypadMinus = 0x4A, Left = 0x4B, Centre = 0x4C;
constexpr uint8_t Right = 0x4D, KeypadPlus = 0x4E, End = 0x4F, Down = 0x50, PageDown = 0x51, Insert = 0x52;
constexpr uint8_t Delete = 0x53, F11 = 0x57, F12 = 0x58, Slash = 0x35;
}  // namespace Make
// Extended codes the BIOS stores for F11 and F12 (their make codes are beyond its old table).
constexpr uint8_t F11Stroke = 0x85, F12Stroke = 0x86;

// Kitty modifier bits (the parameter is 1 + bits) and event types.
constexpr uint32_t ShiftBit = 1, AltBit = 2, ControlBit = 4, CapsLockBit = 64, NumLockBit = 128;

// Kitty's codes for keys without a character (Unicode private use area).
namespace Kitty {
constexpr uint32_t CapsLock = 57358, ScrollLock = 57359, NumLock = 57360;
constexpr uint32_t Keypad0 = 57399, Keypad9 = 57408, KeypadDecimal = 57409, KeypadDivide = 57410;
constexpr uint32_t KeypadMultiply = 57411, KeypadSubtract = 57412, KeypadAdd = 57413, KeypadEnter = 57414;
constexpr uint32_t KeypadLeft = 57417, KeypadBegin = 57427;
constexpr uint32_t LeftShift = 57441, LeftControl = 57442, LeftAlt = 57443;
constexpr uint32_t RightShift = 57447, RightControl = 57448, RightAlt = 57449;
}  // namespace Kitty

struct AsciiKeys {
    std::array<uint8_t, 128> ScanCode;  // make code of the key that types the character
    std::array<uint8_t, 128> Shifted;   // the character with Shift held (US layout)
};

// The US layout: each row of the main block with its first make code.
constexpr AsciiKeys BuildAsciiKeys()
{
    AsciiKeys keys{};
    struct Row {
        const char* Plain;
        const char* Shifted;
        uint8_t FirstMake;
    };
    constexpr Row Rows[] = {
        {"1234567890-=", "!@#$%^&*()_+", 0x02},
        {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
        {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
        {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
    };
    for (int c = 0; c < 128; ++c)
        keys.Shifted[c] = uint8_t(c);
    for (const Row& row : Rows) {
        for (int i = 0; row.Plain[i] != 0; ++i) {
            auto plain = uint8_t(row.Plain[i]);
            auto shifted = uint8_t(row.Shifted[i]);
            keys.ScanCode[plain] = uint8_t(row.FirstMake + i);
            keys.ScanCode[shifted] = uint8_t(row.FirstMake + i);
            keys.Shifted[plain] = shifted;
        }
    }
    keys.ScanCode[' '] = 0x39;
    // Control characters come from Ctrl with a letter or a symbol key.
    for (int c = 1; c <= 26; ++c)
        keys.ScanCode[c] = keys.ScanCode['a' + c - 1];
    keys.ScanCode[0] = Make::Two;
    keys.ScanCode[0x1B] = Make::Esc;
    keys.ScanCode[0x1C] = keys.ScanCode['\\'];
    keys.ScanCode[0x1D] = keys.ScanCode[']'];
    keys.ScanCode[0x1E] = Make::Six;
    keys.ScanCode[0x1F] = Make::Minus;
    keys.ScanCode[0x08] = Make::Backspace;
    keys.ScanCode[0x09] = Make::Tab;
    keys.ScanCode[0x0D] = Make::Enter;
    keys.ScanCode[0x7F] = Make::Backspace;
    return keys;
}
constexpr AsciiKeys Ascii = BuildAsciiKeys();

// Keypad keys as digits and symbols: make code, character with Num Lock on.
struct KeypadKey {
    uint8_t MakeCode;
    uint8_t Character;
};
constexpr KeypadKey KeypadDigits[10] = {{Make::Insert, '0'}, {Make::End, '1'},   {Make::Down, '2'},     {Make::PageDown, '3'},
                                        {Make::Left, '4'},   {Make::Centre, '5'}, {Make::Right, '6'},   {Make::Home, '7'},
                                        {Make::Up, '8'},     {Make::PageUp, '9'}};

InputEvent KeyEvent(KeyAction action, uint8_t makeCode, uint8_t character, uint8_t scanCode, bool typed = true)
{
    InputEvent event{};
    event.Kind = InputKind::Key;
    event.Action = action;
    event.MakeCode = makeCode;
    event.Typed = typed && action != KeyAction::Release;
    event.Stroke = {character, scanCode};
    return event;
}

InputEvent ExtendedKey(KeyAction action, uint8_t makeCode) { return KeyEvent(action, makeCode, 0, makeCode); }

InputEvent EscKey() { return KeyEvent(KeyAction::Press, Make::Esc, 0x1B, Make::Esc); }

// A byte of legacy input that is a whole key by itself.
InputEvent ByteKey(uint8_t byte)
{
    switch (byte) {
    case '\r':
    case '\n':
        return KeyEvent(KeyAction::Press, Make::Enter, '\r', Make::Enter);
    case 0x7F:
    case 0x08:
        return KeyEvent(KeyAction::Press, Make::Backspace, 0x08, Make::Backspace);
    case 0x00:
        return KeyEvent(KeyAction::Press, Make::Two, 0, Make::Two);
    default:
        return KeyEvent(KeyAction::Press, Ascii.ScanCode[byte], byte, Ascii.ScanCode[byte]);
    }
}

struct CsiParameters {
    uint8_t Leader;        // one of < = > ?, or 0
    uint8_t Intermediate;  // the last byte of 20h-2Fh, or 0
    uint32_t Value[4][3];  // parameters and their ':' sub-parameters; 0 when absent
};

CsiParameters ParseCsi(const uint8_t* bytes, int length)
{
    CsiParameters parameters{};
    int index = 0;
    int sub = 0;
    for (int i = 0; i < length; ++i) {
        uint8_t byte = bytes[i];
        if (i == 0 && byte >= '<' && byte <= '?') {
            parameters.Leader = byte;
        } else if (byte >= '0' && byte <= '9') {
            if (index < 4 && sub < 3) {
                uint32_t& value = parameters.Value[index][sub];
                value = value < 100000000 ? value * 10 + uint32_t(byte - '0') : value;
            }
        } else if (byte == ';') {
            ++index;
            sub = 0;
        } else if (byte == ':') {
            ++sub;
        } else if (byte >= 0x20 && byte <= 0x2F) {
            parameters.Intermediate = byte;
        }
    }
    return parameters;
}

KeyAction ActionOf(uint32_t eventType)
{
    if (eventType == 2)
        return KeyAction::Repeat;
    if (eventType == 3)
        return KeyAction::Release;
    return KeyAction::Press;
}

uint32_t ModifierBits(uint32_t parameter) { return parameter == 0 ? 0 : parameter - 1; }

// A character key of the kitty protocol: the character the PC would type with these modifiers.
InputEvent KittyTextKey(KeyAction action, uint32_t code, uint32_t modifiers)
{
    if (code >= 128) {
        int character = UnicodeToCp437(code);
        if (character < 0)
            return KeyEvent(action, 0, 0, 0, false);
        return KeyEvent(action, 0, uint8_t(character), 0);
    }
    auto character = uint8_t(code);
    uint8_t make = Ascii.ScanCode[character];
    bool letter = character >= 'a' && character <= 'z';
    bool shift = (modifiers & ShiftBit) != 0;
    if (letter && (modifiers & CapsLockBit) != 0)
        shift = !shift;
    if (shift)
        character = Ascii.Shifted[character];
    if ((modifiers & AltBit) != 0)
        return KeyEvent(action, make, 0, make);
    if ((modifiers & ControlBit) != 0) {
        if (letter)
            character = uint8_t(code & 0x1F);
        else if (code == '[' || code == '\\' || code == ']')
            character = uint8_t(code & 0x1F);
        else if (code == '-')
            character = 0x1F;
    }
    return KeyEvent(action, make, character, make);
}

InputEvent KittyKey(uint32_t code, uint32_t modifierParameter, uint32_t eventType)
{
    KeyAction action = ActionOf(eventType);
    uint32_t modifiers = ModifierBits(modifierParameter);
    bool numLock = (modifiers & NumLockBit) != 0;
    switch (code) {
    case 27:
        return KeyEvent(action, Make::Esc, 0x1B, Make::Esc);
    case 13:
        return KeyEvent(action, Make::Enter, '\r', Make::Enter);
    case 9:
        return KeyEvent(action, Make::Tab, (modifiers & ShiftBit) != 0 ? 0 : 9, Make::Tab);
    case 8:
    case 127:
        return KeyEvent(action, Make::Backspace, 0x08, Make::Backspace);
    case Kitty::CapsLock:
        return KeyEvent(action, Make::CapsLock, 0, 0, false);
    case Kitty::ScrollLock:
        return KeyEvent(action, Make::ScrollLock, 0, 0, false);
    case Kitty::NumLock:
        return KeyEvent(action, Make::NumLock, 0, 0, false);
    case Kitty::LeftShift:
        return KeyEvent(action, Make::LeftShift, 0, 0, false);
    case Kitty::RightShift:
        return KeyEvent(action, Make::RightShift, 0, 0, false);
    case Kitty::LeftControl:
    case Kitty::RightControl:
        return KeyEvent(action, Make::Control, 0, 0, false);
    case Kitty::LeftAlt:
    case Kitty::RightAlt:
        return KeyEvent(action, Make::Alt, 0, 0, false);
    case Kitty::KeypadDecimal:
        return numLock ? KeyEvent(action, Make::Delete, '.', Make::Delete) : ExtendedKey(action, Make::Delete);
    case Kitty::KeypadDivide:
        return KeyEvent(action, Make::Slash, '/', Make::Slash);
    case Kitty::KeypadMultiply:
        return KeyEvent(action, Make::KeypadStar, '*', Make::KeypadStar);
    case Kitty::KeypadSubtract:
        return KeyEvent(action, Make::KeypadMinus, '-', Make::KeypadMinus);
    case Kitty::KeypadAdd:
        return KeyEvent(action, Make::KeypadPlus, '+', Make::KeypadPlus);
    case Kitty::KeypadEnter:
        return KeyEvent(action, Make::Enter, '\r', Make::Enter);
    default:
        break;
    }
    if (code >= Kitty::Keypad0 && code <= Kitty::Keypad9) {
        const KeypadKey& key = KeypadDigits[code - Kitty::Keypad0];
        return numLock ? KeyEvent(action, key.MakeCode, key.Character, key.MakeCode) : ExtendedKey(action, key.MakeCode);
    }
    if (code >= Kitty::KeypadLeft && code <= Kitty::KeypadBegin) {
        // Left, Right, Up, Down, PgUp, PgDn, Home, End, Insert, Delete, Begin.
        static constexpr uint8_t Keys[] = {Make::Left, Make::Right,  Make::Up,     Make::Down,
                                           Make::PageUp, Make::PageDown, Make::Home, Make::End,
                                           Make::Insert, Make::Delete,   Make::Centre};
        return ExtendedKey(action, Keys[code - Kitty::KeypadLeft]);
    }
    if (code >= 0x20 && code < 0xE000)
        return KittyTextKey(action, code, modifiers);
    return KeyEvent(action, 0, 0, 0, false);
}

// Keys named by a final letter after CSI (with "1;modifiers[:event]") or SS3.
bool LetterKey(uint8_t final, uint8_t& make)
{
    switch (final) {
    case 'A': make = Make::Up; return true;
    case 'B': make = Make::Down; return true;
    case 'C': make = Make::Right; return true;
    case 'D': make = Make::Left; return true;
    case 'H': make = Make::Home; return true;
    case 'F': make = Make::End; return true;
    case 'E': make = Make::Centre; return true;
    case 'P': make = Make::F1; return true;
    case 'Q': make = Make::F1 + 1; return true;
    case 'R': make = Make::F1 + 2; return true;
    case 'S': make = Make::F1 + 3; return true;
    default: return false;
    }
}

bool TildeKey(uint32_t number, InputEvent& event, KeyAction action)
{
    uint8_t make;
    switch (number) {
    case 1:
    case 7: make = Make::Home; break;
    case 2: make = Make::Insert; break;
    case 3: make = Make::Delete; break;
    case 4:
    case 8: make = Make::End; break;
    case 5: make = Make::PageUp; break;
    case 6: make = Make::PageDown; break;
    case 11: case 12: case 13: case 14: case 15: make = uint8_t(Make::F1 + number - 11); break;
    case 17: case 18: case 19: case 20: case 21: make = uint8_t(Make::F6 + number - 17); break;
    case 23: event = KeyEvent(action, Make::F11, 0, F11Stroke); return true;
    case 24: event = KeyEvent(action, Make::F12, 0, F12Stroke); return true;
    default: return false;
    }
    event = ExtendedKey(action, make);
    return true;
}

int InterpretCsi(const InputDecoder& decoder, uint8_t final, InputEvent* events)
{
    CsiParameters p = ParseCsi(decoder.Sequence, decoder.Length);
    InputEvent event{};
    if (p.Leader == '?') {
        if (final == 'u') {
            event.Kind = InputKind::KeyboardFlagsReply;
            event.Value = p.Value[0][0];
        } else if (final == 'y' && p.Intermediate == '$' && p.Value[0][0] == 2026) {
            event.Kind = InputKind::SynchronizedOutputReply;
            event.Value = p.Value[1][0];
        } else if (final == 'c') {
            event.Kind = InputKind::DeviceAttributesReply;
        } else {
            return 0;
        }
        events[0] = event;
        return 1;
    }
    if (p.Leader == '>' && final == 'c' && p.Intermediate == 0) {
        event.Kind = InputKind::SecondaryAttributesReply;
        event.Value = p.Value[0][0];
        events[0] = event;
        return 1;
    }
    if (p.Leader != 0 || p.Intermediate != 0)
        return 0;
    KeyAction action = ActionOf(p.Value[1][1]);
    uint8_t make;
    if (final == 'u') {
        event = KittyKey(p.Value[0][0], p.Value[1][0], p.Value[1][1]);
    } else if (final == '~') {
        if (!TildeKey(p.Value[0][0], event, action))
            return 0;
    } else if (final == 'Z') {
        event = ExtendedKey(action, Make::Tab);
    } else if (LetterKey(final, make)) {
        event = ExtendedKey(action, make);
    } else {
        return 0;
    }
    if (event.MakeCode == 0 && !event.Typed)
        return 0;
    events[0] = event;
    return 1;
}

int InterpretSs3(uint8_t final, InputEvent* events)
{
    uint8_t make;
    if (LetterKey(final, make)) {
        events[0] = ExtendedKey(KeyAction::Press, make);
        return 1;
    }
    if (final == 'M') {
        events[0] = KeyEvent(KeyAction::Press, Make::Enter, '\r', Make::Enter);
        return 1;
    }
    if (final >= 'p' && final <= 'y') {
        const KeypadKey& key = KeypadDigits[final - 'p'];
        events[0] = KeyEvent(KeyAction::Press, key.MakeCode, key.Character, key.MakeCode);
        return 1;
    }
    return 0;
}

int HexDigit(uint8_t byte)
{
    if (byte >= '0' && byte <= '9')
        return byte - '0';
    if (byte >= 'a' && byte <= 'f')
        return byte - 'a' + 10;
    if (byte >= 'A' && byte <= 'F')
        return byte - 'A' + 10;
    return -1;
}

// "4;slot;rgb:r/g/b" with 1 to 4 hex digits a component, scaled to 16 bits.
int InterpretPaletteReply(const InputDecoder& decoder, InputEvent* events)
{
    const uint8_t* s = decoder.Sequence;
    int length = decoder.Length;
    if (length < 2 || s[0] != '4' || s[1] != ';')
        return 0;
    int i = 2;
    uint32_t slot = 0;
    int digits = 0;
    for (; i < length && s[i] >= '0' && s[i] <= '9' && digits < 3; ++i, ++digits)
        slot = slot * 10 + uint32_t(s[i] - '0');
    static constexpr char Prefix[] = ";rgb:";
    if (digits == 0 || slot > 255)
        return 0;
    for (int k = 0; Prefix[k] != 0; ++k, ++i)
        if (i >= length || s[i] != Prefix[k])
            return 0;
    InputEvent event{};
    event.Kind = InputKind::PaletteReply;
    event.Value = slot;
    for (int component = 0; component < 3; ++component) {
        if (component != 0) {
            if (i >= length || s[i] != '/')
                return 0;
            ++i;
        }
        uint32_t value = 0;
        int count = 0;
        for (; i < length && HexDigit(s[i]) >= 0 && count < 4; ++i, ++count)
            value = value << 4 | uint32_t(HexDigit(s[i]));
        if (count == 0)
            return 0;
        uint32_t maximum = (1u << (4 * count)) - 1;
        event.Component[component] = uint16_t(value * 0xFFFF / maximum);
    }
    if (i != length)
        return 0;
    events[0] = event;
    return 1;
}

// ">|name": the terminal's answer to XTVERSION.
int InterpretNameReply(const InputDecoder& decoder, InputEvent* events)
{
    if (decoder.Length < 2 || decoder.Sequence[0] != '>' || decoder.Sequence[1] != '|')
        return 0;
    InputEvent event{};
    event.Kind = InputKind::TerminalNameReply;
    event.Text = {reinterpret_cast<const char*>(decoder.Sequence + 2), size_t(decoder.Length - 2)};
    events[0] = event;
    return 1;
}

int InterpretString(const InputDecoder& decoder, InputEvent* events)
{
    if (decoder.Overlong)
        return 0;
    if (decoder.StringIntroducer == ']')
        return InterpretPaletteReply(decoder, events);
    if (decoder.StringIntroducer == 'P')
        return InterpretNameReply(decoder, events);
    return 0;
}

void StartSequence(InputDecoder& decoder, InputState state)
{
    decoder.State = state;
    decoder.Length = 0;
    decoder.Overlong = false;
}

void Collect(InputDecoder& decoder, uint8_t byte)
{
    if (decoder.Length < InputSequenceCapacity)
        decoder.Sequence[decoder.Length++] = byte;
    else
        decoder.Overlong = true;
}

int FeedGround(InputDecoder& decoder, uint8_t byte, int64_t nowNs, InputEvent* events)
{
    if (byte == 0x1B) {
        decoder.State = InputState::Escape;
        decoder.EscapeTimeNs = nowNs;
        return 0;
    }
    if (byte < 0x80) {
        events[0] = ByteKey(byte);
        return 1;
    }
    // UTF-8 text: the lead byte says how many continuation bytes follow.
    if (byte >= 0xC2 && byte <= 0xF4) {
        decoder.State = InputState::Utf8;
        decoder.Utf8Remaining = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
        decoder.Utf8CodePoint = byte & (byte >= 0xF0 ? 0x07 : byte >= 0xE0 ? 0x0F : 0x1F);
    }
    return 0;
}

}  // namespace

void ResetInputDecoder(InputDecoder& decoder) { decoder = InputDecoder{}; }

int64_t InputDeadline(const InputDecoder& decoder)
{
    return decoder.State == InputState::Escape ? decoder.EscapeTimeNs + LoneEscapeTimeoutNs : -1;
}

int ExpireInput(InputDecoder& decoder, int64_t nowNs, InputEvent* events)
{
    if (decoder.State != InputState::Escape || nowNs < InputDeadline(decoder))
        return 0;
    decoder.State = InputState::Ground;
    events[0] = EscKey();
    return 1;
}

int FeedInput(InputDecoder& decoder, uint8_t byte, int64_t nowNs, InputEvent* events)
{
    int count = ExpireInput(decoder, nowNs, events);
    switch (decoder.State) {
    case InputState::Ground:
        return count + FeedGround(decoder, byte, nowNs, events + count);
    case InputState::Escape:
        switch (byte) {
        case '[':
            StartSequence(decoder, InputState::Csi);
            return count;
        case 'O':
            StartSequence(decoder, InputState::Ss3);
            return count;
        case ']':
        case 'P':
        case '_':
        case '^':
        case 'X':
            StartSequence(decoder, InputState::StringBody);
            decoder.StringIntroducer = byte;
            return count;
        default:
            // Not a sequence: the Esc was a key of its own.
            decoder.State = InputState::Ground;
            events[count++] = EscKey();
            return count + FeedGround(decoder, byte, nowNs, events + count);
        }
    case InputState::Csi:
        if (byte >= 0x40 && byte <= 0x7E) {
            decoder.State = InputState::Ground;
            return decoder.Overlong ? count : count + InterpretCsi(decoder, byte, events + count);
        }
        if (byte >= 0x20 && byte <= 0x3F)
            Collect(decoder, byte);
        else if (byte == 0x1B)
            FeedGround(decoder, byte, nowNs, events + count);
        else if (byte >= 0x7F)
            decoder.State = InputState::Ground;
        return count;
    case InputState::Ss3:
        decoder.State = InputState::Ground;
        if (byte == 0x1B)
            return count + FeedGround(decoder, byte, nowNs, events + count);
        return count + InterpretSs3(byte, events + count);
    case InputState::StringBody:
        if (byte == 0x07) {
            decoder.State = InputState::Ground;
            count += InterpretString(decoder, events + count);
        } else if (byte == 0x1B) {
            decoder.State = InputState::StringEscape;
        } else {
            Collect(decoder, byte);
        }
        return count;
    case InputState::StringEscape:
        if (byte == '\\') {
            decoder.State = InputState::Ground;
            return count + InterpretString(decoder, events + count);
        }
        // The ESC ended the string (urxvt ends its answers with a lone ESC): what follows starts
        // over, either a sequence of its own or one that this ESC began.
        count += InterpretString(decoder, events + count);
        decoder.State = InputState::Escape;
        decoder.EscapeTimeNs = nowNs;
        if (byte == 0x1B)
            return count;
        return count + FeedInput(decoder, byte, nowNs, events + count);
    case InputState::Utf8:
        if ((byte & 0xC0) != 0x80) {
            decoder.State = InputState::Ground;
            return count + FeedGround(decoder, byte, nowNs, events + count);
        }
        decoder.Utf8CodePoint = decoder.Utf8CodePoint << 6 | (byte & 0x3F);
        if (--decoder.Utf8Remaining > 0)
            return count;
        decoder.State = InputState::Ground;
        {
            int character = UnicodeToCp437(decoder.Utf8CodePoint);
            if (character < 0)
                return count;
            events[count] = KeyEvent(KeyAction::Press, 0, uint8_t(character), 0);
            return count + 1;
        }
    }
    return count;
}
