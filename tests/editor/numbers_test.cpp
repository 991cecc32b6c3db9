// The editor's number dialogs driven by keys on a small level: object
// numbers, references, the two-number dialogs and the value of a field.
#include <string>

#include "editor/dialogs/numbers.h"
#include "editor_fixture.h"
#include "ui/ui_fixture.h"

using namespace uitest;

namespace {

// Each test gets four Vertices and three Sectors, which set the ranges the dialogs name: Vertex
// numbers 0 to 3 and Sector numbers 0 to 2.
class Numbers : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Four Vertices, three Sectors.
        edittest::MakeLevel({{0, 0}, {64, 0}, {64, 64}, {0, 64}}, {{0, 1, 0, -1}, {1, 2, 1, -1}, {2, 3, 2, -1}}, 3);
    }
    // The level is cleared before the base fixture is torn down, the reverse of the order in
    // SetUp.
    void TearDown() override
    {
        edittest::ClearLevel();
        UiTest::TearDown();
    }
    // Queues the keys, runs the dialog, then finishes the script; a dialog that still wanted keys
    // when the script ended fails the test, so each case's keys must close it.
    template <typename F>
    void Run(const char *keys, F f)
    {
        Script(keys);
        f();
        FinishScript();
        EXPECT_FALSE(ScriptRanOut()) << keys;
    }
};

