// Pictures from the WAD files: flats, patches and sprites, composite wall
// textures, and the choosers that preview them.
//
// The three drawing operations have the shape of the list dialog's preview
// hook: they draw inside the rectangle (x0, y0)-(x1, y1) for a lump or
// texture name.  Every read stays inside the lump it reads: damaged pictures
// and texture records draw less, they never read the data of other lumps.
#pragma once

#include <cstdint>

// Draws the 64x64 flat with its top-left at (x0, y0), unclipped; a dark grey
// cross over the rectangle when there is no such lump.
void DisplayFloorTexture(int16_t x0, int16_t y0, int16_t x1, int16_t y1, const char *texname);

// Draws a picture lump (patch or sprite) column by column, clipped to the
// rectangle (inclusive bounds), its top-left at (x0, y0); with x0 and x1 both
// negative their absolute values are used and the picture is centred.
// Returns at once when a key is waiting.  A missing lump shows
// "No Image Found".
void DisplayPic(int16_t x0, int16_t y0, int16_t x1, int16_t y1, const char *picname);

// Composes a wall texture of TEXTURE1 (else TEXTURE2) from its patches,
// clipped to the rectangle and to the texture's size, with a size label in a
// strip below the rectangle.  Returns early when a key is waiting.
void DisplayWallTexture(int16_t x0, int16_t y0, int16_t x1, int16_t y1, const char *texname);

// Width and height of a wall texture, or -1 and -1 when it is not found.
void GetWallTextureSize(int16_t *xsize_r, int16_t *ysize_r, const char *texname);

// Choosers: the name-from-list dialog with a preview pane.  The position
// arguments are not used.  name (at least 9 bytes) holds the initial name and
// receives the choice, or is emptied by Esc.
void ChooseFloorTexture(int16_t x0, int16_t y0, const char *prompt, int16_t listsize,
                        const char *const *list, char *name);
void ChooseWallTexture(int16_t x0, int16_t y0, const char *prompt, int16_t listsize,
                       const char *const *list, char *name);

// Browses the sprites (the entries between S_START and S_END of the master
// directory) in sorted order, starting on sname (may be null: the first
// sprite).  Nothing is returned.
void ChooseSprite(int16_t x0, int16_t y0, const char *prompt, const char *sname);

// qsort comparison of two name pointers in strcmp order.
int SortSprites(const void *a, const void *b);
