// The object creation, deletion, clipboard and layering commands.

#include "engine/syntax/statements/object_statements.h"

#include "engine/exec/engine.h"
#include "engine/exec/files.h"
#include "engine/exec/interface.h"
#include "engine/exec/pasteboard.h"
#include "engine/exec/dialog_print_operations.h"
#include "engine/objects/object.h"
#include "engine/script/variable_ref.h"
#include "engine/syntax/statements/command_grammar.h"

using namespace zt_command_grammar;

namespace {

constexpr uint32_t kOk = kZtParseStatusNormal;
constexpr uint32_t kError = kZtParseStatusError;

constexpr uint8_t kCreateFolder = 1;
constexpr uint8_t kCreateVisible = 2;
constexpr uint8_t kCreateAlias = 4;
constexpr uint8_t kCreateScriptOnly = 8;

bool IsGroup(ZtObject* object)
{
    return object != nullptr && object->GetType() == kZtChunkTypeGroup;
}

// An array of the statement's making that grows by one element per chunk; error 1 when it cannot.
template <typename T> class GrowingArray
{
public:
    GrowingArray() = default;
    ~GrowingArray() { ZtMemoryDeleteArray(m_elements); }
    GrowingArray(const GrowingArray&) = delete;
    GrowingArray& operator=(const GrowingArray&) = delete;

    T* Add(ZtExecContext& context)
    {
        void* block = m_elements;
        uint32_t count = m_count;
        if (!ZtMemoryResizeArray(m_count + 1, sizeof(T), block, count)) {
            context.Throw(1);
            return nullptr;
        }
        m_elements = static_cast<T*>(block);
        m_count = count;
        return &m_elements[m_count - 1];
    }
    T* Get() const { return m_elements; }
    uint32_t Count() const { return m_count; }

private:
    T* m_elements = nullptr;
    uint32_t m_count = 0;
};

// Texts held by resolved chunk references are released with the array.
template <typename T> class ChunkArray : public GrowingArray<T>
{
public:
    ~ChunkArray()
    {
        for (uint32_t i = 0; i < this->Count(); ++i)
            if (this->Get()[i].text != nullptr) ZtValueRelease(this->Get()[i].text);
    }
};

// A chunk list tried with parse errors suppressed: on failure the list is deleted and the scanner put
// back, and the statement has no chunks.
void TryChunkList(ZtScanner& scanner, ZtChunk*& r_list, bool destination)
{
    ZtScanner before(scanner);
    g_errorSuppression += 1;
    bool parsed = ZtChunk::ParseList(scanner, r_list, destination) == kOk;
    g_errorSuppression -= 1;
    if (parsed) return;
    ZtChunk::DeleteList(r_list);
    scanner = before;
}

// The objects of every chunk, with their parts; `code` is thrown for one that designates nothing
// (0: the status the resolution left). Text chunks give 640 when `no_text` is set.
bool CollectObjects(ZtExecContext& context, ZtChunk* chunks, uint32_t code, bool no_text,
                    GrowingArray<ZtObjectPart>& x_objects)
{
    for (ZtChunk* chunk = chunks; chunk != nullptr; chunk = chunk->GetNext()) {
        if (no_text && chunk->IsTextChunk()) {
            context.Throw(640);
            return false;
        }
        ZtObject* object = nullptr;
        uint32_t part = 0;
        if (!chunk->GetObjectAndPart(context, object, part, false) || object == nullptr || context.HasError()) {
            if (code != 0)
                context.Throw(code);
            else if (!context.HasError())
                context.SetStatus(kZtExecStatusError);
            return false;
        }
        ZtObjectPart* element = x_objects.Add(context);
        if (element == nullptr) return false;
        element->object = object;
        element->part = part;
    }
    return true;
}

} // namespace

// ---- create, new

ZtCreateStatement::~ZtCreateStatement()
{
    delete m_name;
    delete m_alias_target;
    delete m_widget_kind;
    delete m_container;
}

