// The syntax factories.

#include "engine/syntax/syntax_factory.h"

#include <cstdio>
#include <new>

#include "engine/script/exec_context.h"

#include "engine/core/mode_hooks.h"
#include "engine/syntax/functions/function_forms.h"
#include "engine/syntax/functions/operators.h"
#include "engine/syntax/statements/arithmetic_statements.h"
#include "engine/syntax/statements/control_statements.h"
#include "engine/syntax/statements/core_statements.h"
#include "engine/syntax/statements/dialog_statements.h"
#include "engine/syntax/statements/file_statements.h"
#include "engine/syntax/statements/import_export_statements.h"
#include "engine/syntax/statements/input_statements.h"
#include "engine/syntax/statements/message_statements.h"
#include "engine/syntax/statements/object_state_statements.h"
#include "engine/syntax/statements/object_statements.h"
#include "engine/syntax/statements/print_statement.h"
#include "engine/syntax/statements/stack_statements.h"
#include "engine/syntax/statements/visual_effect_statement.h"

namespace {

// A handler keyword met inside a handler body: its parse fails without an error of its own, so the
// enclosing parser reports where it stands.
class HandlerKeywordStatement : public ZtStatement
{
public:
    uint32_t Parse(ZtScanner&) override { return 0; }
};

// Precedences by operator id, 1 to 29.
constexpr int8_t kPrecedences[kZtOperatorIdMaximum + 1] = {
    14,                // no operator
    1,                 // "("
    13, 13, 12, 13,    // "not", "bitnot", "^", "there"
    11, 11, 11, 11,    // "*", "/", "div", "mod"
    10, 10,            // "+", "-"
    9,  9,             // "&", "&&"
    8,  8,  8,  8,  8, // "<", "<=", ">=", ">", "contains"
    7,  7,  7,         // "<>", "=", "is"
    6,  5,  4,  3,  2, // "bitand", "bitxor", "bitor", "and", "or"
    11,                // "wrap"
    8,  8,             // "begins", "ends"
};

} // namespace

int32_t ZtOperatorPrecedence(uint16_t id)
{
    int16_t signed_id = int16_t(id);
    if (signed_id < 1 || signed_id > int16_t(kZtOperatorIdMaximum)) return kZtPrecedenceFactor;
    return kPrecedences[signed_id];
}

