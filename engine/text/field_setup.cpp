// The two fields a button makes for itself: the list of a list menu (combo boxes, and option
// menus under "Windows 95") and the entry field of a combo box.

#include "engine/core/globals.h"
#include "engine/script/exec_context.h"
#include "engine/text/field.h"

namespace {

// autoArm, listBehavior, sharedText, lockText, fixedLineHeight, dontWrap, traversalOn, visible,
// threeD, opaque and showBorder.
constexpr uint32_t kMenuListFlags = 0x80372960u;
// sharedText, fixedLineHeight, dontWrap, autoTab, traversalOn, visible, threeD, opaque and
// showBorder.
constexpr uint32_t kComboEntryFlags = 0x136960u;
constexpr uint16_t kLookWindows95 = 5;

} // namespace

void ZtField::SetupMenuList(ZtStringRef text, uint16_t text_height, bool with_scrollbar)
{
    ChangeFlags(~0u, false);
    ChangeFlags(kMenuListFlags, true);
    if (with_scrollbar) {
        ZtExecContext context;
        SetVScrollbar(context, true);
    }
    SetTextHeightQuiet(text_height);
    m_top_margin = 6;
    m_bottom_margin = 6;
    StoreBorderWidth(0);
    SetText(nullptr, text, false);
    // The list takes the keys of its menu without holding the text selection.
    SetState(kZtFieldStateMenuList, true);
}

void ZtField::SetupComboEntry(ZtControl* button, ZtStringRef text)
{
    SetOwner(button);
    StoreId(button->GetId());
    StoreName(button->GetName());
    StoreBorderWidth(0);
    if (g_lookAndFeel == kLookWindows95) {
        m_left_margin = 4;
        // The text sits lower in a button whose font is small.
        int32_t ascent = -button->MeasureText(kZtEmptyString).y;
        m_top_margin = ascent < 11 ? 9 : 5;
    } else {
        m_top_margin = 6;
    }
    ChangeFlags(~0u, false);
    ChangeFlags(kComboEntryFlags, true);
    SetText(nullptr, text, false);
}