uint32_t ZtCreateStatement::ParseNoun(ZtScanner& scanner)
{
    ZtTokenClass token_class;
    if (scanner.Next(token_class) != kOk) return Fail(scanner, 71);
    const ZtKeywordEntry* entry = nullptr;
    if (scanner.Lookup(kZtKeywordTableFactors, entry) != kOk) return Fail(scanner, 70);
    if (entry->type == kZtKeywordTypeChunk) {
        switch (entry->id) {
        case kZtChunkTypeAlias:
            m_flags |= kCreateAlias;
            return kOk;
        case kZtChunkTypeStack:
        case kZtChunkTypeBackground:
        case kZtChunkTypeCard:
        case kZtChunkTypeGroup:
        case kZtChunkTypeButton:
        case kZtChunkTypeMenu:
        case kZtChunkTypeScrollbar:
        case kZtChunkTypePlayer:
        case kZtChunkTypeImage:
        case kZtChunkTypeGraphic:
        case kZtChunkTypeEps:
        case kZtChunkTypeWidget:
        case kZtChunkTypeField:
            m_type = entry->id;
            return kOk;
        default:
            return Fail(scanner, 67);
        }
    }
    if (entry->type == kZtKeywordTypeProperty) {
        if (entry->id == 317) {
            if (!Skip(scanner, kZtKeywordTableOptionWords, kZtKeywordTypeOption, 32) ||
                !SkipFactor(scanner, kZtKeywordTypeChunk, kZtChunkTypeStack))
                return Fail(scanner, 67);
            m_flags |= kCreateScriptOnly;
        } else if (entry->id == 43) {
            m_flags |= kCreateFolder;
        }
    }
    return kOk;
}

uint32_t ZtCreateStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (SkipFactor(scanner, kZtKeywordTypeProperty, 270)) m_flags &= uint8_t(~kCreateVisible);
    if (ParseNoun(scanner) != kOk) return kError;
    // The name is optional, except for folders and aliases. Words that begin the tail are no name.
    bool tail_follows = false;
    {
        ZtScanner peek(scanner);
        tail_follows = AtStatementEnd(peek) || SkipFactor(peek, kZtKeywordTypeIn, 0) ||
                       SkipFactor(peek, kZtKeywordTypeTo, 11) || SkipFactor(peek, kZtKeywordTypePreposition, 2) ||
                       (m_type == kZtChunkTypeStack && SkipWith(peek));
    }
    if (tail_follows || !TryOperand(scanner, m_name)) {
        if ((m_flags & (kCreateFolder | kCreateAlias)) != 0) return Fail(scanner, 69);
    }
    if ((m_flags & kCreateAlias) != 0) {
        if (!SkipFactor(scanner, kZtKeywordTypeTo, 11)) return Fail(scanner, 68);
        if (!Skip(scanner, kZtKeywordTableFileTargets, kZtKeywordTypeOption, 2))
            Skip(scanner, kZtKeywordTableFileTargets, kZtKeywordTypeOption, 1);
        return Operand(scanner, 66, m_alias_target) ? kOk : kError;
    }
    if (m_type == kZtChunkTypeWidget) {
        if (!SkipFactor(scanner, kZtKeywordTypePreposition, 2)) return Fail(scanner, 67);
        if (!Operand(scanner, 67, m_widget_kind)) return kError;
    }
    if (SkipFactor(scanner, kZtKeywordTypeIn, 0) || (m_type == kZtChunkTypeStack && SkipWith(scanner))) {
        if ((m_flags & kCreateScriptOnly) != 0) return Fail(scanner, 67);
        return ObjectRef(scanner, 65, m_container) ? kOk : kError;
    }
    return kOk;
}

