// The system dialogs over GTK 3 (see zt_gtk_dialogs.h). Each dialog is built, made transient for the
// asking window, shown, and answered while the host's own message wait runs GLib's main context; no
// GLib main loop of our own runs here.

#include "platform/gtk_dialogs/zt_gtk_dialogs.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Set only by Start once GTK has initialised. Until then the four dialog functions return -1
// before they make a GTK call.
bool g_started = false;

// Once shown, the dialog fits on its monitor and takes the keyboard focus (with no window manager to
// do either, a file chooser may open larger than the screen and the asking window keep the focus).
gboolean OnMapped(GtkWidget* dialog, GdkEvent*, gpointer)
{
    GdkWindow* window = gtk_widget_get_window(dialog);
    if (window == nullptr) return FALSE;
    if (GdkMonitor* monitor = gdk_display_get_monitor_at_window(gtk_widget_get_display(dialog), window)) {
        GdkRectangle area;
        gdk_monitor_get_workarea(monitor, &area);
        int width = 0, height = 0;
        gtk_window_get_size(GTK_WINDOW(dialog), &width, &height);
        // One oversized side is enough to resize both, each to at most three quarters of the work
        // area. On a 1920 by 1080 area a 2000 by 900 dialog becomes 1440 by 810, while an 1800 by
        // 1000 one is left alone.
        if (width > area.width || height > area.height)
            gtk_window_resize(GTK_WINDOW(dialog), std::min(width, area.width * 3 / 4),
                              std::min(height, area.height * 3 / 4));
    }
    gdk_window_focus(window, GDK_CURRENT_TIME);
    // FALSE lets the event's other handlers run as well.
    return FALSE;
}

// The dialogs run by RunDialog get here before they are shown, so the signal does the work. A
// native chooser's window has already been shown by then and its map event may have passed, so a
// window that is mapped is handled at once.
void TakeFocusWhenShown(GtkWidget* dialog)
{
    g_signal_connect(dialog, "map-event", G_CALLBACK(OnMapped), nullptr);
    if (gtk_widget_get_mapped(dialog)) OnMapped(dialog, nullptr, nullptr);
}

// Holds the owner's X window as the dialog's transient parent, so the window manager keeps the
// dialog above it and the owner gets no input of its own while the dialog is open.
void MakeTransient(GtkWidget* dialog, unsigned long owner)
{
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    TakeFocusWhenShown(dialog);
    // An owner of 0 means no asking window: the dialog is still modal and focused, just not tied
    // to another window.
    if (owner == 0) return;
    // Realizing creates the dialog's GdkWindow before it is shown, so the transient hint is in
    // place when the window manager first sees the window.
    gtk_widget_realize(dialog);
    GdkWindow* window = gtk_widget_get_window(dialog);
    if (window == nullptr) return;
    GdkWindow* parent = gdk_x11_window_foreign_new_for_display(gtk_widget_get_display(dialog), owner);
    if (parent == nullptr) return;
    gdk_window_set_transient_for(window, parent);
    // The wrapper for the foreign window is a reference of ours. Attaching it to the dialog keeps
    // it alive as long as the dialog and releases it with the dialog.
    g_object_set_data_full(G_OBJECT(dialog), "zt-transient-parent", parent, g_object_unref);
}

// The answer of one running dialog. It lives on the stack of the function that waits, so the
// handler pointing at it must be disconnected before that function returns.
struct Response
{
    // The host's wait gets the address of this flag and watches it while the signal handler sets
    // it from inside the message processing.
    volatile int answered = 0;
    int id = GTK_RESPONSE_NONE;
};

void OnResponse(GtkWidget*, int id, Response* response)
{
    // The id is stored before the flag is raised, so whoever sees the flag finds the id already
    // there.
    response->id = id;
    response->answered = 1;
}

// A native dialog is not a GtkWidget, so its signal needs a handler with its own first parameter
// type. The dialog argument is unused, hence the null.
void OnNativeResponse(GtkNativeDialog*, int id, Response* response)
{
    OnResponse(nullptr, id, response);
}

