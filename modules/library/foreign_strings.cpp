// The foreign library's string types: strings crossing into native code as NUL-terminated buffers
// in the native encoding, UTF-16 or UTF-8. The buffers are the foundation's blocks.

#include <cstring>
#include <initializer_list>

#include "modules/library/standard_library.h"

namespace {

// Builds three foreign type descriptors that differ only in encoding and registers them with the
// foundation. A value's contents are one pointer-sized slot owning a heap buffer, or null when
// undefined. Import turns such a buffer into a foundation string and Export does the reverse,
// while Copy, Equal and Hash work on the raw bytes that BufferBytes measures. The type references
// are shared statics: ZtForeignLibraryInitialize must run before the getters or Export's
// null-character error are used, and ZtForeignLibraryFinalize clears them.
enum class Encoding
{
    Native,
    Utf16,
    Utf8,
};

ZtTypeInfoRef s_nativeCString = nullptr;
ZtTypeInfoRef s_wString = nullptr;
ZtTypeInfoRef s_utf8String = nullptr;
ZtTypeInfoRef s_nullInZStringError = nullptr;

// One entry, matching the layout_count of 1 that Descriptor sets; the two must change together.
const uint32_t kPointerLayout[] = {kZtForeignLayoutPointer};

// Returns a reference into the slot, so callers can replace the pointer as well as read it.
void*& Buffer(void* contents)
{
    return *static_cast<void**>(contents);
}

const void* Buffer(const void* contents)
{
    return *static_cast<const void* const*>(contents);
}

// The buffer's size in bytes with its terminator.
size_t BufferBytes(const void* buffer, Encoding encoding)
{
    // Native and UTF-8 text both end in a single zero byte, so strlen serves for the two of them.
    if (encoding != Encoding::Utf16) return strlen(static_cast<const char*>(buffer)) + 1;
    const ZtChar* units = static_cast<const ZtChar*>(buffer);
    size_t count = 0;
    while (units[count] != 0)
        count += 1;
    // For the two units of "ab" the count stops at 2, and the size is 3 units times the unit's
    // width.
    return (count + 1) * sizeof(ZtChar);
}

bool Initialize(void* contents)
{
    Buffer(contents) = nullptr;
    return true;
}

void Finalize(void* contents)
{
    ZtMemoryDeallocate(Buffer(contents));
    // Clearing the slot makes it undefined, so the freed buffer can't be reached through it again.
    Buffer(contents) = nullptr;
}

bool Defined(void* contents)
{
    return Buffer(contents) != nullptr;
}

// Ownership passes to the target without copying, and the source becomes undefined so that only
// one slot owns the buffer. Whatever the target held is overwritten without being freed.
bool Move(void* source, void* target)
{
    Buffer(target) = Buffer(source);
    Buffer(source) = nullptr;
    return true;
}

template <Encoding kEncoding> bool Copy(const void* source, void* target)
{
    const void* buffer = Buffer(source);
    if (buffer == nullptr) {
        Buffer(target) = nullptr;
        return true;
    }
    size_t bytes = BufferBytes(buffer, kEncoding);
    void* copy = nullptr;
    // The target is written only after the allocation succeeds, so a failed copy leaves it as it
    // was.
    if (!ZtMemoryAllocate(bytes, copy)) return false;
    memcpy(copy, buffer, bytes);
    Buffer(target) = copy;
    return true;
}

template <Encoding kEncoding> bool Equal(const void* contents, const void* other, bool& r_equal)
{
    const void* a = Buffer(contents);
    const void* b = Buffer(other);
    if (a == nullptr || b == nullptr) {
        // With a null buffer on either side there are no characters to compare, so only a slot
        // compared with itself counts as equal.
        r_equal = contents == other;
        return true;
    }
    size_t bytes = BufferBytes(a, kEncoding);
    // Sizes are compared first, so memcmp never reads past the shorter buffer.
    r_equal = bytes == BufferBytes(b, kEncoding) && memcmp(a, b, bytes) == 0;
    return true;
}

template <Encoding kEncoding> bool Hash(const void* contents, ZtHashCode& r_hash)
{
    const void* buffer = Buffer(contents);
    if (buffer == nullptr) {
        r_hash = 0;
        return true;
    }
    // The terminator is left out of the hash. Buffers that Equal finds alike have the same bytes
    // and so hash alike.
    size_t terminator = kEncoding == Encoding::Utf16 ? sizeof(ZtChar) : 1;
    r_hash = ZtHashBytes(buffer, BufferBytes(buffer, kEncoding) - terminator);
    return true;
}

// Makes a string from the buffer, with null importing as the empty string. With `release` the
// buffer is consumed, but only on success: a failure leaves the slot and its buffer with the
// caller, and r_value unset.
template <Encoding kEncoding> bool Import(const void* contents, bool release, ZtValueRef& r_value)
{
    void* buffer = const_cast<void*>(Buffer(contents));
    ZtStringRef string = nullptr;
    bool made = false;
    if (buffer == nullptr) {
        made = ZtStringCopy(kZtEmptyString, string);
    } else if (kEncoding == Encoding::Native) {
        made = release ? ZtStringCreateWithCStringAndRelease(static_cast<char*>(buffer), string)
                       : ZtStringCreateWithCString(static_cast<const char*>(buffer), string);
        // The releasing constructor has already taken the buffer, so the slot is cleared here to
        // keep the common release step below from freeing it a second time.
        if (made && release) Buffer(const_cast<void*>(contents)) = nullptr;
    } else if (kEncoding == Encoding::Utf16) {
        made = ZtStringCreateWithWString(static_cast<const ZtChar*>(buffer), string);
    } else {
        made = ZtStringCreateWithBytes(buffer, uint32_t(strlen(static_cast<const char*>(buffer))),
                                       kZtStringEncodingUTF8, false, string);
    }
    if (!made) return false;
    if (release && Buffer(contents) != nullptr) {
        ZtMemoryDeallocate(buffer);
        Buffer(const_cast<void*>(contents)) = nullptr;
    }
    r_value = string;
    return true;
}

template <Encoding kEncoding> bool Export(ZtValueRef value, bool release, void* r_contents)
{
    ZtStringRef string = static_cast<ZtStringRef>(value);
    uint32_t length = ZtStringGetLength(string);
    // An embedded U+0000 would be read back as the terminator and cut the text short, so it is
    // refused before anything is allocated.
    for (uint32_t i = 0; i < length; ++i) {
        if (ZtStringGetCharAtIndex(string, i) == 0)
            return ZtErrorCreateAndThrow(s_nullInZStringError, nullptr);
    }
    void* buffer = nullptr;
    if (kEncoding == Encoding::Utf16) {
        // Widening the length before adding 1 keeps the sum from wrapping at the top of the 32-bit
        // range.
        if (!ZtMemoryAllocate((size_t(length) + 1) * sizeof(ZtChar), buffer)) return false;
        ZtStringGetChars(string, ZtRange{0, length}, static_cast<ZtChar*>(buffer));
        static_cast<ZtChar*>(buffer)[length] = 0;
    } else {
        char* bytes = nullptr;
        ZtNativeChar* native = nullptr;
        uint32_t count = 0;
        bool made = kEncoding == Encoding::Utf8 ? ZtStringConvertToUTF8(string, bytes, count)
                                                : ZtStringConvertToNative(string, native, count);
        if (kEncoding != Encoding::Utf8) bytes = reinterpret_cast<char*>(native);
        if (!made) return false;
        // The conversion reports a byte count, and the code relies on no terminator after it: the
        // bytes are copied into a block one larger and the zero is added here.
        void* terminated = nullptr;
        if (!ZtMemoryAllocate(size_t(count) + 1, terminated)) {
            ZtMemoryDeallocate(bytes);
            return false;
        }
        // An empty string skips the copy, so memcpy is never handed a pointer that may be null.
        if (count > 0) memcpy(terminated, bytes, count);
        static_cast<char*>(terminated)[count] = '\0';
        ZtMemoryDeallocate(bytes);
        buffer = terminated;
    }
    Buffer(r_contents) = buffer;
    // The value is consumed only once the export has succeeded; on the earlier failure returns the
    // caller still owns it.
    if (release) ZtValueRelease(value);
    return true;
}

template <Encoding kEncoding> ZtForeignTypeDescriptor Descriptor()
{
    // Zeroing first leaves the descriptor fields not assigned below at zero or null.
    ZtForeignTypeDescriptor descriptor = {};
    descriptor.size = sizeof(void*);
    descriptor.base_type = kZtNullTypeInfo;
    descriptor.bridge_type = kZtStringTypeInfo;
    descriptor.layout = kPointerLayout;
    descriptor.layout_count = 1;
    descriptor.initialize = Initialize;
    descriptor.finalize = Finalize;
    descriptor.defined = Defined;
    descriptor.move = Move;
    descriptor.copy = Copy<kEncoding>;
    descriptor.equal = Equal<kEncoding>;
    descriptor.hash = Hash<kEncoding>;
    descriptor.import_value = Import<kEncoding>;
    descriptor.export_value = Export<kEncoding>;
    return descriptor;
}

} // namespace

