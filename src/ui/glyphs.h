// Button pictures, drawn as small vector shapes so they stay sharp at any size and cost no
// bitmap resources. Disabled pictures are the same shapes in grey.
#pragma once
#include <windows.h>

enum class Glyph { None, Install, Update, Exit, Finish, Start, Cancel, Close, Browse };

// Draws a button picture into a square of the given size.
void DrawGlyph(HDC dc, int left, int top, int size, Glyph glyph, bool enabled);
