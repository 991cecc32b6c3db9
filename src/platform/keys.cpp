// SDL key events to BIOS key codes, as INT 16h function 0 reports them
// (extended keys with ASCII 0).
#include "platform/keys.h"

#include <SDL.h>

#include <cctype>
#include <cstring>

#include "platform/platform.h"

namespace plat {

namespace {

// Printable keys of the US layout: SDL scancode, BIOS scan code, the
// character unshifted and shifted.
struct CharKey {
    // SDL scancode of the physical key, which FindCharKey, ParseKeyName and CharToKey match on.
    SDL_Scancode sc;
    // The BIOS scan code that goes in the high byte. The two backslash rows share 0x2B, so both
    // backslash keys give the same code.
    uint8_t scan;
    // The US characters of the key. The searches by character stop at the first matching row, so
    // the space key needs no Shift, and '\\' maps to the main backslash key.
    char normal, shifted;
};

constexpr CharKey CHAR_KEYS[] = {
    {SDL_SCANCODE_A, 0x1E, 'a', 'A'}, {SDL_SCANCODE_B, 0x30, 'b', 'B'},
    {SDL_SCANCODE_C, 0x2E, 'c', 'C'}, {SDL_SCANCODE_D, 0x20, 'd', 'D'},
    {SDL_SCANCODE_E, 0x12, 'e', 'E'}, {SDL_SCANCODE_F, 0x21, 'f', 'F'},
    {SDL_SCANCODE_G, 0x22, 'g', 'G'}, {SDL_SCANCODE_H, 0x23, 'h', 'H'},
    {SDL_SCANCODE_I, 0x17, 'i', 'I'}, {SDL_SCANCODE_J, 0x24, 'j', 'J'},
    {SDL_SCANCODE_K, 0x25, 'k', 'K'}, {SDL_SCANCODE_L, 0x26, 'l', 'L'},
    {SDL_SCANCODE_M, 0x32, 'm', 'M'}, {SDL_SCANCODE_N, 0x31, 'n', 'N'},
    {SDL_SCANCODE_O, 0x18, 'o', 'O'}, {SDL_SCANCODE_P, 0x19, 'p', 'P'},
    {SDL_SCANCODE_Q, 0x10, 'q', 'Q'}, {SDL_SCANCODE_R, 0x13, 'r', 'R'},
    {SDL_SCANCODE_S, 0x1F, 's', 'S'}, {SDL_SCANCODE_T, 0x14, 't', 'T'},
    {SDL_SCANCODE_U, 0x16, 'u', 'U'}, {SDL_SCANCODE_V, 0x2F, 'v', 'V'},
    {SDL_SCANCODE_W, 0x11, 'w', 'W'}, {SDL_SCANCODE_X, 0x2D, 'x', 'X'},
    {SDL_SCANCODE_Y, 0x15, 'y', 'Y'}, {SDL_SCANCODE_Z, 0x2C, 'z', 'Z'},
    {SDL_SCANCODE_1, 0x02, '1', '!'}, {SDL_SCANCODE_2, 0x03, '2', '@'},
    {SDL_SCANCODE_3, 0x04, '3', '#'}, {SDL_SCANCODE_4, 0x05, '4', '$'},
    {SDL_SCANCODE_5, 0x06, '5', '%'}, {SDL_SCANCODE_6, 0x07, '6', '^'},
    {SDL_SCANCODE_7, 0x08, '7', '&'}, {SDL_SCANCODE_8, 0x09, '8', '*'},
    {SDL_SCANCODE_9, 0x0A, '9', '('}, {SDL_SCANCODE_0, 0x0B, '0', ')'},
    {SDL_SCANCODE_MINUS, 0x0C, '-', '_'}, {SDL_SCANCODE_EQUALS, 0x0D, '=', '+'},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A, '[', '{'}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B, ']', '}'},
    {SDL_SCANCODE_SEMICOLON, 0x27, ';', ':'}, {SDL_SCANCODE_APOSTROPHE, 0x28, '\'', '"'},
    {SDL_SCANCODE_GRAVE, 0x29, '`', '~'}, {SDL_SCANCODE_BACKSLASH, 0x2B, '\\', '|'},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x2B, '\\', '|'},
    {SDL_SCANCODE_COMMA, 0x33, ',', '<'}, {SDL_SCANCODE_PERIOD, 0x34, '.', '>'},
    {SDL_SCANCODE_SLASH, 0x35, '/', '?'}, {SDL_SCANCODE_SPACE, 0x39, ' ', ' '},
};