bool ZtForeignLibraryInitialize(void)
{
    // The first type created doubles as the mark that start-up is done, so repeated calls do
    // nothing.
    if (s_nativeCString != nullptr) return true;
    ZtForeignTypeDescriptor native = Descriptor<Encoding::Native>();
    ZtForeignTypeDescriptor wide = Descriptor<Encoding::Utf16>();
    ZtForeignTypeDescriptor utf8 = Descriptor<Encoding::Utf8>();
    ZtStringRef message = nullptr;
    // The chain stops at the first failure, so later statics, and perhaps the message, are still
    // null afterwards.
    bool made =
        ZtNamedForeignTypeInfoCreate(ZtNAME("com.tarvenix.foreign.NativeCString"), &native,
                                     s_nativeCString) &&
        ZtNamedForeignTypeInfoCreate(ZtNAME("com.tarvenix.foreign.WString"), &wide, s_wString) &&
        ZtNamedForeignTypeInfoCreate(ZtNAME("com.tarvenix.foreign.UTF8String"), &utf8, s_utf8String) &&
        ZtStringCreateWithCString("cannot export char U+0000 in nul-terminated string buffer", message) &&
        ZtNamedErrorTypeInfoCreate(ZtNAME("com.tarvenix.foreign.NullInZStringError"), ZtNAME("foreign"),
                                   message, s_nullInZStringError);
    ZtValueRelease(message);
    // Undoes a partial start-up; with the marker null again, a later call can retry from the
    // beginning.
    if (!made) ZtForeignLibraryFinalize();
    return made;
}

void ZtForeignLibraryFinalize(void)
{
    // Nulling each static after its release lets the library be initialized again.
    for (ZtTypeInfoRef* type : {&s_nativeCString, &s_wString, &s_utf8String, &s_nullInZStringError}) {
        ZtValueRelease(*type);
        *type = nullptr;
    }
}

ZtTypeInfoRef ZtNativeCStringTypeInfo(void)
{
    // Handed out without a retain, so the reference is borrowed; it is null before start-up and
    // after finalizing.
    return s_nativeCString;
}

ZtTypeInfoRef ZtWStringTypeInfo(void)
{
    return s_wString;
}

ZtTypeInfoRef ZtUTF8StringTypeInfo(void)
{
    return s_utf8String;
}
