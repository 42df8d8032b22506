// Property arrays and custom properties of objects: "properties" read as one array of an object's
// main built-in properties and set from such an array, and the accessors of the custom property
// sets ("custompropertyset", "custompropertysets", "customkeys", "customproperties").

#include <cstring>
#include <new>

#include "engine/core/globals.h"
#include "engine/objects/object.h"
#include "engine/objects/properties/custom_property_set.h"
#include "engine/objects/redraw.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"
#include "foundation/include/zt_array_entries.h"

namespace {

// A key of a type's "properties" array and the property it stands for.
struct PropertyKey
{
    // Spelling of the key as it stands in the array that scripts see, so changing it changes what
    // scripts must write. For the keys of the ordered pass it is also the exact name looked up in
    // the incoming array.
    const char* key;
    // Number passed to the object's property getters and setters. Several keys may share one
    // number: in the button table "labelWidth" and "titleWidth" are both 493, so reading a button
    // gives two entries with the same value.
    uint16_t property;
};

// stack: 66 keys.
const PropertyKey kStackKeys[] = {
    {"altId", 223}, {"alwaysBuffer", 342}, {"backColor", 238}, {"backPattern", 247}, {"behavior", 616},
    {"blendLevel", 515}, {"borderColor", 240}, {"borderPattern", 249}, {"bottomColor", 242},
    {"bottomPattern", 251}, {"cantAbort", 311}, {"cantDelete", 313}, {"cantModify", 315},
    {"decorations", 352}, {"destroyStack", 340}, {"destroyWindow", 341}, {"dynamicPaths", 351},
    {"editMenus", 147}, {"externals", 336}, {"fileName", 308}, {"focusColor", 244}, {"focusPattern", 253},
    {"foreColor", 237}, {"forePattern", 246}, {"formatForPrinting", 369}, {"fullscreen", 304},
    {"fullscreenmode", 305}, {"hcAddressing", 349}, {"hiliteColor", 239}, {"hilitePattern", 248},
    {"icon", 469}, {"iconic", 326}, {"id", 219}, {"linkColor", 173}, {"linkHiliteColor", 174},
    {"linkVisitedColor", 175}, {"liveResizing", 373}, {"maxHeight", 325}, {"maxWidth", 324}, {"menubar", 367},
    {"metal", 371}, {"minHeight", 323}, {"minWidth", 322}, {"name", 216}, {"rect", 262}, {"resizable", 320},
    {"scalefactor", 306}, {"shadow", 264}, {"shadowColor", 243}, {"shadowPattern", 252},
    {"shadowOffset", 265}, {"showInvisibles", 158}, {"startUpIconic", 327}, {"style", 455},
    {"stackFiles", 27}, {"systemWindow", 372}, {"textFont", 296}, {"textSize", 298}, {"textStyle", 657},
    {"title", 492}, {"topColor", 241}, {"topPattern", 250}, {"underlineLinks", 176}, {"visible", 271},
    {"windowManagerPlace", 346}, {"windowShape", 370},
};
// audio clip: 4 keys.
const PropertyKey kAudioClipKeys[] = {
    {"altID", 223}, {"id", 219}, {"name", 216}, {"playLoudness", 41},
};
// video clip: 7 keys.
const PropertyKey kVideoClipKeys[] = {
    {"altID", 223}, {"dontRefresh", 407}, {"frameRate", 408}, {"id", 219}, {"name", 216},
    {"playLoudness", 41}, {"scale", 444},
};
// card: 34 keys.
const PropertyKey kCardKeys[] = {
    {"altId", 223}, {"backColor", 238}, {"backPattern", 247}, {"behavior", 616}, {"borderColor", 240},
    {"borderPattern", 249}, {"borderWidth", 273}, {"bottomColor", 242}, {"bottomPattern", 251},
    {"blendLevel", 515}, {"cantDelete", 313}, {"defaultButton", 402}, {"dontSearch", 546},
    {"focusColor", 244}, {"focusPattern", 253}, {"foreColor", 237}, {"forePattern", 246},
    {"hiliteColor", 239}, {"hilitePattern", 248}, {"id", 219}, {"ink", 290}, {"layer", 454}, {"mark", 401},
    {"name", 216}, {"shadowColor", 243}, {"shadowPattern", 252}, {"shadowOffset", 265}, {"showBorder", 225},
    {"textFont", 296}, {"textSize", 298}, {"textStyle", 657}, {"threeD", 266}, {"topColor", 241},
    {"topPattern", 250},
};
// group: 64 keys.
const PropertyKey kGroupKeys[] = {
    {"altId", 223}, {"backColor", 238}, {"backPattern", 247}, {"backgroundBehavior", 395}, {"behavior", 616},
    {"blendLevel", 515}, {"borderColor", 240}, {"borderPattern", 249}, {"borderWidth", 273},
    {"bottomColor", 242}, {"bottomPattern", 251}, {"boundingRect", 396}, {"cantDelete", 313},
    {"cantSelect", 314}, {"colorOverlay", 656}, {"disabled", 259}, {"dontSearch", 546}, {"dropShadow", 652},
    {"focusColor", 244}, {"focusPattern", 253}, {"foreColor", 237}, {"forePattern", 246},
    {"hiliteColor", 239}, {"hilitedButton", 390}, {"hilitePattern", 248}, {"hScroll", 559},
    {"hScrollbar", 561}, {"id", 219}, {"ink", 290}, {"innerGlow", 655}, {"innerShadow", 653}, {"layer", 454},
    {"layerMode", 620}, {"lockLoc", 258}, {"margins", 486}, {"name", 216}, {"outerGlow", 654},
    {"opaque", 261}, {"radioBehavior", 389}, {"rect", 262}, {"selectGroupedControls", 169},
    {"scrollbarWidth", 565}, {"shadowColor", 243}, {"shadowPattern", 252}, {"shadowOffset", 265},
    {"sharedBehavior", 400}, {"showBorder", 225}, {"showFocusBorder", 457}, {"showName", 475},
    {"tabGroupBehavior", 388}, {"textFont", 296}, {"textSize", 298}, {"textStyle", 657}, {"threeD", 266},
    {"topColor", 241}, {"topPattern", 250}, {"traversalOn", 456}, {"unboundedHScroll", 399},
    {"unboundedVScroll", 398}, {"label", 492}, {"toolTip", 364}, {"visible", 271}, {"vScroll", 560},
    {"vScrollbar", 562},
};
// button: 83 keys.
const PropertyKey kButtonKeys[] = {
    {"accelKey", 483}, {"accelMods", 484}, {"accelText", 481}, {"altId", 223}, {"armed", 464},
    {"armedIcon", 466}, {"armBorder", 460}, {"armFill", 461}, {"autoArm", 458}, {"autoHilite", 459},
    {"backColor", 238}, {"backPattern", 247}, {"behavior", 616}, {"blendLevel", 515}, {"borderColor", 240},
    {"borderPattern", 249}, {"borderWidth", 273}, {"bottomColor", 242}, {"bottomPattern", 251},
    {"cantSelect", 314}, {"colorOverlay", 656}, {"default", 491}, {"disabled", 259}, {"disabledIcon", 467},
    {"dropShadow", 652}, {"family", 494}, {"focusColor", 244}, {"focusPattern", 253}, {"foreColor", 237},
    {"forePattern", 246}, {"hilited", 465}, {"hiliteBorder", 462}, {"hiliteColor", 239}, {"hiliteFill", 463},
    {"hiliteIcon", 468}, {"hilitePattern", 248}, {"hoverIcon", 471}, {"icon", 469}, {"iconGravity", 643},
    {"id", 219}, {"ink", 290}, {"innerGlow", 655}, {"innerShadow", 653}, {"label", 492}, {"labelWidth", 493},
    {"layer", 454}, {"layerMode", 620}, {"lockLoc", 258}, {"margins", 486}, {"menuHistory", 477},
    {"menuLines", 478}, {"menuMouseButton", 476}, {"menuMode", 479}, {"menuName", 480}, {"mnemonic", 485},
    {"name", 216}, {"outerGlow", 654}, {"opaque", 261}, {"rect", 262}, {"shadow", 264}, {"shadowColor", 243},
    {"shadowOffset", 265}, {"shadowPattern", 252}, {"sharedHilite", 472}, {"showBorder", 225},
    {"showFocusBorder", 457}, {"showHilite", 473}, {"showIcon", 474}, {"showName", 475}, {"style", 455},
    {"textAlign", 295}, {"textFont", 296}, {"textSize", 298}, {"textStyle", 657}, {"threeD", 266},
    {"titleWidth", 493}, {"topColor", 241}, {"topPattern", 250}, {"traversalOn", 456}, {"text", 567},
    {"toolTip", 364}, {"visible", 271}, {"visitedIcon", 470},
};
// scrollbar: 54 keys.
const PropertyKey kScrollbarKeys[] = {
    {"altId", 223}, {"backColor", 238}, {"backPattern", 247}, {"behavior", 616}, {"blendLevel", 515},
    {"borderColor", 240}, {"borderPattern", 249}, {"borderWidth", 273}, {"bottomColor", 242},
    {"bottomPattern", 251}, {"cantSelect", 314}, {"colorOverlay", 656}, {"disabled", 259},
    {"dropShadow", 652}, {"endValue", 543}, {"focusColor", 244}, {"focusPattern", 253}, {"foreColor", 237},
    {"forePattern", 246}, {"hiliteColor", 239}, {"hilitePattern", 248}, {"id", 219}, {"ink", 290},
    {"innerGlow", 655}, {"innerShadow", 653}, {"layer", 454}, {"layerMode", 620}, {"lineInc", 539},
    {"lockLoc", 258}, {"name", 216}, {"numberFormat", 17}, {"outerGlow", 654}, {"opaque", 261},
    {"pageInc", 540}, {"rect", 262}, {"shadowColor", 243}, {"shadowPattern", 252}, {"shadowOffset", 265},
    {"showBorder", 225}, {"showFocusBorder", 457}, {"showValue", 544}, {"startValue", 542}, {"style", 455},
    {"textFont", 296}, {"textSize", 298}, {"textStyle", 657}, {"threeD", 266}, {"thumbPosition", 538},
    {"toolTip", 364}, {"topColor", 241}, {"topPattern", 250}, {"traversalOn", 456}, {"visible", 271},
    {"thumbSize", 537},
};
// player: 56 keys.
const PropertyKey kPlayerKeys[] = {
    {"altId", 223}, {"alwaysBuffer", 342}, {"backColor", 238}, {"backPattern", 247}, {"behavior", 616},
    {"blendLevel", 515}, {"borderColor", 240}, {"borderPattern", 249}, {"borderWidth", 273},
    {"bottomColor", 242}, {"bottomPattern", 251}, {"callbacks", 409}, {"cantSelect", 314},
    {"colorOverlay", 656}, {"disabled", 259}, {"dropShadow", 652}, {"endTime", 420}, {"fileName", 308},
    {"focusColor", 244}, {"focusPattern", 253}, {"foreColor", 237}, {"forePattern", 246},
    {"hiliteColor", 239}, {"hilitePattern", 248}, {"id", 219}, {"ink", 290}, {"innerGlow", 655},
    {"innerShadow", 653}, {"layer", 454}, {"layerMode", 620}, {"lockLoc", 258}, {"looping", 412},
    {"name", 216}, {"outerGlow", 654}, {"opaque", 261}, {"playRate", 414}, {"playSelection", 422},
    {"rect", 262}, {"shadowColor", 243}, {"shadowPattern", 252}, {"shadowOffset", 265}, {"showBadge", 415},
    {"showBorder", 225}, {"showController", 416}, {"showFocusBorder", 457}, {"showSelection", 423},
    {"startTime", 419}, {"textFont", 296}, {"textSize", 298}, {"textStyle", 657}, {"threeD", 266},
    {"toolTip", 364}, {"topColor", 241}, {"topPattern", 250}, {"traversalOn", 456}, {"visible", 271},
};
// image: 56 keys.
const PropertyKey kImageKeys[] = {
    {"altId", 223}, {"angle", 440}, {"alwaysBuffer", 342}, {"backColor", 238}, {"backPattern", 247},
    {"behavior", 616}, {"blendLevel", 515}, {"borderColor", 240}, {"borderPattern", 249},
    {"borderWidth", 273}, {"bottomColor", 242}, {"bottomPattern", 251}, {"cantSelect", 314},
    {"centerRect", 642}, {"colorOverlay", 656}, {"constantMask", 514}, {"currentFrame", 510},
    {"disabled", 259}, {"dontDither", 509}, {"dropShadow", 652}, {"fileName", 308}, {"focusColor", 244},
    {"focusPattern", 253}, {"foreColor", 237}, {"forePattern", 246}, {"hiliteColor", 239},
    {"hilitePattern", 248}, {"hotSpot", 501}, {"id", 219}, {"ink", 290}, {"innerGlow", 655},
    {"innerShadow", 653}, {"layer", 454}, {"layerMode", 620}, {"lockLoc", 258}, {"name", 216},
    {"outerGlow", 654}, {"opaque", 261}, {"palindromeFrames", 513}, {"rect", 262}, {"repeatCount", 512},
    {"resizeQuality", 516}, {"shadowColor", 243}, {"shadowPattern", 252}, {"shadowOffset", 265},
    {"showBorder", 225}, {"showFocusBorder", 457}, {"text", 567}, {"threeD", 266}, {"topColor", 241},
    {"topPattern", 250}, {"traversalOn", 456}, {"toolTip", 364}, {"visible", 271}, {"xHot", 502},
    {"yHot", 503},
};
// graphic: 75 keys.
const PropertyKey kGraphicKeys[] = {
    {"altId", 223}, {"angle", 440}, {"antialiased", 531}, {"arcAngle", 521}, {"arrowSize", 523},
    {"backColor", 238}, {"backPattern", 247}, {"behavior", 616}, {"blendLevel", 515}, {"borderColor", 240},
    {"borderPattern", 249}, {"borderWidth", 273}, {"bottomColor", 242}, {"bottomPattern", 251},
    {"cantSelect", 314}, {"colorOverlay", 656}, {"dashes", 528}, {"disabled", 259}, {"dontResize", 517},
    {"dropShadow", 652}, {"endArrow", 530}, {"filled", 281}, {"focusColor", 244}, {"focusPattern", 253},
    {"foreColor", 237}, {"forePattern", 246}, {"hiliteColor", 239}, {"hilitePattern", 248}, {"id", 219},
    {"ink", 290}, {"innerGlow", 655}, {"innerShadow", 653}, {"label", 492}, {"layer", 454},
    {"layerMode", 620}, {"lineSize", 284}, {"lockLoc", 258}, {"margins", 486}, {"markerDrawn", 524},
    {"markerFilled", 525}, {"markerPoints", 527}, {"name", 216}, {"points", 518}, {"polySides", 291},
    {"outerGlow", 654}, {"opaque", 261}, {"rect", 262}, {"roundEnds", 294}, {"roundRadius", 522},
    {"shadowColor", 243}, {"shadowPattern", 252}, {"shadowOffset", 265}, {"showBorder", 225},
    {"showFocusBorder", 457}, {"showName", 475}, {"startArrow", 529}, {"style", 455}, {"textFont", 296},
    {"textSize", 298}, {"textStyle", 657}, {"threeD", 266}, {"topColor", 241}, {"topPattern", 250},
    {"traversalOn", 456}, {"toolTip", 364}, {"visible", 271}, {"markerLineSize", 526}, {"startAngle", 520},
    {"fillRule", 532}, {"fillGradient", 650}, {"strokeGradient", 651}, {"editMode", 533}, {"capStyle", 534},
    {"joinStyle", 535}, {"miterLimit", 536},
};
// EPS object: 51 keys.
const PropertyKey kEpsKeys[] = {
    {"altId", 223}, {"backColor", 238}, {"backPattern", 247}, {"behavior", 616}, {"blendLevel", 515},
    {"borderColor", 240}, {"borderPattern", 249}, {"borderWidth", 273}, {"bottomColor", 242},
    {"bottomPattern", 251}, {"boundingBox", 396}, {"cantSelect", 314}, {"currentPage", 452},
    {"disabled", 259}, {"focusColor", 244}, {"focusPattern", 253}, {"foreColor", 237}, {"forePattern", 246},
    {"hiliteColor", 239}, {"hilitePattern", 248}, {"id", 219}, {"ink", 290}, {"layer", 454}, {"lockLoc", 258},
    {"name", 216}, {"opaque", 261}, {"pageCount", 453}, {"postScript", 439}, {"prolog", 441}, {"rect", 262},
    {"retainImage", 442}, {"retainPostScript", 443}, {"scale", 444}, {"scaleIndependently", 445},
    {"shadowColor", 243}, {"shadowPattern", 252}, {"showBorder", 225}, {"showFocusBorder", 457},
    {"threeD", 266}, {"toolTip", 364}, {"topColor", 241}, {"topPattern", 250}, {"traversalOn", 456},
    {"visible", 271}, {"xExtent", 450}, {"xOffset", 448}, {"xScale", 446}, {"yExtent", 451}, {"yOffset", 449},
    {"xScale", 446}, {"yScale", 447},
};
// colour palette: 4 keys.
const PropertyKey kColorPaletteKeys[] = {
    {"name", 216}, {"id", 219}, {"selectedColor", 607}, {"rect", 262},
};
// field: 76 keys.
const PropertyKey kFieldKeys[] = {
    {"altId", 223}, {"autoHilite", 459}, {"autoTab", 545}, {"backColor", 238}, {"backPattern", 247},
    {"behavior", 616}, {"blendLevel", 515}, {"borderColor", 240}, {"borderPattern", 249},
    {"borderWidth", 273}, {"bottomColor", 242}, {"bottomPattern", 251}, {"cantSelect", 314},
    {"colorOverlay", 656}, {"cursorMovement", 640}, {"disabled", 259}, {"dontSearch", 546}, {"dontWrap", 547},
    {"dropShadow", 652}, {"firstIndent", 550}, {"fixedLineHeight", 548}, {"focusColor", 244},
    {"focusPattern", 253}, {"foreColor", 237}, {"forePattern", 246}, {"hGrid", 584}, {"hiliteColor", 239},
    {"hilitedLines", 579}, {"hilitePattern", 248}, {"hScroll", 559}, {"hScrollbar", 561}, {"htmlText", 569},
    {"id", 219}, {"ink", 290}, {"innerGlow", 655}, {"innerShadow", 653}, {"layer", 454}, {"layerMode", 620},
    {"listBehavior", 566}, {"lockLoc", 258}, {"lockText", 551}, {"margins", 486}, {"multipleHilites", 577},
    {"name", 216}, {"noncontiguousHilites", 578}, {"outerGlow", 654}, {"opaque", 261}, {"rect", 262},
    {"scrollbarWidth", 565}, {"shadow", 264}, {"shadowColor", 243}, {"shadowOffset", 265},
    {"shadowPattern", 252}, {"sharedText", 552}, {"showBorder", 225}, {"showFocusBorder", 457},
    {"showLines", 553}, {"style", 455}, {"tabStops", 580}, {"textAlign", 295}, {"textDirection", 641},
    {"textFont", 296}, {"textHeight", 297}, {"textSize", 298}, {"textStyle", 657}, {"threeD", 266},
    {"threeDHilite", 582}, {"toggleHilites", 581}, {"topColor", 241}, {"topPattern", 250}, {"toolTip", 364},
    {"traversalOn", 456}, {"vGrid", 585}, {"visible", 271}, {"vScroll", 560}, {"vScrollbar", 562},
};

// The properties set first, in this order, when "properties" is set: the position lock before the
// rectangle, the sizes before what depends on them, the text in its richest form first, and the
// patterns before the colours of the second pass (a colour removes the pattern of its slot).
const PropertyKey kOrderedKeys[] = {
    {"lockLocation", 258}, {"lockLoc", 258}, {"rectangle", 262}, {"rect", 262}, {"width", 272},
    {"height", 255}, {"style", 455}, {"textSize", 298}, {"fileName", 308}, {"listBehavior", 566},
    {"htmlText", 569}, {"text", 567}, {"menuHistory", 477}, {"forePattern", 246},
    {"foregroundPattern", 246}, {"textPattern", 246}, {"thumbPattern", 246}, {"backPattern", 247},
    {"backgroundPattern", 247}, {"fillPat", 247}, {"hilitePattern", 248}, {"markerPattern", 248},
    {"thirdPattern", 248}, {"borderPattern", 249}, {"topPattern", 250}, {"bottomPattern", 251},
    {"shadowPattern", 252}, {"focusPattern", 253}, {"patterns", 254},
};

// Must match the number of the "name" rows above, since GetPropertiesArray uses it to send the
// name down its own path instead of through GetValueProperty.
constexpr uint32_t kPropertyShortName = 216;
// Read like other properties but passed over when an array is set, so an array taken from one
// object and set on another leaves the second one's id as it was. The "altId" number, 223, is not
// held back this way.
constexpr uint32_t kPropertyId = 219;
// Must match the "fileName" rows above; SetPropertiesArray tests it to give images their special
// case.
constexpr uint32_t kPropertyFileName = 308;
// The flag of an image that shows a file rather than its own picture.
constexpr uint32_t kImageFlagHasFileName = 0x10000;
// No keyword is longer than this; a longer key is no property.
constexpr uint32_t kLongestKeyword = 64;

// A list of keys with its names, made once: reading "properties" is frequent.
struct KeyList
{
    // Points into one of the constant tables above, so it stays valid for the whole run and is not
    // to be freed. Null for a widget.
    const PropertyKey* keys;
    // Number of rows in keys. It may be 0, and the loops over a list then do nothing, which is why
    // null pointers next to it do no harm.
    uint32_t count;
    // Read at the same index as keys when an entry is stored or fetched. The references belong to
    // static storage inside MakeList, so users of a list must not release them.
    ZtNameRef* names;
};

// The names are made once and kept for the program's life; false when memory runs out (the names
// made so far are kept for the next try).
template <size_t N> bool MakeList(const PropertyKey (&keys)[N], KeyList& r_list)
{
    static ZtNameRef names[N];
    static bool complete = false;
    for (size_t i = 0; !complete && i < N; i++) {
        if (names[i] != nullptr) continue;
        if (!ZtNameCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(keys[i].key),
                                         static_cast<uint32_t>(strlen(keys[i].key)), names[i]))
            return false;
        complete = i + 1 == N;
    }
    r_list = KeyList{keys, static_cast<uint32_t>(N), names};
    return true;
}

