// Entry points of the dialog and printing exec operations, called by the built-in function
// classes, the property table and the command statements.
//
// Results are new references for the caller to release.
#pragma once

#include <cstdint>

#include "engine/core/colour.h"
#include "engine/core/geometry_types.h"
#include "engine/exec/interface/screen_queries.h"
#include "engine/exec/interface/simulated_input.h"
#include "engine/exec/multimedia.h"
#include "engine/exec/network.h"
#include "foundation/include/zt_foundation.h"

class ZtExecContext;
struct ZtTextChunkRef;
struct ZtObjectPart;
class ZtObject;

// ---- Dialog: the standard dialogs put the answer into "it" and report a cancel through "the result".
// Absent texts are null; `initial` is null without an initial colour.
void ZtDialogExecAnswerColor(ZtExecContext& context, const ZtColor* initial, ZtStringRef title,
                             bool as_sheet);
void ZtDialogExecAnswerFileWithTypes(ZtExecContext& context, bool plural, ZtStringRef prompt,
                                     ZtStringRef initial, const ZtStringRef* types, uint32_t type_count,
                                     ZtStringRef title, bool as_sheet);
void ZtDialogExecAnswerFileWithFilter(ZtExecContext& context, bool plural, ZtStringRef prompt,
                                      ZtStringRef initial, ZtStringRef filter, ZtStringRef title,
                                      bool as_sheet);
void ZtDialogExecAnswerFolder(ZtExecContext& context, bool plural, ZtStringRef prompt, ZtStringRef initial,
                              ZtStringRef title, bool as_sheet);
void ZtDialogExecAnswerNotify(ZtExecContext& context, uint32_t kind, ZtStringRef prompt,
                              const ZtStringRef* buttons, uint32_t button_count, ZtStringRef title,
                              bool as_sheet);
void ZtDialogExecAskPassword(ZtExecContext& context, bool clear, ZtStringRef prompt, ZtStringRef answer,
                             bool hint, ZtStringRef title, bool as_sheet);
void ZtDialogExecAskFile(ZtExecContext& context, ZtStringRef prompt, ZtStringRef initial, ZtStringRef title,
                         bool as_sheet);
void ZtDialogExecAskFileWithFilter(ZtExecContext& context, ZtStringRef prompt, ZtStringRef initial,
                                   ZtStringRef filter, ZtStringRef title, bool as_sheet);
void ZtDialogExecAskFileWithTypes(ZtExecContext& context, ZtStringRef prompt, ZtStringRef initial,
                                  const ZtStringRef* types, uint32_t type_count, ZtStringRef title,
                                  bool as_sheet);
void ZtDialogExecAskQuestion(ZtExecContext& context, uint32_t kind, ZtStringRef prompt, ZtStringRef answer,
                             bool hint, ZtStringRef title, bool as_sheet);
// "the colorDialogColors": the system colour dialog's 16 custom colours as "r,g,b" texts of 8-bit
// channels, black as empty; the setter takes up to 16 texts, a text that is no colour ending them.
void ZtDialogGetColorDialogColors(ZtExecContext& context, uint32_t& r_count, ZtStringRef*& r_values);
void ZtDialogSetColorDialogColors(ZtExecContext& context, uint32_t count, const ZtStringRef* values);
// Runs the script dialog stack of that name for an "answer <kind>" request; its answer is new for
// the caller. False (status 0) when the dialog could not run.
bool ZtDialogExecCustomAnswerDialog(ZtExecContext& context, const char* stack, const char* kind, bool as_sheet,
                                    ZtStringRef& r_answer);
// The same for an "ask <kind>" request with its arguments; `r_cancelled` tells the cancel answer
// (one NUL character) apart.
bool ZtDialogExecCustomAskDialog(ZtExecContext& context, const char* stack, const char* kind, bool as_sheet,
                                 const ZtStringRef* arguments, uint32_t count, bool& r_cancelled,
                                 ZtStringRef& r_answer);
void ZtPrintingExecAnswerPrinter(ZtExecContext& context, bool as_sheet);
void ZtPrintingExecAnswerPageSetup(ZtExecContext& context, bool as_sheet);



// ---- Printing: into the current print job. A null stack is the default stack; link types are
// 0 a plain destination, 1 an anchor, 2 a URL.
void ZtPrintingExecPrintAnchor(ZtExecContext& context, ZtStringRef name, ZtPoint point);
void ZtPrintingExecPrintLink(ZtExecContext& context, uint32_t type, ZtStringRef destination,
                             ZtRectangle rectangle);
void ZtPrintingExecPrintNativeBookmark(ZtExecContext& context, ZtStringRef title, uint32_t level, ZtPoint point,
                                       bool closed);
void ZtPrintingExecPrintUnicodeBookmark(ZtExecContext& context, ZtDataRef title, uint32_t level, ZtPoint point,
                                        bool closed);
void ZtPrintingExecPrintBreak(ZtExecContext& context);
void ZtPrintingExecPrintAllCards(ZtExecContext& context, ZtObject* stack, bool marked_only);
void ZtPrintingExecPrintRectOfAllCards(ZtExecContext& context, ZtObject* stack, bool marked_only,
                                       ZtPoint top_left, ZtPoint bottom_right);
void ZtPrintingExecPrintCard(ZtExecContext& context, ZtObject* card);
void ZtPrintingExecPrintRectOfCard(ZtExecContext& context, ZtObject* card, ZtPoint top_left,
                                   ZtPoint bottom_right);
void ZtPrintingExecPrintCardIntoRect(ZtExecContext& context, ZtObject* card, ZtRectangle destination);
void ZtPrintingExecPrintRectOfCardIntoRect(ZtExecContext& context, ZtObject* card, ZtPoint top_left,
                                           ZtPoint bottom_right, ZtRectangle destination);
void ZtPrintingExecPrintSomeCards(ZtExecContext& context, int32_t count);
void ZtPrintingExecPrintRectOfSomeCards(ZtExecContext& context, int32_t count, ZtPoint top_left,
                                        ZtPoint bottom_right);


// ---- Called by the command statements.
void ZtPrintingExecCancelPrinting(ZtExecContext& context);
void ZtPrintingExecOpenPrintingToDestination(ZtExecContext& context, ZtStringRef word, ZtStringRef destination,
                                             ZtArrayRef options);
void ZtPrintingExecOpenPrintingWithDialog(ZtExecContext& context, bool as_sheet);
void ZtPrintingExecOpenPrinting(ZtExecContext& context);
void ZtPrintingExecClosePrinting(ZtExecContext& context);