TEST_F(Numbers, TwoNumbers)
{
    // VERTICES calls Input2VertexNumbers (range 0 to 3 here), PLAIN calls Input2Numbers with
    // ranges 0 to 10 and 0 to 20, and CHECKED calls Input2NumbersWCheck with -255 to 255 for both.
    enum Variant { VERTICES, PLAIN, CHECKED };
    struct Case {
        Variant variant;
        const char *keys;
        Bool result;
        int16_t v1, v2;
        int beeps;
    } cases[] = {
        // Enter in the first field moves on; in the second it ends.
        {CHECKED, "key enter\nkey enter", 1, 3, 4, 0},
        {CHECKED, "type 7\nkey right\ntype -9\nkey enter", 1, 7, -9, 0},
        {CHECKED, "type 7\nkey tab\ntype 9\nkey shift+tab\ntype 8\nkey enter\nkey enter", 1, 8, 9, 0},
        {CHECKED, "type 7\nkey left\nkey left\nkey enter\nkey enter", 1, 7, 4, 0},
        // Out of range: the field keeps Enter; from the second field, Enter
        // with the first out of range beeps.
        {CHECKED, "type 300\nkey enter\nkey esc", 0, 3, 4, 1},
        {CHECKED, "type 300\nkey tab\nkey enter\nkey esc", 0, 3, 4, 1},
        {CHECKED, "key up\nkey down\nkey enter\nkey enter", 1, 3, 4, 2},
        {CHECKED, "type 5\nkey tab\ntype 6\nkey esc", 0, 3, 4, 0},
        {PLAIN, "type 10\nkey enter\ntype 20\nkey enter", 1, 10, 20, 0},
        {PLAIN, "type 11\nkey enter\nkey backspace\nkey enter\nkey enter", 1, 1, 4, 1},
        {PLAIN, "type -1\nkey enter\nkey esc", 0, 3, 4, 1},
        {VERTICES, "type 3\nkey enter\ntype 4\nkey enter\nkey backspace\nkey enter", 1, 3, 0, 1},
        {VERTICES, "key esc", 0, 3, 4, 0},
    };
    // As a worked case, PLAIN with 11: 11 exceeds 10, so Enter beeps; Backspace leaves 1, Enter
    // moves on, and the second Enter keeps 4.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        // Starting values of 3 and 4 show that a cancelled dialog leaves both outputs untouched.
        int16_t v1 = 3, v2 = 4;
        Bool result = 0;
        // Beeps() counts across the whole test, so each case is measured from its own starting
        // count.
        const int beeps = Beeps();
        Run(c.keys, [&] {
            if (c.variant == VERTICES)
                result = Input2VertexNumbers(20, 40, "Join two Vertices:", &v1, &v2);
            else if (c.variant == PLAIN)
                result = Input2Numbers(20, 40, "Width", "Height", 10, 20, &v1, &v2);
            else
                result = Input2NumbersWCheck(20, 40, "Width", "Heigth", -255, -255, 255, 255, &v1, &v2);
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(v1, c.v1);
        EXPECT_EQ(v2, c.v2);
        EXPECT_EQ(Beeps() - beeps, c.beeps);
    }
    // What the three show.
    int16_t v1 = 3, v2 = 4;
    Script("type 300\nkey tab\nscreenshot " + ShotPath("dialog_two_numbers") + "\nkey esc");
    Input2NumbersWCheck(20, 40, "Width", "Heigth", -255, -255, 255, 255, &v1, &v2);
    FinishScript();
    // Positions are relative to the dialog's corner at (20, 40): the title at (30, 48) is 10 right
    // and 8 down.
    EXPECT_EQ(Text(30, 48, 41, WHITE), "Give the Width and Heigth for the object:");
    EXPECT_EQ(Text(30, 66, 6, BLACK), "Width");
    EXPECT_EQ(Text(200, 66, 6, BLACK), "Heigth");
    EXPECT_EQ(Text(30, 98, 10, BLACK), "(-255-255)");
    // The first field out of range in dark grey.
    EXPECT_EQ(Text(34, 81, 3, DARKGRAY), "300");
    // v2 = 300 is beyond the Vertex range; the dialog is only shown and cancelled, for its text.
    v1 = 3;
    v2 = 300;
    Script("key esc");
    Input2VertexNumbers(20, 40, "Join two Vertices:", &v1, &v2);
    EXPECT_EQ(Text(30, 48, 18, WHITE), "Join two Vertices:");
    // The upper bound 3 is the last of the fixture's four Vertices.
    EXPECT_EQ(Text(30, 58, 34, WHITE), "Enter two numbers between 0 and 3:");
    EXPECT_EQ(Text(30, 76, 16, BLACK), "From this Vertex");
    EXPECT_EQ(Text(200, 76, 14, BLACK), "To this Vertex");
    Script("key esc");
    Input2Numbers(20, 40, "Width", "Height", 10, 20, &v1, &v2);
    // Each range runs from 0 up to the maximum passed, 10 and 20.
    EXPECT_EQ(Text(30, 98, 6, BLACK), "(0-10)");
    EXPECT_EQ(Text(200, 98, 6, BLACK), "(0-20)");
}

// InputObjectXRef asks for a Sector number from 0 to 2, or also -1 when allownone is set, starting
// from cur, and returns INPUT_ESCAPED on cancel.
TEST_F(Numbers, ObjectNumbersAndReferences)
{
    struct Case {
        Bool allownone;
        int16_t cur;
        const char *keys;
        int16_t result;
        int beeps;
    } cases[] = {
        {1, 0, "type -1\nkey enter", -1, 0},
        {1, 0, "type 2\nkey enter", 2, 0},
        {0, 0, "type -1\nkey enter\nkey esc", INPUT_ESCAPED, 1},
        // A Sector the level lacks is refused.
        {0, 0, "type 3\nkey enter\nkey esc", INPUT_ESCAPED, 1},
        {0, 1, "key up\nkey tab\nkey enter", 1, 2},
        // A reference that was already absent is not taken back by Enter.
        {1, 7, "key enter\nkey esc", INPUT_ESCAPED, 1},
        {1, 1, "type 2\nkey esc", INPUT_ESCAPED, 0},
    };
    // -1 without allownone, and 3, one past the last Sector, each beep once on Enter and are then
    // cancelled.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        int16_t result = 0;
        const int beeps = Beeps();
        Run(c.keys, [&] { result = InputObjectXRef(-1, -1, KIND_SECTOR, c.allownone, c.cur); });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Beeps() - beeps, c.beeps);
    }
    // The layout: centred, 40 characters wide at least, the warning in red.
    Script("screenshot " + ShotPath("dialog_xref_none") + "\nkey esc");
    InputObjectXRef(-1, -1, KIND_SECTOR, 1, 0);
    FinishScript();
    // The box is centred: for a 40-character prompt it is 8 * 40 + 25 pixels wide and 85 high; the
    // text starts 10 right of its left edge and 8 below its top, and the warning lines sit 60 and
    // 70 down.
    const int x0 = (Scr.ScrMaxX - 8 * 40 - 25) / 2, y0 = (Scr.ScrMaxY - 85) / 2;
    EXPECT_EQ(Text(x0 + 10, y0 + 8, 40, WHITE), "Enter a Sector number between 0 and 2,");
    EXPECT_EQ(Text(x0 + 10, y0 + 18, 15, WHITE), "or -1 for none:");
    EXPECT_EQ(Text(x0 + 10, y0 + 60, 39, RED), "Warning: modifying the cross-references");
    EXPECT_EQ(Text(x0 + 10, y0 + 70, 40, RED), "between some objects may crash the game.");

    // The Vertex range is 0 to 3, so 3 is taken, while 4 is refused and Escape ends the dialog.
    Run("type 3\nkey enter", [] { EXPECT_EQ(InputObjectNumber(-1, -1, KIND_VERTEX, 0), 3); });
    Run("type 4\nkey enter\nkey esc", [] { EXPECT_EQ(InputObjectNumber(-1, -1, KIND_VERTEX, 0), INPUT_ESCAPED); });
    // InputObjectNumber's box is sized on this 38-character prompt and is 55 pixels high.
    const int len = 38;  // "Enter a Vertex number between 0 and 3:"
    EXPECT_EQ(Text((Scr.ScrMaxX - 25 - 8 * len) / 2 + 10, (Scr.ScrMaxY - 55) / 2 + 8, len, WHITE),
              "Enter a Vertex number between 0 and 3:");
}

