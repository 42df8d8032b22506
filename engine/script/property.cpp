// Property expressions: parsing of the property forms, and reading and setting global, object, text
// and custom properties through the global property table and the chunk.

#include "engine/script/property.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "engine/core/date_time.h"
#include "engine/core/globals.h"
#include "engine/exec/files/folder_listing.h"
#include "engine/exec/global_property_table.h"
#include "engine/exec/interface/screen_queries.h"
#include "engine/script/chunk.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/scanner.h"
#include "engine/script/variable_ref.h"
#include "engine/system/system.h"

namespace {

// Codes for failures while parsing. The parse methods add them through ZtParseErrors at the
// scanner's position and then return kZtParseStatusError. Some serve several cases: 122 is given
// for an internet form of anything but the date and also for a screen rectangle without the
// adjective 8, and 291 covers both a bad key expression and a missing "]" in object properties.
enum : uint32_t
{
    kParseInternetOnlyDate = 122,
    kParseParenthesis = 125,
    kParseFunctionForm = 144,
    kParseWrongWord = 145,
    kParseNothingAfter = 146,
    kParseTarget = 290,
    kParseKey = 291,
    kParseAdjectiveProperty = 292,
    kParseCountEndOfLine = 293,
    kParseNoToken = 294,
    kParseNoWord = 295,
    kParseNotProperty = 296,
    kParseVariable = 297,
    kParseCountTextPlural = 298,
    kParseGlobalKey = 442,
    kParseGlobalKeyClose = 443,

    // Codes thrown through the context at run time: 422 when a name or key can't be made, 448 when
    // no settable row of the global table matches, 449 when setting on a target fails, 456 when a
    // global property has no readable row or reading from a target fails.
    kErrorName = 422,
    kErrorGlobalSet = 448,
    kErrorObjectSet = 449,
    kErrorRead = 456,
};

// Ids that the keyword table gives for its function and property rows; they must agree with that
// table, since the parser compares them with `entry->id`. Functions and properties are numbered
// apart, so an id means something only together with the row's type, which the parser tests first.
enum : uint16_t
{
    kFunctionDate = 50,
    kFunctionDateFormat = 51,
    kFunctionDirectories = 54,
    kFunctionFiles = 70,
    kFunctionMilliseconds = 129,
    kFunctionMonthNames = 131,
    kFunctionOwner = 159,
    kFunctionScreenRect = 186,
    kFunctionScreenRects = 187,
    kFunctionSeconds = 191,
    kFunctionTicks = 236,
    kFunctionTime = 237,
    kFunctionWeekdayNames = 254,

