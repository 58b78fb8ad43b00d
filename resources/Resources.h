#pragma once
// Registers the program's compiled-in bitmaps; call once before the first window.
void InitVidorraResources();