void ZtCreateStatement::Exec(ZtExecContext& context)
{
    bool hidden = (m_flags & kCreateVisible) == 0;
    if ((m_flags & kCreateFolder) != 0) {
        ZtStringRef name = nullptr;
        ValueHold<ZtStringRef> hold_name(name);
        if (!context.EvalExprAsString(m_name, 132, name)) return;
        ZtFilesExecCreateFolder(context, name);
        return;
    }
    if ((m_flags & kCreateAlias) != 0) {
        ZtStringRef name = nullptr;
        ValueHold<ZtStringRef> hold_name(name);
        if (!context.EvalExprAsString(m_name, 133, name)) return;
        ZtStringRef target = nullptr;
        ValueHold<ZtStringRef> hold_target(target);
        if (!context.EvalExprAsString(m_alias_target, 132, target)) return;
        ZtFilesExecCreateAlias(context, target, name);
        return;
    }
    ZtStringRef name = nullptr;
    ValueHold<ZtStringRef> hold_name(name);
    if (!EvalOptionalString(context, m_name, 132, name)) return;
    if ((m_flags & kCreateScriptOnly) != 0) {
        ZtInterfaceExecCreateScriptOnlyStack(context, name);
        return;
    }
    if (m_type == kZtChunkTypeCard) {
        ZtInterfaceExecCreateCard(context, name, hidden);
        return;
    }
    ZtObject* container = nullptr;
    uint32_t part = 0;
    if (m_container != nullptr) {
        g_errorSuppression += 1;
        bool resolved = m_container->GetObjectAndPart(context, container, part, false) && container != nullptr &&
                        !context.HasError();
        g_errorSuppression -= 1;
        bool fits = resolved && (IsGroup(container) ||
                                 (m_type == kZtChunkTypeStack && container->GetType() == kZtChunkTypeStack));
        if (!fits) {
            context.SetStatus(kZtExecStatusNormal);
            context.Throw(131);
            return;
        }
    }
    if (m_type == kZtChunkTypeStack) {
        if (IsGroup(container))
            ZtInterfaceExecCreateStackWithGroup(context, container, name, hidden);
        else
            ZtInterfaceExecCreateStack(context, container, name, hidden);
        return;
    }
    if (m_type == kZtChunkTypeWidget) {
        ZtNameRef kind = nullptr;
        ValueHold<ZtNameRef> hold_kind(kind);
        if (!context.EvalExprAsName(m_widget_kind, 132, kind)) return;
        ZtInterfaceExecCreateWidget(context, name, kind, container, hidden);
        return;
    }
    ZtInterfaceExecCreateControl(context, name, m_type, container, hidden);
}

// ---- clone

ZtCloneStatement::~ZtCloneStatement()
{
    delete m_object;
    delete m_name;
}

uint32_t ZtCloneStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (SkipFactor(scanner, kZtKeywordTypeProperty, 270)) m_visible = false;
    if (!ObjectRef(scanner, 48, m_object)) return kError;
    if (SkipFactor(scanner, kZtKeywordTypePreposition, 2) && !Operand(scanner, 49, m_name)) return kError;
    return kOk;
}

void ZtCloneStatement::Exec(ZtExecContext& context)
{
    ZtObject* object = nullptr;
    if (!ResolveObject(context, m_object, 106, object)) return;
    ZtStringRef name = nullptr;
    ValueHold<ZtStringRef> hold_name(name);
    if (!EvalOptionalString(context, m_name, 103, name)) return;
    ZtInterfaceExecClone(context, object, name, !m_visible);
}

// ---- copy, cut

ZtCopyStatement::~ZtCopyStatement()
{
    ZtChunk::DeleteList(m_chunks);
    delete m_container;
}

uint32_t ZtCopyStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    TryChunkList(scanner, m_chunks, false);
    if (SkipFactor(scanner, kZtKeywordTypeTo, 11) && !ObjectRef(scanner, 63, m_container)) return kError;
    return kOk;
}