    // 5 lies inside the adjective range 1 to 8 without being an adjective, so each range test on
    // adjectives has to leave it out by hand.
    kPropertyEffective = 5,
    kPropertyFolder = 43,
    kPropertyTool = 146,
    kPropertyTextStyle = 657,
    kPropertyEngineFolder = 621,
    kPropertyHomeFolder = 625,
};

// Adjectives: short 1, abbreviated 2, long 3, internet 4, english 6, system 7, working 8.
constexpr uint32_t kAdjectiveLast = 8;

// Properties that belong to no object: Parse stops right after the word, so neither a key nor an
// "of" is read for them. Moving a word here from another list takes its object form away from
// scripts.
const char* const kGlobalOnly[] = {"acceptdrop",
                                   "activatepalettes",
                                   "address",
                                   "allowabledragactions",
                                   "allowdatagrambroadcasts",
                                   "allowfieldredraw",
                                   "allowinlineinput",
                                   "allowinterrupts",
                                   "allowkeyinfield",
                                   "availableprinters",
                                   "backdrop",
                                   "beepduration",
                                   "beeploudness",
                                   "beeppitch",
                                   "beepsound",
                                   "blindtyping",
                                   "blinkrate",
                                   "breakpoints",
                                   "brush",
                                   "bufferhiddenimages",
                                   "buffermode",
                                   "casesensitive",
                                   "centered",
                                   "centurycutoff",
                                   "colordialogcolors",
                                   "colormap",
                                   "colorworld",
                                   "columndel",
                                   "columndelimiter",
                                   "convertoctals",
                                   "cursor",
                                   "debugcontext",
                                   "defaultcursor",
                                   "defaultfolder",
                                   "defaultmenubar",
                                   "defaultnetworkinterface",
                                   "defaultstack",
                                   "desktop",
                                   "dialogdata",
                                   "directory",
                                   "documents",
                                   "dontusens",
                                   "dontuseqteffects",
                                   "doubleclickdelta",
                                   "doubleclickinterval",
                                   "dragaction",
                                   "dragdelta",
                                   "dragimage",
                                   "dragimageoffset",
                                   "dragspeed",
                                   "editscripts",
                                   "effectrate",
                                   "emacskeybindings",
                                   "engine",
                                   "eraser",
                                   "errormode",
                                   "executioncontexts",
                                   "explicitvariables",
                                   "explicitvars",
                                   "extendkey",
                                   "filetype",
                                   "folder",
                                   "fontfilesinuse",
                                   "formsensitive",
                                   "ftpproxy",
                                   "grid",
                                   "gridsize",
                                   "hcimportstat",
                                   "hidebackdrop",
                                   "hideconsolewindows",
                                   "hidepalettes",
                                   "home",
                                   "httpheaders",
                                   "httpproxy",
                                   "iconmenu",
                                   "idlerate",
                                   "idleticks",
                                   "imagecachelimit",
                                   "imagecacheusage",
                                   "itemdel",
                                   "itemdelimiter",
                                   "jpegquality",
                                   "libraries",
                                   "linedel",
                                   "linedelimiter",
                                   "loadedextensions",
                                   "lockcolormap",
                                   "lockcursor",
                                   "lockerrordialogs",
                                   "lockmenus",
                                   "lockmessages",
                                   "lockmoves",
                                   "lockrecent",
                                   "longwindowtitles",
                                   "lookandfeel",
                                   "lowresolutiontimers",
                                   "lzwkey",
                                   "messagemessages",
                                   "movespeed",
                                   "multieffect",
                                   "multiple",
                                   "multispace",
                                   "navigationarrows",
                                   "networkinterfaces",
                                   "outputlineendings",
                                   "outputtextencoding",
                                   "pixelscale",
                                   "pointerfocus",
                                   "powerkeys",
                                   "preservevariables",
                                   "preservevars",
                                   "printcardborders",
                                   "printcollate",
                                   "printcolors",
                                   "printcommand",
                                   "printcopies",
                                   "printduplex",
                                   "printerfeatures",
                                   "printername",
                                   "printeroutput",
                                   "printersettings",
                                   "printfonttable",
                                   "printgutters",
                                   "printmargins",
                                   "printpagenumber",
                                   "printpaperorientation",
                                   "printpaperrect",
                                   "printpaperrectangle",
                                   "printpaperscale",
                                   "printpapersize",
                                   "printranges",
                                   "printrect",
                                   "printrectangle",
                                   "printrotated",
                                   "printrowsfirst",
                                   "printscale",
                                   "printtextalign",
                                   "printtextfont",
                                   "printtextheight",
                                   "printtextsize",
                                   "printtextstyle",
                                   "printtitle",
                                   "privatecolors",
                                   "processtype",
                                   "proportionalthumbs",
                                   "qtidlerate",
                                   "raisemenus",
                                   "raisepalettes",
                                   "raisewindows",
                                   "randomseed",
                                   "recordchannels",
                                   "recordcompression",
                                   "recordformat",
                                   "recording",
                                   "recordinput",
                                   "recordrate",
                                   "recordsamplesize",
                                   "recursionlimit",
                                   "relayergroupedcontrols",
                                   "remapcolor",
                                   "repeatdelay",
                                   "repeatrate",
                                   "dekruntimebehaviour",
                                   "rowdel",
                                   "rowdelimiter",
                                   "screengamma",
                                   "screenmouseloc",
                                   "screennopixmaps",
                                   "screenpixelscale",
                                   "screenpixelscales",
                                   "screensharedmemory",
                                   "screenvcsharedmemory",
                                   "scriptexecutionerrors",
                                   "scriptparsingerrors",
                                   "scripttextfont",
                                   "scripttextsize",
                                   "securemode",
                                   "securitycategories",
                                   "securitypermissions",
                                   "selectionhandlecolor",
                                   "selectionmode",
                                   "serialcontrolstring",
                                   "shellcommand",
                                   "slices",
                                   "sockettimeoutinterval",
                                   "soundchannel",
                                   "spray",
                                   "sslcertificates",
                                   "stackfiletype",
                                   "stackfileversion",
                                   "stacklimit",
                                   "stacksinuse",
                                   "statusicon",
                                   "statusiconmenu",
                                   "statusicontooltip",
                                   "syncrate",
                                   "systemcolorselector",
                                   "systemfileselector",
                                   "systempixelscale",
                                   "systemprintselector",
                                   "temporary",
                                   "textarrows",
                                   "tooltipdelay",
                                   "traceabort",
                                   "tracedelay",
                                   "tracereturn",
                                   "tracestack",
                                   "traceuntil",
                                   "twelvehourtime",
                                   "typingrate",
                                   "umask",
                                   "urlresponse",
                                   "usepixelscaling",
                                   "userlevel",
                                   "usermodify",
                                   "usesystemdate",
                                   "useunicode",
                                   "vcplayer",
                                   "videoclipplayer",
                                   "watchedvariables",
                                   "wholematches",
                                   "windowboundingrect"};
// The ids without a keyword, and the four server cookie and lifetime settings (202 to 205).
const uint32_t kGlobalOnlyIds[] = {608, 611, 612, 627, 628, 202, 203, 204, 205};

// Global properties that may carry a key in brackets, as in "the clipboarddata[...]". Parse reads
// the key with ParseKey and looks for no "of", so these never get a target and are looked up in
// the global table.
const char* const kGlobalKeyed[] = {"clipboarddata", "dragdata",         "fullclipboarddata",
                                    "fulldragdata",  "rawclipboarddata", "rawdragdata"};
const uint32_t kGlobalKeyedIds[] = {609, 613};

// Words with two readings: global when no "of" comes next, a property of an object when it does.
// Parse peeks one token to choose.
const char* const kGlobalUnlessOf[] = {"accentcolor",
                                       "arcangle",
                                       "backlist",
                                       "brushcolor",
                                       "brushpattern",
                                       "dashes",
                                       "dontuseqt",
                                       "editbackground",
                                       "editbg",
                                       "editbkgnd",
                                       "editmenus",
                                       "fillback",
                                       "filled",
                                       "fillfore",
                                       "fillpat",
                                       "hilitecolor",
                                       "icon",
                                       "linesize",
                                       "linkcolor",
                                       "linkhilitecolor",
                                       "linkvisitedcolor",
                                       "lockscreen",
                                       "markercolor",
                                       "menubar",
                                       "numberformat",
                                       "paintcompression",
                                       "pattern",
                                       "penback",
                                       "pencolor",
                                       "penfore",
                                       "penheight",
                                       "penpat",
                                       "penpattern",
                                       "penwidth",
                                       "playdestination",
                                       "playloudness",
                                       "polysides",
                                       "recentcards",
                                       "recentnames",
                                       "roundends",
                                       "roundheight",
                                       "roundradius",
                                       "roundwidth",
                                       "selectgroupedcontrols",
                                       "showfill",
                                       "showgroups",
                                       "showinvisibles",
                                       "stackfiles",
                                       "startangle",
                                       "textalign",
                                       "textfont",
                                       "textheight",
                                       "textsize",
                                       "textstyle",
                                       "thirdcolor",
                                       "underlinelinks"};

// The ids of a list of property words, sorted, made on first use.
template <size_t N>
std::vector<uint32_t> IdsOf(const char* const (&names)[N], const uint32_t* extra, size_t extra_count)
{
    // The extra ids come first because no word leads to them. With a count of 0 the range is
    // empty, so a null `extra` is fine.
    std::vector<uint32_t> ids(extra, extra + extra_count);
    for (const char* name : names) {
        // A word that the table lacks, or lists under a type other than property, is skipped
        // without notice, so a misspelt entry simply leaves its property out of the group. Two
        // spellings of one property may add the same id twice, which does no harm to the search.
        const ZtKeywordEntry* entry;
        if (ZtKeywordLookup(kZtKeywordTableFactors, reinterpret_cast<const ZtNativeChar*>(name),
                            uint32_t(strlen(name)), entry) &&
            entry->type == kZtKeywordTypeProperty)
            ids.push_back(entry->id);
    }
    // IsIn uses a binary search, which needs ascending order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// `ids` must be sorted, as IdsOf returns them.
bool IsIn(const std::vector<uint32_t>& ids, uint32_t id)
{
    return std::binary_search(ids.begin(), ids.end(), id);
}

bool IsGlobalOnly(uint32_t id)
{
    // Built at the first call and kept for the life of the program. The keyword table has to be
    // ready by then, since the lookups are not repeated.
    static const std::vector<uint32_t> ids =
        IdsOf(kGlobalOnly, kGlobalOnlyIds, sizeof(kGlobalOnlyIds) / sizeof(kGlobalOnlyIds[0]));
    return IsIn(ids, id);
}

bool IsGlobalKeyed(uint32_t id)
{
    // The 2 is the length of kGlobalKeyedIds, written by hand; a new id in that list needs it
    // raised as well.
    static const std::vector<uint32_t> ids = IdsOf(kGlobalKeyed, kGlobalKeyedIds, 2);
    return IsIn(ids, id);
}

bool IsGlobalUnlessOf(uint32_t id)
{
    static const std::vector<uint32_t> ids = IdsOf(kGlobalUnlessOf, nullptr, 0);
    // Ids from 647 up answer false even when their word stands in the list. kPropertyTextStyle,
    // 657, is such a case: it skips the peek for "of" in Parse and goes straight to
    // ParseObjectProperty.
    return id < 647 && IsIn(ids, id);
}

// Reads the next token's keyword of table 8: 1 with the row, 4 for a token that is none, or the
// scanner's non-token status. The token class comes back too.
uint32_t NextKeyword(ZtScanner& scanner, ZtTokenClass& r_class, const ZtKeywordEntry*& r_entry)
{
    // Cleared first so that no row from an earlier call is left behind. Callers look at the row
    // only after a normal status, because a token that is not an identifier returns before any
    // lookup.
    r_entry = nullptr;
    uint32_t status = scanner.Next(r_class);
    if (status != kZtParseStatusNormal) return status;
    if (r_class != kZtTokenClassIdentifier) return kZtParseStatusNotFound;
    return scanner.Lookup(kZtKeywordTableFactors, r_entry);
}

// Accepts a null row, so a caller may pass on the result of a failed lookup.
bool IsOfWord(const ZtKeywordEntry* entry)
{
    return entry != nullptr && entry->type == kZtKeywordTypeOf;
}

// Splits "name[key]" with the "]" last: the key without enclosing double quotes.
bool SplitNameAndKey(ZtStringRef text, ZtStringRef& r_name, ZtStringRef& r_key)
{
    // Both results start as null and stay unowned on every false return, so the caller can test
    // `r_key` to learn whether a key was found.
    r_name = nullptr;
    r_key = nullptr;
    uint32_t length = ZtStringGetLength(text);
    uint32_t open;
    // The shortest accepted text is "[]", which gives an empty name and an empty key. The first
    // "[" splits, so a[b[c]] becomes the name a and the key b[c]. Since the last character is "]",
    // the "[" found lies before it and the subtraction of the two bounds below can't wrap.
    if (length < 2 || ZtStringGetCharAtIndex(text, length - 1) != ']' ||
        !ZtStringFirstIndexOfChar(text, '[', 0, kZtStringOptionCompareExact, open))
        return false;
    uint32_t key_start = open + 1;
    uint32_t key_end = length - 1;
    // For foo["bar"], 10 characters long, `open` is 3 and the key runs from 4 to 9. Both ends hold
    // a quote, so it shrinks to 5 to 8, which is bar. The minimum of 2 keeps a key made of one
    // single quote from being stripped at both ends by the same character.
    if (key_end - key_start >= 2 && ZtStringGetCharAtIndex(text, key_start) == '"' &&
        ZtStringGetCharAtIndex(text, key_end - 1) == '"') {
        key_start++;
        key_end--;
    }
    if (!ZtStringCopySubstring(text, ZtRange{0, open}, r_name)) return false;
    if (!ZtStringCopySubstring(text, ZtRange{key_start, key_end - key_start}, r_key)) {
        // The name was already made, so it is given back before reporting failure; otherwise the
        // caller, who ignores the results on false, would leak it.
        ZtValueRelease(r_name);
        r_name = nullptr;
        return false;
    }
    return true;
}

} // namespace

// The property owns its target, its variable reference and its key expression, and holds one
// reference to the custom name. The parse methods store each part in its member as soon as it
// exists, so a parse that fails half way needs no cleanup of its own and leaves it to this
// destructor.
ZtProperty::~ZtProperty()
{
    delete m_target;
    delete m_variable;
    delete m_index;
    ZtValueRelease(m_custom_name);
}

void ZtProperty::Compile(ZtCompileContext* context)
{
    ZtExpression::CompileOut(context);
}

// Reads an optional "[expression]" into m_index. A missing bracket is no error: the token goes
// back and m_index stays as it was, which Eval and Set take as "no key". `code` is reported when
// the expression fails, `close_code` when the "]" is missing.
uint32_t ZtProperty::ParseKey(ZtScanner& scanner, uint32_t code, uint32_t close_code)
{
    ZtTokenClass token_class;
    uint32_t status = scanner.Next(token_class);
    if (status == kZtParseStatusError) return kZtParseStatusError;
    // The end of the line or script simply means that there is no key; no token was taken, so
    // there is nothing to give back.
    if (status != kZtParseStatusNormal) return kZtParseStatusNormal;
    if (token_class != kZtTokenClassLeftBracket) {
        scanner.Backup();
        return kZtParseStatusNormal;
    }
    if (scanner.ParseExpression(false, true, m_index) != kZtParseStatusNormal) {
        ZtParseErrors.AddAtScanner(code, scanner);
        return kZtParseStatusError;
    }
    status = scanner.Next(token_class);
    if (status != kZtParseStatusNormal || token_class != kZtTokenClassRightBracket) {
        ZtParseErrors.AddAtScanner(close_code, scanner);
        return kZtParseStatusError;
    }
    return kZtParseStatusNormal;
}

// Parses the object or text after "of" into m_target. The chunk is stored before it is parsed, so
// that the destructor frees it on failure too. Call it at most once for a property: an earlier
// target would be overwritten without being deleted. A failed allocation reports the same 290 as a
// failed parse.
uint32_t ZtProperty::ParseTarget(ZtScanner& scanner)
{
    m_target = new (std::nothrow) ZtChunk(false);
    if (m_target == nullptr || m_target->Parse(scanner, false) != kZtParseStatusNormal) {
        ZtParseErrors.AddAtScanner(kParseTarget, scanner);
        return kZtParseStatusError;
    }
    return kZtParseStatusNormal;
}

// Handles the words after an adjective and packs the adjectives into one number, m_form, that the
// date, time, file and screen functions read later. One adjective keeps its own number, except
// that 6 and 8 add 1000 and a lone 7 becomes 2007. So "the long date" gives 3, "the english date"
// 1006 and "the system date" 2007.
uint32_t ZtProperty::ParseAdjective(ZtScanner& scanner, uint32_t adjective)
{
    ZtTokenClass token_class;
    const ZtKeywordEntry* entry;
    uint32_t form = adjective;
    if (adjective == 6 || adjective == 8) form += 1000;
    uint32_t status = NextKeyword(scanner, token_class, entry);
    // A second adjective: "long system date", "long english time", "long internet date".
    if (status == kZtParseStatusNormal && entry->type == kZtKeywordTypeProperty && entry->id >= 4 &&
        entry->id <= kAdjectiveLast && entry->id != 5) {
        // The second adjective picks the offset and the first one stays readable in the remainder
        // by 1000: "long system date" is 3 + 2000 = 2003 and "long english time" is 3 + 1000 =
        // 1003. Internet as the second word replaces the first altogether, so "long internet date"
        // is plain 4.
        if (entry->id == 7)
            form = adjective + 2000;
        else if (entry->id == 6 || entry->id == 8)
            form = adjective + 1000;
        else
            form = 4;
        // The second adjective is used up, so the word it describes has to be read before the
        // checks below, which expect `entry` to be the function or property.
        status = NextKeyword(scanner, token_class, entry);
    } else if (adjective == 7) {
        form = 2007;
    }
    if (status == kZtParseStatusError) return kZtParseStatusError;
    if (status == kZtParseStatusEndOfLine || status == kZtParseStatusEndOfScript) {
        ZtParseErrors.AddAtScanner(kParseNothingAfter, scanner);
        return kZtParseStatusError;
    }
    // The status comes first because the row is usable only when the lookup succeeded.
    if (status != kZtParseStatusNormal ||
        (entry->type != kZtKeywordTypeFunction && entry->type != kZtKeywordTypeProperty)) {
        ZtParseErrors.AddAtScanner(kParseWrongWord, scanner);
        return kZtParseStatusError;
    }
    m_form = form;
    if (entry->type == kZtKeywordTypeFunction) {
        switch (entry->id) {
        case kFunctionDate:
        case kFunctionDateFormat:
        case kFunctionDirectories:
        case kFunctionFiles:
        case kFunctionMilliseconds:
        case kFunctionMonthNames:
        case kFunctionSeconds:
        case kFunctionTicks:
        case kFunctionTime:
        case kFunctionWeekdayNames:
            // Form 4 is accepted for the date alone, so "the internet time" and "the long internet
            // time", which both come out as 4, are refused here with 122.
            if (form == 4 && entry->id != kFunctionDate) {
                ZtParseErrors.AddAtScanner(kParseInternetOnlyDate, scanner);
                return kZtParseStatusError;
            }
            // A non-zero m_function makes Eval call EvalFunction before it looks at any target or
            // property id.
            m_function = entry->id;
            return kZtParseStatusNormal;
        case kFunctionOwner:
            // The owner is listed as a function in the keyword table but is parsed here as an
            // object property. It takes the adjectives 1 to 3 and no others, because they are
            // added to the property id below.
            if (adjective > 3) {
                ZtParseErrors.AddAtScanner(kParseFunctionForm, scanner);
                return kZtParseStatusError;
            }
            // The ids right after kZtPropertyOwner stand for its adjective forms: short is +1,
            // abbreviated +2, long +3. The same holds for the name and the id further down, so
            // these runs of ids must stay together.
            m_property = kZtPropertyOwner + adjective;
            return ParseObjectProperty(scanner, true);
        case kFunctionScreenRect:
        case kFunctionScreenRects:
            if (adjective != 8) {
                ZtParseErrors.AddAtScanner(kParseInternetOnlyDate, scanner);
                return kZtParseStatusError;
            }
            // Both words share one function id; m_property is what tells the list of all
            // rectangles from the single one when EvalFunction runs.
            if (entry->id == kFunctionScreenRects) m_property = kZtPropertyScreenRects;
            m_function = kFunctionScreenRect;
            return kZtParseStatusNormal;
        default:
            ZtParseErrors.AddAtScanner(kParseFunctionForm, scanner);
            return kZtParseStatusError;
        }
    }
    // Among the words that the table lists as properties, three accept an adjective, and again
    // only 1 to 3, since the adjective becomes an offset to the id.
    if ((entry->id != kZtPropertyName && entry->id != kZtPropertyId && entry->id != kZtPropertyOwner) ||
        adjective > 3) {
        ZtParseErrors.AddAtScanner(kParseAdjectiveProperty, scanner);
        return kZtParseStatusError;
    }
    m_property = entry->id + adjective;
    return ParseObjectProperty(scanner, true);
}

// Parses what follows a property word that needs an object: an optional key, then "of" or "(",
// then the target. For the number property it first looks for a plural, which turns the property
// into a count. `the` tells whether the word can still turn out to be a variable: without it, a
// missing "of" returns an error status with no message, and Parse tries the variable reading.
uint32_t ZtProperty::ParseObjectProperty(ZtScanner& scanner, bool the)
{
    if (ParseKey(scanner, kParseKey, kParseKey) != kZtParseStatusNormal) return kZtParseStatusError;
    ZtTokenClass token_class;
    const ZtKeywordEntry* entry;
    uint32_t status = NextKeyword(scanner, token_class, entry);
    if (status == kZtParseStatusError) return kZtParseStatusError;
    // The token class counts only if a token was read, so the two end statuses are excluded first.
    // A "(" is no identifier and therefore arrives here with the status kZtParseStatusNotFound.
    bool paren = status != kZtParseStatusEndOfLine && status != kZtParseStatusEndOfScript &&
                 token_class == kZtTokenClassLeftParen;
    bool of = status == kZtParseStatusNormal &&
              (IsOfWord(entry) || (entry->type == kZtKeywordTypeOf && entry->id == 9));
    if (!paren && !of) {
        // Only a token that was really read may go back; at the end of the line or script there is
        // none.
        if (status == kZtParseStatusNormal || status == kZtParseStatusNotFound) scanner.Backup();
        if (the) {
            ZtParseErrors.AddAtScanner(kParseNoToken, scanner);
            return kZtParseStatusError;
        }
        return kZtParseStatusError;
    }
    // Looks at the first word of the target ahead of the chunk parser, to tell "the number of
    // cards" from the number of one object. If it is no count, this token goes back before
    // ParseTarget.
    status = NextKeyword(scanner, token_class, entry);
    if (status == kZtParseStatusError) return kZtParseStatusError;
    if (status == kZtParseStatusEndOfLine || status == kZtParseStatusEndOfScript) {
        ZtParseErrors.AddAtScanner(kParseNoToken, scanner);
        return kZtParseStatusError;
    }
    bool counted = false;
    if (m_property == kZtPropertyNumber && status == kZtParseStatusNormal) {
        if (entry->type == kZtKeywordTypePlural) {
            m_plural = entry->id;
            counted = true;
            // In "marked cards" the second word adds nothing to the count, so it is swallowed; any
            // other token read here goes back.
            if (m_plural == kZtChunkTypeMarked) {
                const ZtKeywordEntry* cards;
                ZtTokenClass cards_class;
                uint32_t next = NextKeyword(scanner, cards_class, cards);
                if (next == kZtParseStatusNormal && cards->type == kZtKeywordTypePlural &&
                    cards->id == kZtChunkTypeCard)
                    m_plural = kZtChunkTypeMarked;
                else if (next == kZtParseStatusNormal || next == kZtParseStatusNotFound)
                    scanner.Backup();
            }
        } else if (entry->type == kZtKeywordTypeChunk &&
                   (entry->id == kZtChunkTypeBackground || entry->id == kZtChunkTypeCard)) {
            // "card fields" counts the fields of one layer: m_plural takes the field type and
            // m_qualifier the card. The plural has to lie in the type range from control to field,
            // so those types must keep their order in the enumeration.
            uint32_t qualifier = entry->id;
            const ZtKeywordEntry* plural;
            ZtTokenClass plural_class;
            uint32_t next = NextKeyword(scanner, plural_class, plural);
            if (next == kZtParseStatusNormal && plural->type == kZtKeywordTypePlural &&
                plural->id >= kZtChunkTypeControl && plural->id <= kZtChunkTypeField) {
                m_plural = plural->id;
                m_qualifier = qualifier;
                counted = true;
            } else {
                // In "the number of card 3" the word after "card" is no plural. It goes back here,
                // and "card" itself goes back just before ParseTarget, so the chunk parser sees
                // the whole "card 3".
                if (next == kZtParseStatusNormal || next == kZtParseStatusNotFound) scanner.Backup();
            }
        }
    }
    if (counted) {
        const ZtKeywordEntry* in;
        ZtTokenClass in_class;
        uint32_t next = NextKeyword(scanner, in_class, in);
        if (next == kZtParseStatusError) return kZtParseStatusError;
        // A count may be followed by "of" or "in" and then by its container, as in "the number of
        // lines in field 1".
        bool introduces =
            next == kZtParseStatusNormal && (in->type == kZtKeywordTypeOf || in->type == kZtKeywordTypeIn);
        if (introduces) {
            // An optional "the" before the container is skipped. Any other token is the start of
            // the container and goes back.
            const ZtKeywordEntry* the_word;
            ZtTokenClass the_class;
            uint32_t after = NextKeyword(scanner, the_class, the_word);
            if (after == kZtParseStatusError) return kZtParseStatusError;
            if (!(after == kZtParseStatusNormal && the_word->type == kZtKeywordTypeThe) &&
                (after == kZtParseStatusNormal || after == kZtParseStatusNotFound))
                scanner.Backup();
            if (ParseTarget(scanner) != kZtParseStatusNormal) return kZtParseStatusError;
        } else {
            bool at_end = next == kZtParseStatusEndOfLine || next == kZtParseStatusEndOfScript;
            if (!at_end) scanner.Backup();
            // Types from line upwards are parts of text and can't be counted without a container,
            // so this is an error: 293 at the end of the line, 298 when something else follows.
            if (m_plural >= kZtChunkTypeLine) {
                ZtParseErrors.AddAtScanner(at_end ? kParseCountEndOfLine : kParseCountTextPlural, scanner);
                return kZtParseStatusError;
            }
            // Without a container an unparsed chunk serves as the target. It has to exist, because
            // Eval takes a null m_target as a global property and would never reach the count.
            m_target = new (std::nothrow) ZtChunk(false);
            if (m_target == nullptr) {
                ZtParseErrors.AddAtScanner(kParseTarget, scanner);
                return kZtParseStatusError;
            }
        }
    } else {
        // Gives back the word that was read ahead to look for a plural.
        scanner.Backup();
        if (ParseTarget(scanner) != kZtParseStatusNormal) return kZtParseStatusError;
    }
    if (paren) {
        ZtTokenClass close_class;
        uint32_t next = scanner.Next(close_class);
        if (next == kZtParseStatusNormal && close_class != kZtTokenClassRightParen) scanner.Backup();
    }
    return kZtParseStatusNormal;
}

// Sorts the property word into its form. The tests run in a fixed order: unknown word, two-word
// folder, adjective, global, global with key, the tool, global unless "of" follows, and at last an
// object property. Eval and Set later read the form from the members that were filled, not from
// the word. `the` says whether "the" came before; without it, a word that turns out not to be used
// as a property may end as a plain variable.
uint32_t ZtProperty::Parse(ZtScanner& scanner, bool the)
{
    SetPosition(scanner);
    m_scanner_object = scanner.GetObject();
    ZtTokenClass token_class;
    const ZtKeywordEntry* entry;
    uint32_t status = NextKeyword(scanner, token_class, entry);
    // "effective" counts as a prefix only after "the"; the property itself is the next word.
    if (the && status == kZtParseStatusNormal && entry->type == kZtKeywordTypeProperty &&
        entry->id == kPropertyEffective) {
        m_effective = 1;
        status = NextKeyword(scanner, token_class, entry);
    }
    if (status == kZtParseStatusError) return kZtParseStatusError;
    // A symbol or a literal can't name a property, whereas an unknown identifier may be a custom
    // one and is passed on to the next block.
    if (status == kZtParseStatusEndOfLine || status == kZtParseStatusEndOfScript ||
        (status == kZtParseStatusNotFound && token_class != kZtTokenClassIdentifier)) {
        ZtParseErrors.AddAtScanner(kParseNoWord, scanner);
        return kZtParseStatusError;
    }
    if (status == kZtParseStatusNotFound) {
        // Not a keyword: a custom property, or a property named by a variable.
        ZtNameRef name = scanner.GetTokenName();
        if (name == nullptr) return kZtParseStatusError;
        ZtVariableRef* reference = nullptr;
        // A variable already known by that name wins over a custom property. In "the v of field 1"
        // with such a v, the value of v at run time names the property; otherwise the property is
        // called v itself.
        if (scanner.FindVariable(name, reference) == kZtParseStatusNormal) {
            m_property = kZtPropertyCustomByVariable;
            m_variable = reference;
            reference->Parse(scanner, false);
            if (reference->ParseIndexPath(scanner) != kZtParseStatusNormal) return kZtParseStatusError;
        } else {
            m_property = kZtPropertyCustom;
            // m_custom_name needs its own reference, which the destructor releases.
            m_custom_name = ZtRetain(name);
            if (ParseKey(scanner, kParseKey, kParseKey) != kZtParseStatusNormal) return kZtParseStatusError;
        }
        // Both kinds make sense only on an object, so "of" has to follow, and "the" has to have
        // come before. Otherwise the parse ends with an error status and no message from here.
        const ZtKeywordEntry* of;
        ZtTokenClass of_class;
        if (NextKeyword(scanner, of_class, of) != kZtParseStatusNormal || !IsOfWord(of) || !the)
            return kZtParseStatusError;
        return ParseTarget(scanner);
    }
    // Besides the true property words, the plural "marked" and, after "the", the chunk word for
    // URLs also act as properties; the table lists them under other types, so they are mapped to
    // property ids by hand.
    uint32_t property;
    if (entry->type == kZtKeywordTypeProperty)
        property = entry->id;
    else if (entry->type == kZtKeywordTypePlural && entry->id == kZtChunkTypeMarked)
        property = kZtPropertyMarked;
    else if (the && entry->type == kZtKeywordTypeChunk && entry->id == kZtChunkTypeUrl)
        property = kZtPropertyUrl;
    else {
        ZtParseErrors.AddAtScanner(kParseNotProperty, scanner);
        return kZtParseStatusError;
    }
    m_property = property;
    // Ids 621 to 625 are two-word properties: the second word must be the property "folder".
    // m_property keeps the id of the first word, which tells them apart. This comes before the
    // global test, so the second word is consumed.
    if (property >= kPropertyEngineFolder && property <= kPropertyHomeFolder) {
        const ZtKeywordEntry* folder;
        ZtTokenClass folder_class;
        uint32_t next = NextKeyword(scanner, folder_class, folder);
        if (next == kZtParseStatusError) return kZtParseStatusError;
        if (next == kZtParseStatusEndOfLine || next == kZtParseStatusEndOfScript) {
            ZtParseErrors.AddAtScanner(kParseNothingAfter, scanner);
            return kZtParseStatusError;
        }
        if (next != kZtParseStatusNormal || folder->type != kZtKeywordTypeProperty ||
            folder->id != kPropertyFolder) {
            ZtParseErrors.AddAtScanner(kParseWrongWord, scanner);
            return kZtParseStatusError;
        }
        return kZtParseStatusNormal;
    }
    // With property ids 1 to 8 other than 5, the word is an adjective and the real property comes
    // later; ParseAdjective replaces m_property or sets m_function.
    if (property >= 1 && property <= kAdjectiveLast && property != kPropertyEffective)
        return ParseAdjective(scanner, property);
    if (IsGlobalOnly(property)) return kZtParseStatusNormal;
    if (IsGlobalKeyed(property)) return ParseKey(scanner, kParseGlobalKey, kParseGlobalKeyClose);
    // The tool may be written with empty parentheses like a function call; an opening one must be
    // closed at once. Another token goes back, and the check for "of" follows in either case.
    if (property == kPropertyTool) {
        ZtTokenClass paren_class;
        uint32_t next = scanner.Next(paren_class);
        if (next == kZtParseStatusError) return kZtParseStatusError;
        if (next == kZtParseStatusNormal && paren_class == kZtTokenClassLeftParen) {
            next = scanner.Next(paren_class);
            if (next != kZtParseStatusNormal || paren_class != kZtTokenClassRightParen) {
                ZtParseErrors.AddAtScanner(kParseParenthesis, scanner);
                return kZtParseStatusError;
            }
        } else if (next == kZtParseStatusNormal) {
            scanner.Backup();
        }
    }
    if (property == kPropertyTool || (IsGlobalUnlessOf(property) && property != kPropertyTextStyle)) {
        const ZtKeywordEntry* of;
        ZtTokenClass of_class;
        uint32_t next = NextKeyword(scanner, of_class, of);
        if (next == kZtParseStatusError) return kZtParseStatusError;
        // This is only a peek: the token goes back even if it is "of", since ParseObjectProperty
        // reads it again.
        if (next == kZtParseStatusNormal || next == kZtParseStatusNotFound) scanner.Backup();
        if (next != kZtParseStatusNormal || !IsOfWord(of)) return kZtParseStatusNormal;
    }
    // The attempt below may consume several tokens, more than one Backup would undo, so a copy of
    // the whole scanner is kept for the way back.
    ZtScanner saved(scanner);
    uint32_t result = ParseObjectProperty(scanner, the);
    // After "the" the word can't be a variable, so a failure is final.
    if (result == kZtParseStatusNormal || the) return result;
    // Without "the" and without "of" the word is a plain variable.
    scanner = saved;
    // The attempt may have stored a key from brackets that now lie ahead of the scanner again. It
    // is deleted so that it doesn't stay attached to what is now a variable.
    delete m_index;
    m_index = nullptr;
    // The copy was taken after the word had been read. Stepping back and reading it once more
    // makes it the current token, which is what GetTokenName answers for.
    scanner.Backup();
    ZtTokenClass word_class;
    scanner.Next(word_class);
    ZtNameRef name = scanner.GetTokenName();
    ZtVariableRef* reference = nullptr;
    if (name == nullptr || scanner.FindOrCreateVariableNoInit(name, reference) != kZtParseStatusNormal) {
        ZtParseErrors.AddAtScanner(kParseVariable, scanner);
        return kZtParseStatusError;
    }
    reference->Parse(scanner, false);
    m_variable = reference;
    // Eval and Set test this flag before anything else, so whatever the attempt left in m_property
    // or m_target no longer matters.
    m_plain_variable = true;
    return kZtParseStatusNormal;
}

// ---- Evaluation.

void ZtProperty::EvalFunction(ZtExecContext& context, ZtExecValue& r_value)
{
    ZtStringRef text = nullptr;
    bool ok = true;
    switch (m_function) {
    case kFunctionDate:
        ok = ZtDateTimeFormatDate(context, m_form, text);
        break;
    case kFunctionTime:
        ok = ZtDateTimeFormatTime(context, m_form, text);
        break;
    case kFunctionDateFormat:
        ok = ZtDateTimeGetFormat(m_form, text);
        break;
    case kFunctionMonthNames:
        ok = ZtDateTimeListMonthNames(context, m_form, text);
        break;
    case kFunctionWeekdayNames:
        ok = ZtDateTimeListWeekdayNames(context, m_form, text);
        break;
    case kFunctionFiles:
        (m_form == 3 ? ZtFilesGetDetailedFiles : ZtFilesGetFiles)(context, text);
        break;
    case kFunctionDirectories:
        (m_form == 3 ? ZtFilesGetDetailedFolders : ZtFilesGetFolders)(context, text);
        break;
    case kFunctionMilliseconds:
    case kFunctionSeconds:
    case kFunctionTicks: {
        // One reading of the clock in seconds serves all three units. At 100.75 seconds the
        // milliseconds are 100750, the ticks 6045 at 60 a second, and the seconds 100, or 100.75
        // in the long form.
        double now = ZtSystemGetCurrentTime();
        double scale = m_function == kFunctionMilliseconds ? 1000.0
                       : m_function == kFunctionTicks      ? 60.0
                                                           : 1.0;
        double value = now * scale;
        // The short forms are whole numbers; the long forms keep the fraction.
        if (m_form != 3) value = double(int64_t(value));
        r_value.type = kZtExecValueTypeDouble;
        r_value.double_value = value;
        return;
    }
    case kFunctionScreenRect:
        // The remainder by 1000 strips the offset that ParseAdjective added: 1008 for adjective 8
        // leaves 8 and selects the working area.
        if (m_property == kZtPropertyScreenRects) {
            ZtInterfaceGetScreenRects(context, m_form % 1000 == 8, m_effective != 0, text);
        } else {
            ZtRectangle rectangle;
            ZtInterfaceGetScreenRect(context, m_form % 1000 == 8, m_effective != 0, rectangle);
            // On an error `r_value` is left as the caller passed it, and the error already in the
            // context stands.
            if (context.HasError()) return;
            r_value.type = kZtExecValueTypeRectangle;
            r_value.rectangle_value = rectangle;
            return;
        }
        break;
    // ParseAdjective stores only the ids handled above, so a new function id added there needs a
    // case here too.
    default:
        fprintf(stderr, "ZtProperty: ERROR bad function in eval\n");
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // The file and folder calls return nothing, so their failure shows only as a null text or as
    // an error in the context; the date and time calls report through `ok`. All of these end in
    // the same error status.
    if (!ok || text == nullptr || context.HasError()) {
        ZtValueRelease(text);
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // The reference held in `text` passes to `r_value`, so it is not released here.
    r_value.type = kZtExecValueTypeStringRef;
    r_value.stringref_value = text;
}

// Works out which property is meant at run time. On success `r_property` is never
// kZtPropertyCustomByVariable: it is a built-in id with a null name, or kZtPropertyCustom with
// `r_name` set. The caller then releases both the name and the key, which may be null.
bool ZtProperty::ResolveName(ZtExecContext& context, uint32_t& r_property, ZtNameRef& r_name,
                             ZtNameRef& r_key)
{
    r_property = m_property;
    r_name = nullptr;
    r_key = nullptr;
    // The key expression is evaluated first and for every kind of property, so built-in ones can
    // take a key as well.
    if (m_index != nullptr && !context.EvalExprAsName(m_index, kErrorName, r_key)) return false;
    if (m_property == kZtPropertyCustom) {
        r_name = ZtRetain(m_custom_name);
        return true;
    }
    if (m_property != kZtPropertyCustomByVariable) return true;
    ZtStringRef text;
    if (!context.EvalExprAsString(m_variable, kErrorName, text)) return false;
    ZtStringRef name_text = nullptr;
    ZtStringRef key_text = nullptr;
    // Text without brackets, such as foo, is the name as it stands. With foo["bar"] in the
    // variable, the name is foo and the key bar.
    if (!SplitNameAndKey(text, name_text, key_text)) name_text = ZtRetain(text);
    ZtValueRelease(text);
    // A key written inside the variable's text takes the place of one from m_index, whose
    // reference is released first.
    if (key_text != nullptr) {
        ZtValueRelease(r_key);
        bool made = ZtNameCreate(key_text, r_key);
        ZtValueRelease(key_text);
        if (!made) {
            ZtValueRelease(name_text);
            context.Throw(kErrorName);
            return false;
        }
    }
    // The text of one built-in property keyword names that property.
    const ZtKeywordEntry* entry;
    // The lookup wants an array of characters, so the text is copied out. Empty text skips both
    // calls and goes on as a custom name.
    uint32_t length = ZtStringGetLength(name_text);
    std::vector<ZtChar> chars(length);
    if (length != 0) ZtStringGetChars(name_text, ZtRange{0, length}, chars.data());
    if (length != 0 && ZtKeywordLookupChars(kZtKeywordTableFactors, chars.data(), length, entry) &&
        entry->type == kZtKeywordTypeProperty) {
        // `r_name` stays null here, and the caller takes its built-in branch because the id
        // differs from kZtPropertyCustom.
        r_property = entry->id;
        ZtValueRelease(name_text);
        return true;
    }
    r_property = kZtPropertyCustom;
    bool made = ZtNameCreate(name_text, r_name);
    ZtValueRelease(name_text);
    if (!made) {
        context.Throw(kErrorName);
        return false;
    }
    return true;
}

// The order of the tests matters. A plain variable and a function ignore the other members, a null
// target means the global table, and a count needs its target but must be caught before the target
// is asked for an ordinary property.
void ZtProperty::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    context.SetLineAndColumn(m_line, m_column);
    if (m_plain_variable) {
        m_variable->Eval(context, r_value);
        return;
    }
    if (m_function != 0) {
        EvalFunction(context, r_value);
        return;
    }
    if (m_target == nullptr) {
        ZtNameRef key = nullptr;
        if (m_index != nullptr && !context.EvalExprAsName(m_index, kErrorName, key)) return;
        const ZtPropertyTableRow* row;
        // An empty key counts as none, so the lookup then asks for the row of the whole property
        // and not for the one that takes keys.
        bool is_array = key != nullptr && !ZtNameIsEmpty(key);
        // A row without a getter can't be read and gives the same 456 as a property that the table
        // lacks. Errors raised by the fetch itself are left in the context unchanged.
        if (!ZtGlobalPropertyFind(m_property, m_effective != 0, is_array, row) || row->getter == nullptr) {
            ZtValueRelease(key);
            context.Throw(kErrorRead);
            return;
        }
        ZtExecFetchProperty(context, *row, key, r_value);
        ZtValueRelease(key);
        return;
    }
    if (m_plural != 0) {
        uint32_t count;
        if (!m_target->Count(context, m_plural, m_qualifier, count)) {
            // Count may fail without having recorded an error; the status is then set here so that
            // the failure is not lost, while an error already there is kept.
            if (!context.HasError()) context.SetStatus(kZtExecStatusError);
            return;
        }
        r_value.type = kZtExecValueTypeUInt;
        r_value.uint_value = count;
        return;
    }
    uint32_t property;
    ZtNameRef name;
    ZtNameRef key;
    if (!ResolveName(context, property, name, key)) return;
    // For custom properties the name changes its place when there is a key. "the foo of x" passes
    // null and foo, while "the foo[bar] of x" passes foo and then bar, so foo becomes the holder
    // and bar the entry in it.
    bool ok = property == kZtPropertyCustom
                  ? m_target->GetCustomProperty(context, key != nullptr ? name : nullptr,
                                                key != nullptr ? key : name, r_value)
                  : m_target->GetObjectProperty(context, property, key, m_effective != 0, r_value);
    ZtValueRelease(name);
    ZtValueRelease(key);
    // The status is put back to normal and the position to that of this property before 456 is
    // thrown, because evaluating the name, the key or the target may have moved the position
    // elsewhere.
    if (!ok || context.HasError()) {
        context.SetStatus(kZtExecStatusNormal);
        context.SetLineAndColumn(m_line, m_column);
        context.Throw(kErrorRead);
    }
}

// Follows the same path as Eval for variables, targets and global properties and returns false
// with an error in the context when it fails. `value` stays with the caller.
bool ZtProperty::Set(ZtExecContext& context, const ZtExecValue& value)
{
    context.SetLineAndColumn(m_line, m_column);
    if (m_plain_variable) {
        // `value` is const and belongs to the caller, so the variable is handed a copy in a slot
        // of its own.
        ZtExecValue copy = ZtExecValueMakeNone();
        if (!ZtExecValueCopy(value, copy)) {
            context.SetStatus(kZtExecStatusError);
            return false;
        }
        return m_variable->SetFromExecValue(context, copy, 0);
    }
    if (m_target != nullptr) {
        uint32_t property;
        ZtNameRef name;
        ZtNameRef key;
        if (!ResolveName(context, property, name, key)) return false;
        // The name and the key are arranged as in Eval, so a custom property that was set as
        // foo[bar] is found again under the same pair.
        bool ok = property == kZtPropertyCustom
                      ? m_target->SetCustomProperty(context, key != nullptr ? name : nullptr,
                                                    key != nullptr ? key : name, value)
                      : m_target->SetObjectProperty(context, property, key, m_effective != 0, value);
        ZtValueRelease(name);
        ZtValueRelease(key);
        if (!ok || context.HasError()) {
            context.SetStatus(kZtExecStatusNormal);
            context.SetLineAndColumn(m_line, m_column);
            context.Throw(kErrorObjectSet);
            return false;
        }
        return true;
    }
    ZtNameRef key = nullptr;
    if (m_index != nullptr && !context.EvalExprAsName(m_index, kErrorName, key)) return false;
    const ZtPropertyTableRow* row;
    bool is_array = key != nullptr && !ZtNameIsEmpty(key);
    // A row that has a getter but no setter is a read-only property; setting it gives 448, as does
    // a property that the table doesn't have.
    if (!ZtGlobalPropertyFind(m_property, m_effective != 0, is_array, row) || row->setter == nullptr) {
        ZtValueRelease(key);
        context.Throw(kErrorGlobalSet);
        return false;
    }
    ZtExecStoreProperty(context, *row, key, value);
    ZtValueRelease(key);
    // The store returns nothing, so the context is asked whether it worked. Its own error is kept
    // and not replaced by 448.
    return !context.HasError();
}
