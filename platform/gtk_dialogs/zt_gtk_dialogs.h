// The system's file, folder, colour, print and page-setup dialogs over GTK 3, in a library of our
// own that the host layer loads at the first dialog (libzt_gtk_dialogs.so), so that the engine never
// links the toolkit. The library exports one C entry, ZtGtkDialogsOpen, which gives the table below.
//
// Every dialog is shown transient for the owner's X window and modal; while it is open the library
// calls the host's `wait` with a flag that the dialog's answer sets, and the host runs its own
// message wait (GLib's main context joined to it) until the flag is set or the wait gives up (false:
// the dialog is then closed as cancelled). Text is UTF-8 throughout; strings the library returns are
// malloc'd and freed by the caller with `release`.
#pragma once

extern "C" {

// Runs the host's message wait until *answered is non-zero; false when it gave up first (the
// application is quitting).
typedef bool (*ZtGtkWait)(void* context, const volatile int* answered);

enum ZtGtkFileKind
{
    kZtGtkFileOpen = 0,
    kZtGtkFileSave = 1,
    kZtGtkFileFolder = 2,
};

struct ZtGtkFileRequest
{
    unsigned long owner; // X window, 0 for none
    int kind;            // ZtGtkFileKind
    int multiple;        // open: several files may be chosen
    const char* title;
    const char* folder; // starting folder (native path), null for none
    const char* name;   // proposed file name, null for none
    int filter_count;
    const char* const* filter_names;
    const char* const* filter_patterns; // glob patterns separated by ";"
    int filter_index;                   // the filter shown first (from 0)
};

struct ZtGtkFileAnswer
{
    char** paths; // the chosen native paths in order, each and the array freed with `release`
    int count;
    int filter_index; // the chosen filter (from 0), -1 when none
};

struct ZtGtkPrintSettings
{
    char printer[256]; // in and out: the printer's name; empty for the default
    int to_file;       // out: the user chose to print into a file
    int copies;
    int collate;
    int color;
    int duplex; // 0 one-sided, 1 horizontal (flipped on the short edge), 2 vertical
    int landscape;
    double paper_width_mm, paper_height_mm; // the paper as it stands in portrait
    double margins_mm[4];                   // left, top, right, bottom
    int range_kind;                         // 0 all, 1 the ranges below, 2 the current page, 3 the selection
    int range_count;                        // in and out, at most 64
    int ranges[64][2];                      // first and last page of each, from 1
    int can_select;                         // the caller has a selection to print
};

// Results: 1 chosen, 0 cancelled, -1 the dialog could not be shown.
struct ZtGtkDialogs
{
    int version; // ZT_GTK_DIALOGS_VERSION
    // Starts GTK on the X display `display_name` once; false when it cannot.
    bool (*start)(const char* display_name);
    int (*choose_file)(const ZtGtkFileRequest* request, ZtGtkFileAnswer* r_answer, ZtGtkWait wait,
                       void* context);
    // `rgb` (0xRRGGBB) in and out; `custom` the 16 custom colours, in and out.
    int (*choose_color)(unsigned long owner, const char* title, unsigned* rgb, unsigned custom[16],
                        ZtGtkWait wait, void* context);
    int (*print)(unsigned long owner, ZtGtkPrintSettings* settings, ZtGtkWait wait, void* context);
    int (*page_setup)(unsigned long owner, ZtGtkPrintSettings* settings, ZtGtkWait wait, void* context);
    void (*release)(void* block);
};

#define ZT_GTK_DIALOGS_VERSION 1
#define ZT_GTK_DIALOGS_LIBRARY "libzt_gtk_dialogs.so"
#define ZT_GTK_DIALOGS_ENTRY "ZtGtkDialogsOpen"

typedef const ZtGtkDialogs* (*ZtGtkDialogsOpenFunction)();

} // extern "C"