// The list of an object type. False with `r_known` for types whose "properties" give no array, and
// without it when memory runs out.
bool ListOfType(uint32_t type, KeyList& r_list, bool& r_known)
{
    // Set before the switch so that a false coming back from MakeList leaves it true, which the
    // caller reads as lack of memory. The default case alone turns it off again.
    r_known = true;
    switch (type) {
    case kZtChunkTypeStack: return MakeList(kStackKeys, r_list);
    case kZtChunkTypeAudioClip: return MakeList(kAudioClipKeys, r_list);
    case kZtChunkTypeVideoClip: return MakeList(kVideoClipKeys, r_list);
    case kZtChunkTypeCard: return MakeList(kCardKeys, r_list);
    case kZtChunkTypeGroup: return MakeList(kGroupKeys, r_list);
    case kZtChunkTypeButton: return MakeList(kButtonKeys, r_list);
    case kZtChunkTypeScrollbar: return MakeList(kScrollbarKeys, r_list);
    case kZtChunkTypePlayer: return MakeList(kPlayerKeys, r_list);
    case kZtChunkTypeImage: return MakeList(kImageKeys, r_list);
    case kZtChunkTypeGraphic: return MakeList(kGraphicKeys, r_list);
    case kZtChunkTypeEps: return MakeList(kEpsKeys, r_list);
    case kZtChunkTypeColorPalette: return MakeList(kColorPaletteKeys, r_list);
    case kZtChunkTypeField: return MakeList(kFieldKeys, r_list);
    // A widget is a known type with no rows: reading its "properties" gives an empty array, where
    // an unknown type gives no array at all.
    case kZtChunkTypeWidget: r_list = KeyList{nullptr, 0, nullptr}; return true;
    // The caller treats this as a quiet outcome: no error status is set and its result stays null.
    default: r_known = false; return false;
    }
}

