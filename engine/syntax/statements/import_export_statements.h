// The import, export, filter, encrypt and decrypt statements: files and snapshots brought into
// objects, objects and snapshots written out as image files or data, lines or items of a text
// filtered by a pattern, and data put through a cipher.
#pragma once

#include <cstdint>

#include "engine/script/statement.h"

class ZtChunk;
class ZtExpression;

// Kinds and formats of the import and export words (their ids), and the two set by the statements.
enum ZtImportExportKind : uint32_t
{
    kZtImportExportAudioClip = 1,
    kZtImportExportEps = 3,
    kZtImportExportSnapshot = 8,
    kZtImportExportStack = 9,
    kZtImportExportVideoClip = 10,
    kZtImportExportRaw = 17,
    kZtImportExportRawIndexed = 26,
    kZtImportExportArray = 28,
};

class ZtImportStatement : public ZtStatement
{
public:
    ~ZtImportStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    uint32_t ParseSnapshot(ZtScanner& scanner);
    void ExecSnapshot(ZtExecContext& context);

    uint32_t m_kind = 0;
    ZtExpression* m_source = nullptr; // file, array or snapshot rectangle
    ZtExpression* m_mask_or_stack = nullptr;
    ZtExpression* m_display = nullptr;
    ZtChunk* m_object = nullptr; // snapshot source or target
    ZtExpression* m_size = nullptr;
    uint8_t m_flags = 0; // bit 0: with effects
};

class ZtExportStatement : public ZtStatement
{
public:
    ~ZtExportStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    uint32_t ParseSnapshot(ZtScanner& scanner);
    uint32_t ParseDestination(ZtScanner& scanner);
    uint32_t ParseFormat(ZtScanner& scanner);
    void ExecArray(ZtExecContext& context);

    uint32_t m_format = 0;
    uint32_t m_kind = 0;
    ZtExpression* m_rectangle = nullptr;
    ZtExpression* m_stack = nullptr;
    ZtExpression* m_display = nullptr;
    ZtExpression* m_file = nullptr;
    ZtExpression* m_mask = nullptr;
    uint32_t m_palette_kind = 0; // 0 none, 1 standard, 2 optimized, 3 custom
    ZtExpression* m_palette = nullptr;
    ZtExpression* m_colour_count = nullptr;
    ZtChunk* m_object = nullptr;
    ZtChunk* m_destination = nullptr;
    ZtExpression* m_size = nullptr;
    uint8_t m_flags = 0; // bit 0: with effects
    ZtExpression* m_metadata = nullptr;
};

class ZtFilterStatement : public ZtStatement
{
public:
    ~ZtFilterStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    uint32_t m_chunk_type = 0; // 60 lines, 63 items
    ZtChunk* m_source_container = nullptr;
    ZtChunk* m_destination = nullptr;
    ZtExpression* m_source = nullptr;
    ZtExpression* m_pattern = nullptr;
    uint32_t m_pattern_kind = 0; // 1 wildcard, 2 regex
    uint32_t m_without = 0;
};

class ZtEncryptStatement : public ZtStatement
{
public:
    explicit ZtEncryptStatement(bool decrypt) : m_decrypt(decrypt) {}
    ~ZtEncryptStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    uint32_t ParseCipherOptions(ZtScanner& scanner);

    ZtExpression* m_cipher = nullptr;
    ZtExpression* m_source = nullptr;
    ZtExpression* m_key = nullptr; // or the password
    ZtExpression* m_bits = nullptr;
    ZtExpression* m_salt = nullptr;
    ZtExpression* m_iv = nullptr;
    bool m_password = false;
    bool m_rsa = false;
    uint32_t m_rsa_key_kind = 0; // 0 public, 2 private
    ZtExpression* m_rsa_key = nullptr;
    ZtExpression* m_passphrase = nullptr;
    bool m_decrypt;
};