// Linear search of CHAR_KEYS. nullptr means the key is not printable here, and TranslateKey then
// tries it as a function, special or navigation key.
const CharKey *FindCharKey(int scancode)
{
    for (const CharKey &k : CHAR_KEYS)
        if (k.sc == scancode)
            return &k;
    return nullptr;
}

// The shifted character of an unshifted one on the US layout.
char Shifted(char c)
{
    // Used for non-letters with Shift. It finds the row whose unshifted character is c, so the
    // layout's character decides the result, not the key's place. A character missing from the
    // table comes back unchanged.
    for (const CharKey &k : CHAR_KEYS)
        if (k.normal == c)
            return k.shifted;
    return c;
}

// Navigation keys: scan code, then the codes with Ctrl and with Alt.
struct NavKey {
    // grey is the dedicated key and pad is the keypad key that shares its codes. The keypad 5 row
    // has no grey key (UNKNOWN), and its Alt code of 0 means it has no Alt code.
    SDL_Scancode grey, pad;
    uint8_t scan, ctrl, alt;
    // The character a keypad key types when Num Lock and Shift differ.
    char digit;
};

constexpr NavKey NAV_KEYS[] = {
    {SDL_SCANCODE_HOME, SDL_SCANCODE_KP_7, 0x47, 0x77, 0x97, '7'},
    {SDL_SCANCODE_UP, SDL_SCANCODE_KP_8, 0x48, 0x8D, 0x98, '8'},
    {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_KP_9, 0x49, 0x84, 0x99, '9'},
    {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4, 0x4B, 0x73, 0x9B, '4'},
    {SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_KP_5, 0x4C, 0x8F, 0x00, '5'},
    {SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6, 0x4D, 0x74, 0x9D, '6'},
    {SDL_SCANCODE_END, SDL_SCANCODE_KP_1, 0x4F, 0x75, 0x9F, '1'},
    {SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2, 0x50, 0x91, 0xA0, '2'},
    {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_KP_3, 0x51, 0x76, 0xA1, '3'},
    {SDL_SCANCODE_INSERT, SDL_SCANCODE_KP_0, 0x52, 0x92, 0xA2, '0'},
    {SDL_SCANCODE_DELETE, SDL_SCANCODE_KP_PERIOD, 0x53, 0x93, 0xA3, '.'},
};

// Packs a BIOS word: Code(0x1E, 'a') is 0x1E61. Both parts are masked to a byte, so a char of -1
// becomes 0xFF rather than reaching the high byte.
constexpr uint16_t Code(int scan, int ascii)
{
    return static_cast<uint16_t>((scan & 0xFF) << 8 | (ascii & 0xFF));
}

} // namespace

// Left and right Shift keep separate bits, while either Ctrl key sets the one Ctrl bit and either
// Alt key sets the one Alt bit. Num Lock is not carried into the word.
uint16_t ShiftWord(uint16_t m)
{
    uint16_t s = 0;
    if (m & KMOD_RSHIFT)
        s |= SHIFT_RIGHT;
    if (m & KMOD_LSHIFT)
        s |= SHIFT_LEFT;
    if (m & KMOD_CTRL)
        s |= SHIFT_CTRL;
    if (m & KMOD_ALT)
        s |= SHIFT_ALT;
    if (m & KMOD_SCROLL)
        s |= SHIFT_SCROLL;
    if (m & KMOD_CAPS)
        s |= SHIFT_CAPS;
    return s;
}

