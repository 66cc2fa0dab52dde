/*
 * Turns terminal input bytes into PC key events and query replies, one byte at a time. FeedInput
 * first lets ExpireInput settle a pending Esc whose wait has passed, then dispatches on the
 * decoder's state. Ground bytes become keys or open an Escape or UTF-8 state, and CSI, SS3 and
 * string sequences are collected into the decoder's buffer until their end byte, then parsed and
 * interpreted. Every key ends in PcKeyEvent or TextEvent, so make codes and BIOS keystrokes come
 * from the keyboard module. The only state is the InputDecoder passed in; the Feed and Interpret
 * functions write events at the position given and return how many they wrote.
 */
#include "platform/terminal/input.h"

#include "platform/cp437.h"
#include "platform/keyboard.h"

namespace {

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

// Keys the terminal's sequences name.
constexpr PcKey KeypadDigitKeys[10] = {PcKey::Keypad0, PcKey::Keypad1, PcKey::Keypad2, PcKey::Keypad3, PcKey::Keypad4,
                                       PcKey::Keypad5, PcKey::Keypad6, PcKey::Keypad7, PcKey::Keypad8, PcKey::Keypad9};

// The PC's modifiers for an xterm or kitty modifier parameter (1 + the bits).
unsigned PcModifiers(uint32_t parameter)
{
    // An absent parameter (0) and 1 both mean no modifiers; 6 gives bits 5, Shift and Control.
    uint32_t bits = parameter == 0 ? 0 : parameter - 1;
    unsigned modifiers = 0;
    if ((bits & ShiftBit) != 0)
        modifiers |= KeyModifier::Shift;
    if ((bits & AltBit) != 0)
        modifiers |= KeyModifier::Alt;
    if ((bits & ControlBit) != 0)
        modifiers |= KeyModifier::Ctrl;
    if ((bits & CapsLockBit) != 0)
        modifiers |= KeyModifier::CapsLock;
    if ((bits & NumLockBit) != 0)
        modifiers |= KeyModifier::NumLock;
    return modifiers;
}

// A key event: the make code for the port, and for a press or repeat the keystroke the BIOS
// stores for the key with these modifiers, if it stores one.
InputEvent PcKeyEvent(KeyAction action, PcKey key, unsigned modifiers)
{
    InputEvent event{};
    event.Kind = InputKind::Key;
    event.Action = action;
    event.MakeCode = MakeCodeOf(key);
    // The && keeps BiosKeystroke from running on a release, so a release leaves Stroke zeroed and
    // Typed false.
    event.Typed = action != KeyAction::Release && BiosKeystroke(key, modifiers, event.Stroke);
    return event;
}

// Text no PC key types (a code page 437 character from UTF-8): a keystroke without a key.
InputEvent TextEvent(KeyAction action, uint8_t character)
{
    InputEvent event{};
    event.Kind = InputKind::Key;
    event.Action = action;
    // MakeCode stays 0, so the port sees nothing; only the type-ahead gets the character, with
    // scan code 0.
    event.Typed = action != KeyAction::Release;
    event.Stroke = {character, 0};
    return event;
}

// Used when the wait after ESC runs out or the byte after it cannot continue it.
InputEvent EscKey() { return PcKeyEvent(KeyAction::Press, PcKey::Esc, 0); }

// A byte of legacy input that is a whole key by itself; modifiers adds Alt for a byte that came
// right after an Esc.
InputEvent ByteKey(uint8_t byte, unsigned modifiers)
{
    switch (byte) {
    case '\r': return PcKeyEvent(KeyAction::Press, PcKey::Enter, modifiers);
    case '\t': return PcKeyEvent(KeyAction::Press, PcKey::Tab, modifiers);
    case 0x7F:
    case 0x08: return PcKeyEvent(KeyAction::Press, PcKey::Backspace, modifiers);
    default: {
        // Every other control byte is Ctrl with a key: LF is Ctrl+J, not Enter.
        const KeyPress press = KeyTypingCharacter(byte);
        return PcKeyEvent(KeyAction::Press, press.Key, press.Modifiers | modifiers);
    }
    }
}

// The parsed body of a CSI as Collect stored it: the bytes between "ESC [" and the final byte.
struct CsiParameters {
    uint8_t Leader;        // one of < = > ?, or 0
    uint8_t Intermediate;  // the last byte of 20h-2Fh, or 0
    uint32_t Value[4][3];  // parameters and their ':' sub-parameters; 0 when absent
};

CsiParameters ParseCsi(const uint8_t* bytes, int length)
{
    // The body "1;5:2" gives Value[0][0]=1, Value[1][0]=5 and Value[1][1]=2; parameters past the
    // fourth and sub-parameters past the third are read but dropped.
    CsiParameters parameters{};
    int index = 0;
    int sub = 0;
    for (int i = 0; i < length; ++i) {
        uint8_t byte = bytes[i];
        // A leader counts only as the body's first byte; later bytes from '<' to '?' are ignored.
        if (i == 0 && byte >= '<' && byte <= '?') {
            parameters.Leader = byte;
        } else if (byte >= '0' && byte <= '9') {
            if (index < 4 && sub < 3) {
                uint32_t& value = parameters.Value[index][sub];
                // Growth stops once the value reaches 100000000, so a long run of digits ends at
                // most at 999999999 instead of wrapping.
                value = value < 100000000 ? value * 10 + uint32_t(byte - '0') : value;
            }
        } else if (byte == ';') {
            ++index;
            sub = 0;
        } else if (byte == ':') {
            ++sub;
        } else if (byte >= 0x20 && byte <= 0x2F) {
            // Only the last intermediate byte is kept, such as '$' in "?2026;1$y".
            parameters.Intermediate = byte;
        }
    }
    return parameters;
}

KeyAction ActionOf(uint32_t eventType)
{
    // Kitty's event types are 2 for a repeat and 3 for a release; 1, absent (0) or any other value
    // is a press.
    if (eventType == 2)
        return KeyAction::Repeat;
    if (eventType == 3)
        return KeyAction::Release;
    return KeyAction::Press;
}

// A character key of the kitty protocol (its unshifted character): the key that types it.
InputEvent KittyTextKey(KeyAction action, uint32_t code, unsigned modifiers)
{
    // Above ASCII the character is typed as code page 437 text without a key; one with no CP437
    // form gives an empty event that InterpretCsi drops.
    if (code >= 0x80) {
        int character = UnicodeToCp437(code);
        if (character < 0)
            return InputEvent{InputKind::Key, action, 0, false, {}, 0, {}, {}};
        return TextEvent(action, uint8_t(character));
    }
    // ASCII goes through the key that types it, and the modifiers KeyTypingCharacter gives for it
    // join the reported ones.
    const KeyPress press = KeyTypingCharacter(uint8_t(code));
    return PcKeyEvent(action, press.Key, press.Modifiers | modifiers);
}

PcKey KittyFunctionalKey(uint32_t code)
{
    switch (code) {
    // Codes 27, 13, 9 and 8 lie below the text range that KittyKey passes on, so they must be
    // caught here.
    case 27: return PcKey::Esc;
    case 13: return PcKey::Enter;
    case 9: return PcKey::Tab;
    case 8:
    case 127: return PcKey::Backspace;
    case Kitty::CapsLock: return PcKey::CapsLock;
    case Kitty::ScrollLock: return PcKey::ScrollLock;
    case Kitty::NumLock: return PcKey::NumLock;
    case Kitty::LeftShift: return PcKey::LeftShift;
    case Kitty::RightShift: return PcKey::RightShift;
    case Kitty::LeftControl: return PcKey::Ctrl;
    case Kitty::RightControl: return PcKey::RightCtrl;
    case Kitty::LeftAlt: return PcKey::Alt;
    case Kitty::RightAlt: return PcKey::RightAlt;
    case Kitty::KeypadDecimal: return PcKey::KeypadPoint;
    case Kitty::KeypadDivide: return PcKey::KeypadSlash;
    case Kitty::KeypadMultiply: return PcKey::KeypadStar;
    case Kitty::KeypadSubtract: return PcKey::KeypadMinus;
    case Kitty::KeypadAdd: return PcKey::KeypadPlus;
    case Kitty::KeypadEnter: return PcKey::KeypadEnter;
    default: break;
    }
    // Keypad0 to Keypad9 are consecutive codes: 57403 maps to KeypadDigitKeys[4], Keypad4.
    if (code >= Kitty::Keypad0 && code <= Kitty::Keypad9)
        return KeypadDigitKeys[code - Kitty::Keypad0];
    return PcKey::None;
}

InputEvent KittyKey(uint32_t code, uint32_t modifierParameter, uint32_t eventType)
{
    KeyAction action = ActionOf(eventType);
    unsigned modifiers = PcModifiers(modifierParameter);
    if (PcKey key = KittyFunctionalKey(code); key != PcKey::None)
        return PcKeyEvent(action, key, modifiers);
    // 57417 to 57427 is eleven codes, matching the eleven entries of Keys.
    if (code >= Kitty::KeypadLeft && code <= Kitty::KeypadBegin) {
        // The keypad's keys as its navigation keys (Num Lock off): Left, Right, Up, Down, PgUp,
        // PgDn, Home, End, Insert, Delete, Begin.
        static constexpr PcKey Keys[] = {PcKey::Keypad4, PcKey::Keypad6,     PcKey::Keypad8, PcKey::Keypad2,
                                         PcKey::Keypad9, PcKey::Keypad3,     PcKey::Keypad7, PcKey::Keypad1,
                                         PcKey::Keypad0, PcKey::KeypadPoint, PcKey::Keypad5};
        // Num Lock is taken out of the modifiers, so the key is looked up as with Num Lock off
        // whatever the terminal reported.
        return PcKeyEvent(action, Keys[code - Kitty::KeypadLeft], modifiers & ~KeyModifier::NumLock);
    }
    // Codes from 0xE000 are kitty's private-use keys; those not named above, and codes below 0x20,
    // give an empty event that InterpretCsi drops.
    if (code >= 0x20 && code < 0xE000)
        return KittyTextKey(action, code, modifiers);
    return InputEvent{InputKind::Key, action, 0, false, {}, 0, {}, {}};
}

// Keys named by a final letter after CSI (with "1;modifiers[:event]") or SS3.
PcKey LetterKey(uint8_t final)
{
    switch (final) {
    case 'A': return PcKey::Up;
    case 'B': return PcKey::Down;
    case 'C': return PcKey::Right;
    case 'D': return PcKey::Left;
    case 'H': return PcKey::Home;
    case 'F': return PcKey::End;
    // 'E' is the keypad's centre key, read as Keypad5.
    case 'E': return PcKey::Keypad5;
    case 'P': return PcKey::F1;
    case 'Q': return PcKey::F2;
    case 'R': return PcKey::F3;
    case 'S': return PcKey::F4;
    default: return PcKey::None;
    }
}

// The number of an "ESC [ n ~" key; 16 and 22 fall in gaps and give None.
PcKey TildeKey(uint32_t number)
{
    switch (number) {
    case 1:
    case 7: return PcKey::Home;
    case 2: return PcKey::Insert;
    case 3: return PcKey::Delete;
    case 4:
    case 8: return PcKey::End;
    case 5: return PcKey::PageUp;
    case 6: return PcKey::PageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    // Needs F1 to F5 to be consecutive in PcKey: 13 gives F1 + 2, F3.
    case 15: return PcKey(int(PcKey::F1) + int(number) - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    // Likewise F6 to F10: 19 gives F8.
    case 21: return PcKey(int(PcKey::F6) + int(number) - 17);
    case 23: return PcKey::F11;
    case 24: return PcKey::F12;
    default: return PcKey::None;
    }
}

// Writes at most one event. Replies with a '?' or '>' leader are matched first; any other leader,
// or an intermediate byte on a key, drops the sequence.
int InterpretCsi(const InputDecoder& decoder, uint8_t final, InputEvent* events)
{
    CsiParameters p = ParseCsi(decoder.Sequence, decoder.Length);
    InputEvent event{};
    if (p.Leader == '?') {
        if (final == 'u') {
            event.Kind = InputKind::KeyboardFlagsReply;
            // The flags are the first parameter: "ESC [ ? 15 u" gives 15.
            event.Value = p.Value[0][0];
        } else if (final == 'y' && p.Intermediate == '$' && p.Value[0][0] == 2026) {
            event.Kind = InputKind::SynchronizedOutputReply;
            // The second parameter of the 2026 report is the mode's state.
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
    // Every key form carries modifiers and event type in the second parameter: "1;5:3" means Ctrl,
    // released.
    KeyAction action = ActionOf(p.Value[1][1]);
    unsigned modifiers = PcModifiers(p.Value[1][0]);
    if (final == 'u') {
        event = KittyKey(p.Value[0][0], p.Value[1][0], p.Value[1][1]);
    } else if (final == '~') {
        PcKey key = TildeKey(p.Value[0][0]);
        if (key == PcKey::None)
            return 0;
        event = PcKeyEvent(action, key, modifiers);
    } else if (final == 'Z') {
        // Shift is always added because CSI Z is Shift-Tab itself; a modifier parameter can only
        // add to it.
        event = PcKeyEvent(action, PcKey::Tab, modifiers | KeyModifier::Shift);
    } else if (PcKey key = LetterKey(final); key != PcKey::None) {
        event = PcKeyEvent(action, key, modifiers);
    } else {
        return 0;
    }
    // Drops what the PC can neither see nor type: an unknown kitty code, or the release of a text
    // character.
    if (event.MakeCode == 0 && !event.Typed)
        return 0;
    events[0] = event;
    return 1;
}

int InterpretSs3(uint8_t final, InputEvent* events)
{
    // SS3 carries no modifier parameter, so these keys come with none.
    if (PcKey key = LetterKey(final); key != PcKey::None) {
        events[0] = PcKeyEvent(KeyAction::Press, key, 0);
        return 1;
    }
    if (final == 'M') {
        events[0] = PcKeyEvent(KeyAction::Press, PcKey::KeypadEnter, 0);
        return 1;
    }
    // 'p' to 'y' are ten bytes for keypad digits 0 to 9 ('r' is Keypad2), given with Num Lock set.
    if (final >= 'p' && final <= 'y') {
        events[0] = PcKeyEvent(KeyAction::Press, KeypadDigitKeys[final - 'p'], KeyModifier::NumLock);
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
    // Only an OSC 4 answer is read, such as "4;1;rgb:ffff/0000/8080".
    if (length < 2 || s[0] != '4' || s[1] != ';')
        return 0;
    int i = 2;
    uint32_t slot = 0;
    int digits = 0;
    // At most three decimal digits are read: a fourth stops the loop, and the ";rgb:" check below
    // then fails.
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
        // Scales to 16 bits: "ff" gives 255 * 65535 / 255 = 65535, a lone "8" gives 8 * 65535 / 15
        // = 34952; with value at most 0xFFFF the product stays below 2^32.
        uint32_t maximum = (1u << (4 * count)) - 1;
        event.Component[component] = uint16_t(value * 0xFFFF / maximum);
    }
    // Anything after the third component rejects the whole reply.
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
    // Text views decoder.Sequence, so it holds only until the next byte fed to the decoder.
    event.Text = {reinterpret_cast<const char*>(decoder.Sequence + 2), size_t(decoder.Length - 2)};
    events[0] = event;
    return 1;
}

int InterpretString(const InputDecoder& decoder, InputEvent* events)
{
    // An overlong string was cut short, so it is dropped whole.
    if (decoder.Overlong)
        return 0;
    if (decoder.StringIntroducer == ']')
        return InterpretPaletteReply(decoder, events);
    if (decoder.StringIntroducer == 'P')
        return InterpretNameReply(decoder, events);
    // Strings opened by '_', '^' or 'X' are collected only to be skipped.
    return 0;
}

void StartSequence(InputDecoder& decoder, InputState state)
{
    // Overlong from the previous sequence must not carry over into this one.
    decoder.State = state;
    decoder.Length = 0;
    decoder.Overlong = false;
}

void Collect(InputDecoder& decoder, uint8_t byte)
{
    // Bytes past capacity are discarded; Overlong makes the sequence's end drop it.
    if (decoder.Length < InputSequenceCapacity)
        decoder.Sequence[decoder.Length++] = byte;
    else
        decoder.Overlong = true;
}

int FeedGround(InputDecoder& decoder, uint8_t byte, int64_t nowNs, InputEvent* events)
{
    if (byte == 0x1B) {
        decoder.State = InputState::Escape;
        // The time lets InputDeadline tell a lone Esc from the start of a sequence.
        decoder.EscapeTimeNs = nowNs;
        return 0;
    }
    if (byte < 0x80) {
        events[0] = ByteKey(byte, 0);
        return 1;
    }
    // UTF-8 text: the lead byte says how many continuation bytes follow.
    if (byte >= 0xC2 && byte <= 0xF4) {
        // Lead bytes C2 to F4 announce 1, 2 or 3 continuation bytes and the mask keeps their
        // payload bits: E2 keeps 0x02 and waits for two more; other bytes from 0x80 are dropped
        // here.
        decoder.State = InputState::Utf8;
        decoder.Utf8Remaining = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
        decoder.Utf8CodePoint = byte & (byte >= 0xF0 ? 0x07 : byte >= 0xE0 ? 0x0F : 0x1F);
    }
    return 0;
}

}  // namespace

// Value-initializing sets State to Ground, its first enumerator, and empties the buffer.
void ResetInputDecoder(InputDecoder& decoder) { decoder = InputDecoder{}; }

int64_t InputDeadline(const InputDecoder& decoder)
{
    // An ESC at 1000 ns gives the deadline 40001000 ns.
    return decoder.State == InputState::Escape ? decoder.EscapeTimeNs + LoneEscapeTimeoutNs : -1;
}

int ExpireInput(InputDecoder& decoder, int64_t nowNs, InputEvent* events)
{
    // Expires at the deadline itself, not only after it.
    if (decoder.State != InputState::Escape || nowNs < InputDeadline(decoder))
        return 0;
    decoder.State = InputState::Ground;
    events[0] = EscKey();
    return 1;
}

int FeedInput(InputDecoder& decoder, uint8_t byte, int64_t nowNs, InputEvent* events)
{
    // Settled first, so a byte arriving after the wait cannot join the old ESC as Alt or as a
    // sequence.
    int count = ExpireInput(decoder, nowNs, events);
    switch (decoder.State) {
    case InputState::Ground: return count + FeedGround(decoder, byte, nowNs, events + count);
    case InputState::Escape:
        switch (byte) {
        case '[': StartSequence(decoder, InputState::Csi); return count;
        case 'O': StartSequence(decoder, InputState::Ss3); return count;
        case ']':
        case 'P':
        case '_':
        case '^':
        case 'X':
            StartSequence(decoder, InputState::StringBody);
            decoder.StringIntroducer = byte;
            return count;
        default:
            decoder.State = InputState::Ground;
            // ESC ESC gives an Esc key and leaves the second ESC pending; a byte from 0x80 gives
            // an Esc key and starts over in ground, possibly as a UTF-8 lead.
            if (byte < 0x80 && byte != 0x1B) {
                // A key right after Esc, within the wait: the terminal's way of sending Alt with it.
                events[count] = ByteKey(byte, KeyModifier::Alt);
                return count + 1;
            }
            // Not a sequence: the Esc was a key of its own.
            events[count++] = EscKey();
            return count + FeedGround(decoder, byte, nowNs, events + count);
        }
    case InputState::Csi:
        if (byte >= 0x40 && byte <= 0x7E) {
            decoder.State = InputState::Ground;
            // An overlong CSI is dropped at its final byte.
            return decoder.Overlong ? count : count + InterpretCsi(decoder, byte, events + count);
        }
        // Parameter and intermediate bytes are kept; an ESC abandons the CSI for a new escape;
        // other C0 bytes are ignored and the CSI goes on; DEL or a high byte abandons it and is
        // lost.
        if (byte >= 0x20 && byte <= 0x3F)
            Collect(decoder, byte);
        else if (byte == 0x1B)
            FeedGround(decoder, byte, nowNs, events + count);
        else if (byte >= 0x7F)
            decoder.State = InputState::Ground;
        return count;
    case InputState::Ss3:
        decoder.State = InputState::Ground;
        // SS3 takes exactly one byte; an ESC there starts a new escape instead.
        if (byte == 0x1B)
            return count + FeedGround(decoder, byte, nowNs, events + count);
        return count + InterpretSs3(byte, events + count);
    case InputState::StringBody:
        // BEL ends a string as ST does.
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
        // The ESC that ended the string counts as pending from now, so the next byte is read as
        // following it.
        decoder.State = InputState::Escape;
        decoder.EscapeTimeNs = nowNs;
        // For ESC ESC the first ended the string and the second is left pending.
        if (byte == 0x1B)
            return count;
        // The recursion runs in Escape with a fresh time, so its own ExpireInput writes nothing.
        return count + FeedInput(decoder, byte, nowNs, events + count);
    case InputState::Utf8:
        // A missing continuation byte abandons the character; the byte is read afresh in ground.
        if ((byte & 0xC0) != 0x80) {
            decoder.State = InputState::Ground;
            return count + FeedGround(decoder, byte, nowNs, events + count);
        }
        // E2 82 AC builds 0x02, then 0x82, then 0x20AC.
        decoder.Utf8CodePoint = decoder.Utf8CodePoint << 6 | (byte & 0x3F);
        if (--decoder.Utf8Remaining > 0)
            return count;
        decoder.State = InputState::Ground;
        {
            int character = UnicodeToCp437(decoder.Utf8CodePoint);
            // A character without a code page 437 form is dropped.
            if (character < 0)
                return count;
            events[count] = TextEvent(KeyAction::Press, uint8_t(character));
            return count + 1;
        }
    }
    return count;
}