namespace {

// The statement classes by id; null for an id whose class belongs to a later part of the engine.
ZtStatement* NewStatementClass(uint16_t id)
{
    switch (id) {
    case 1:
        return new (std::nothrow) ZtAcceptStatement;
    case 2:
        return new (std::nothrow) ZtArithmeticStatement(kZtArithmeticAdd);
    case 3:
        return new (std::nothrow) ZtAnswerStatement;
    case 4:
        return new (std::nothrow) ZtAskStatement;
    case 5:
        return new (std::nothrow) ZtAssertStatement;
    case 6:
        return new (std::nothrow) ZtBeepStatement;
    case 7:
        return new (std::nothrow) ZtBreakStatement;
    case 8:
        return new (std::nothrow) ZtBreakpointStatement;
    case 9:
        return new (std::nothrow) ZtSendStatement(false);
    case 10:
        return new (std::nothrow) ZtCancelStatement;
    case 16:
        return new (std::nothrow) ZtCompactStatement;
    case 11:
        return new (std::nothrow) ZtChooseStatement;
    case 12:
        return new (std::nothrow) ZtClickStatement;
    case 13:
        return new (std::nothrow) ZtCloneStatement;
    case 14:
        return new (std::nothrow) ZtCloseStatement;
    case 15:
        return new (std::nothrow) ZtSplitStatement(true);
    case 17:
        return new (std::nothrow) ZtLocalStatement(true);
    case 18:
        return new (std::nothrow) ZtConvertStatement;
    case 19:
        return new (std::nothrow) ZtCopyStatement;
    case 20:
        return new (std::nothrow) ZtCreateStatement;
    case 21:
        return new (std::nothrow) ZtCropStatement;
    case 22:
        return new (std::nothrow) ZtCutStatement;
    case 23:
        return new (std::nothrow) ZtDoStatement(true);
    case 24:
        return new (std::nothrow) ZtEncryptStatement(true);
    case 25:
        return new (std::nothrow) ZtDefineStatement(true);
    case 26:
        return new (std::nothrow) ZtDeleteStatement;
    case 27:
        return new (std::nothrow) ZtFlagStatement(kZtFlagDisabled, true);
    case 28:
        return new (std::nothrow) ZtDispatchStatement;
    case 29:
        return new (std::nothrow) ZtArithmeticStatement(kZtArithmeticDivide);
    case 30:
        return new (std::nothrow) ZtDoStatement(false);
    case 31:
        return new (std::nothrow) ZtDoMenuStatement;
    case 32:
        return new (std::nothrow) ZtDragStatement;
    case 33:
        return new (std::nothrow) ZtOpenStackStatement(13);
    case kZtStatementIdMarkup:
        return new (std::nothrow) ZtMarkupStatement;
    case 35:
        return new (std::nothrow) ZtEditStatement;
    case 36:
        return new (std::nothrow) ZtFlagStatement(kZtFlagDisabled, false);
    case 37:
        return new (std::nothrow) ZtEncryptStatement(false);
    case 38:
        return new (std::nothrow) ZtExitStatement;
    case 39:
        return new (std::nothrow) ZtExportStatement;
    case 40:
        return new (std::nothrow) ZtFilterStatement;
    case 41:
        return new (std::nothrow) ZtFindStatement;
    case 42:
        return new (std::nothrow) ZtFlipStatement;
    case 43:
        return new (std::nothrow) ZtFocusStatement;
    case 44:
        return new (std::nothrow) ZtGetStatement;
    case 45:
        return new (std::nothrow) ZtGlobalStatement;
    case 46:
        return new (std::nothrow) ZtGoStatement;
    case 47:
        return new (std::nothrow) ZtGrabStatement;
    case 48:
        return new (std::nothrow) ZtGroupStatement;
    case 49:
        return new (std::nothrow) ZtHideStatement;
    case 50:
        return new (std::nothrow) ZtFlagStatement(kZtFlagHilite, true);
    case 51:
        return new (std::nothrow) ZtIfStatement;
    case 52:
        return new (std::nothrow) ZtImportStatement;
    case 53:
        return new (std::nothrow) ZtIncludeStatement(false);
    case 54:
        return new (std::nothrow) ZtInsertStatement;
    case 59:
        return new (std::nothrow) ZtStartStatement(true);
    case 56:
        return new (std::nothrow) ZtSetOperationStatement(true);
    case 57:
        return new (std::nothrow) ZtKillStatement;
    case 58:
        return new (std::nothrow) ZtLaunchStatement;
    case 60:
        return new (std::nothrow) ZtLocalStatement(false);
    case 61:
        return new (std::nothrow) ZtLoadStatement;
    case 62:
        return new (std::nothrow) ZtLockStatement;
    case 63:
        return new (std::nothrow) ZtMarkStatement(true);
    case 64:
        return new (std::nothrow) ZtOpenStackStatement(5);
    case 65:
        return new (std::nothrow) ZtOpenStackStatement(3);
    case 66:
        return new (std::nothrow) ZtMoveStatement;
    case 67:
        return new (std::nothrow) ZtArithmeticStatement(kZtArithmeticMultiply);
    case 68:
        return new (std::nothrow) ZtNextStatement;
    case 69:
        return new (std::nothrow) ZtOpenStatement;
    case 70:
        return new (std::nothrow) ZtOpenStackStatement(9);
    case 71:
        return new (std::nothrow) ZtOpenStackStatement(4);
    case 72:
        return new (std::nothrow) ZtPassStatement;
    case 73:
        return new (std::nothrow) ZtPasteStatement;
    case 74:
        return new (std::nothrow) ZtPlaceStatement;
    case 75:
        return new (std::nothrow) ZtPlayStatement(false);
    case 76:
        return new (std::nothrow) ZtPopStatement;
    case 77:
        return new (std::nothrow) ZtOpenStackStatement(8);
    case 78:
        return new (std::nothrow) ZtPostStatement;
    case 79:
        return new (std::nothrow) ZtPlayStatement(true);
    case 80:
        return new (std::nothrow) ZtPrintStatement;
    case 81:
        return new (std::nothrow) ZtOpenStackStatement(7);
    case 82:
        return new (std::nothrow) ZtPushStatement;
    case 83:
        return new (std::nothrow) ZtPutStatement;
    case 84:
        return new (std::nothrow) ZtQuitStatement;
    case 85:
        return new (std::nothrow) ZtReadStatement;
    case 86:
        return new (std::nothrow) ZtRecordStatement;
    case 87:
        return new (std::nothrow) ZtRedoStatement;
    case 88:
        return new (std::nothrow) ZtRelayerStatement;
    case 90:
        return new (std::nothrow) ZtRemoveStatement;
    case 91:
        return new (std::nothrow) ZtRenameStatement;
    case 92:
        return new (std::nothrow) ZtRepeatStatement;
    case 93:
        return new (std::nothrow) ZtReplaceStatement;
    case 94:
        return new (std::nothrow) ZtReplyStatement;
    case 95:
        return new (std::nothrow) ZtRequestStatement;
    case 96:
        return new (std::nothrow) ZtIncludeStatement(true);
    case 97:
        return new (std::nothrow) ZtResetStatement;
    case 98:
        return new (std::nothrow) ZtResolveStatement;
    case 99:
        return new (std::nothrow) ZtReturnStatement;
    case 100:
        return new (std::nothrow) ZtRevertStatement;
    case 102:
        return new (std::nothrow) ZtRotateStatement;
    case 103:
        return new (std::nothrow) ZtSaveStatement;
    case 105:
        return new (std::nothrow) ZtSecureStatement;
    case 106:
        return new (std::nothrow) ZtSeekStatement;
    case 107:
        return new (std::nothrow) ZtSelectStatement;
    case 108:
        return new (std::nothrow) ZtSendStatement(true);
    case kZtStatementIdHandlerKeyword:
        return new (std::nothrow) HandlerKeywordStatement;
    case 109:
        return new (std::nothrow) ZtSetStatement;
    case 110:
        return new (std::nothrow) ZtOpenStackStatement(6);
    case 111:
        return new (std::nothrow) ZtShowStatement;
    case 112:
        return new (std::nothrow) ZtSortStatement;
    case 113:
        return new (std::nothrow) ZtSplitStatement(false);
    case 114:
        return new (std::nothrow) ZtStartStatement(false);
    case 115:
        return new (std::nothrow) ZtStopStatement;
    case 116:
        return new (std::nothrow) ZtArithmeticStatement(kZtArithmeticSubtract);
    case 117:
        return new (std::nothrow) ZtSwitchStatement;
    case 118:
        return new (std::nothrow) ZtThrowStatement;
    case 119:
        return new (std::nothrow) ZtOpenStackStatement(1);
    case 121:
        return new (std::nothrow) ZtTryStatement;
    case 122:
        return new (std::nothrow) ZtTypeStatement;
    case 123:
        return new (std::nothrow) ZtDefineStatement(false);
    case 124:
        return new (std::nothrow) ZtUndoStatement;
    case 125:
        return new (std::nothrow) ZtUngroupStatement;
    case 126:
        return new (std::nothrow) ZtFlagStatement(kZtFlagHilite, false);
    case 127:
        return new (std::nothrow) ZtSetOperationStatement(false);
    case 128:
        return new (std::nothrow) ZtUnloadStatement;
    case 129:
        return new (std::nothrow) ZtUnlockStatement;
    case 130:
        return new (std::nothrow) ZtMarkStatement(false);
    case 131:
        return new (std::nothrow) ZtVisualEffectStatement;
    case 132:
        return new (std::nothrow) ZtWaitStatement;
    case 133:
        return new (std::nothrow) ZtWriteStatement;
    default:
        return nullptr;
    }
}

} // namespace