bool TranslateKey(int sc, int keycode, uint16_t m, BiosKey *out)
{
    // Either Shift key counts. Caps and Num Lock come from the same flags, so callers pass the
    // lock bits as well as the held modifiers.
    const bool shift = m & KMOD_SHIFT, ctrl = m & KMOD_CTRL, alt = m & KMOD_ALT;
    const bool caps = m & KMOD_CAPS, num = m & KMOD_NUM;
    uint16_t code = 0;

    // Printable keys come first. base is the character of the SDL keycode when that is printable
    // ASCII above space. Otherwise it is the US character from the table, so a layout with a
    // non-ASCII key still types the key's US character.
    if (const CharKey *k = FindCharKey(sc)) {
        // The layout decides the character; the scan code is the key's place.
        char base = (keycode > 0x20 && keycode < 0x7F) ? static_cast<char>(keycode) : k->normal;
        const bool letter = std::isalpha(static_cast<unsigned char>(base));
        // Alt is tested before Ctrl, so Ctrl+Alt gives the Alt codes. On the digit row the 1 key
        // (scan 0x02) gives 0x02 + 0x76 = 0x78, which is KEY_ALT_1, and the = key (0x0D) gives
        // 0x83, which is KEY_ALT_EQUALS.
        if (alt) {
            if (sc == SDL_SCANCODE_SPACE)
                code = Code(0x39, ' ');
            else if (k->scan >= 0x02 && k->scan <= 0x0D)  // digit row: 1 .. =
                code = Code(0x76 + k->scan, 0);
            else
                code = Code(k->scan, 0);
        } else if (ctrl) {
            if (letter)
                code = Code(k->scan, std::toupper(static_cast<unsigned char>(base)) & 0x1F);
            else if (base == '[' || base == ']' || base == '\\' || base == '-' || base == '6')
                code = Code(k->scan, base == '6' ? 0x1E : base == '-' ? 0x1F : base & 0x1F);
            else if (base == '2')
                code = Code(k->scan, 0);
            else if (base == ' ')
                code = Code(0x39, ' ');
            else
                return false;
        } else {
            char c = base;
            // For letters, Shift and Caps Lock cancel each other, so Shift with Caps on types
            // lower case. Other keys ignore Caps and take the shifted character only with Shift.
            if (letter) {
                c = static_cast<char>((shift != caps) ? std::toupper(static_cast<unsigned char>(c))
                                                      : std::tolower(static_cast<unsigned char>(c)));
            } else if (shift) {
                c = Shifted(c);
            }
            code = Code(k->scan, c);
        }
    } else if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) {
        // For F1..F10 the bases are 0x3B plain, 0x54 with Shift, 0x5E with Ctrl and 0x68 with Alt,
        // and Alt wins over Ctrl, which wins over Shift. Shift+F4 is 0x54 + 3 = 0x57, which is
        // KEY_SHIFT_F4. F11 and F12 use their own range, so plain F12 is 0x85 + 1 = 0x86.
        const int n = sc - SDL_SCANCODE_F1;  // 0 .. 11
        int scan;
        if (n < 10)
            scan = alt ? 0x68 + n : ctrl ? 0x5E + n : shift ? 0x54 + n : 0x3B + n;
        else
            scan = (alt ? 0x8B : ctrl ? 0x89 : shift ? 0x87 : 0x85) + (n - 10);
        code = Code(scan, 0);
    } else {
        // Each remaining key has a fixed scan code. Its ASCII drops to 0 with Alt, and some keys
        // change with Ctrl or Shift: Shift+Tab keeps scan 0x0F but loses its 0x09.
        switch (sc) {
        case SDL_SCANCODE_ESCAPE: code = alt ? Code(0x01, 0) : Code(0x01, 0x1B); break;
        case SDL_SCANCODE_BACKSPACE:
            code = alt ? Code(0x0E, 0) : ctrl ? Code(0x0E, 0x7F) : Code(0x0E, 0x08);
            break;
        case SDL_SCANCODE_TAB:
            code = alt ? Code(0xA5, 0) : ctrl ? Code(0x94, 0) : shift ? Code(0x0F, 0) : Code(0x0F, 0x09);
            break;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            code = alt ? Code(0x1C, 0) : ctrl ? Code(0x1C, 0x0A) : Code(0x1C, 0x0D);
            break;
        case SDL_SCANCODE_KP_MULTIPLY: code = alt ? Code(0x37, 0) : Code(0x37, '*'); break;
        case SDL_SCANCODE_KP_MINUS: code = alt ? Code(0x4A, 0) : Code(0x4A, '-'); break;
        case SDL_SCANCODE_KP_PLUS: code = alt ? Code(0x4E, 0) : Code(0x4E, '+'); break;
        // Keypad / shares the main slash key's scan code 0x35 except with Alt.
        case SDL_SCANCODE_KP_DIVIDE: code = alt ? Code(0xA4, 0) : Code(0x35, '/'); break;
        default: {
            const NavKey *nav = nullptr;
            bool pad = false;
            // A grey key matches only when it is a known scancode, because the keypad 5 row's grey
            // column is UNKNOWN. pad records that the keypad key was pressed, since only a keypad
            // key can type a digit.
            for (const NavKey &k : NAV_KEYS) {
                if (k.grey == sc && sc != SDL_SCANCODE_UNKNOWN)
                    nav = &k;
                else if (k.pad == sc)
                    nav = &k, pad = true;
            }
            if (!nav)
                return false;
            // Alt comes first, then Ctrl. Otherwise a keypad key types its digit when Num Lock and
            // Shift differ, so Shift inverts Num Lock. In every other case the key acts as a
            // navigation key with ASCII 0.
            if (alt)
                code = nav->alt ? Code(nav->alt, 0) : 0;
            else if (ctrl)
                code = Code(nav->ctrl, 0);
            else if (pad && (num != shift))
                code = Code(nav->scan, nav->digit);
            else
                code = Code(nav->scan, 0);
            // code is 0 only for Alt with keypad 5, whose alt entry is 0. Every other Code here
            // has a nonzero scan code.
            if (!code)
                return false;
        }
        }
    }
    // out is written only on success, and its shift word comes from the same flags.
    out->code = code;
    out->shift = ShiftWord(m);
    return true;
}

