// The Text module's font operations: measuring text in an object's font, the installed font names,
// sizes, styles and languages, and the font files the engine loads for its own use.
//
// Results are new references for the caller to release.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtExecContext;
class ZtObject;

// The seven meta-font names, one a line, then the installed font names (the printer's for `type`
// "printer"); `type` may be null.
void ZtTextEvalFontNames(ZtExecContext& context, ZtStringRef type, ZtStringRef& r_result);
// The language name of the face before the font's first comma.
void ZtTextEvalFontLanguage(ZtExecContext& context, ZtStringRef font, ZtNameRef& r_result);
// "0" for a scalable face, else its bitmap sizes, one a line; the face is the text before the first
// comma.
void ZtTextEvalFontSizes(ZtExecContext& context, ZtStringRef font, ZtStringRef& r_result);
void ZtTextEvalFontStyles(ZtExecContext& context, ZtStringRef font, uint32_t size, ZtStringRef& r_result);
// The text measured in the object's font: no mode or "width" (the width), "size" ("width,height") or
// "bounds" ("left,top,right,bottom" with the baseline at 0), compared without regard to case; any
// other mode stops the script.
void ZtTextEvalMeasureText(ZtExecContext& context, ZtObject* object, ZtStringRef text, ZtStringRef mode,
                           bool unicode, ZtStringRef& r_result);

// Loads the font file (its path made absolute) for this process, or for every process with
// `globally`; "the result" is empty, or "can't load font file".
void ZtTextExecStartUsingFont(ZtExecContext& context, ZtStringRef path, bool globally);
// Unloads a loaded font file; a file that is not loaded is no failure. "the result" is empty, or
// "can't unload font file".
void ZtTextExecStopUsingFont(ZtExecContext& context, ZtStringRef path);
