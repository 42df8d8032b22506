// The Engine module's object references: target, templates, menu object and owners.

#include <functional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "engine/controls/audio_clip.h"
#include "engine/controls/button.h"
#include "engine/controls/graphic.h"
#include "engine/controls/image.h"
#include "engine/controls/player.h"
#include "engine/controls/scrollbar.h"
#include "engine/controls/video_clip.h"
#include "engine/core/globals.h"
#include "engine/exec/interface/object_references.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/script/chunk.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/text/field.h"
#include "tests/support/script_test_doubles.h"

namespace {

// The object a reference resolves to, or null after error 92.
ZtObject* Resolve(const std::function<void(ZtExecContext&, ZtObjectRef&)>& eval, uint32_t* r_part = nullptr)
{
    // A new context and an empty reference for each call, so nothing carries over from an earlier
    // one.
    ZtExecContext context;
    ZtObjectRef ref{nullptr, 0};
    eval(context, ref);
    if (context.HasError()) {
        std::string text = ZtTestErrorText(ZtExecErrors);
        // The error is taken out of the shared list once its text is copied, which lets a test go
        // on resolving after an expected failure. A code other than 92 fails the test.
        ZtExecErrors.Clear();
        EXPECT_EQ(text.substr(0, text.find(',')), "92");
        return nullptr;
    }
    // Written only on success; after an error the caller's part keeps its old value.
    if (r_part != nullptr) *r_part = ref.part_id;
    return ref.object;
}

// Each global is tried both unset and set: a null one must end in error 92, not in a null
// reference without an error.
TEST(EngineObjects, TargetAndMenuObjectAreTheEngineGlobals)
{
    ZtStack stack;
    ZtObject* saved_target = g_targetObject;
    uint32_t saved_part = g_targetPart;
    ZtObject* saved_menu = g_menuObject;
    g_targetObject = &stack;
    // Differs from the 0 that Resolve starts with, so reading 7 back shows that the call filled in
    // the part.
    g_targetPart = 7;
    g_menuObject = nullptr;
    uint32_t part = 0;
    EXPECT_EQ(Resolve([](ZtExecContext& c, ZtObjectRef& r) { ZtEngineEvalTargetAsObject(c, r); }, &part),
              &stack);
    EXPECT_EQ(part, 7u) << "the target keeps its card part";
    EXPECT_EQ(Resolve([](ZtExecContext& c, ZtObjectRef& r) { ZtEngineEvalMenuObjectAsObject(c, r); }), nullptr);
    g_menuObject = &stack;
    EXPECT_EQ(Resolve([](ZtExecContext& c, ZtObjectRef& r) { ZtEngineEvalMenuObjectAsObject(c, r); }), &stack);
    ZtObject* saved_error = g_errorDialogObject;
    g_errorDialogObject = nullptr;
    EXPECT_EQ(Resolve([](ZtExecContext& c, ZtObjectRef& r) { ZtEngineEvalErrorObjectAsObject(c, r); }), nullptr);
    g_errorDialogObject = &stack;
    // part still holds the 7 from the target here, so the 0 checked below was really written by
    // this call.
    EXPECT_EQ(Resolve([](ZtExecContext& c, ZtObjectRef& r) { ZtEngineEvalErrorObjectAsObject(c, r); }, &part),
              &stack);
    EXPECT_EQ(part, 0u) << "the object of the last error, part 0";
    g_errorDialogObject = saved_error;
    g_targetObject = nullptr;
    EXPECT_EQ(Resolve([](ZtExecContext& c, ZtObjectRef& r) { ZtEngineEvalTargetAsObject(c, r); }), nullptr);
    // There is no fixture to restore the globals, and stack is a local that must not stay
    // reachable through them.
    g_targetObject = saved_target;
    g_targetPart = saved_part;
    g_menuObject = saved_menu;
}

TEST(EngineObjects, TemplatesByChunkKind)
{
    struct Case
    {
        uint32_t kind;
        ZtObject* expected;
    };
    // Templates of their own for the types the engine makes at start-up.
    ZtButton button;
    ZtField field;
    ZtImage image;
    ZtAudioClip audio_clip;
    ZtVideoClip video_clip;
    ZtPlayer player;
    ZtScrollbar scrollbar;
    ZtGraphic graphic;
    // Each exchange installs the local template and returns the old pointer in one step. The old
    // pointers go back at the end of the test, before the locals are destroyed.
    ZtButton* saved_button = std::exchange(g_templateButton, &button);
    ZtField* saved_field = std::exchange(g_templateField, &field);
    ZtImage* saved_image = std::exchange(g_templateImage, &image);
    ZtAudioClip* saved_audio_clip = std::exchange(g_templateAudioClip, &audio_clip);
    ZtVideoClip* saved_video_clip = std::exchange(g_templateVideoClip, &video_clip);
    ZtPlayer* saved_player = std::exchange(g_templatePlayer, &player);
    ZtScrollbar* saved_scrollbar = std::exchange(g_templateScrollbar, &scrollbar);
    ZtGraphic* saved_graphic = std::exchange(g_templateGraphic, &graphic);
    // The kinds are consecutive numbers, and each type has a fixed offset from the first: +2 must
    // give the field, +5 the graphic. Card, group and stack are compared with the engine's own
    // templates. The last row lies one past the range and must give error 92, which Resolve turns
    // into null.
    const Case cases[] = {
        {kZtChunkKindTemplateFirst, &button},
        {kZtChunkKindTemplateFirst + 1, g_templateCard},
        {kZtChunkKindTemplateFirst + 2, &field},
        {kZtChunkKindTemplateFirst + 3, g_templateGroup},
        {kZtChunkKindTemplateFirst + 4, &image},
        {kZtChunkKindTemplateFirst + 5, &graphic},
        {kZtChunkKindTemplateFirst + 7, &scrollbar},
        {kZtChunkKindTemplateFirst + 8, &audio_clip},
        {kZtChunkKindTemplateFirst + 9, &video_clip},
        {kZtChunkKindTemplateFirst + 10, &player},
        {kZtChunkKindTemplateLast, g_templateStack},
        {kZtChunkKindTemplateLast + 1, nullptr},
    };
    for (const Case& c : cases) {
        // Resolve takes a callable with two arguments, so the lambda carries the kind along as a
        // captured copy.
        uint32_t kind = c.kind;
        EXPECT_EQ(Resolve([kind](ZtExecContext& x, ZtObjectRef& r) { ZtEngineEvalTemplateAsObject(x, kind, r); }),
                  c.expected)
            << kind;
    }
    g_templateButton = saved_button;
    g_templateField = saved_field;
    g_templateImage = saved_image;
    g_templateAudioClip = saved_audio_clip;
    g_templateVideoClip = saved_video_clip;
    g_templatePlayer = saved_player;
    g_templateScrollbar = saved_scrollbar;
    g_templateGraphic = saved_graphic;
}

// Builds the ownership chain by hand, from substack to main stack to dispatcher, and asks for the
// owner at two levels of it.
TEST(EngineObjects, OwnersStopAtTheMainStacks)
{
    ZtDispatcher dispatcher;
    ZtDispatcher* saved = g_dispatcher;
    // The dispatcher that owns the main stack must also be the engine's current one while the
    // owners are asked for.
    g_dispatcher = &dispatcher;
    ZtStack main_stack;
    main_stack.SetOwner(&dispatcher);
    ZtStack substack;
    substack.SetOwner(&main_stack);
    uint32_t part = 0;
    EXPECT_EQ(Resolve([&](ZtExecContext& c, ZtObjectRef& r) {
                  // Asked with part 3, which must come back with the owner: the part belongs to
                  // the reference and is carried over to the new object.
                  ZtEngineEvalOwnerAsObject(c, ZtObjectRef{&substack, 3}, r);
              }, &part),
              &main_stack);
    EXPECT_EQ(part, 3u);
    EXPECT_EQ(Resolve([&](ZtExecContext& c, ZtObjectRef& r) {
                  // The main stack does have an owner, the dispatcher, but the answer is error 92
                  // instead of a reference to it.
                  ZtEngineEvalOwnerAsObject(c, ZtObjectRef{&main_stack, 0}, r);
              }),
              nullptr)
        << "a main stack has no owner a script can reach";
    // Put back before the local dispatcher goes out of scope.
    g_dispatcher = saved;
}

} // namespace