// Compares numbers, not spellings, so it answers the same for each synonym: "rect" and "rectangle"
// both resolve to 262 and both count as ordered.
bool IsOrderedProperty(uint32_t property)
{
    for (const PropertyKey& row : kOrderedKeys)
        if (row.property == property) return true;
    return false;
}

// The property a key names when it is one factor keyword of the property kind.
bool KeyProperty(ZtNameRef key, uint32_t& r_property)
{
    // The string is borrowed from the name and is not released here; the characters are copied out
    // below for the lookup.
    ZtStringRef text = ZtNameGetString(key);
    uint32_t length = ZtStringGetLength(text);
    // This check also guards the stack buffer below: a key of 64 characters just fits, one of 65
    // is refused before anything is copied. The empty key is refused too.
    if (length == 0 || length > kLongestKeyword) return false;
    ZtChar chars[kLongestKeyword];
    ZtStringGetChars(text, ZtRange{0, length}, chars);
    const ZtKeywordEntry* entry = nullptr;
    // The factors table can hold words that are not properties, so finding the key is not enough
    // and the entry's type is tested as well. On false r_property is left unset, so callers must
    // look at the result before they use it.
    if (!ZtKeywordLookupChars(kZtKeywordTableFactors, chars, length, entry) ||
        entry->type != kZtKeywordTypeProperty)
        return false;
    r_property = entry->id;
    return true;
}

