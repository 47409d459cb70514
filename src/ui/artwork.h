// The product's pictures, drawn with GDI so they cost no bitmap resources and stay sharp
// at any screen resolution.
#pragma once
#include <windows.h>

// The setup window's banner: product name and tagline over a network motif.
void PaintBanner(HDC dc, const RECT& area);
// The setup window's product picture: a monitor showing a network map and a response chart.
void PaintProductPicture(HDC dc, const RECT& area);
// The side picture of the small dialogs.
void PaintSidePicture(HDC dc, const RECT& area);
