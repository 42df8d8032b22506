// Entry points of exec operations whose modules are not part of this build yet, called by the
// built-in function classes and the arithmetic and array commands. Each definition is weak and
// leaves the status at 0 without an error entry, so that a script using it stops; the module's own
// definition replaces it as soon as it is linked in. Listed by module:
//   Multimedia: Movie, QTEffects, QTVersion, RecordCompressionTypes, RecordLoudness, Sound,
//     MCISendString
//   Dialog: AnswerColor, AnswerFileWithTypes, AnswerFileWithFilter, AnswerFolder, AnswerNotify,
//     AskPassword, AskFile, AskFileWithFilter, AskFileWithTypes, AskQuestion
//   Multimedia (dialogs): AnswerEffect, AnswerRecord
//   Printing (dialogs): AnswerPrinter, AnswerPageSetup
//   Graphics: PrepareImage, PrepareImageFile, FlipImage, FlipSelection, RotateImage, RotateSelection,
//     CropImage
//   Multimedia (recording): Record, RecordPause, RecordResume
//   Printing: PrintAnchor, PrintLink, PrintNativeBookmark, PrintUnicodeBookmark, PrintBreak,
//     PrintAllCards, PrintRectOfAllCards, PrintCard, PrintRectOfCard, PrintCardIntoRect,
//     PrintRectOfCardIntoRect, PrintSomeCards, PrintRectOfSomeCards
//   Multimedia (playing): PlayAudioClip, PlayPlayerOperation, PlayVideoClip, PrepareVideoClip,
//     PlayVideoOperation, PlayLastVideoOperation, StopPlaying
//   Module language runtime: WidgetPopupRun (declared in
//     modules/widget_services.h)
// and, called by the command statements:
//   Printing: CancelPrinting, OpenPrintingToDestination, OpenPrintingWithDialog, OpenPrinting,
//     ClosePrinting
//   Ide: HideMessageBox, ShowMessageBox
//   Multimedia: StartPlayer, StopPlayingObject, StopRecording
//
// Results are new references for the caller to release.
#pragma once

#include <cstdint>

#include "engine/core/colour.h"
#include "engine/core/geometry_types.h"
#include "engine/exec/interface/screen_queries.h"
#include "engine/exec/interface/simulated_input.h"
#include "engine/exec/network.h"
#include "foundation/include/zt_foundation.h"

class ZtExecContext;
struct ZtTextChunkRef;
struct ZtObjectPart;
class ZtObject;

// ---- Scripting

// ---- Security

// ---- Files

// ---- Legacy

// ---- Multimedia
void ZtMultimediaEvalMovie(ZtExecContext& context, ZtStringRef& r_result);
void ZtMultimediaEvalQTEffects(ZtExecContext& context, ZtStringRef& r_result);
void ZtMultimediaEvalQTVersion(ZtExecContext& context, ZtStringRef& r_result);
void ZtMultimediaEvalRecordCompressionTypes(ZtExecContext& context, ZtStringRef& r_result);
void ZtMultimediaEvalRecordLoudness(ZtExecContext& context, int32_t& r_result);
void ZtMultimediaEvalSound(ZtExecContext& context, ZtStringRef& r_result);
void ZtMultimediaEvalMCISendString(ZtExecContext& context, ZtStringRef command, ZtStringRef& r_result);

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
void ZtMultimediaExecAnswerEffect(ZtExecContext& context);
void ZtMultimediaExecAnswerRecord(ZtExecContext& context);
void ZtPrintingExecAnswerPrinter(ZtExecContext& context, bool as_sheet);
void ZtPrintingExecAnswerPageSetup(ZtExecContext& context, bool as_sheet);

// ---- Graphics: images decoded ahead of drawing.
void ZtGraphicsExecPrepareImage(ZtExecContext& context, ZtObject* image);
void ZtGraphicsExecPrepareImageFile(ZtExecContext& context, ZtStringRef path);

// ---- Multimedia: clips and players found by id (kind 27) or name (28) in the stack (the default
// stack when null), on the card (part 45) or background (44); operations 0 play, 2 step back,
// 3 step forward, 6 pause, 8 resume, 10 stop.
void ZtMultimediaExecPlayAudioClip(ZtExecContext& context, ZtObject* stack, uint32_t kind, ZtStringRef name,
                                   bool looping);
void ZtMultimediaExecPlayPlayerOperation(ZtExecContext& context, ZtObject* stack, uint32_t kind, ZtStringRef name,
                                         uint32_t part, uint32_t operation);
void ZtMultimediaExecPlayVideoClip(ZtExecContext& context, ZtObject* stack, uint32_t kind, ZtStringRef name,
                                   bool looping, const ZtPoint* location, ZtStringRef options);
void ZtMultimediaExecPrepareVideoClip(ZtExecContext& context, ZtObject* stack, uint32_t kind, ZtStringRef name,
                                      bool looping, const ZtPoint* location, ZtStringRef options);
void ZtMultimediaExecPlayVideoOperation(ZtExecContext& context, ZtObject* stack, uint32_t kind, ZtStringRef name,
                                        uint32_t operation);
void ZtMultimediaExecPlayLastVideoOperation(ZtExecContext& context, uint32_t operation);
void ZtMultimediaExecStopPlaying(ZtExecContext& context);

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

// ---- Multimedia: sound recording.
void ZtMultimediaExecRecord(ZtExecContext& context, ZtStringRef path);
void ZtMultimediaExecRecordPause(ZtExecContext& context);
void ZtMultimediaExecRecordResume(ZtExecContext& context);

// ---- Called by the command statements.
void ZtPrintingExecCancelPrinting(ZtExecContext& context);
void ZtMultimediaExecStartPlayer(ZtExecContext& context, ZtObject* player);
void ZtMultimediaExecStopPlayingObject(ZtExecContext& context, ZtObject* object);
void ZtMultimediaExecStopRecording(ZtExecContext& context);
void ZtIdeExecHideMessageBox(ZtExecContext& context);
void ZtIdeExecShowMessageBox(ZtExecContext& context);
void ZtPrintingExecOpenPrintingToDestination(ZtExecContext& context, ZtStringRef word, ZtStringRef destination,
                                             ZtArrayRef options);
void ZtPrintingExecOpenPrintingWithDialog(ZtExecContext& context, bool as_sheet);
void ZtPrintingExecOpenPrinting(ZtExecContext& context);
void ZtPrintingExecClosePrinting(ZtExecContext& context);