void ZtCopyStatement::Exec(ZtExecContext& context)
{
    bool cut = IsCut();
    if (m_chunks == nullptr) {
        // The current selection; a container is not looked at.
        if (cut)
            ZtPasteboardExecCut(context);
        else
            ZtPasteboardExecCopy(context);
        return;
    }
    if (m_chunks->IsTextChunk()) {
        if (m_chunks->GetNext() != nullptr) {
            context.Throw(640);
            return;
        }
        ZtTextChunkRef chunk;
        if (!m_chunks->GetObjectTextRange(context, chunk)) {
            if (chunk.text != nullptr) ZtValueRelease(chunk.text);
            context.SetStatus(kZtExecStatusNormal);
            context.Throw(641);
            return;
        }
        if (cut)
            ZtPasteboardExecCutTextToClipboard(context, chunk);
        else
            ZtPasteboardExecCopyTextToClipboard(context, chunk);
        if (chunk.text != nullptr) ZtValueRelease(chunk.text);
        return;
    }
    GrowingArray<ZtObjectPart> objects;
    if (!CollectObjects(context, m_chunks, 126, true, objects)) return;
    if (m_container != nullptr) {
        // Cut moves the objects into the container (copies them, then deletes the originals).
        ZtObject* container = nullptr;
        uint32_t part = 0;
        if (!ResolveObject(context, m_container, 126, container, part)) return;
        if (cut)
            ZtInterfaceExecCutObjectsToContainer(context, objects.Get(), objects.Count(), container, part);
        else
            ZtInterfaceExecCopyObjectsToContainer(context, objects.Get(), objects.Count(), container, part);
        return;
    }
    if (cut)
        ZtPasteboardExecCutObjectsToClipboard(context, objects.Get(), objects.Count());
    else
        ZtPasteboardExecCopyObjectsToClipboard(context, objects.Get(), objects.Count());
}

void ZtPasteStatement::Exec(ZtExecContext& context)
{
    ZtPasteboardExecPaste(context);
}

// ---- delete, clear

ZtDeleteStatement::~ZtDeleteStatement()
{
    delete m_name;
    ZtChunk::DeleteList(m_chunks);
    delete m_variable;
}

uint32_t ZtDeleteStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (Skip(scanner, kZtKeywordTableHandlers, kZtKeywordTypeDeclaration, 0)) {
        ZtTokenClass token_class;
        if (scanner.Next(token_class) != kOk) return Fail(scanner, 78);
        ZtNameRef name = scanner.GetTokenName();
        if (name == nullptr || scanner.FindVariable(name, m_variable) != kOk || m_variable == nullptr)
            return Fail(scanner, 78);
        return m_variable->ParseIndexPath(scanner) == kOk ? kOk : kError;
    }
    if (Skip(scanner, kZtKeywordTableStartTargets, kZtKeywordTypeOption, 7)) {
        m_session = true;
        return kOk;
    }
    if (Skip(scanner, kZtKeywordTableFileTargets, kZtKeywordTypeOption, 2) ||
        (m_folder = Skip(scanner, kZtKeywordTableFileTargets, kZtKeywordTypeOption, 1)) ||
        (m_url = Skip(scanner, kZtKeywordTableFileTargets, kZtKeywordTypeOption, 4)))
        return Operand(scanner, 77, m_name) ? kOk : kError;
    TryChunkList(scanner, m_chunks, true);
    return kOk;
}

void ZtDeleteStatement::ExecChunks(ZtExecContext& context)
{
    if (m_chunks->IsVariableChunk()) {
        ChunkArray<ZtVariableChunkRef> chunks;
        for (ZtChunk* chunk = m_chunks; chunk != nullptr; chunk = chunk->GetNext()) {
            if (!chunk->IsVariableChunk()) {
                context.Throw(640);
                return;
            }
            ZtVariableChunkRef* element = chunks.Add(context);
            if (element == nullptr || !chunk->GetVariableTextRange(context, false, *element)) return;
        }
        ZtEngineExecDeleteVariableChunks(context, chunks.Get(), chunks.Count());
        return;
    }
    if (m_chunks->IsTextChunk()) {
        ChunkArray<ZtTextChunkRef> chunks;
        for (ZtChunk* chunk = m_chunks; chunk != nullptr; chunk = chunk->GetNext()) {
            if (!chunk->IsTextChunk() || chunk->IsVariableChunk()) {
                context.Throw(640);
                return;
            }
            ZtTextChunkRef* element = chunks.Add(context);
            if (element == nullptr || !chunk->GetObjectTextRange(context, *element)) return;
        }
        ZtInterfaceExecDeleteObjectChunks(context, chunks.Get(), chunks.Count());
        return;
    }
    GrowingArray<ZtObjectPart> objects;
    if (!CollectObjects(context, m_chunks, 0, false, objects)) return;
    ZtInterfaceExecDeleteObjects(context, objects.Get(), objects.Count());
}