// The checked two-number dialog (a SideDef's offsets) takes the values it
// was given even out of its range, shown as valid: Enter keeps them.
// Another value out of the range is refused.
TEST_F(Numbers, TwoNumbersKeepWhatTheObjectHolds)
{
    struct Case {
        const char *keys;
        Bool result;
        int16_t v1, v2;
        int beeps;
    } cases[] = {
        {"key enter\nkey enter", 1, 300, -300, 0},
        {"type 255\nkey enter\nkey enter", 1, 255, -300, 0},
        {"type 299\nkey enter\nkey enter\nkey esc", 0, 300, -300, 1},
        {"key tab\ntype -256\nkey enter\nkey esc", 0, 300, -300, 1},
    };
    // The held 300 and -300 are accepted as they are, and a newly typed 255 is in range; 299 and
    // -256 are neither held nor in range, so Enter beeps and Escape returns 0 with both values
    // unchanged.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        int16_t v1 = 300, v2 = -300;
        Bool result = 0;
        const int beeps = Beeps();
        Run(c.keys, [&] { result = Input2NumbersWCheck(20, 40, "Width", "Heigth", -255, -255, 255, 255, &v1, &v2); });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(v1, c.v1);
        EXPECT_EQ(v2, c.v2);
        EXPECT_EQ(Beeps() - beeps, c.beeps);
    }
    // Both shown as valid values, in black.
    int16_t v1 = 300, v2 = -300;
    // The screenshot is taken after Tab has moved the cursor into the second field.
    Script("key tab\nscreenshot " + ShotPath("dialog_two_numbers_held") + "\nkey esc");
    Input2NumbersWCheck(20, 40, "Width", "Heigth", -255, -255, 255, 255, &v1, &v2);
    FinishScript();
    // The held 300 is drawn in BLACK as a valid value, where a typed 300 in TwoNumbers is drawn in
    // DARKGRAY.
    EXPECT_EQ(Text(34, 81, 3, BLACK), "300");
}

// InputFieldValue accepts the held value or any value from 0 to 255: retyping 300 is accepted, but
// 299 and 400 are not.
TEST_F(Numbers, FieldValueKeepsWhatTheObjectHolds)
{
    // Range 0..255; the object holds 300.
    struct Case {
        int16_t held;
        const char *keys;
        Bool entered;
        int16_t value;
        int beeps;
    } cases[] = {
        {300, "key enter", 1, 300, 0},
        {300, "type 300\nkey enter", 1, 300, 0},
        {300, "type 255\nkey enter", 1, 255, 0},
        {300, "type 299\nkey enter\nkey esc", 0, 300, 1},
        {300, "type 400\nkey enter\nkey esc", 0, 300, 1},
        {300, "key down\nkey esc", 0, 300, 1},
        {40, "type 41\nkey esc", 0, 40, 0},
        {40, "type 256\nkey enter\nkey backspace\nkey enter", 1, 25, 1},
        {-32768, "key enter", 1, -32768, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        // With 40 held, 256 is refused; Backspace leaves 25, which is in range; -32768 is accepted
        // only because it is the held value.
        int16_t v = c.held;
        Bool entered = 0;
        const int beeps = Beeps();
        Run(c.keys, [&] { entered = InputFieldValue(-1, -1, 0, 255, &v); });
        EXPECT_EQ(entered, c.entered);
        EXPECT_EQ(v, c.value);
        EXPECT_EQ(Beeps() - beeps, c.beeps);
    }
    Script("key enter");
    int16_t v = 300;
    InputFieldValue(50, 60, 0, 255, &v);
    // Positions are measured from the corner at (50, 60): the prompt sits 10 right and 8 down, and
    // the held 300 is shown as the field's starting text.
    EXPECT_EQ(Text(60, 68, 42, WHITE), "Enter a decimal number between 0 and 255:");
    EXPECT_EQ(Text(63, 91, 3, WHITE), "300");
}

} // namespace