// Shows the dialog and waits for its answer; a wait that gives up closes it as cancelled.
int RunDialog(GtkWidget* dialog, unsigned long owner, ZtGtkWait wait, void* context)
{
    Response response;
    MakeTransient(dialog, owner);
    // Connected before the dialog is presented, so that no answer can be missed.
    g_signal_connect(dialog, "response", G_CALLBACK(OnResponse), &response);
    gtk_window_present(GTK_WINDOW(dialog));
    // A false result means the wait ended without an answer, for whatever reason the host had. The
    // callers then see an ordinary cancel and change nothing.
    if (!wait(context, &response.answered)) response.id = GTK_RESPONSE_CANCEL;
    // The dialog outlives this call, since the callers still read from it and destroy it. A
    // response emitted later must not write to the local that is gone by then.
    g_signal_handlers_disconnect_by_data(dialog, &response);
    gtk_widget_hide(dialog);
    return response.id;
}

// Copies with strdup, not g_strdup, because the caller gives the strings back through Release,
// which uses free. Null stays null, and null is also the result when memory runs out.
char* Copy(const char* text)
{
    return text != nullptr ? strdup(text) : nullptr;
}

// ---- Files and folders.

// The file chooser a native dialog shows when no desktop portal serves it: the one toplevel file
// chooser dialog that was not there before.
GtkWidget* NewFileChooserWindow(GList* before)
{
    // Stays null when a portal shows the chooser, as there is then no window in this process to
    // adjust.
    GtkWidget* found = nullptr;
    GList* now = gtk_window_list_toplevels();
    for (GList* item = now; item != nullptr; item = item->next)
        if (GTK_IS_FILE_CHOOSER_DIALOG(item->data) && g_list_find(before, item->data) == nullptr &&
            gtk_widget_get_visible(GTK_WIDGET(item->data)))
            found = GTK_WIDGET(item->data);
    // Frees only the list. The windows in it belong to GTK.
    g_list_free(now);
    return found;
}

// Adds one filter made of semicolon-separated patterns and appends it to x_filters, whose
// positions are the filter indices of the request and the answer. The chooser owns the filter, so
// the vector's pointers are borrowed and valid only while the chooser lives.
void AddFilter(GtkFileChooser* chooser, const char* name, const char* patterns,
               std::vector<GtkFileFilter*>& x_filters)
{
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, name != nullptr ? name : "");
    std::string list = patterns != nullptr ? patterns : "";
    size_t start = 0;
    // With "*.txt;*.md" (10 characters) the first round takes 0 to 5 and moves start to 6, the
    // second takes 6 to 10 and moves start to 11, which ends the loop. The <= gives an empty list
    // one harmless round with an empty pattern.
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        std::string pattern = list.substr(start, end - start);
        // "*.*" means every file, also those whose names have no dot.
        if (pattern == "*.*") pattern = "*";
        // Empty pieces, as from a trailing or doubled semicolon, add nothing.
        if (!pattern.empty()) gtk_file_filter_add_pattern(filter, pattern.c_str());
        start = end + 1;
    }
    gtk_file_chooser_add_filter(chooser, filter);
    x_filters.push_back(filter);
}

