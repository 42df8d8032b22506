// The pickle schema of a compiled module file: the module record and every record, variant and
// array it holds, field by field in stream order.

#include <cstddef>

#include "modules/vm/module_private.h"

namespace {

// A row for a field that stands alone. Offsets come from offsetof, so reordering a struct's
// members in the header is harmless, while reordering rows changes the stream layout. The count
// offset stays 0 because the reader and writer use it for array kinds alone. The info union needs
// one member set, and scalar rows have no use for it.
#define ZT_ROW(kind, type, field)                                                                            \
    {                                                                                                        \
        kind, #field, offsetof(type, field), 0,                                                              \
        {                                                                                                    \
            .enumerators = 0                                                                                 \
        }                                                                                                    \
    }
// Keeps the number of enumerators in the row's info. The field itself must be 32 bits wide, since
// the reader stores the number through an int32_t reference.
#define ZT_ENUM_ROW(type, field, count)                                                                      \
    {                                                                                                        \
        kZtPickleFieldKindEnumeration, #field, offsetof(type, field), 0,                                     \
        {                                                                                                    \
            .enumerators = count                                                                             \
        }                                                                                                    \
    }
// Array rows carry two offsets, the pointer's and the count's. The reader fills both together, so
// the count member never gets a row of its own; giving it one would make the reader take a second
// number from the stream.
#define ZT_ARRAY_ROW(kind, type, field, count)                                                               \
    {                                                                                                        \
        kind, #field, offsetof(type, field), offsetof(type, count),                                          \
        {                                                                                                    \
            .enumerators = 0                                                                                 \
        }                                                                                                    \
    }
// The elements lie side by side in one block, spaced by the size in the nested schema. Taking the
// schema's address means the nested schema has to be declared above the table that uses it.
#define ZT_RECORDS_ROW(type, field, count, schema)                                                           \
    {                                                                                                        \
        kZtPickleFieldKindRecordArray, #field, offsetof(type, field), offsetof(type, count),                 \
        {                                                                                                    \
            .record = &schema                                                                                \
        }                                                                                                    \
    }
// The field is an array of pointers here, since the cases differ in size: each element is
// allocated apart, with the size of the case its tag selects.
#define ZT_VARIANTS_ROW(type, field, count, schema)                                                          \
    {                                                                                                        \
        kZtPickleFieldKindVariantArray, #field, offsetof(type, field), offsetof(type, count),                \
        {                                                                                                    \
            .variant = &schema                                                                               \
        }                                                                                                    \
    }
// Each walk over a table, for reading, writing, releasing or measuring, stops at this row and
// nowhere else. A table without it would be read past its end.
#define ZT_END_ROW                                                                                           \
    {                                                                                                        \
        kZtPickleFieldKindEnd, nullptr, 0, 0,                                                                \
        {                                                                                                    \
            .enumerators = 0                                                                                 \
        }                                                                                                    \
    }

// The instance member is left out because it is run-time state; it is null after a read, and a
// release of the record does not touch it.
const ZtPickleFieldRow kDependencyRows[] = {
    ZT_ROW(kZtPickleFieldKindName, ZtScriptDependency, name),
    ZT_ROW(kZtPickleFieldKindIndex, ZtScriptDependency, version),
    ZT_END_ROW,
};
// The size covers the whole struct, run-time members included. With 8-byte pointers a dependency
// has its name at 0, version at 8 and instance at 16, so elements are 24 bytes apart although just
// two members come from the stream.
const ZtPickleRecordSchema kDependencySchema = {sizeof(ZtScriptDependency), kDependencyRows};

const ZtPickleFieldRow kExportedRows[] = {
    ZT_ROW(kZtPickleFieldKindName, ZtScriptExportedDefinition, name),
    ZT_ROW(kZtPickleFieldKindIndex, ZtScriptExportedDefinition, index),
    ZT_END_ROW,
};
// Two rows mean at least two stream bytes for each export, and the reader refuses a count that the
// remaining bytes cannot hold on that basis.
const ZtPickleRecordSchema kExportedSchema = {sizeof(ZtScriptExportedDefinition), kExportedRows};

// The resolved module and definition have no rows: they start out null and are filled by
// preparation. Neither is counted, so it is right that releasing the record passes them by.
const ZtPickleFieldRow kImportedRows[] = {
    ZT_ROW(kZtPickleFieldKindIndex, ZtScriptImportedDefinition, module),
    ZT_ENUM_ROW(ZtScriptImportedDefinition, kind, 12),
    ZT_ROW(kZtPickleFieldKindName, ZtScriptImportedDefinition, name),
    ZT_END_ROW,
};
const ZtPickleRecordSchema kImportedSchema = {sizeof(ZtScriptImportedDefinition), kImportedRows};

// Three plain numbers, so a position takes from 3 to 15 bytes in the stream against a fixed 12 in
// memory.
const ZtPickleFieldRow kPositionRows[] = {
    ZT_ROW(kZtPickleFieldKindIndex, ZtScriptPosition, address),
    ZT_ROW(kZtPickleFieldKindIndex, ZtScriptPosition, file),
    ZT_ROW(kZtPickleFieldKindIndex, ZtScriptPosition, line),
    ZT_END_ROW,
};
const ZtPickleRecordSchema kPositionSchema = {sizeof(ZtScriptPosition), kPositionRows};

// ---- Types.

const ZtPickleFieldRow kDefinedTypeRows[] = {
    ZT_ROW(kZtPickleFieldKindIndex, ZtScriptDefinedType, index),
    ZT_END_ROW,
};
// The kind member has no row in this or any other case schema. The variant reader takes the tag
// from the stream first, picks the schema by it, and stores it in the element after the fields.
const ZtPickleRecordSchema kDefinedTypeSchema = {sizeof(ZtScriptDefinedType), kDefinedTypeRows};

// The binding is a counted string that the record owns, so releasing the record gives it up.
const ZtPickleFieldRow kForeignTypeRows[] = {
    ZT_ROW(kZtPickleFieldKindString, ZtScriptForeignType, binding),
    ZT_END_ROW,
};
const ZtPickleRecordSchema kForeignTypeSchema = {sizeof(ZtScriptForeignType), kForeignTypeRows};

// The wrapped type is given by number, not by pointer. Types that refer to each other, even in a
// circle, are therefore still released once each, through the module's type array.
const ZtPickleFieldRow kOptionalTypeRows[] = {
    ZT_ROW(kZtPickleFieldKindIndex, ZtScriptOptionalType, type),
    ZT_END_ROW,
};
const ZtPickleRecordSchema kOptionalTypeSchema = {sizeof(ZtScriptOptionalType), kOptionalTypeRows};

// The mode comes before the type, as in the stream; the header's struct happens to have the same
// order, but it is this table that decides.
const ZtPickleFieldRow kParameterRows[] = {
    ZT_ENUM_ROW(ZtScriptHandlerTypeParameter, mode, 3),
    ZT_ROW(kZtPickleFieldKindIndex, ZtScriptHandlerTypeParameter, type),
    ZT_END_ROW,
};
const ZtPickleRecordSchema kParameterSchema = {sizeof(ZtScriptHandlerTypeParameter), kParameterRows};

// Parameters and parameter names are separate arrays with separate counts in the stream. Nothing
// in the schema ties the two counts together, so code that pairs them has to look at both.
const ZtPickleFieldRow kHandlerTypeRows[] = {
    ZT_RECORDS_ROW(ZtScriptHandlerType, parameters, parameter_count, kParameterSchema),
    ZT_ROW(kZtPickleFieldKindIndex, ZtScriptHandlerType, return_type),
    ZT_ARRAY_ROW(kZtPickleFieldKindNameArray, ZtScriptHandlerType, parameter_names, parameter_name_count),
    ZT_END_ROW,
};
const ZtPickleRecordSchema kHandlerTypeSchema = {sizeof(ZtScriptHandlerType), kHandlerTypeRows};

const ZtPickleFieldRow kRecordFieldRows[] = {
    ZT_ROW(kZtPickleFieldKindName, ZtScriptRecordTypeField, name),
    ZT_ROW(kZtPickleFieldKindIndex, ZtScriptRecordTypeField, type),
    ZT_END_ROW,
};
const ZtPickleRecordSchema kRecordFieldSchema = {sizeof(ZtScriptRecordTypeField), kRecordFieldRows};

// The base type is stored as the plain number from the stream; any meaning given to particular
// values is up to the code that uses the record.
const ZtPickleFieldRow kRecordTypeRows[] = {
    ZT_ROW(kZtPickleFieldKindIndex, ZtScriptRecordType, base_type),
    ZT_RECORDS_ROW(ZtScriptRecordType, fields, field_count, kRecordFieldSchema),
    ZT_END_ROW,
};
const ZtPickleRecordSchema kRecordTypeSchema = {sizeof(ZtScriptRecordType), kRecordTypeRows};

// Plain and foreign handler types share one schema, as their fields are the same; after reading,
// the kind member is all that tells them apart. The entry with -1 ends the search, so new cases go
// above it.
const ZtPickleVariantCase kTypeCases[] = {
    {kZtScriptTypeKindDefined, &kDefinedTypeSchema},
    {kZtScriptTypeKindForeign, &kForeignTypeSchema},
    {kZtScriptTypeKindOptional, &kOptionalTypeSchema},
    {kZtScriptTypeKindHandler, &kHandlerTypeSchema},
    {kZtScriptTypeKindRecord, &kRecordTypeSchema},
    {kZtScriptTypeKindForeignHandler, &kHandlerTypeSchema},
    {-1, nullptr},
};
// One offset serves all cases because each type struct begins with the same int32_t kind member. A
// new type struct has to keep it first.
const ZtPickleVariantSchema kTypeVariants = {offsetof(ZtScriptType, kind), kTypeCases};

// ---- Definitions.

const ZtPickleFieldRow kExternalRows[] = {
    ZT_ROW(kZtPickleFieldKindIndex, ZtScriptExternalDefinition, index),
    ZT_END_ROW,
};
const ZtPickleRecordSchema kExternalSchema = {sizeof(ZtScriptExternalDefinition), kExternalRows};

const ZtPickleFieldRow kTypeDefinitionRows[] = {
    ZT_ROW(kZtPickleFieldKindIndex, ZtScriptTypeDefinition, type),
    ZT_END_ROW,
};
const ZtPickleRecordSchema kTypeDefinitionSchema = {sizeof(ZtScriptTypeDefinition), kTypeDefinitionRows};

const ZtPickleFieldRow kConstantRows[] = {
    ZT_ROW(kZtPickleFieldKindIndex, ZtScriptConstantDefinition, value),
    ZT_END_ROW,
};
const ZtPickleRecordSchema kConstantSchema = {sizeof(ZtScriptConstantDefinition), kConstantRows};

// The slot index is missing on purpose: the code check assigns it, and until then it is zero,
// which is not yet a valid assignment.
const ZtPickleFieldRow kVariableRows[] = {
    ZT_ROW(kZtPickleFieldKindIndex, ZtScriptVariableDefinition, type),
    ZT_END_ROW,
};
const ZtPickleRecordSchema kVariableSchema = {sizeof(ZtScriptVariableDefinition), kVariableRows};

// The two arrays each own a block that is released with the record, and the names in the second
// are released one by one before it. The scope allows two values, normal as 0 and context as 1.
// The frame's slot count follows from the code check and has no row.
const ZtPickleFieldRow kHandlerRows[] = {
    ZT_ROW(kZtPickleFieldKindIndex, ZtScriptHandlerDefinition, type),
    ZT_ARRAY_ROW(kZtPickleFieldKindIndexArray, ZtScriptHandlerDefinition, local_types, local_type_count),
    ZT_ARRAY_ROW(kZtPickleFieldKindNameArray, ZtScriptHandlerDefinition, local_names, local_name_count),
    ZT_ROW(kZtPickleFieldKindIndex, ZtScriptHandlerDefinition, start_address),
    ZT_ROW(kZtPickleFieldKindIndex, ZtScriptHandlerDefinition, finish_address),
    ZT_ENUM_ROW(ZtScriptHandlerDefinition, scope, 2),
    ZT_END_ROW,
};
const ZtPickleRecordSchema kHandlerSchema = {sizeof(ZtScriptHandlerDefinition), kHandlerRows};

// The function, convention and layout members belong to the foreign-call layer. They are zero
// after a read, and releasing the record frees nothing they point to, so that layer has to clean
// up first.
const ZtPickleFieldRow kForeignHandlerRows[] = {
    ZT_ROW(kZtPickleFieldKindIndex, ZtScriptForeignHandlerDefinition, type),
    ZT_ROW(kZtPickleFieldKindString, ZtScriptForeignHandlerDefinition, binding),
    ZT_END_ROW,
};
const ZtPickleRecordSchema kForeignHandlerSchema = {sizeof(ZtScriptForeignHandlerDefinition),
                                                    kForeignHandlerRows};

// Both numbers go through as stored, with the offset of one still in them: a getter of 5 means
// definition 4, and 0 means that there is no getter. Users subtract the one themselves.
const ZtPickleFieldRow kPropertyRows[] = {
    ZT_ROW(kZtPickleFieldKindIndex, ZtScriptPropertyDefinition, getter),
    ZT_ROW(kZtPickleFieldKindIndex, ZtScriptPropertyDefinition, setter),
    ZT_END_ROW,
};
const ZtPickleRecordSchema kPropertySchema = {sizeof(ZtScriptPropertyDefinition), kPropertyRows};

const ZtPickleFieldRow kEventRows[] = {
    ZT_ROW(kZtPickleFieldKindIndex, ZtScriptEventDefinition, type),
    ZT_END_ROW,
};
const ZtPickleRecordSchema kEventSchema = {sizeof(ZtScriptEventDefinition), kEventRows};

// Each method owns an argument array of its own, so a syntax definition is two levels deep; the
// release goes through the methods and frees their arguments before it frees the method block.
const ZtPickleFieldRow kSyntaxMethodRows[] = {
    ZT_ROW(kZtPickleFieldKindIndex, ZtScriptSyntaxMethod, handler),
    ZT_ARRAY_ROW(kZtPickleFieldKindIndexArray, ZtScriptSyntaxMethod, arguments, argument_count),
    ZT_END_ROW,
};
const ZtPickleRecordSchema kSyntaxMethodSchema = {sizeof(ZtScriptSyntaxMethod), kSyntaxMethodRows};

const ZtPickleFieldRow kSyntaxRows[] = {
    ZT_ROW(kZtPickleFieldKindIndex, ZtScriptSyntaxDefinition, variable_count),
    ZT_RECORDS_ROW(ZtScriptSyntaxDefinition, methods, method_count, kSyntaxMethodSchema),
    ZT_END_ROW,
};
const ZtPickleRecordSchema kSyntaxSchema = {sizeof(ZtScriptSyntaxDefinition), kSyntaxRows};

// A group without handlers takes one byte after its tag, the count 0, and is held as a null
// pointer with a count of 0.
const ZtPickleFieldRow kGroupRows[] = {
    ZT_ARRAY_ROW(kZtPickleFieldKindIndexArray, ZtScriptGroupDefinition, handlers, handler_count),
    ZT_END_ROW,
};
const ZtPickleRecordSchema kGroupSchema = {sizeof(ZtScriptGroupDefinition), kGroupRows};

// The default value is a number like the type, not a value held here. The slot is process-wide and
// claimed at run time, so it cannot be part of the file.
const ZtPickleFieldRow kContextVariableRows[] = {
    ZT_ROW(kZtPickleFieldKindIndex, ZtScriptContextVariableDefinition, type),
    ZT_ROW(kZtPickleFieldKindIndex, ZtScriptContextVariableDefinition, default_value),
    ZT_END_ROW,
};
const ZtPickleRecordSchema kContextVariableSchema = {sizeof(ZtScriptContextVariableDefinition),
                                                     kContextVariableRows};

// Entries are matched by tag, not by position, so their order is free. The tag itself is part of
// the file: changing an enumerator's number changes which schema old bytes are read with.
const ZtPickleVariantCase kDefinitionCases[] = {
    {kZtScriptDefinitionKindExternal, &kExternalSchema},
    {kZtScriptDefinitionKindType, &kTypeDefinitionSchema},
    {kZtScriptDefinitionKindConstant, &kConstantSchema},
    {kZtScriptDefinitionKindVariable, &kVariableSchema},
    {kZtScriptDefinitionKindHandler, &kHandlerSchema},
    {kZtScriptDefinitionKindForeignHandler, &kForeignHandlerSchema},
    {kZtScriptDefinitionKindProperty, &kPropertySchema},
    {kZtScriptDefinitionKindEvent, &kEventSchema},
    {kZtScriptDefinitionKindSyntax, &kSyntaxSchema},
    {kZtScriptDefinitionKindGroup, &kGroupSchema},
    {kZtScriptDefinitionKindContextVariable, &kContextVariableSchema},
    {-1, nullptr},
};
// As with types, the kind member comes first in each definition struct, so its offset in the bare
// ZtScriptDefinition holds for all cases.
const ZtPickleVariantSchema kDefinitionVariants = {offsetof(ZtScriptDefinition, kind), kDefinitionCases};

// This order is the layout of the module file after its header; inserting, removing or moving a
// row makes existing files unreadable and needs the writer of those files to change with it. Each
// array is complete before the next one starts, and since records refer to each other by index, an
// early record may name one that comes later.
const ZtPickleFieldRow kModuleRows[] = {
    ZT_ENUM_ROW(ZtScriptModuleRecord, module_kind, 4),
    ZT_ROW(kZtPickleFieldKindName, ZtScriptModuleRecord, name),
    ZT_RECORDS_ROW(ZtScriptModuleRecord, dependencies, dependency_count, kDependencySchema),
    ZT_ARRAY_ROW(kZtPickleFieldKindValueArray, ZtScriptModuleRecord, values, value_count),
    ZT_VARIANTS_ROW(ZtScriptModuleRecord, types, type_count, kTypeVariants),
    ZT_RECORDS_ROW(ZtScriptModuleRecord, exported_definitions, exported_definition_count, kExportedSchema),
    ZT_RECORDS_ROW(ZtScriptModuleRecord, imported_definitions, imported_definition_count, kImportedSchema),
    ZT_VARIANTS_ROW(ZtScriptModuleRecord, definitions, definition_count, kDefinitionVariants),
    ZT_ARRAY_ROW(kZtPickleFieldKindByteArray, ZtScriptModuleRecord, bytecode, bytecode_count),
    ZT_ARRAY_ROW(kZtPickleFieldKindNameArray, ZtScriptModuleRecord, definition_names, definition_name_count),
    ZT_ARRAY_ROW(kZtPickleFieldKindNameArray, ZtScriptModuleRecord, source_files, source_file_count),
    ZT_RECORDS_ROW(ZtScriptModuleRecord, positions, position_count, kPositionSchema),
    ZT_END_ROW,
};

} // namespace

// Being const, this would be local to its source file were it not for the extern declaration in
// the included header. It stands outside the unnamed namespace for the same reason, while the
// tables it leads to stay private.
const ZtPickleRecordSchema kZtScriptModuleSchema = {sizeof(ZtScriptModuleRecord), kModuleRows};