void ZtDeleteStatement::Exec(ZtExecContext& context)
{
    if (m_variable != nullptr) {
        ZtEngineExecDeleteVariable(context, m_variable);
        return;
    }
    if (m_name != nullptr) {
        ZtStringRef name = nullptr;
        ValueHold<ZtStringRef> hold_name(name);
        if (!context.EvalExprAsString(m_name, 143, name)) return;
        if (m_url)
            ZtNetworkExecDeleteUrl(context, name);
        else
            ZtFilesExecDeleteFile(context, name);
        return;
    }
    if (m_chunks != nullptr) {
        ExecChunks(context);
        return;
    }
    if (m_session) {
        context.Throw(749);
        return;
    }
    ZtInterfaceExecDelete(context);
}

// ---- group, ungroup, place

ZtGroupStatement::~ZtGroupStatement()
{
    ZtChunk::DeleteList(m_chunks);
}

uint32_t ZtGroupStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    TryChunkList(scanner, m_chunks, false);
    return kOk;
}

void ZtGroupStatement::Exec(ZtExecContext& context)
{
    if (m_chunks == nullptr) {
        ZtInterfaceExecGroupSelection(context);
        return;
    }
    GrowingArray<ZtObjectPart> objects;
    if (!CollectObjects(context, m_chunks, 0, false, objects)) return;
    for (uint32_t i = 0; i < objects.Count(); ++i) {
        uint32_t type = objects.Get()[i].object->GetType();
        if (type < kZtChunkTypeGroup || type > kZtChunkTypeField) {
            context.SetStatus(kZtExecStatusError);
            return;
        }
    }
    ZtInterfaceExecGroupControls(context, objects.Get(), objects.Count());
}

ZtUngroupStatement::~ZtUngroupStatement()
{
    delete m_group;
}

uint32_t ZtUngroupStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (!AtStatementEnd(scanner)) TryObjectRef(scanner, m_group);
    return kOk;
}

void ZtUngroupStatement::Exec(ZtExecContext& context)
{
    if (m_group == nullptr) {
        ZtInterfaceExecUngroupSelection(context);
        return;
    }
    ZtObject* group = nullptr;
    if (!ResolveObject(context, m_group, 606, group)) return;
    if (!IsGroup(group)) {
        context.Throw(607);
        return;
    }
    ZtInterfaceExecUngroupObject(context, group);
}

ZtPlaceStatement::~ZtPlaceStatement()
{
    delete m_group;
    delete m_card;
}

uint32_t ZtPlaceStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (!ObjectRef(scanner, 272, m_group)) return kError;
    while (SkipFactor(scanner, kZtKeywordTypePreposition, 0)) {
    }
    return ObjectRef(scanner, 273, m_card) ? kOk : kError;
}

void ZtPlaceStatement::Exec(ZtExecContext& context)
{
    ZtObject* group = nullptr;
    if (!ResolveObject(context, m_group, 387, group)) return;
    if (!IsGroup(group)) {
        context.Throw(389);
        return;
    }
    ZtObject* card = nullptr;
    if (!ResolveObject(context, m_card, 388, card)) return;
    if (card->GetType() != kZtChunkTypeCard) {
        context.Throw(390);
        return;
    }
    ZtInterfaceExecPlaceGroupOnCard(context, group, card);
}

// ---- remove