// Returns 1 with the chosen paths, 0 when cancelled and -1 on failure. The answer is emptied
// first, so it holds paths only with 1. The path array and each path are separate blocks, and the
// caller has to pass each of them to Release.
int ChooseFile(const ZtGtkFileRequest* request, ZtGtkFileAnswer* r_answer, ZtGtkWait wait, void* context)
{
    *r_answer = ZtGtkFileAnswer{nullptr, 0, -1};
    if (!g_started || request == nullptr || wait == nullptr) return -1;
    // Any kind other than save and folder is treated as opening a file.
    GtkFileChooserAction action = request->kind == kZtGtkFileSave     ? GTK_FILE_CHOOSER_ACTION_SAVE
                                  : request->kind == kZtGtkFileFolder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                                      : GTK_FILE_CHOOSER_ACTION_OPEN;
    // The chooser window a native dialog makes when no portal serves it is made with the dialog.
    GList* before = gtk_window_list_toplevels();
    GtkFileChooserNative* native = gtk_file_chooser_native_new(
        request->title != nullptr ? request->title : "", nullptr, action, nullptr, nullptr);
    if (native == nullptr) {
        g_list_free(before);
        return -1;
    }
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
    // The answer consists of file system paths, so places without one, such as remote locations,
    // are kept out of the choice.
    gtk_file_chooser_set_local_only(chooser, TRUE);
    gtk_file_chooser_set_select_multiple(chooser, request->kind == kZtGtkFileOpen && request->multiple != 0);
    if (request->kind == kZtGtkFileSave) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    if (request->folder != nullptr && *request->folder != 0)
        gtk_file_chooser_set_current_folder(chooser, request->folder);
    // A suggested name is only meaningful to a chooser in save mode.
    if (request->kind == kZtGtkFileSave && request->name != nullptr && *request->name != 0)
        gtk_file_chooser_set_current_name(chooser, request->name);
    std::vector<GtkFileFilter*> filters;
    // A folder choice gets no filters. The vector then stays empty, so the index check below fails
    // and the answer's filter index stays -1.
    if (request->kind != kZtGtkFileFolder)
        for (int i = 0; i < request->filter_count; ++i)
            AddFilter(chooser, request->filter_names[i], request->filter_patterns[i], filters);
    // The sign is checked before the cast, because a negative index would turn into a huge
    // unsigned one. An index out of range leaves the choice of filter to the toolkit.
    if (request->filter_index >= 0 && size_t(request->filter_index) < filters.size())
        gtk_file_chooser_set_filter(chooser, filters[size_t(request->filter_index)]);

    Response response;
    g_signal_connect(native, "response", G_CALLBACK(OnNativeResponse), &response);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
    // Without a portal the chooser is a window of this process: it is held above the asking window.
    if (GtkWidget* window = NewFileChooserWindow(before)) {
        TakeFocusWhenShown(window);
        GdkWindow* shown = gtk_widget_get_window(window);
        GdkWindow* parent =
            request->owner != 0 && shown != nullptr
                ? gdk_x11_window_foreign_new_for_display(gtk_widget_get_display(window), request->owner)
                : nullptr;
        if (parent != nullptr) {
            gdk_window_set_transient_for(shown, parent);
            g_object_set_data_full(G_OBJECT(window), "zt-transient-parent", parent, g_object_unref);
        }
    }
    // The snapshot is needed until the new window has been searched for, as it is what tells that
    // window from earlier choosers.
    g_list_free(before);
    // When the wait gives up the dialog is still on screen, so it is hidden here and counted as
    // cancelled.
    if (!wait(context, &response.answered)) {
        gtk_native_dialog_hide(GTK_NATIVE_DIALOG(native));
        response.id = GTK_RESPONSE_CANCEL;
    }
    g_signal_handlers_disconnect_by_data(native, &response);

    int result = 0;
    if (response.id == GTK_RESPONSE_ACCEPT) {
        // The list and its strings are GLib memory that we own. They are copied for the caller and
        // released below with g_free.
        GSList* names = gtk_file_chooser_get_filenames(chooser);
        int count = int(g_slist_length(names));
        // At least one slot is requested, so a null result can only mean that memory ran out. An
        // accepted dialog without any file name still gives -1.
        r_answer->paths = static_cast<char**>(calloc(size_t(count > 0 ? count : 1), sizeof(char*)));
        result = r_answer->paths != nullptr && count > 0 ? 1 : -1;
        int at = 0;
        // The position advances only after a successful copy, so the filled entries stay
        // contiguous. If one of three copies fails, it ends at 2 instead of 3 and the whole answer
        // is a failure.
        for (GSList* item = names; item != nullptr && r_answer->paths != nullptr; item = item->next)
            if ((r_answer->paths[at] = Copy(static_cast<const char*>(item->data))) != nullptr) ++at;
        r_answer->count = at;
        if (at != count) result = -1;
        g_slist_free_full(names, g_free);
        GtkFileFilter* chosen = gtk_file_chooser_get_filter(chooser);
        // Compares pointers with the filters added above. Without a match the index stays at -1.
        for (size_t i = 0; i < filters.size(); ++i)
            if (filters[i] == chosen) r_answer->filter_index = int(i);
        // Undoes a partial answer, so the caller has nothing to release after -1.
        if (result < 0) {
            for (int i = 0; i < r_answer->count; ++i)
                free(r_answer->paths[i]);
            free(r_answer->paths);
            *r_answer = ZtGtkFileAnswer{nullptr, 0, -1};
        }
    }
    // Destroying a native dialog does not drop the caller's reference, so the unref is needed as
    // well. The chooser and filter pointers are dead afterwards.
    gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(native));
    g_object_unref(native);
    return result;
}

