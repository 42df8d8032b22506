// Recording doubles of the cipher operations for the encrypt and decrypt statements and of the
// HyperCard stack and EPS imports for the import statement: each call appends its line to the recorded
// operations of the import and export doubles. They take the place of the real operations in this
// test program only.

#include <string>

#include "engine/exec/interface/import_export.h"
#include "engine/exec/security.h"
#include "tests/support/import_export_doubles.h"

namespace {

// Writes a call to a cipher or import operation as one line of text: a fixed name, then the
// arguments in signature order, parted by spaces. The Text overloads turn strings and names into
// plain text, and Record appends the finished line to the list that ZtTestRecordedOperations
// returns. Nothing is encrypted, decrypted or imported, and the execution context is left
// untouched, so a statement sees neither a result nor an error from here.
std::string Text(ZtStringRef string)
{
    // A null string reads "-", which keeps an omitted argument apart from an empty one, which adds
    // nothing between its spaces.
    if (string == nullptr) return "-";
    char* text = nullptr;
    if (!ZtStringConvertToCString(string, text)) return "?";
    std::string result = text;
    // The converted buffer belongs to this function; it is released after its characters have been
    // copied into the result.
    ZtMemoryDeallocate(text);
    return result;
}

std::string Text(ZtNameRef name)
{
    // A null name is caught before ZtNameGetString is called on it.
    return name == nullptr ? "-" : Text(ZtNameGetString(name));
}

void Record(const std::string& line)
{
    ZtTestRecordedOperations().push_back(line);
}

} // namespace

void ZtSecurityExecRsaEncrypt(ZtExecContext&, ZtStringRef data, bool key_is_public, ZtStringRef key,
                              ZtStringRef passphrase)
{
    // The flag becomes a word: data d, a public key k and no passphrase read "RsaEncrypt d public
    // k -".
    Record("RsaEncrypt " + Text(data) + " " + (key_is_public ? "public" : "private") + " " + Text(key) + " " +
           Text(passphrase));
}
void ZtSecurityExecRsaDecrypt(ZtExecContext&, ZtStringRef data, bool key_is_public, ZtStringRef key,
                              ZtStringRef passphrase)
{
    Record("RsaDecrypt " + Text(data) + " " + (key_is_public ? "public" : "private") + " " + Text(key) + " " +
           Text(passphrase));
}
void ZtSecurityExecBlockEncryptWithPassword(ZtExecContext&, ZtStringRef data, ZtNameRef cipher,
                                            ZtStringRef password, ZtStringRef salt, ZtStringRef iv,
                                            uint32_t bits)
{
    // Salt comes before iv, and the bit count closes the line in decimal.
    Record("BlockEncryptWithPassword " + Text(data) + " " + Text(cipher) + " " + Text(password) + " " +
           Text(salt) + " " + Text(iv) + " " + std::to_string(bits));
}
void ZtSecurityExecBlockDecryptWithPassword(ZtExecContext&, ZtStringRef data, ZtNameRef cipher,
                                            ZtStringRef password, ZtStringRef salt, ZtStringRef iv,
                                            uint32_t bits)
{
    Record("BlockDecryptWithPassword " + Text(data) + " " + Text(cipher) + " " + Text(password) + " " +
           Text(salt) + " " + Text(iv) + " " + std::to_string(bits));
}
void ZtSecurityExecBlockEncryptWithKey(ZtExecContext&, ZtStringRef data, ZtNameRef cipher, ZtStringRef key,
                                       ZtStringRef iv, uint32_t bits)
{
    Record("BlockEncryptWithKey " + Text(data) + " " + Text(cipher) + " " + Text(key) + " " + Text(iv) + " " +
           std::to_string(bits));
}
void ZtSecurityExecBlockDecryptWithKey(ZtExecContext&, ZtStringRef data, ZtNameRef cipher, ZtStringRef key,
                                       ZtStringRef iv, uint32_t bits)
{
    Record("BlockDecryptWithKey " + Text(data) + " " + Text(cipher) + " " + Text(key) + " " + Text(iv) + " " +
           std::to_string(bits));
}

void ZtLegacyExecImportHypercardStack(ZtExecContext&, ZtStringRef file)
{
    Record("ImportHypercardStack " + Text(file));
}

void ZtLegacyExecImportEps(ZtExecContext&, ZtStringRef file)
{
    Record("ImportEps " + Text(file));
}