// The status goes back to normal afterwards, and a failure's pending error is dropped: one failing
// property does not stop the others.
void SetOne(ZtExecContext& context, ZtObject& object, uint32_t part_id, uint32_t property, ZtValueRef value)
{
    // The slot gets a reference of its own through the retain, and releasing the slot afterwards
    // gives that one back. The caller's reference, which is the array's, is therefore untouched
    // whatever the setter does with the slot.
    ZtExecValue slot = ZtExecValueMakeNone();
    ZtExecValueSetValueRef(slot, ZtValueRetain(value));
    object.SetProperty(context, part_id, property, nullptr, false, slot);
    ZtExecValueRelease(slot);
    // Without this reset a failure in one property would leave the error status standing while the
    // next one is being set.
    context.SetStatus(kZtExecStatusNormal);
    // Catching takes the pending error away from the foundation, and the reference then has to be
    // released here. Left pending, it could be taken for the failure of some later, unrelated
    // call.
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

// Holds g_errorSuppression raised for the length of a scope. Since the destructor lowers it, an
// early return from inside the scope, as in GetPropertiesArray when a store fails, still restores
// the count.
class ErrorSuppression
{
public:
    // A count rather than a flag, so scopes may nest: an inner one takes it from 1 to 2 and back
    // to 1, and suppression lasts until the outer one ends.
    ErrorSuppression() { g_errorSuppression += 1; }
    ~ErrorSuppression() { g_errorSuppression -= 1; }
    // A copy would lower the counter a second time for a single raise, so copying is ruled out.
    ErrorSuppression(const ErrorSuppression&) = delete;
    ErrorSuppression& operator=(const ErrorSuppression&) = delete;
};

// Lack of memory: status 0 without an error number, the foundation's error left pending.
void OutOfMemory(ZtExecContext& context)
{
    // Returns void so that the void methods below can leave with "return OutOfMemory(context)" in
    // one statement.
    context.SetStatus(kZtExecStatusError);
}

} // namespace