// ---- Colours.

GdkRGBA RgbaOf(unsigned rgb)
{
    // Splits 0xRRGGBB into channels from 0 to 1 and ignores higher bits: 0xFF8000 gives red 1.0,
    // green 128 / 255 = 0.502 and blue 0. The colour is always opaque.
    return GdkRGBA{double(rgb >> 16 & 0xFF) / 255.0, double(rgb >> 8 & 0xFF) / 255.0,
                   double(rgb & 0xFF) / 255.0, 1.0};
}

unsigned RgbOf(const GdkRGBA& color)
{
    // Rounds rather than truncates, so a colour that came from RgbaOf returns unchanged: 128 / 255
    // * 255 gives 128 even if the product falls just below it. The clamp keeps a channel from
    // spilling into its neighbour.
    auto byte = [](double channel) { return unsigned(std::lround(std::clamp(channel, 0.0, 1.0) * 255.0)); };
    return byte(color.red) << 16 | byte(color.green) << 8 | byte(color.blue);
}

// Returns 1 when a colour was chosen, 0 when cancelled and -1 when no dialog could run. The colour
// and the custom colours are read to set up the dialog and written only after OK.
int ChooseColor(unsigned long owner, const char* title, unsigned* rgb, unsigned custom[16], ZtGtkWait wait,
                void* context)
{
    if (!g_started || rgb == nullptr || custom == nullptr || wait == nullptr) return -1;
    GtkWidget* dialog =
        gtk_color_chooser_dialog_new(title != nullptr && *title != 0 ? title : "Colour", nullptr);
    if (dialog == nullptr) return -1;
    // Held until we are done with it: a dialog may be destroyed while it answers (Escape).
    g_object_ref(dialog);
    GtkColorChooser* chooser = GTK_COLOR_CHOOSER(dialog);
    // The packed result has no room for transparency, so the dialog does not offer it.
    gtk_color_chooser_set_use_alpha(chooser, FALSE);
    // A palette of basic colours (the first palette takes the place of the toolkit's), then the 16
    // custom colours as a palette of their own.
    static const unsigned kBasic[16] = {0x000000, 0x808080, 0x800000, 0x808000, 0x008000, 0x008080,
                                        0x000080, 0x800080, 0xFFFFFF, 0xC0C0C0, 0xFF0000, 0xFFFF00,
                                        0x00FF00, 0x00FFFF, 0x0000FF, 0xFF00FF};
    GdkRGBA colors[16];
    for (int i = 0; i < 16; ++i)
        colors[i] = RgbaOf(kBasic[i]);
    // Eight colours to a line make two rows of the 16. The array is filled again for the second
    // palette, so it must not be changed before this call.
    gtk_color_chooser_add_palette(chooser, GTK_ORIENTATION_HORIZONTAL, 8, 16, colors);
    for (int i = 0; i < 16; ++i)
        colors[i] = RgbaOf(custom[i]);
    gtk_color_chooser_add_palette(chooser, GTK_ORIENTATION_HORIZONTAL, 8, 16, colors);
    GdkRGBA initial = RgbaOf(*rgb);
    gtk_color_chooser_set_rgba(chooser, &initial);
    // Whether the editor was opened: the dialog closes it again before it answers.
    bool edited = false;
    // The unary plus turns the lambda into a plain function pointer, which G_CALLBACK needs.
    g_signal_connect(dialog, "notify::show-editor",
                     G_CALLBACK(+[](GObject* object, GParamSpec*, bool* x_edited) {
                         gboolean shown = FALSE;
                         g_object_get(object, "show-editor", &shown, nullptr);
                         // Only ever set, never cleared, so the editor closing before the answer
                         // does not erase the fact that it was used.
                         if (shown) *x_edited = true;
                     }),
                     &edited);
    int id = RunDialog(dialog, owner, wait, context);
    // The flag is a local too, and the dialog may still change its properties while it is
    // destroyed.
    g_signal_handlers_disconnect_by_data(dialog, &edited);
    int result = 0;
    if (id == GTK_RESPONSE_OK) {
        GdkRGBA chosen;
        gtk_color_chooser_get_rgba(chooser, &chosen);
        *rgb = RgbOf(chosen);
        // A colour made in the editor becomes the first custom colour, as the toolkit keeps it.
        bool known = false;
        // The mask drops bits above the 24 colour bits, which a stored custom colour might carry
        // and the new colour never does.
        for (int i = 0; i < 16; ++i)
            known = known || (custom[i] & 0xFFFFFF) == *rgb;
        if (edited && !known) {
            // The other colours move one place down, so the last of the 16 is lost. The ranges
            // overlap, which is why this is memmove and not memcpy.
            std::memmove(custom + 1, custom, 15 * sizeof(unsigned));
            custom[0] = *rgb;
        }
        result = 1;
    }
    gtk_widget_destroy(dialog);
    g_object_unref(dialog);
    return result;
}