ZtStatement* ZtNewStatement(uint16_t id)
{
    int16_t signed_id = int16_t(id);
    if (signed_id < 1 || signed_id > int16_t(kZtStatementIdMaximum) || id == kZtStatementIdInternal ||
        id == 89 || id == 101 || id == 120) {
        ZtStatement* statement = ZtModeCreateInternalCommand(uint32_t(signed_id));
        if (statement != nullptr) return statement;
        return new (std::nothrow) ZtStatement;
    }
    if (ZtStatement* statement = NewStatementClass(id)) return statement;
    // Statements whose classes are not part of the engine yet parse and run as plain statements.
    return new (std::nothrow) ZtStatement;
}

ZtExpression* ZtNewOperator(uint16_t id)
{
    int16_t signed_id = int16_t(id);
    ZtExpression* node = nullptr;
    if (signed_id >= 1 && signed_id <= int16_t(kZtOperatorIdMaximum)) node = ZtNewOperatorClass(id);
    if (node == nullptr) node = new (std::nothrow) ZtExpression;
    // Every operator carries the precedence of its id.
    if (node != nullptr) node->SetPrecedence(ZtOperatorPrecedence(id));
    return node;
}

ZtExpression* ZtNewFunction(uint16_t id)
{
    int16_t signed_id = int16_t(id);
    if (signed_id < 1 || signed_id > int16_t(kZtFunctionIdMaximum) || id == 106 || id == 181 ||
        (id >= 221 && id <= 232) || id == 255)
        return ZtModeCreateFunction(uint32_t(signed_id));
    return ZtNewFunctionClass(id);
}