namespace {

// Spelled-out names for keys that have no single character, or whose character is the '+'
// separator. Several names may map to one scancode.
struct NamedKey {
    const char *name;
    SDL_Scancode sc;
};

// Names are compared after lower-casing, so every entry is lower case. "plus" names the =/+ key
// itself with no Shift added, since a single character can only name a key by its unshifted
// character.
constexpr NamedKey NAMED_KEYS[] = {
    {"esc", SDL_SCANCODE_ESCAPE}, {"escape", SDL_SCANCODE_ESCAPE},
    {"enter", SDL_SCANCODE_RETURN}, {"return", SDL_SCANCODE_RETURN},
    {"tab", SDL_SCANCODE_TAB}, {"backspace", SDL_SCANCODE_BACKSPACE}, {"bs", SDL_SCANCODE_BACKSPACE},
    {"space", SDL_SCANCODE_SPACE}, {"plus", SDL_SCANCODE_EQUALS}, {"minus", SDL_SCANCODE_MINUS},
    {"up", SDL_SCANCODE_UP}, {"down", SDL_SCANCODE_DOWN},
    {"left", SDL_SCANCODE_LEFT}, {"right", SDL_SCANCODE_RIGHT},
    {"home", SDL_SCANCODE_HOME}, {"end", SDL_SCANCODE_END},
    {"pgup", SDL_SCANCODE_PAGEUP}, {"pageup", SDL_SCANCODE_PAGEUP},
    {"pgdn", SDL_SCANCODE_PAGEDOWN}, {"pagedown", SDL_SCANCODE_PAGEDOWN},
    {"insert", SDL_SCANCODE_INSERT}, {"ins", SDL_SCANCODE_INSERT},
    {"delete", SDL_SCANCODE_DELETE}, {"del", SDL_SCANCODE_DELETE},
    {"kp0", SDL_SCANCODE_KP_0}, {"kp1", SDL_SCANCODE_KP_1}, {"kp2", SDL_SCANCODE_KP_2},
    {"kp3", SDL_SCANCODE_KP_3}, {"kp4", SDL_SCANCODE_KP_4}, {"kp5", SDL_SCANCODE_KP_5},
    {"kp6", SDL_SCANCODE_KP_6}, {"kp7", SDL_SCANCODE_KP_7}, {"kp8", SDL_SCANCODE_KP_8},
    {"kp9", SDL_SCANCODE_KP_9}, {"kp.", SDL_SCANCODE_KP_PERIOD}, {"kpenter", SDL_SCANCODE_KP_ENTER},
    {"kp+", SDL_SCANCODE_KP_PLUS}, {"kp-", SDL_SCANCODE_KP_MINUS},
    {"kp*", SDL_SCANCODE_KP_MULTIPLY}, {"kp/", SDL_SCANCODE_KP_DIVIDE},
    {"capslock", SDL_SCANCODE_CAPSLOCK}, {"scrolllock", SDL_SCANCODE_SCROLLLOCK},
    {"numlock", SDL_SCANCODE_NUMLOCKCLEAR},
};

// The keycode a US layout gives: the unshifted character for printable keys, so TranslateKey takes
// the character from it, and otherwise SDL's keycode derived from the scancode.
int KeycodeOf(int sc)
{
    if (const CharKey *k = FindCharKey(sc))
        return static_cast<unsigned char>(k->normal);
    return SDL_SCANCODE_TO_KEYCODE(sc);
}

} // namespace