// ---- Printing.

// A toolkit paper of the size (portrait, in millimetres), else a custom paper.
GtkPaperSize* PaperOf(double width, double height)
{
    // The returned list and its papers are ours to free, so the match is copied before the list
    // goes. The result in turn belongs to the caller.
    GList* papers = gtk_paper_size_get_paper_sizes(FALSE);
    GtkPaperSize* found = nullptr;
    for (GList* item = papers; item != nullptr; item = item->next) {
        auto* paper = static_cast<GtkPaperSize*>(item->data);
        // The first paper within 0.6 mm on both sides wins, which absorbs sizes rounded to whole
        // millimetres: 216 by 279 finds US Letter, 215.9 by 279.4, with differences of 0.1 and
        // 0.4.
        if (found == nullptr && std::fabs(gtk_paper_size_get_width(paper, GTK_UNIT_MM) - width) < 0.6 &&
            std::fabs(gtk_paper_size_get_height(paper, GTK_UNIT_MM) - height) < 0.6)
            found = gtk_paper_size_copy(paper);
    }
    g_list_free_full(papers, reinterpret_cast<GDestroyNotify>(gtk_paper_size_free));
    return found != nullptr ? found
                            : gtk_paper_size_new_custom("custom", "Custom", width, height, GTK_UNIT_MM);
}

// Builds the page setup that both dialogs start from. The caller owns the reference.
GtkPageSetup* PageSetupOf(const ZtGtkPrintSettings& settings)
{
    GtkPageSetup* setup = gtk_page_setup_new();
    // Without a full paper size the toolkit's default paper stays.
    if (settings.paper_width_mm > 0 && settings.paper_height_mm > 0) {
        GtkPaperSize* paper = PaperOf(settings.paper_width_mm, settings.paper_height_mm);
        gtk_page_setup_set_paper_size(setup, paper);
        gtk_paper_size_free(paper);
    }
    // The paper keeps its portrait width and height. Landscape is expressed by the orientation
    // alone, so the two sides are never swapped.
    gtk_page_setup_set_orientation(setup, settings.landscape != 0 ? GTK_PAGE_ORIENTATION_LANDSCAPE
                                                                  : GTK_PAGE_ORIENTATION_PORTRAIT);
    // The margins are stored in the order left, top, right, bottom.
    gtk_page_setup_set_left_margin(setup, settings.margins_mm[0], GTK_UNIT_MM);
    gtk_page_setup_set_top_margin(setup, settings.margins_mm[1], GTK_UNIT_MM);
    gtk_page_setup_set_right_margin(setup, settings.margins_mm[2], GTK_UNIT_MM);
    gtk_page_setup_set_bottom_margin(setup, settings.margins_mm[3], GTK_UNIT_MM);
    return setup;
}