ZtRemoveStatement::~ZtRemoveStatement()
{
    delete m_object;
    delete m_card;
}

uint32_t ZtRemoveStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    SkipThe(scanner);
    bool script = SkipFactor(scanner, kZtKeywordTypeProperty, 317);
    bool all = !script && Skip(scanner, kZtKeywordTableMarkOptions, kZtKeywordTypeOption, 1);
    if (script || all) {
        if (script) {
            m_script = true;
            SkipFactor(scanner, kZtKeywordTypeOf, 0);
            if (!ObjectRef(scanner, 315, m_object)) return kError;
        } else {
            m_all = true;
            ZtTokenClass token_class;
            scanner.Next(token_class);
        }
        if (!SkipFactor(scanner, kZtKeywordTypeFrom, 0)) return Fail(scanner, 316);
        const ZtKeywordEntry* entry = nullptr;
        if (!NextIn(scanner, kZtKeywordTableScriptPositions, entry)) return Fail(scanner, 317);
        m_place = entry->id;
        return kOk;
    }
    if (!ObjectRef(scanner, 315, m_object)) return kError;
    while (SkipFactor(scanner, kZtKeywordTypeFrom, 0)) {
    }
    return ObjectRef(scanner, 315, m_card) ? kOk : kError;
}

void ZtRemoveStatement::Exec(ZtExecContext& context)
{
    if (m_all) {
        ZtEngineExecRemoveAllScriptsFrom(context, m_place == 1);
        return;
    }
    ZtObject* object = nullptr;
    uint32_t part = 0;
    if (!ResolveObject(context, m_object, 483, object, part)) return;
    if (m_script) {
        ZtEngineExecRemoveScriptOfObjectFrom(context, object, m_place == 1);
        return;
    }
    if (!IsGroup(object)) {
        context.Throw(484);
        return;
    }
    ZtObject* card = nullptr;
    if (!ResolveObject(context, m_card, 483, card)) return;
    if (card->GetType() != kZtChunkTypeCard) {
        context.Throw(485);
        return;
    }
    ZtInterfaceExecRemoveGroupFromCard(context, object, part, card);
}

// ---- relayer

ZtRelayerStatement::~ZtRelayerStatement()
{
    delete m_object;
    delete m_layer;
    delete m_target;
}

uint32_t ZtRelayerStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (!ObjectRef(scanner, 519, m_object)) return kError;
    if (SkipFactor(scanner, kZtKeywordTypeTo, 11)) {
        if (Skip(scanner, kZtKeywordTableScriptPositions, kZtKeywordTypeOption, 1))
            m_relation = 3;
        else if (Skip(scanner, kZtKeywordTableScriptPositions, kZtKeywordTypeOption, 0))
            m_relation = 4;
        else
            return Fail(scanner, 520);
        if (!SkipFactor(scanner, kZtKeywordTypeOf, 8)) return Fail(scanner, 521);
    } else if (SkipFactor(scanner, kZtKeywordTypePreposition, 4)) {
        m_relation = 1;
    } else if (SkipFactor(scanner, kZtKeywordTypePreposition, 1)) {
        m_relation = 2;
    }
    if (SkipFactor(scanner, kZtKeywordTypeProperty, 454)) {
        m_form = 1;
        return Operand(scanner, 521, m_layer) ? kOk : kError;
    }
    if (SkipFactor(scanner, kZtKeywordTypeFunction, 159)) {
        m_form = 3;
        return kOk;
    }
    m_form = 2;
    return ObjectRef(scanner, 521, m_target) ? kOk : kError;
}