// ---- "properties".

void ZtObject::GetPropertiesArray(ZtExecContext& context, uint32_t part_id, bool effective, ZtArrayRef& r_array)
{
    // Stays null until the final step, so the early exits below hand back no partly filled array.
    r_array = nullptr;
    KeyList list;
    bool known = false;
    // Two different failures arrive here as false: with known set, memory ran out and the status
    // says so; without it, the type has no such array and the status is left alone.
    if (!ListOfType(GetType(), list, known)) {
        if (known) OutOfMemory(context);
        return;
    }
    // Owned by this method while it is being filled. The exits inside and just after the loop
    // release it themselves; the last line hands it to ZtArrayCopyAndRelease.
    ZtArrayRef array;
    if (!ZtArrayCreateMutable(array)) return OutOfMemory(context);
    bool failed = false;
    {
        // The inner block exists to limit this object's life: suppression has ended by the time
        // the failure status is set below.
        ErrorSuppression suppressed;
        // Walks from the last row to the first. The test lowers i before the body uses it, so a
        // count of 4 visits 3, 2, 1, 0 and a count of 0 visits nothing, without the unsigned index
        // wrapping inside the body.
        for (uint32_t i = list.count; i-- > 0 && !failed;) {
            ZtValueRef value = nullptr;
            // The name is read apart from the rest so that an object without one contributes an
            // empty string under "name" and does not ask the getter at all.
            if (list.keys[i].property == kPropertyShortName) {
                ZtStringRef name = nullptr;
                if (GetName() == nullptr || ZtNameIsEmpty(GetName()))
                    name = ZtRetain(kZtEmptyString);
                else if (!GetStringProperty(context, part_id, kPropertyShortName, effective, name))
                    name = nullptr;
                // The reference moves over to value, so the single release after the store covers
                // both branches. A null name here becomes a failure of the whole read.
                value = name;
            } else if (!GetValueProperty(context, part_id, list.keys[i].property, effective, value)) {
                // Brings a failed getter to the same null that the name branch uses, so one test
                // below serves both.
                value = nullptr;
            }
            // Reading is all or nothing: one property that cannot be read discards the entries
            // gathered so far. Setting is different, since there a failing property is skipped and
            // the others still go through.
            if (value == nullptr) {
                failed = true;
                break;
            }
            // The result is kept in a variable so that value can be released before it is tested;
            // that way the reference is dropped whether or not the store worked.
            bool stored = ZtArrayStoreValue(array, false, list.names[i], value);
            ZtValueRelease(value);
            if (!stored) {
                // The mutable array has to go here too, because this return bypasses the cleanup
                // after the block.
                ZtValueRelease(array);
                return OutOfMemory(context);
            }
        }
    }
    if (failed) {
        ZtValueRelease(array);
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // Trades the mutable working array for the one the caller receives and then owns.
    if (!ZtArrayCopyAndRelease(array, r_array)) return OutOfMemory(context);
}

// Works in two passes over the same array: first the rows of kOrderedKeys in table order, then the
// remaining entries in whatever order the array yields them. With "width" and "rect" both present,
// the rectangle is set first and the width then applies to it, however the script built the array.
void ZtObject::SetPropertiesArray(ZtExecContext& context, uint32_t part_id, ZtArrayRef array)
{
    KeyList ordered;
    // Done before the screen is locked, so this early return leaves no lock behind.
    if (!MakeList(kOrderedKeys, ordered)) return OutOfMemory(context);
    // Paired with the unlock near the end. There is no return between the two, and a new exit
    // added there would have to unlock first.
    ZtRedrawLockScreen();
    {
        ErrorSuppression suppressed;
        // If the array holds two spellings of one property, both are set and the later row wins:
        // with "rectangle" and "rect" present, the value of "rect" is the one left.
        for (uint32_t i = 0; i < ordered.count; i++) {
            ZtValueRef value;
            // A key that is missing from the array is simply passed by, so a partial array changes
            // just what it names. The fetched value is borrowed from the array and is not released
            // here.
            if (!ZtArrayFetchValue(array, false, ordered.names[i], value)) continue;
            uint32_t property = ordered.keys[i].property;
            // An image keeps its own picture when the array brings no file for it.
            if (property == kPropertyFileName && GetType() == kZtChunkTypeImage && ZtValueIsEmpty(value) &&
                (GetFlags() & kImageFlagHasFileName) == 0)
                continue;
            // The outcome is not looked at, as SetOne has already cleared the status and the
            // pending error.
            SetOne(context, *this, part_id, property, value);
        }
        // No property is named by a number, so a key held as one is passed by without its name.
        uint32_t cursor = 0;
        // Filled anew by each step of the iteration; its name and value are borrowed from the
        // array and must not be released.
        ZtArrayEntry entry;
        while (ZtArrayIterateEntries(array, cursor, entry)) {
            uint32_t property;
            // The order of these tests matters: a key without a name must not reach KeyProperty,
            // and property has a value only once KeyProperty has succeeded. Numbers of the ordered
            // table are left out because setting them again would undo that order. A spelling
            // absent from kOrderedKeys whose number is in it is therefore set by neither pass, so
            // a new synonym of such a property needs a row there.
            if (entry.name == nullptr || !KeyProperty(entry.name, property) || property == kPropertyId ||
                IsOrderedProperty(property))
                continue;
            SetOne(context, *this, part_id, property, entry.value);
        }
    }
    // Reached after both passes whatever failed inside them, since the failures were absorbed one
    // by one.
    ZtRedrawUnlockScreen();
    // The caller sees success even when some properties were refused; lack of memory for the
    // ordered list, at the top, is the one error this method reports.
    context.SetStatus(kZtExecStatusNormal);
}

// ---- The current set and the list of sets.

void ZtObject::GetCustomPropertySet(ZtExecContext&, ZtStringRef& r_name)
{
    // The retain gives the caller a reference of its own to release; the name keeps the string it
    // had.
    r_name = ZtRetain(ZtNameGetString(GetCurrentPropertySetName()));
}

// The current set is the head of the m_property_sets list, so choosing a set means moving it to
// the front, and making it first if no set has that name. Contents of the sets are not touched.
void ZtObject::SetCurrentPropertySet(ZtExecContext& context, ZtStringRef name_text)
{
    ZtNameRef name;
    if (!ZtNameCreate(name_text, name)) return OutOfMemory(context);
    // An object without sets first gets the default one, with the empty name, so that it is in the
    // list behind the new one. Choosing "prefs" on such an object leaves "prefs" followed by the
    // default set.
    if (m_property_sets == nullptr && !ZtCustomPropertySet::Create(kZtEmptyName, m_property_sets)) {
        ZtValueRelease(name);
        return OutOfMemory(context);
    }
    // Names are compared without regard to case, so asking for "Prefs" while "prefs" is current
    // changes nothing.
    if (!ZtNameIsEqualToCaseless(m_property_sets->GetName(), name)) {
        // The head was ruled out just above, so the search starts at the second set, and previous
        // trails one behind to make unlinking possible in a singly linked list.
        ZtCustomPropertySet* previous = m_property_sets;
        ZtCustomPropertySet* set = m_property_sets->GetNext();
        while (set != nullptr && !ZtNameIsEqualToCaseless(set->GetName(), name)) {
            previous = set;
            set = set->GetNext();
        }
        if (set != nullptr) {
            // Closes the gap before the set moves. With A, B, C and C chosen, B becomes the last
            // one and the list ends as C, A, B: the others keep their order.
            previous->SetNext(set->GetNext());
        } else if (!ZtCustomPropertySet::Create(name, set)) {
            // The new set is created before any link changes, so a failure here leaves the current
            // set as it was.
            ZtValueRelease(name);
            return OutOfMemory(context);
        }
        // The old head is attached behind the set before the head pointer changes; the other way
        // round the set would end up pointing at itself.
        set->SetNext(m_property_sets);
        m_property_sets = set;
    }
    ZtValueRelease(name);
}

// Counts first and fills second, over a list that does not change in between. The default set is
// left out of both rounds, as its empty name would show up as a blank entry.
void ZtObject::GetPropertySetNames(ZtExecContext& context, uint32_t& r_count, ZtStringRef*& r_names)
{
    r_count = 0;
    r_names = nullptr;
    uint32_t count = 0;
    for (ZtCustomPropertySet* set = m_property_sets; set != nullptr; set = set->GetNext())
        if (!ZtNameIsEmpty(set->GetName())) count++;
    // With no named sets the caller gets a count of 0 and a null array, so it must not expect an
    // allocation to free.
    if (count == 0) return;
    // r_count is still 0 here, so a failed allocation does not announce entries that do not exist.
    if (!ZtMemoryNewArray(count, r_names)) return OutOfMemory(context);
    // r_count doubles as the write index and ends equal to count. The caller then owns the array
    // and one reference to each string in it.
    for (ZtCustomPropertySet* set = m_property_sets; set != nullptr; set = set->GetNext())
        if (!ZtNameIsEmpty(set->GetName())) r_names[r_count++] = ZtRetain(ZtNameGetString(set->GetName()));
}

// Makes the named sets match the given names, in the given order: a set that exists keeps its
// contents, a new name gets a new set, and a set not named is deleted. With B, the default and A
// present, the names "a" and "C" give default, A, C and delete B. Whatever can fail comes first,
// and the links change only after that.
void ZtObject::SetPropertySetNames(ZtExecContext& context, uint32_t count, const ZtStringRef* names)
{
    // The names first, so that running out of memory leaves the sets as they were.
    ZtNameRef* set_names = nullptr;
    // With a count of 0 nothing is allocated and set_names stays null, which is why it is tested
    // before each delete.
    if (count > 0 && !ZtMemoryNewArray(count, set_names)) return OutOfMemory(context);
    // Counts the names really created, so that after a failure the cleanup releases just those and
    // does not read the unfilled rest.
    uint32_t made = 0;
    for (; made < count; made++)
        if (!ZtNameCreate(names[made], set_names[made])) break;
    // Every set the new list lacks is made before anything is unlinked.
    ZtCustomPropertySet* fresh = nullptr;
    bool complete = made == count;
    for (uint32_t i = 0; complete && i < count; i++) {
        // The empty name is the default set, which is kept or made on its own below.
        if (ZtNameIsEmpty(set_names[i])) continue;
        ZtCustomPropertySet* existing = nullptr;
        // An existing set is left linked for now; it is picked out of the old list once nothing
        // can fail any more.
        if (FindPropertySet(set_names[i], false, existing)) continue;
        // A new name may be given twice, also in another case, as "x" and "X". Looking through the
        // sets made so far keeps it to one set per name.
        bool named_before = false;
        for (ZtCustomPropertySet* set = fresh; set != nullptr && !named_before; set = set->GetNext())
            named_before = ZtNameIsEqualToCaseless(set->GetName(), set_names[i]);
        if (named_before) continue;
        ZtCustomPropertySet* set = nullptr;
        if (!ZtCustomPropertySet::Create(set_names[i], set)) {
            complete = false;
            break;
        }
        // Pushing at the front leaves this list in reverse order, which does not matter because
        // the final order is taken from set_names.
        set->SetNext(fresh);
        fresh = set;
    }
    ZtCustomPropertySet* default_set = nullptr;
    // The default set is made when missing only if some name was given. An empty list of names
    // keeps a default set that exists but does not create one.
    if (complete && !FindPropertySet(kZtEmptyName, false, default_set) && count > 0 &&
        !ZtCustomPropertySet::Create(kZtEmptyName, default_set))
        complete = false;
    // The object's own list has not been touched yet, so undoing means dropping what was made
    // here. The default set needs no care: at this point it is null or still belongs to the
    // object.
    if (!complete) {
        while (fresh != nullptr) {
            // Read before the delete, since the link is part of the set being freed.
            ZtCustomPropertySet* next = fresh->GetNext();
            delete fresh;
            fresh = next;
        }
        for (uint32_t i = 0; i < made; i++)
            ZtValueRelease(set_names[i]);
        if (set_names != nullptr) ZtMemoryDeleteArray(set_names);
        return OutOfMemory(context);
    }

    // Unlinks the set of `name` from `r_list`, or null.
    auto take = [](ZtCustomPropertySet*& x_list, ZtNameRef name) -> ZtCustomPropertySet* {
        // Walks over the links themselves rather than the sets, so removing the head and removing
        // a later set are the same assignment.
        for (ZtCustomPropertySet** link = &x_list; *link != nullptr; link = &(*link)->m_next) {
            ZtCustomPropertySet* set = *link;
            if (ZtNameIsEqualToCaseless(set->GetName(), name)) {
                *link = set->GetNext();
                // Cuts the set off from its old followers; otherwise appending it to the new list
                // would drag them along. It must come after the link has taken over the next
                // pointer.
                set->SetNext(nullptr);
                return set;
            }
        }
        return nullptr;
    };
    // From here on nothing is allocated, so the rebuild cannot stop halfway. The sets stay
    // reachable only through this local pointer until they are relinked or deleted.
    ZtCustomPropertySet* old_list = m_property_sets;
    m_property_sets = nullptr;
    // Removes an existing default set from the old list so that the deletion below does not hit
    // it. For a default set just made, nothing is found and nothing happens.
    if (default_set != nullptr) take(old_list, kZtEmptyName);
    ZtCustomPropertySet* head = nullptr;
    // Points at the link to be filled next, at first head itself, so sets are appended in the
    // order of the names with no special case for the first.
    ZtCustomPropertySet** tail = &head;
    for (uint32_t i = 0; i < count; i++) {
        if (ZtNameIsEmpty(set_names[i])) continue;
        // The old list is asked first so that a set which already exists goes over with its
        // contents; the newly made ones serve the names it lacks.
        ZtCustomPropertySet* set = take(old_list, set_names[i]);
        if (set == nullptr) set = take(fresh, set_names[i]);
        if (set == nullptr) continue; // a name given twice
        *tail = set;
        tail = &set->m_next;
    }
    // What is left was not named by the caller and goes away with its keys and values. The fresh
    // list needs no such loop, because each set in it was made for one of the names and has been
    // taken by now.
    while (old_list != nullptr) {
        ZtCustomPropertySet* next = old_list->GetNext();
        delete old_list;
        old_list = next;
    }
    // The default set goes to the front and so becomes the current one, whichever was current
    // before. It is null only when no names were given and the object had none, and then the list
    // ends up empty.
    if (default_set != nullptr) {
        default_set->SetNext(head);
        head = default_set;
    }
    m_property_sets = head;
    for (uint32_t i = 0; i < count; i++)
        ZtValueRelease(set_names[i]);
    if (set_names != nullptr) ZtMemoryDeleteArray(set_names);
}

// ---- Keys and values of one set.

void ZtObject::GetCustomKeysOfSet(ZtExecContext& context, ZtNameRef set_name, ZtStringRef& r_keys)
{
    // A set that does not exist reads as an empty string and is not an error, so reading never
    // creates one. Lack of memory is the failure that sets a status, with the result coming from
    // ListKeys otherwise.
    r_keys = nullptr;
    ZtCustomPropertySet* set = nullptr;
    if (!FindPropertySet(set_name, true, set)) {
        r_keys = ZtRetain(kZtEmptyString);
        return;
    }
    if (!set->ListKeys(r_keys)) OutOfMemory(context);
}

void ZtObject::SetCustomKeysOfSet(ZtExecContext& context, ZtNameRef set_name, ZtStringRef keys)
{
    ZtCustomPropertySet* set = nullptr;
    // Empty keys mean clearing the set. A missing set already has none, so it is looked up but not
    // created; with keys to store, the set is made when needed.
    if (ZtStringIsEmpty(keys)) {
        if (FindPropertySet(set_name, true, set) && !set->Clear()) OutOfMemory(context);
        return;
    }
    // SetKeys runs only once a set is at hand. A false from either call is reported in the same
    // way, as lack of memory.
    if (!FindOrCreatePropertySet(set_name, true, set) || !set->SetKeys(keys)) OutOfMemory(context);
}

void ZtObject::GetCustomPropertiesOfSet(ZtExecContext& context, ZtNameRef set_name, ZtValueRef& r_value)
{
    r_value = nullptr;
    ZtCustomPropertySet* set = nullptr;
    // A missing set gives an empty string, while an existing one gives an array, so callers must
    // be ready for both kinds of value.
    if (!FindPropertySet(set_name, true, set)) {
        r_value = ZtRetain(kZtEmptyString);
        return;
    }
    // Assigned to the result only after the copy succeeded, so on lack of memory the caller finds
    // null.
    ZtArrayRef copy;
    if (!set->CopyValues(copy)) return OutOfMemory(context);
    r_value = copy;
}

void ZtObject::SetCustomPropertiesOfSet(ZtExecContext& context, ZtNameRef set_name, ZtValueRef value)
{
    ZtCustomPropertySet* set = nullptr;
    // Anything that is not an array, null included, clears the set, and again a missing set is not
    // created for it. Null has to be tested first, before the type code is asked for.
    if (value == nullptr || ZtValueGetTypeCode(value) != kZtValueTypeCodeArray) {
        if (FindPropertySet(set_name, true, set) && !set->Clear()) OutOfMemory(context);
        return;
    }
    // The cast relies on the type test above, which has turned away every value that is not an
    // array.
    if (!FindOrCreatePropertySet(set_name, true, set) || !set->SetValues(static_cast<ZtArrayRef>(value)))
        OutOfMemory(context);
}