// The paper and orientation of a chosen page setup. Its margins are the paper's defaults (the
// dialogs offer no margins), so the caller's margins are kept.
void ReadPageSetup(GtkPageSetup* setup, ZtGtkPrintSettings& x_settings)
{
    // This paper still belongs to the page setup, so unlike the one from PaperOf it is not freed.
    GtkPaperSize* paper = gtk_page_setup_get_paper_size(setup);
    if (paper != nullptr) {
        x_settings.paper_width_mm = gtk_paper_size_get_width(paper, GTK_UNIT_MM);
        x_settings.paper_height_mm = gtk_paper_size_get_height(paper, GTK_UNIT_MM);
    }
    GtkPageOrientation orientation = gtk_page_setup_get_orientation(setup);
    // Both landscape directions become the same flag, so a reversed page comes back as a normal
    // one the next time.
    x_settings.landscape = orientation == GTK_PAGE_ORIENTATION_LANDSCAPE ||
                           orientation == GTK_PAGE_ORIENTATION_REVERSE_LANDSCAPE;
}

// Translates our settings into the toolkit's. Print reverses this for what the user chose, so a
// value added to the duplex or range mapping has to be added in both places. The caller owns the
// reference.
GtkPrintSettings* PrintSettingsOf(const ZtGtkPrintSettings& settings)
{
    GtkPrintSettings* print = gtk_print_settings_new();
    // With an empty name no printer is preselected by us.
    if (settings.printer[0] != 0) gtk_print_settings_set_printer(print, settings.printer);
    gtk_print_settings_set_n_copies(print, settings.copies > 0 ? settings.copies : 1);
    gtk_print_settings_set_collate(print, settings.collate != 0);
    gtk_print_settings_set_use_color(print, settings.color != 0);
    gtk_print_settings_set_duplex(print, settings.duplex == 1   ? GTK_PRINT_DUPLEX_HORIZONTAL
                                         : settings.duplex == 2 ? GTK_PRINT_DUPLEX_VERTICAL
                                                                : GTK_PRINT_DUPLEX_SIMPLEX);
    gtk_print_settings_set_orientation(print, settings.landscape != 0 ? GTK_PAGE_ORIENTATION_LANDSCAPE
                                                                      : GTK_PAGE_ORIENTATION_PORTRAIT);
    switch (settings.range_kind) {
    case 1: {
        std::vector<GtkPageRange> ranges;
        // Our pages count from 1 and the toolkit's from 0, so pages 2 to 5 become 1 to 4. At most
        // 64 ranges are read, whatever the count says.
        for (int i = 0; i < settings.range_count && i < 64; ++i)
            ranges.push_back(GtkPageRange{settings.ranges[i][0] - 1, settings.ranges[i][1] - 1});
        gtk_print_settings_set_print_pages(print, GTK_PRINT_PAGES_RANGES);
        if (!ranges.empty()) gtk_print_settings_set_page_ranges(print, ranges.data(), int(ranges.size()));
        break;
    }
    case 2:
        gtk_print_settings_set_print_pages(print, GTK_PRINT_PAGES_CURRENT);
        break;
    case 3:
        gtk_print_settings_set_print_pages(print, GTK_PRINT_PAGES_SELECTION);
        break;
    default:
        gtk_print_settings_set_print_pages(print, GTK_PRINT_PAGES_ALL);
        break;
    }
    return print;
}

