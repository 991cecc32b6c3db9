// SDL keys to BIOS key codes and shift words, as a table.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/keys.h"
#include "platform/platform.h"

namespace {

// One row of the table: a key's scancode, the keycode the layout gives it, the SDL modifier bits,
// and the BIOS word and shift word that TranslateKey must produce for them.
struct KeyCase {
    SDL_Scancode sc;
    int keycode;  // 0: the US layout's
    // SDL KMOD_ bits, which carry lock states such as KMOD_CAPS, KMOD_NUM and KMOD_SCROLL as well
    // as held modifier keys.
    uint16_t mods;
    // Expected BIOS word, with the scan code in the high byte and the character in the low byte;
    // for example, A gives 0x1E61 plain and 0x1E41 with Shift, so only the low byte changes.
    uint16_t code;
    // Expected plat::SHIFT_ flags derived from mods; for example, Caps Lock with Left Shift
    // expects CAPS | LS.
    uint16_t shift;
};

// Gives the keycode a US layout reports for sc, so rows can leave keycode at 0. Only the scancodes
// listed below count as printable; any other scancode gets its SDL scancode-mask keycode instead
// of a character.
int UsKeycode(SDL_Scancode sc)
{
    // Printable keys carry their character; the rest their scancode mask.
    static const struct {
        SDL_Scancode sc;
        char c;
    } printable[] = {
        {SDL_SCANCODE_A, 'a'}, {SDL_SCANCODE_Q, 'q'}, {SDL_SCANCODE_Z, 'z'}, {SDL_SCANCODE_1, '1'},
        {SDL_SCANCODE_2, '2'}, {SDL_SCANCODE_6, '6'}, {SDL_SCANCODE_0, '0'}, {SDL_SCANCODE_MINUS, '-'},
        {SDL_SCANCODE_EQUALS, '='}, {SDL_SCANCODE_LEFTBRACKET, '['}, {SDL_SCANCODE_SLASH, '/'},
        {SDL_SCANCODE_SPACE, ' '}, {SDL_SCANCODE_SEMICOLON, ';'}, {SDL_SCANCODE_COMMA, ','},
    };
    for (auto &p : printable)
        if (p.sc == sc)
            return p.c;
    // SDL_SCANCODE_TO_KEYCODE sets SDL's scancode mask bit, so these keycodes cannot be mistaken
    // for character keycodes.
    return SDL_SCANCODE_TO_KEYCODE(sc);
}

// Short aliases for the shift-word flags keep each table row on one line.
constexpr uint16_t LS = plat::SHIFT_LEFT, RS = plat::SHIFT_RIGHT, CT = plat::SHIFT_CTRL, AL = plat::SHIFT_ALT;
constexpr uint16_t CAPS = plat::SHIFT_CAPS, SCRL = plat::SHIFT_SCROLL;

// The first test below checks every row. A printable key added here must also be listed in
// UsKeycode, or its row gets a masked keycode rather than its character.
const KeyCase CASES[] = {
    // Letters, with Shift, Caps Lock, Ctrl and Alt.
    {SDL_SCANCODE_A, 0, 0, 0x1E61, 0},
    {SDL_SCANCODE_A, 0, KMOD_LSHIFT, 0x1E41, LS},
    {SDL_SCANCODE_A, 0, KMOD_RSHIFT, 0x1E41, RS},
    {SDL_SCANCODE_A, 0, KMOD_CAPS, 0x1E41, CAPS},
    {SDL_SCANCODE_A, 0, KMOD_CAPS | KMOD_LSHIFT, 0x1E61, CAPS | LS},
    {SDL_SCANCODE_A, 0, KMOD_LCTRL, 0x1E01, CT},
    {SDL_SCANCODE_A, 0, KMOD_RCTRL | KMOD_LSHIFT, 0x1E01, CT | LS},
    {SDL_SCANCODE_A, 0, KMOD_LALT, 0x1E00, AL},
    {SDL_SCANCODE_Q, 0, 0, 0x1071, 0},
    {SDL_SCANCODE_Z, 0, KMOD_LCTRL, 0x2C1A, CT},
    {SDL_SCANCODE_Z, 0, KMOD_LALT | KMOD_LCTRL, 0x2C00, AL | CT},  // Alt wins
    // A layout that puts 'z' on the Y key: the character follows the layout,
    // the scan code the key's place.
    {SDL_SCANCODE_Y, 'z', 0, 0x157A, 0},
    // Digits and punctuation.
    {SDL_SCANCODE_1, 0, 0, 0x0231, 0},
    {SDL_SCANCODE_1, 0, KMOD_LSHIFT, 0x0221, LS},
    {SDL_SCANCODE_1, 0, KMOD_LALT, 0x7800, AL},
    {SDL_SCANCODE_0, 0, KMOD_LALT, 0x8100, AL},
    {SDL_SCANCODE_MINUS, 0, KMOD_LALT, 0x8200, AL},
    {SDL_SCANCODE_EQUALS, 0, KMOD_LALT, 0x8300, AL},
    {SDL_SCANCODE_2, 0, KMOD_LCTRL, 0x0300, CT},
    {SDL_SCANCODE_6, 0, KMOD_LCTRL, 0x071E, CT},
    {SDL_SCANCODE_MINUS, 0, KMOD_LCTRL, 0x0C1F, CT},
    {SDL_SCANCODE_LEFTBRACKET, 0, KMOD_LCTRL, 0x1A1B, CT},
    {SDL_SCANCODE_EQUALS, 0, KMOD_LSHIFT, 0x0D2B, LS},
    {SDL_SCANCODE_SLASH, 0, KMOD_LSHIFT, 0x353F, LS},
    {SDL_SCANCODE_SEMICOLON, 0, KMOD_LSHIFT, 0x273A, LS},
    {SDL_SCANCODE_COMMA, 0, 0, 0x332C, 0},
    {SDL_SCANCODE_SPACE, 0, 0, 0x3920, 0},
    {SDL_SCANCODE_SPACE, 0, KMOD_LCTRL, 0x3920, CT},
    // Function keys in all four states.
    {SDL_SCANCODE_F1, 0, 0, 0x3B00, 0},
    {SDL_SCANCODE_F10, 0, 0, 0x4400, 0},
    {SDL_SCANCODE_F1, 0, KMOD_LSHIFT, 0x5400, LS},
    {SDL_SCANCODE_F1, 0, KMOD_LCTRL, 0x5E00, CT},
    {SDL_SCANCODE_F1, 0, KMOD_LALT, 0x6800, AL},
    {SDL_SCANCODE_F2, 0, 0, 0x3C00, 0},
    {SDL_SCANCODE_F11, 0, 0, 0x8500, 0},
    {SDL_SCANCODE_F12, 0, KMOD_LSHIFT, 0x8800, LS},
    {SDL_SCANCODE_F12, 0, KMOD_LALT, 0x8C00, AL},
    // Navigation keys, plain, with Shift, Ctrl and Alt.
    {SDL_SCANCODE_UP, 0, 0, 0x4800, 0},
    {SDL_SCANCODE_DOWN, 0, 0, 0x5000, 0},
    {SDL_SCANCODE_LEFT, 0, 0, 0x4B00, 0},
    {SDL_SCANCODE_RIGHT, 0, 0, 0x4D00, 0},
    {SDL_SCANCODE_UP, 0, KMOD_LSHIFT, 0x4800, LS},
    {SDL_SCANCODE_LEFT, 0, KMOD_LCTRL, 0x7300, CT},
    {SDL_SCANCODE_RIGHT, 0, KMOD_LCTRL, 0x7400, CT},
    {SDL_SCANCODE_UP, 0, KMOD_LCTRL, 0x8D00, CT},
    {SDL_SCANCODE_DOWN, 0, KMOD_LALT, 0xA000, AL},
    {SDL_SCANCODE_HOME, 0, 0, 0x4700, 0},
    {SDL_SCANCODE_END, 0, 0, 0x4F00, 0},
    {SDL_SCANCODE_PAGEUP, 0, 0, 0x4900, 0},
    {SDL_SCANCODE_PAGEDOWN, 0, 0, 0x5100, 0},
    {SDL_SCANCODE_HOME, 0, KMOD_LCTRL, 0x7700, CT},
    {SDL_SCANCODE_END, 0, KMOD_LCTRL, 0x7500, CT},
    {SDL_SCANCODE_PAGEUP, 0, KMOD_LCTRL, 0x8400, CT},
    {SDL_SCANCODE_PAGEDOWN, 0, KMOD_LCTRL, 0x7600, CT},
    {SDL_SCANCODE_INSERT, 0, 0, 0x5200, 0},
    {SDL_SCANCODE_DELETE, 0, 0, 0x5300, 0},
    {SDL_SCANCODE_DELETE, 0, KMOD_LCTRL, 0x9300, CT},
    // Editing keys.
    {SDL_SCANCODE_TAB, 0, 0, 0x0F09, 0},
    {SDL_SCANCODE_TAB, 0, KMOD_LSHIFT, 0x0F00, LS},
    {SDL_SCANCODE_BACKSPACE, 0, 0, 0x0E08, 0},
    {SDL_SCANCODE_BACKSPACE, 0, KMOD_LCTRL, 0x0E7F, CT},
    {SDL_SCANCODE_RETURN, 0, 0, 0x1C0D, 0},
    {SDL_SCANCODE_RETURN, 0, KMOD_LCTRL, 0x1C0A, CT},
    {SDL_SCANCODE_ESCAPE, 0, 0, 0x011B, 0},
    // Keypad: digits with Num Lock, navigation without; Shift swaps.
    {SDL_SCANCODE_KP_8, 0, 0, 0x4800, 0},
    {SDL_SCANCODE_KP_8, 0, KMOD_NUM, 0x4838, 0},
    {SDL_SCANCODE_KP_8, 0, KMOD_NUM | KMOD_LSHIFT, 0x4800, LS},
    {SDL_SCANCODE_KP_0, 0, 0, 0x5200, 0},
    {SDL_SCANCODE_KP_PERIOD, 0, KMOD_NUM, 0x532E, 0},
    {SDL_SCANCODE_KP_5, 0, 0, 0x4C00, 0},
    {SDL_SCANCODE_KP_PLUS, 0, 0, 0x4E2B, 0},
    {SDL_SCANCODE_KP_MINUS, 0, 0, 0x4A2D, 0},
    {SDL_SCANCODE_KP_MULTIPLY, 0, 0, 0x372A, 0},
    {SDL_SCANCODE_KP_DIVIDE, 0, 0, 0x352F, 0},
    {SDL_SCANCODE_KP_ENTER, 0, 0, 0x1C0D, 0},
    // Lock state travels in the shift word.
    {SDL_SCANCODE_F3, 0, KMOD_SCROLL, 0x3D00, SCRL},
};

TEST(KeyTranslation, SdlKeysGiveBiosCodesAndShiftWords)
{
    for (const KeyCase &c : CASES) {
        plat::BiosKey k{};
        // A nonzero keycode in the row replaces the US one, as in the row where the Y key types
        // 'z'.
        int keycode = c.keycode ? c.keycode : UsKeycode(c.sc);
        // ASSERT ends the loop at the first refused key, since the EXPECTs after it would only
        // read the zeroed k; the scancode name identifies the failing row.
        ASSERT_TRUE(plat::TranslateKey(c.sc, keycode, c.mods, &k)) << SDL_GetScancodeName(c.sc);
        // Hex output makes the got and expected words easy to compare with the hex literals in the
        // table.
        EXPECT_EQ(k.code, c.code) << SDL_GetScancodeName(c.sc) << " mods " << std::hex << c.mods << ": got "
                                  << k.code;
        EXPECT_EQ(k.shift, c.shift) << SDL_GetScancodeName(c.sc) << " mods " << std::hex << c.mods;
    }
}

// Modifier and lock keys pressed alone, and Ctrl with keys that have no control code, such as 1
// and comma, must make TranslateKey return false.
TEST(KeyTranslation, KeysWithoutACodeAreDropped)
{
    const struct {
        SDL_Scancode sc;
        uint16_t mods;
    } none[] = {
        {SDL_SCANCODE_LSHIFT, KMOD_LSHIFT}, {SDL_SCANCODE_LCTRL, KMOD_LCTRL}, {SDL_SCANCODE_CAPSLOCK, KMOD_CAPS},
        {SDL_SCANCODE_SCROLLLOCK, 0},       {SDL_SCANCODE_1, KMOD_LCTRL},     {SDL_SCANCODE_COMMA, KMOD_LCTRL},
    };
    for (auto &n : none) {
        plat::BiosKey k{};
        // The keycode comes from UsKeycode as in the first test, so only the expected result
        // differs.
        EXPECT_FALSE(plat::TranslateKey(n.sc, UsKeycode(n.sc), n.mods, &k)) << SDL_GetScancodeName(n.sc);
    }
}

// ParseKeyName turns names such as "ctrl+a" into a scancode, keycode and mods, and CharToKey does
// the same for one typed character; both feed TranslateKey.
TEST(KeyTranslation, ScriptNamesAndTypedCharacters)
{
    const struct {
        const char *name;
        uint16_t code;
    } names[] = {
        {"a", 0x1E61},     {"ctrl+a", 0x1E01}, {"alt+a", 0x1E00},  {"shift+a", 0x1E41}, {"F2", 0x3C00},
        {"shift+f1", 0x5400}, {"esc", 0x011B}, {"enter", 0x1C0D},  {"shift+tab", 0x0F00}, {"pgdn", 0x5100},
        {"kp8", 0x4800},   {"num+kp8", 0x4838}, {"ctrl+plus", 0},  {"plus", 0x0D3D},     {"shift+plus", 0x0D2B},
        {"del", 0x5300},   {"space", 0x3920},  {"ctrl+alt+del", 0xA300},
    };
    for (auto &n : names) {
        int sc, kc;
        uint16_t mods;
        ASSERT_TRUE(plat::ParseKeyName(n.name, &sc, &kc, &mods)) << n.name;
        plat::BiosKey k{};
        bool ok = plat::TranslateKey(sc, kc, mods, &k);
        // A zero code marks a name that parses but translates to nothing, such as "ctrl+plus".
        if (n.code) {
            EXPECT_TRUE(ok) << n.name;
            EXPECT_EQ(k.code, n.code) << n.name;
        } else {
            EXPECT_FALSE(ok) << n.name;
        }
    }
    int sc, kc;
    uint16_t mods;
    // Parsing must fail for an empty name, a bare modifier, a function key past F12, a malformed
    // function key, an unknown modifier and a two-letter name.
    for (const char *bad : {"", "ctrl+", "f13", "f1x", "hyper+a", "aa"})
        EXPECT_FALSE(plat::ParseKeyName(bad, &sc, &kc, &mods)) << bad;

    // The mix of capitals and punctuation makes CharToKey choose Shift for some characters and not
    // for others.
    const std::string typed = "Hi, 5% [x]?";
    for (char ch : typed) {
        ASSERT_TRUE(plat::CharToKey(ch, &sc, &kc, &mods)) << ch;
        plat::BiosKey k{};
        ASSERT_TRUE(plat::TranslateKey(sc, kc, mods, &k));
        // Only the low byte, the character, is compared, because the scan code depends on which
        // key CharToKey chose.
        EXPECT_EQ(k.code & 0xFF, static_cast<unsigned char>(ch));
    }
    // A control character has no key, so CharToKey must refuse it.
    EXPECT_FALSE(plat::CharToKey('\x01', &sc, &kc, &mods));
}

} // namespace