bool ParseKeyName(const std::string &name, int *scancode, int *keycode, uint16_t *sdlmods)
{
    // The name is lower-cased first, so "Ctrl+A" and "ctrl+a" are the same key, and an upper-case
    // letter is looked up as its lower-case key.
    std::string rest;
    for (char c : name)
        rest += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    uint16_t m = 0;
    // Modifier prefixes; the key itself is what follows the last '+' that
    // ends a modifier ("ctrl++" is Ctrl with the '+' key's name "plus").
    for (;;) {
        // A '+' that is first or last in what remains is not a separator and stays in the key
        // name, so "ctrl+kp+" is Ctrl with "kp+". A word that is not a known modifier also ends
        // the loop, leaving the whole rest, such as "foo+a", as the name, which then matches
        // nothing.
        std::size_t plus = rest.find('+');
        if (plus == std::string::npos || plus == 0 || plus + 1 >= rest.size())
            break;
        std::string mod = rest.substr(0, plus);
        // The shift, ctrl and alt names set the left-hand flags, as pressing the left key would.
        // Repeating a modifier changes nothing.
        if (mod == "shift" || mod == "lshift")
            m |= KMOD_LSHIFT;
        else if (mod == "rshift")
            m |= KMOD_RSHIFT;
        else if (mod == "ctrl")
            m |= KMOD_LCTRL;
        else if (mod == "alt")
            m |= KMOD_LALT;
        else if (mod == "caps")
            m |= KMOD_CAPS;
        else if (mod == "num")
            m |= KMOD_NUM;
        else
            break;
        rest = rest.substr(plus + 1);
    }
    int sc = SDL_SCANCODE_UNKNOWN;
    // A single character is matched only against unshifted characters, so "a" and "/" work but "!"
    // does not.
    if (rest.size() == 1) {
        for (const CharKey &k : CHAR_KEYS)
            if (k.normal == rest[0]) {
                sc = k.sc;
                break;
            }
    } else if (rest.size() >= 2 && rest[0] == 'f' && std::isdigit(static_cast<unsigned char>(rest[1]))) {
        // The F number must be 1..12 and written exactly. Comparing to_string refuses "f01" and
        // "f1x", which atoi alone would read as 1.
        int n = std::atoi(rest.c_str() + 1);
        if (n >= 1 && n <= 12 && std::to_string(n) == rest.substr(1))
            sc = SDL_SCANCODE_F1 + n - 1;
    } else {
        for (const NamedKey &k : NAMED_KEYS)
            if (rest == k.name) {
                sc = k.sc;
                break;
            }
    }
    // The outputs are written only when a key was found.
    if (sc == SDL_SCANCODE_UNKNOWN)
        return false;
    *scancode = sc;
    *keycode = KeycodeOf(sc);
    *sdlmods = m;
    return true;
}

bool CharToKey(char ch, int *scancode, int *keycode, uint16_t *sdlmods)
{
    // Within each row the unshifted character is tested first. An upper-case letter or shifted
    // symbol comes back as its key with left Shift.
    for (const CharKey &k : CHAR_KEYS) {
        if (k.normal == ch || k.shifted == ch) {
            *scancode = k.sc;
            *keycode = static_cast<unsigned char>(k.normal);
            *sdlmods = (k.normal == ch) ? 0 : KMOD_LSHIFT;
            return true;
        }
    }
    return false;
}

} // namespace plat