// Returns 1 when the user confirmed, 0 when cancelled and -1 when no dialog could run. It prints
// nothing itself: the choices are written back to the settings, which stay untouched unless the
// result is 1.
int Print(unsigned long owner, ZtGtkPrintSettings* settings, ZtGtkWait wait, void* context)
{
    if (!g_started || settings == nullptr || wait == nullptr) return -1;
    GtkWidget* dialog = gtk_print_unix_dialog_new(nullptr, nullptr);
    if (dialog == nullptr) return -1;
    // Held until we are done with it: a dialog may be destroyed while it answers (Escape).
    g_object_ref(dialog);
    GtkPrintUnixDialog* print = GTK_PRINT_UNIX_DIALOG(dialog);
    GtkPrintSettings* given = PrintSettingsOf(*settings);
    GtkPageSetup* setup = PageSetupOf(*settings);
    gtk_print_unix_dialog_set_settings(print, given);
    gtk_print_unix_dialog_set_page_setup(print, setup);
    // Any page other than -1 makes the dialog offer printing the current page. Which page that is
    // remains the caller's business, as only the kind of range is reported back.
    gtk_print_unix_dialog_set_current_page(print, 0);
    gtk_print_unix_dialog_set_support_selection(print, settings->can_select != 0);
    gtk_print_unix_dialog_set_has_selection(print, settings->can_select != 0);
    // Puts paper size and orientation into the print dialog itself, which is why a page setup is
    // read back below.
    gtk_print_unix_dialog_set_embed_page_setup(print, TRUE);
    // The dialog keeps what it needs of both objects, so our references can go before it runs.
    g_object_unref(given);
    g_object_unref(setup);
    int id = RunDialog(dialog, owner, wait, context);
    int result = 0;
    if (id == GTK_RESPONSE_OK) {
        // Starts from a copy, so what the dialog does not offer, such as the margins, keeps the
        // caller's values.
        ZtGtkPrintSettings chosen = *settings;
        // The printer is borrowed from the dialog and may be null, while the settings fetched next
        // are a new reference, released below.
        GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(print);
        GtkPrintSettings* taken = gtk_print_unix_dialog_get_settings(print);
        // A virtual printer is reported as output to a file. The printer name is then left as it
        // was, so the last real printer is still remembered.
        chosen.to_file = printer != nullptr && gtk_printer_is_virtual(printer);
        if (printer != nullptr && !chosen.to_file) {
            // Cuts a name that is too long for the field and always terminates it.
            g_strlcpy(chosen.printer, gtk_printer_get_name(printer), sizeof chosen.printer);
        }
        chosen.copies = gtk_print_settings_get_n_copies(taken);
        chosen.collate = gtk_print_settings_get_collate(taken);
        chosen.color = gtk_print_settings_get_use_color(taken);
        GtkPrintDuplex duplex = gtk_print_settings_get_duplex(taken);
        chosen.duplex = duplex == GTK_PRINT_DUPLEX_HORIZONTAL ? 1
                        : duplex == GTK_PRINT_DUPLEX_VERTICAL ? 2
                                                              : 0;
        // Cleared for every kind of range, so no ranges from before remain when the user now
        // prints all pages.
        chosen.range_count = 0;
        switch (gtk_print_settings_get_print_pages(taken)) {
        case GTK_PRINT_PAGES_RANGES: {
            int count = 0;
            GtkPageRange* ranges = gtk_print_settings_get_page_ranges(taken, &count);
            chosen.range_kind = 1;
            // The reverse of PrintSettingsOf: 1 to 4 becomes pages 2 to 5 again. Ranges beyond the
            // 64 that fit are dropped.
            for (int i = 0; i < count && chosen.range_count < 64; ++i) {
                chosen.ranges[chosen.range_count][0] = ranges[i].start + 1;
                chosen.ranges[chosen.range_count][1] = ranges[i].end + 1;
                ++chosen.range_count;
            }
            g_free(ranges);
            break;
        }
        case GTK_PRINT_PAGES_CURRENT:
            chosen.range_kind = 2;
            break;
        case GTK_PRINT_PAGES_SELECTION:
            chosen.range_kind = 3;
            break;
        default:
            chosen.range_kind = 0;
            break;
        }
        if (GtkPageSetup* page = gtk_print_unix_dialog_get_page_setup(print)) ReadPageSetup(page, chosen);
        g_object_unref(taken);
        *settings = chosen;
        result = 1;
    }
    gtk_widget_destroy(dialog);
    g_object_unref(dialog);
    return result;
}