void ZtRelayerStatement::Exec(ZtExecContext& context)
{
    ZtObject* object = nullptr;
    uint32_t part = 0;
    if (!ResolveObject(context, m_object, 769, object, part)) return;
    switch (m_form) {
    case 1: {
        uint32_t layer = 0;
        if (!context.EvalExprAsUInt(m_layer, 773, layer)) return;
        ZtInterfaceExecRelayer(context, m_relation, object, part, layer);
        return;
    }
    case 2: {
        ZtObject* target = nullptr;
        uint32_t target_part = 0;
        if (!ResolveObject(context, m_target, 768, target, target_part)) return;
        ZtInterfaceExecRelayerRelativeToControl(context, m_relation, object, part, target, target_part);
        return;
    }
    default:
        ZtInterfaceExecRelayerRelativeToOwner(context, m_relation, object, part);
        return;
    }
}

// ---- select

ZtSelectStatement::~ZtSelectStatement()
{
    ZtChunk::DeleteList(m_chunks);
}

uint32_t ZtSelectStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    SkipThe(scanner);
    if (Skip(scanner, kZtKeywordTableSortOptions, kZtKeywordTypeOption, 7)) {
        m_text = true;
    } else {
        ZtTokenClass token_class;
        if (scanner.Next(token_class) != kOk) return Fail(scanner, 364);
        if (scanner.TokenIs("empty")) return kOk;
        const ZtKeywordEntry* entry = nullptr;
        if (scanner.Lookup(kZtKeywordTableFactors, entry) == kOk && entry->type == kZtKeywordTypePreposition) {
            m_preposition = entry->id;
            if (Skip(scanner, kZtKeywordTableSortOptions, kZtKeywordTypeOption, 7)) m_text = true;
        } else {
            scanner.Backup();
        }
    }
    SkipFactor(scanner, kZtKeywordTypeOf, 0);
    ZtScanner before(scanner);
    if (ZtChunk::ParseList(scanner, m_chunks, true) != kOk || m_chunks == nullptr) {
        if (m_chunks == nullptr) scanner = before;
        return Fail(scanner, 366);
    }
    return kOk;
}

void ZtSelectStatement::Exec(ZtExecContext& context)
{
    if (m_chunks == nullptr) {
        ZtInterfaceExecSelectEmpty(context);
        return;
    }
    if (m_text && m_preposition == 3) {
        ZtObject* object = nullptr;
        uint32_t part = 0;
        if (!ResolveObject(context, m_chunks, 524, object, part)) return;
        if (object->GetType() == kZtChunkTypeField)
            ZtInterfaceExecSelectAllTextOfField(context, object, part);
        else if (object->GetType() == kZtChunkTypeButton)
            ZtInterfaceExecSelectAllTextOfButton(context, object, part);
        else
            context.Throw(65);
        return;
    }
    if (!m_text && m_chunks->GetNext() != nullptr) {
        GrowingArray<ZtObjectPart> objects;
        if (!CollectObjects(context, m_chunks, 524, false, objects)) return;
        ZtInterfaceExecSelectObjects(context, objects.Get(), objects.Count());
        return;
    }
    ZtTextChunkRef chunk;
    if (!m_chunks->GetObjectTextRange(context, chunk)) {
        if (chunk.text != nullptr) ZtValueRelease(chunk.text);
        context.SetStatus(kZtExecStatusNormal);
        context.Throw(524);
        return;
    }
    if (chunk.type != 0 || m_preposition == 4 || m_preposition == 1) {
        if (chunk.object->GetType() == kZtChunkTypeField)
            ZtInterfaceExecSelectTextOfField(context, m_preposition, chunk);
        else if (chunk.object->GetType() == kZtChunkTypeButton)
            ZtInterfaceExecSelectTextOfButton(context, m_preposition, chunk);
        else
            context.Throw(65);
    } else {
        ZtObjectPart object{chunk.object, chunk.part};
        ZtInterfaceExecSelectObjects(context, &object, 1);
    }
    if (chunk.text != nullptr) ZtValueRelease(chunk.text);
}

// ---- undo, redo, revert

void ZtUndoStatement::Exec(ZtExecContext& context)
{
    ZtInterfaceExecUndo(context);
}

void ZtRedoStatement::Exec(ZtExecContext&) {}

void ZtRevertStatement::Exec(ZtExecContext& context)
{
    ZtInterfaceExecRevert(context);
}
