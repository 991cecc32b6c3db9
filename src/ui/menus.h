// Modal menus, dialogs and type pickers.  Each one draws a raised box over
// the current screen, runs its own key and mouse loop and returns a value;
// the box stays on the screen and the caller redraws afterwards.  A position
// of -1 (any negative value) centres the box on that axis.  Colours are the
// logical colours 0-15 of SetColor; keys are 16-bit BIOS codes.
#pragma once

#include <cstdint>

#include "core/core.h"

// ------------------------------------------------------------------ menus

// Most items the variadic front ends collect.
constexpr int MENU_MAX_ITEMS = 30;

// Draws item `line` (0-based) of a menu whose items start at (x0, y0) (y0
// already moved down by 16 when the menu has a title), in the current colour.
// Numbered items get a "1".."9", "A".. label; items with a shortcut show
// character highlightnum (1-based) in white, or are greyed when it is <= 0.
void DisplayMenuText(int16_t x0, int16_t y0, int16_t line, const char *text, int16_t highlightnum,
                     Bool shownumbers);

// Runs a menu.  okkeys null makes it a numbered menu (highlight is then not
// read).  Returns the 1-based number of the chosen item, 0 when cancelled.
int16_t DisplayMenuArray(int16_t x0, int16_t y0, const char *menutitle, int16_t numitems,
                         const int16_t *okkeys, const char *const *menustr, const int16_t *highlight);

// Numbered menu from item strings ended by a null pointer (at most 30 items).
int16_t DisplayMenu(int16_t x0, int16_t y0, const char *menutitle, ...) __attribute__((sentinel));

// Menu-bar menu.  After x0, y0 come, for each item, four values: its text
// (const char *), return value, shortcut character (upper case) and shortcut
// position (ints, each non-zero; position -1 greys the item), ended by a
// null text.  Returns the chosen item's return value, 0 when cancelled.
int PullDownMenu(int x0, int y0, ...);

// ---------------------------------------------------------------- dialogs

// The value a numeric field holds after Esc.
constexpr int16_t INPUT_ESCAPED = -32768;

// Bare numeric field at (x0, y0), 62x14 pixels.  Edits *valp in place and
// returns the key that ended the entry (Enter only when minv <= value <=
// maxv; the arrows, Tab and Shift+Tab always; Esc stores -32768).
uint16_t InputInteger(int16_t x0, int16_t y0, int16_t *valp, int16_t minv, int16_t maxv);

// Boxed prompt "Enter a decimal number between %d and %d:" with one field;
// returns the value, or defv after Esc.
int16_t InputIntegerValue(int16_t x0, int16_t y0, int16_t minv, int16_t maxv, int16_t defv);
// The same with the caller's prompt; returns -32768 after Esc.
int16_t InputIntegerValueWithPrompt(int16_t x0, int16_t y0, int16_t minv, int16_t maxv, int16_t defv,
                                    const char *prompt);

// Preview hook of the list dialog: draws inside (x1, y1)-(x2, y2) for the
// name typed so far (which need not be a list entry).
using NameHookFunc = void (*)(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const char *name);

// Chooses a name from a list sorted in ascending strcmp order, by typing,
// scrolling or clicking.  listdisp rows are shown; width x height is the
// preview pane (0 for none).  name is in/out and must hold the longest entry
// plus one byte; it holds the chosen entry, or is empty when cancelled.
void InputNameFromListWithFunc(int16_t x0, int16_t y0, const char *prompt, int16_t listsize,
                               const char *const *list, int16_t listdisp, char *name, int16_t width,
                               int16_t height, NameHookFunc hookfunc);
// The same with 5 rows and no preview.
void InputNameFromList(int16_t x0, int16_t y0, const char *prompt, int16_t listsize, const char *const *list,
                       char *name);

// Asks for a DOS file name (8.3 rule for every path component).  filename is
// in/out and holds at least maxlen + 1 bytes; empty when cancelled.
void InputFileName(int16_t x0, int16_t y0, const char *prompt, int16_t maxlen, char *filename);

// Yes/no question (prompt2 may be null); true only for 'Y' or 'y'.
Bool Confirm(int16_t x0, int16_t y0, const char *prompt1, const char *prompt2);
// Notice (prompt2 may be null); returns after any key.
void Notify(int16_t x0, int16_t y0, const char *prompt1, const char *prompt2);
// Clears the screen and shows a banner while the program works; returns at
// once.  The formatted text is cut to 120 characters.
void DisplayMessage(int16_t x0, int16_t y0, const char *msg, ...) __attribute__((format(printf, 3, 4)));
// Fixed notice for functions that have no implementation; waits for a key.
void NotImplemented();

// ----------------------------------------------------------- type pickers

// 16x16 grid of the current palette with its top-left at (x, y); GC is the
// index the cursor starts on.  Returns the chosen index, -1 when cancelled.
int16_t GetPalette(int16_t x, int16_t y, int16_t GC);
// Thing picker: returns the chosen catalogue position (convert it with
// GetThingNum), -1 when cancelled.
int16_t GetANewThing();
// LineDef type picker: returns the chosen LineDef type number, or -1.
int16_t GetANewLineDefType();
// Sector type picker: returns the chosen Sector type number, or -1.
int16_t GetANewSectorType();