// Like Print, but only the paper size and the orientation can change. The print settings are
// handed over just as context for the dialog.
int PageSetup(unsigned long owner, ZtGtkPrintSettings* settings, ZtGtkWait wait, void* context)
{
    if (!g_started || settings == nullptr || wait == nullptr) return -1;
    GtkWidget* dialog = gtk_page_setup_unix_dialog_new(nullptr, nullptr);
    if (dialog == nullptr) return -1;
    // Held until we are done with it: a dialog may be destroyed while it answers (Escape).
    g_object_ref(dialog);
    GtkPageSetupUnixDialog* page = GTK_PAGE_SETUP_UNIX_DIALOG(dialog);
    GtkPrintSettings* given = PrintSettingsOf(*settings);
    GtkPageSetup* setup = PageSetupOf(*settings);
    gtk_page_setup_unix_dialog_set_print_settings(page, given);
    gtk_page_setup_unix_dialog_set_page_setup(page, setup);
    g_object_unref(given);
    g_object_unref(setup);
    int id = RunDialog(dialog, owner, wait, context);
    int result = 0;
    if (id == GTK_RESPONSE_OK) {
        // The page setup belongs to the dialog, so it has to be read before the dialog is
        // destroyed.
        ReadPageSetup(gtk_page_setup_unix_dialog_get_page_setup(page), *settings);
        result = 1;
    }
    gtk_widget_destroy(dialog);
    g_object_unref(dialog);
    return result;
}

// Connects GTK to the X display, which must succeed before any dialog can be used. Once it has,
// further calls return true and ignore their display name. After a failure it can be tried again.
// The locale and backend calls only have an effect before GTK is initialised, so they must stay
// ahead of it.
bool Start(const char* display_name)
{
    if (g_started) return true;
    if (display_name == nullptr || *display_name == 0) return false;
    // The engine's number and text formats stay as they are: GTK must not change the locale.
    gtk_disable_setlocale();
    // Dialogs are transient for the engine's X windows, so they are X windows too.
    gdk_set_allowed_backends("x11");
    // The display is passed as a command line option, the way GTK takes it from a program's own
    // arguments. The string has to outlive the initialisation, which gets a pointer into it.
    std::string option = std::string("--display=") + display_name;
    char program[] = "vandrolite";
    char* arguments[] = {program, option.data(), nullptr};
    int count = 2;
    // GTK removes the options it recognises through this pointer and the count, so both must be
    // variables it can change.
    char** list = arguments;
    // The checking form returns false when the display cannot be opened, where gtk_init would end
    // the process.
    g_started = gtk_init_check(&count, &list) != FALSE;
    return g_started;
}

// Frees one block that ChooseFile allocated. It exists so that memory is released by the same C
// library that allocated it. Null is allowed, as for free.
void Release(void* block)
{
    free(block);
}

// The entries are matched by position with the fields of ZtGtkDialogs, so their order must follow
// that declaration.
const ZtGtkDialogs kDialogs = {
    ZT_GTK_DIALOGS_VERSION, Start, ChooseFile, ChooseColor, Print, PageSetup, Release};

} // namespace

// The one symbol meant to be found from outside. C linkage keeps its name unmangled, so it can be
// looked up by name. The table is static: the caller must not free it, and has to call Start
// through it first.
extern "C" __attribute__((visibility("default"))) const ZtGtkDialogs* ZtGtkDialogsOpen()
{
    return &kDialogs;
}
