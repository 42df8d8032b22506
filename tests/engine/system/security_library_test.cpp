// The security library glue over the system's library: known answers and round trips of the block
// ciphers with a key and with a password, RSA with public and private keys and its size limits,
// the errors of bad cipher names, keys and passwords, the cipher list, and every operation's text
// when the library is missing or lacks an entry point.

#include "engine/system/security_library.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/alloc_failure.h"
#include "tests/support/script_test_doubles.h"
#include "tests/support/test_paths.h"

namespace {

// A file that can't be opened gives an empty string here, not a failure, so a missing fixture
// first shows up as a refused key in the test that uses it.
std::string Fixture(const char* name)
{
    std::ifstream file(ZtTestSourcePath("engine/system/fixtures/tls/") + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A string of the bytes taken as native characters, as scripts hand binary data over.
ZtStringRef Native(const std::string& bytes)
{
    // The caller owns the returned reference and must release it. The check is an EXPECT because
    // gtest's ASSERT macros return without a value, which doesn't compile in a function that
    // returns a string. Length and pointer are passed separately, so NUL bytes inside the data
    // survive.
    ZtStringRef string = nullptr;
    EXPECT_TRUE(ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(bytes.data()),
                                              uint32_t(bytes.size()), string));
    return string;
}

std::string Hex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    // The bytes are read as unsigned: with a signed char, 0xed would be negative and c >> 4 would
    // index before the digit table. As unsigned it splits into 14 and 13, giving "ed".
    for (unsigned char c : bytes) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

std::string Unhex(const std::string& hex)
{
    std::string bytes;
    // Takes two digits at a time, so "7bed" becomes the bytes 0x7b and 0xed. Writing the bound as
    // i + 1 keeps an empty string out of the loop and drops an odd last digit; std::stoi throws if
    // a pair doesn't start with a hex digit.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// Uses up the caller's reference: the bytes are copied out before the release, since they belong
// to the data object. Null gives an empty string, so an absent result and an empty one look the
// same to the tests.
std::string TakeData(ZtDataRef data)
{
    std::string bytes;
    if (data != nullptr)
        bytes.assign(reinterpret_cast<const char*>(ZtDataGetBytePtr(data)), ZtDataGetLength(data));
    ZtValueRelease(data);
    return bytes;
}

std::string TakeText(ZtStringRef text)
{
    // Null becomes "(none)" while an empty text stays "", so a test can tell a call that set no
    // error from one that set an empty text.
    std::string utf8 = text != nullptr ? ZtTestUtf8(text) : "(none)";
    ZtValueRelease(text);
    return utf8;
}

// One cipher call's answer: the output, or the error text ("(none)" without one).
struct CipherAnswer
{
    bool ok = false;
    std::string output;
    std::string error;
    // Kept apart from ok, so that a refused argument can be checked not to be reported as running
    // out of memory.
    bool memory_failure = false;
};

// Runs one call from plain C++ strings. A null salt or iv is handed on as a null reference, which
// is different from an empty string, and bits of 0 names no key size of its own.
CipherAnswer Cipher(bool decrypt, const char* cipher, const std::string& data, const std::string& secret,
                    bool password, const char* salt, const char* iv, uint32_t bits = 0)
{
    ZtStringRef data_string = Native(data), secret_string = Native(secret);
    ZtStringRef salt_string = salt != nullptr ? Native(salt) : nullptr;
    ZtStringRef iv_string = iv != nullptr ? Native(iv) : nullptr;
    ZtDataRef result = nullptr;
    ZtStringRef error = nullptr;
    CipherAnswer answer;
    answer.ok = ZtSecurityCipher(decrypt, ZtNAME(cipher), data_string, secret_string, password, salt_string,
                                 iv_string, bits, result, error, answer.memory_failure);
    // Output and error are both taken whatever ok says, so a failed call's references are released
    // too and the tests can check that a failure left no output.
    answer.output = TakeData(result);
    answer.error = TakeText(error);
    // The salt and IV entries may be null here; the loop relies on the release accepting that.
    for (ZtStringRef string : {data_string, secret_string, salt_string, iv_string})
        ZtValueRelease(string);
    return answer;
}

// The two flags are independent: encrypt picks the direction and public_key says how the key text
// is to be read, so all four combinations can be asked for.
CipherAnswer Rsa(bool encrypt, bool public_key, const std::string& data, const std::string& key,
                 const char* passphrase = nullptr)
{
    ZtStringRef data_string = Native(data), key_string = Native(key);
    ZtStringRef phrase = passphrase != nullptr ? Native(passphrase) : nullptr;
    ZtDataRef result = nullptr;
    ZtStringRef error = nullptr;
    CipherAnswer answer;
    answer.ok = ZtSecurityRsaString(encrypt, public_key, data_string, key_string, phrase, result, error,
                                    answer.memory_failure);
    answer.output = TakeData(result);
    answer.error = TakeText(error);
    ZtValueRelease(data_string);
    ZtValueRelease(key_string);
    ZtValueRelease(phrase);
    return answer;
}

class SecurityLibraryTest : public testing::Test
{
protected:
    // Puts the default libraries back even when a failed ASSERT leaves a test early; otherwise the
    // file names set by the missing-library test would carry over into the tests run after it.
    void TearDown() override { ZtSecuritySetLibraryFiles(nullptr, nullptr); }
};

TEST_F(SecurityLibraryTest, BlockCiphersGiveTheKnownAnswers)
{
    const struct
    {
        const char* cipher;
        const char* data;
        const char* secret;
        bool password;
        const char* salt;
        const char* iv;
        // The expected output in hex, header included. "attack at dawn" is 14 bytes, padded to one
        // 16-byte block; with 8 fixed header bytes and 8 salt bytes that makes 32 bytes, or 64
        // digits. Without a password there is no header, so "hello" gives 32 digits with AES and
        // 16 with the 8-byte DES block.
        const char* hex;
    } kCases[] = {
        {"aes-128-cbc", "hello", "0123456789abcdef", false, nullptr, "fedcba9876543210",
         "7bedceb0655f38941069789f36462091"},
        // Without an IV the IV is zero bytes.
        {"aes-128-cbc", "hello", "0123456789abcdef", false, nullptr, nullptr,
         "674c7ef38e78cabd9cec9c125823a639"},
        {"des-ede3-cbc", "hello", "0123456789abcdefghijklmn", false, nullptr, "12345678", "dc23059571476414"},
        // A password gives the header with the salt, then the cipher text of the derived key and IV.
        {"aes-256-cbc", "attack at dawn", "secret", true, "saltsalt", nullptr,
         "53616c7465645f5f73616c7473616c74da7e191f40078b59c5e50aebe1ff3e3e"},
        // Nothing to encrypt still gives one block of padding after the header.
        {"aes-128-cbc", "", "pw", true, "\x01\x02\x03\x04\x05\x06\x07\x08", nullptr,
         "53616c7465645f5f01020304050607081a18b873dae19620080a448f426d717c"},
    };
    // Each row is checked in both directions against the stored hex. Decryption starts from that
    // hex and not from the output just made, so a mistake shared by both directions can't cancel
    // itself out.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.cipher);
        CipherAnswer sealed = Cipher(false, c.cipher, c.data, c.secret, c.password, c.salt, c.iv);
        ASSERT_TRUE(sealed.ok) << sealed.error;
        EXPECT_EQ(Hex(sealed.output), c.hex);
        // Decrypting with a password reads the salt from the header.
        CipherAnswer opened = Cipher(true, c.cipher, Unhex(c.hex), c.secret, c.password, nullptr, c.iv);
        ASSERT_TRUE(opened.ok) << opened.error;
        EXPECT_EQ(opened.output, c.data);
    }
}

TEST_F(SecurityLibraryTest, PasswordsWithoutASaltRoundTripThroughARandomSalt)
{
    // The length is explicit because construction from a bare literal would stop at the first NUL
    // and keep only "binary". The literal has 6 + 1 + 4 + 1 + 11 = 23 characters, so 24 takes in
    // its terminating NUL as well, and the data also ends in a zero byte.
    std::string data("binary\0data\xff with a NUL", 24);
    CipherAnswer first = Cipher(false, "aes-256-cbc", data, "pass", true, nullptr, nullptr, 256);
    CipherAnswer second = Cipher(false, "aes-256-cbc", data, "pass", true, nullptr, nullptr, 256);
    // Must stay an ASSERT: the substr calls below throw if the output is shorter than 8 bytes, as
    // it is after a failed call.
    ASSERT_TRUE(first.ok && second.ok);
    EXPECT_EQ(first.output.substr(0, 8), "Salted__");
    // Bytes 8 to 15 hold the salt. Two calls with the same data and password must differ here,
    // which shows that the salt is drawn afresh for each call.
    EXPECT_NE(first.output.substr(8, 8), second.output.substr(8, 8));
    CipherAnswer opened = Cipher(true, "aes-256-cbc", first.output, "pass", true, nullptr, nullptr, 256);
    ASSERT_TRUE(opened.ok) << opened.error;
    EXPECT_EQ(opened.output, data);
    // Without the header the given salt is used: the same salt opens text sealed with it.
    CipherAnswer salted = Cipher(false, "aes-128-cbc", "text", "pw", true, "12345678", nullptr);
    // Guards the substr(16) below, which cuts off the 8 fixed bytes and the 8 salt bytes and would
    // throw on an empty output.
    ASSERT_TRUE(salted.ok);
    CipherAnswer bare =
        Cipher(true, "aes-128-cbc", salted.output.substr(16), "pw", true, "12345678", nullptr);
    EXPECT_EQ(bare.output, "text");
}

TEST_F(SecurityLibraryTest, BadCipherNamesKeysAndPasswordsAreRefused)
{
    const struct
    {
        const char* cipher;
        const char* data;
        const char* secret;
        bool password;
        bool decrypt;
        // With 0, the 16-byte key of aes-128-cbc fits and the 17-byte and 5-byte ones are refused,
        // so a raw key must match the cipher's size exactly; it is neither cut nor filled up.
        uint32_t bits;
        const char* error;
    } kCases[] = {
        {"no-such-cipher", "x", "0123456789abcdef", false, false, 0, "invalid cipher name"},
        {"aes-128-cbc", "x", "0123456789abcdefX", false, false, 0, "invalid keystring for specified keysize"},
        {"aes-128-cbc", "x", "short", false, false, 0, "invalid keystring for specified keysize"},
        // A key size beyond 2048 bits fails without a text.
        {"aes-128-cbc", "x", "pw", true, false, 4096, "(none)"},
        // A whole block that is not the cipher text of this key fails at the padding.
        {"aes-128-cbc", "0123456789abcdef", "0123456789abcdef", false, true, 0, " (SSL error: bad decrypt)"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.error);
        CipherAnswer answer =
            Cipher(c.decrypt, c.cipher, c.data, c.secret, c.password, nullptr, nullptr, c.bits);
        EXPECT_FALSE(answer.ok);
        EXPECT_FALSE(answer.memory_failure);
        EXPECT_EQ(answer.output, "");
        EXPECT_EQ(answer.error, c.error);
        // No secret reaches an error text.
        EXPECT_EQ(answer.error.find(c.secret), std::string::npos);
    }
    // The wrong password opens nothing.
    CipherAnswer sealed = Cipher(false, "aes-128-cbc", "secret text", "right", true, nullptr, nullptr);
    CipherAnswer wrong = Cipher(true, "aes-128-cbc", sealed.output, "wrong", true, nullptr, nullptr);
    // Only the pair of success and the right text is ruled out. A wrong key can by chance, roughly
    // once in 256 tries, decrypt to bytes that end in valid padding, and the random salt changes
    // the outcome from run to run, so expecting a plain failure would make the test flaky.
    EXPECT_FALSE(wrong.ok && wrong.output == "secret text");
}

TEST_F(SecurityLibraryTest, RsaRoundTripsBothWaysWithinItsSizeLimits)
{
    std::string private_key = Fixture("rsa_private.pem"), public_key = Fixture("rsa_public.pem");
    std::string locked_key = Fixture("rsa_private_locked.pem");
    const struct
    {
        bool public_seals;
        const char* passphrase;
    } kCases[] = {{true, nullptr}, {false, nullptr}, {false, "fixture"}};
    for (const auto& c : kCases) {
        // The rows seal with the public key, the plain private key and the locked private key in
        // turn. The last two are both opened with the same public key, so the locked file has to
        // hold the same key pair as the plain one.
        const std::string& sealing = c.public_seals ? public_key : c.passphrase ? locked_key : private_key;
        const std::string& opening = c.public_seals ? (c.passphrase ? locked_key : private_key) : public_key;
        std::string message("a short\0message", 15);
        CipherAnswer sealed =
            Rsa(true, c.public_seals, message, sealing, c.public_seals ? nullptr : c.passphrase);
        ASSERT_TRUE(sealed.ok) << sealed.error;
        // Sealed output is always as long as the key: 1024 bits / 8 = 128 bytes, although the
        // message has only 15.
        EXPECT_EQ(sealed.output.size(), 128u);
        // The opening side uses the other half of the pair, hence the negated flag. It passes no
        // passphrase because the locked key is used only for sealing in these rows.
        CipherAnswer opened = Rsa(false, !c.public_seals, sealed.output, opening);
        ASSERT_TRUE(opened.ok) << opened.error;
        EXPECT_EQ(opened.output, message);
    }
    // A 1024-bit key takes 116 bytes, one fewer than its padding would allow.
    EXPECT_TRUE(Rsa(true, true, std::string(116, 'm'), public_key).ok);
    CipherAnswer too_large = Rsa(true, true, std::string(117, 'm'), public_key);
    EXPECT_FALSE(too_large.ok);
    EXPECT_EQ(too_large.error, "error: message too large");
}

TEST_F(SecurityLibraryTest, RsaReportsBadKeysAndMessages)
{
    std::string private_key = Fixture("rsa_private.pem"), public_key = Fixture("rsa_public.pem");
    const struct
    {
        bool encrypt;
        bool public_key;
        // Data and key are std::string, not char pointers, because some rows build them by length
        // or read them from a file. The 127-byte message is one short of the key's 128 bytes and
        // fails the size check; the 128-byte one gets past it and fails in the operation itself.
        std::string data;
        std::string key;
        const char* passphrase;
        const char* error_prefix;
    } kCases[] = {
        {true, true, "m", "not a key", nullptr, "error: invalid key"},
        // A public key is not read as a private one.
        {true, false, "m", public_key, nullptr, "error: invalid key"},
        {true, false, "m", Fixture("rsa_private_locked.pem"), "wrong phrase", "error: invalid key"},
        {true, true, "m", Fixture("ec_public.pem"), nullptr, "error: not an RSA key"},
        {false, false, std::string(127, 'x'), private_key, nullptr, "error: invalid message size"},
        {false, false, std::string(128, 'x'), private_key, nullptr, "error: SSL operation failed"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.error_prefix);
        CipherAnswer answer = Rsa(c.encrypt, c.public_key, c.data, c.key, c.passphrase);
        EXPECT_FALSE(answer.ok);
        // rfind with position 0 can match only at the start, so this tests a prefix. Further
        // detail after the prefix is allowed and isn't pinned down.
        EXPECT_EQ(answer.error.rfind(c.error_prefix, 0), 0u) << answer.error;
        // The guard is needed because std::string::find must not be given a null pointer; only the
        // wrong-phrase row has a passphrase to look for.
        if (c.passphrase != nullptr) {
            EXPECT_EQ(answer.error.find(c.passphrase), std::string::npos);
        }
    }
}

TEST_F(SecurityLibraryTest, TheCipherListHoldsLowerCaseNamesWithTheirKeyBits)
{
    ZtStringRef list = nullptr, error = nullptr;
    ASSERT_TRUE(ZtSecurityListCipherNames(list, error));
    EXPECT_EQ(error, nullptr);
    std::string text = TakeText(list);
    std::istringstream lines(text);
    std::string line;
    bool aes128 = false, aes256 = false;
    // Each line is "name,bits". A line feed at the end of the list adds no extra line to getline,
    // so the empty-line check below fails only on a real gap in the list.
    while (std::getline(lines, line)) {
        ASSERT_FALSE(line.empty());
        EXPECT_TRUE(line[0] >= 'a' && line[0] <= 'z') << line;
        aes128 = aes128 || line == "aes-128-cbc,128";
        aes256 = aes256 || line == "aes-256-cbc,256";
    }
    EXPECT_TRUE(aes128 && aes256) << text;
    ZtStringRef queued = nullptr;
    // Listing must leave no error queued: the code is 0 and the text is empty but not null, since
    // null would read as "(none)".
    EXPECT_EQ(ZtSecurityErrorText(queued), 0u);
    EXPECT_EQ(TakeText(queued), "");
}

TEST_F(SecurityLibraryTest, RunningOutOfMemoryFailsCleanly)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "allocation failure needs a debug build";
    // Loading comes first, and the inputs are also made outside the lambda, so the failures are
    // aimed at the two operations. A failed allocation inside Native would trip its own EXPECT.
    ASSERT_TRUE(ZtSecurityInitialize());
    std::string public_key = Fixture("rsa_public.pem");
    ZtStringRef data = Native("some data"), password = Native("pw"), key = Native(public_key);
    ZtNameRef cipher = ZtNAME("aes-128-cbc");
    // The lambda answers whether both operations succeeded. It starts from null references on each
    // run and releases what a call handed back before it looks at ok, so a run that fails halfway
    // keeps nothing.
    uint64_t failed = ZtTestFailEachAllocation([&] {
        ZtDataRef result = nullptr;
        ZtStringRef error = nullptr;
        bool memory_failure = false;
        bool ok = ZtSecurityCipher(false, cipher, data, password, true, nullptr, nullptr, 0, result, error,
                                   memory_failure);
        ZtValueRelease(result);
        ZtValueRelease(error);
        if (!ok) return false;
        ok = ZtSecurityRsaString(true, true, data, key, nullptr, result, error, memory_failure);
        ZtValueRelease(result);
        ZtValueRelease(error);
        return ok;
    });
    // With a count of 0 no failure would have been exercised, and the test would pass without
    // proving anything.
    EXPECT_GT(failed, 0u);
    for (ZtValueRef value : {ZtValueRef(data), ZtValueRef(password), ZtValueRef(key)})
        ZtValueRelease(value);
}

TEST_F(SecurityLibraryTest, AMissingLibraryOrEntryPointIsReportedByEveryOperation)
{
    // A file that does not exist, and a library that lacks the entry points.
    const struct
    {
        const char* crypto;
        const char* ssl;
    } kCases[] = {{"libzt-no-such-security.so", "libssl.so.3"},
                  {"libz.so.1", "libssl.so.3"},
                  {"libcrypto.so.3", "libz.so.1"}};
    // The rows break the crypto file, its entry points and the ssl file's entry points in turn, so
    // one good library of the two is not enough. Setting the names must also take effect when the
    // default libraries were already loaded by an earlier test.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.crypto);
        ZtSecuritySetLibraryFiles(c.crypto, c.ssl);
        EXPECT_FALSE(ZtSecurityInitialize());
        CipherAnswer block = Cipher(false, "aes-128-cbc", "x", "pw", true, nullptr, nullptr);
        EXPECT_FALSE(block.ok);
        EXPECT_EQ(block.error, "ssl library not found");
        CipherAnswer rsa = Rsa(true, true, "x", Fixture("rsa_public.pem"));
        EXPECT_EQ(rsa.error, "error: ssl library initialization failed");
        ZtStringRef list = nullptr, error = nullptr;
        // Listing still returns true without a library: the list is empty and the reason is in the
        // error, so callers can't rely on the return value alone.
        ASSERT_TRUE(ZtSecurityListCipherNames(list, error));
        EXPECT_EQ(TakeText(list), "");
        EXPECT_EQ(TakeText(error), "ssl library not found");
        ZtStringRef text = nullptr;
        // The code is 0 here just as when nothing is queued; only the text tells the two apart.
        EXPECT_EQ(ZtSecurityErrorText(text), 0u);
        EXPECT_EQ(TakeText(text), "ssl library not found");
    }
    ZtSecuritySetLibraryFiles(nullptr, nullptr);
    // A failed load isn't remembered: once the default names are back, initialization works again
    // in the same process.
    EXPECT_TRUE(ZtSecurityInitialize());
}

} // namespace
