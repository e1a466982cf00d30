// The program's UI font, chosen once for the Windows version and the
// installed fonts, and the scaling of run-time positions by the height of
// a reference text.
#pragma once

#include "ui/UIFontChoice.h"

// The process-wide UI font. The first call creates it and runs ChooseUIFont;
// the program makes that call at start, before any window exists.
const TFontFace& UIFont();
// Sets UIFont from the Windows major version and the screen's font families.
void ChooseUIFont();

// Value * reference text height / 13 (int32, truncating): unchanged at 96
// pixels per inch. The height of "0" in MS Sans Serif 8 is measured on the
// first call and kept.
int ScaleByTextHeight(int Value);

// How ScaleByTextHeight measures the reference text height. Tests wrap the
// measurement to watch it; nullptr restores the real one. Returns the
// measurement it replaces.
using TTextHeightMeasure = int (*)();
TTextHeightMeasure SetTextHeightMeasure(TTextHeightMeasure Measure);
