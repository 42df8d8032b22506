// The PDF printer: which destinations it opens, how printed areas land on the page (scaled shapes as
// vectors, pages turned for landscape) and how a document that cannot be written fails its job.

#include "engine/platform/windows/pdf_printer.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/globals.h"
#include "engine/platform/windows/print_meta_context.h"
#include "engine/script/error_list.h"
#include "foundation/include/zt_foundation.h"

namespace {

ZtStringRef Text(const char* text)
{
    ZtStringRef string = nullptr;
    // The caller owns the returned reference and has to release it.
    EXPECT_TRUE(ZtStringCreateWithCString(text, string));
    return string;
}

// The document's bytes with every compressed stream inflated in place.
std::string ReadDocument(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream buffer;
    buffer << file.rdbuf();
    std::string raw = buffer.str(), inflated;
    size_t at = 0;
    while (true) {
        // The search matches the end of "endstream" as well, so each pass resumes behind that
        // word.
        size_t start = raw.find("stream\n", at);
        if (start == std::string::npos) break;
        size_t end = raw.find("endstream", start);
        if (end == std::string::npos) break;
        inflated += raw.substr(at, start - at);
        // Skips the 7 characters of "stream" and its line break, to start at the first compressed
        // byte.
        std::string compressed = raw.substr(start + 7, end - start - 7);
        // Room for 1 MiB of output. A stream that needs more, or that is not zlib data, fails to
        // inflate and adds nothing to the result.
        std::string out(1 << 20, '\0');
        // Goes in as the room available and comes back as the number of bytes written.
        uLongf length = uLongf(out.size());
        if (uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                       reinterpret_cast<const Bytef*>(compressed.data()), uLong(compressed.size())) == Z_OK)
            inflated += out.substr(0, length);
        // Moves past the 9 characters of "endstream".
        at = end + 9;
    }
    // What follows the last stream is kept as it is, so the objects behind it can be searched too.
    return inflated + raw.substr(at);
}

class PdfPrinter : public testing::Test
{
protected:
    void SetUp() override
    {
        // A writable array, since mkdtemp replaces the X characters with the name it picks.
        char folder[] = "/tmp/zt_pdf_printer_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        g_currentPrinter = nullptr;
        // Emptied so that errors found later come from the test itself.
        ZtExecErrors.Clear();
    }
    void TearDown() override
    {
        ZtExecErrors.Clear();
        std::string command = "rm -rf " + m_folder;
        ASSERT_EQ(system(command.c_str()), 0);
    }

    // Asks for a printer for the format and file, without options. Null means it was refused, and
    // the return value has to agree with that. The caller finalises and deletes the printer.
    ZtCustomPrinter* Create(const char* format, const std::string& file)
    {
        ZtStringRef format_text = Text(format), file_text = Text(file.c_str());
        ZtCustomPrinter* printer = nullptr;
        bool made = ZtCustomPrinterCreateForDestination(format_text, file_text, nullptr, printer);
        ZtValueRelease(format_text);
        ZtValueRelease(file_text);
        EXPECT_EQ(made, printer != nullptr);
        return printer;
    }

    std::string m_folder;
};

TEST_F(PdfPrinter, OnlyPdfInAnyCaseIsADestination)
{
    const struct
    {
        const char* format;
        bool made;
    } cases[] = {{"pdf", true}, {"PDF", true}, {"Pdf", true}, {"xps", false}, {"", false}};
    for (const auto& c : cases) {
        // Cleared for each format, as the error left by "xps" would otherwise still be there for
        // the next one.
        ZtExecErrors.Clear();
        ZtCustomPrinter* printer = Create(c.format, m_folder + "/a.pdf");
        EXPECT_EQ(printer != nullptr, c.made) << c.format;
        // A refused format leaves an error in the list, an accepted one leaves none.
        EXPECT_EQ(ZtExecErrors.IsEmpty(), c.made) << c.format;
        if (printer != nullptr) {
            printer->FinalizeAll();
            delete printer;
        }
    }
}

// Option values reach the document as texts: a string or a name starts it, anything else fails it.
TEST_F(PdfPrinter, OnlyTextOptionsStartTheDocument)
{
    ZtNumberRef number = nullptr;
    ASSERT_TRUE(ZtNumberCreateWithInteger(2, number));
    ZtStringRef title = Text("Report");
    const struct
    {
        const char* key;
        ZtValueRef value;
        // The status BeginJob has to return.
        uint32_t begun;
    } cases[] = {{"title", title, kZtPrinterDeviceDone}, {"copies", number, kZtPrinterDeviceFailed}};
    for (const auto& c : cases) {
        ZtArrayRef options = nullptr;
        ZtNameRef key = nullptr;
        ASSERT_TRUE(ZtArrayCreateMutable(options));
        // The new text is not kept in a variable, so this call has to give up its reference.
        ASSERT_TRUE(ZtNameCreateAndRelease(Text(c.key), key));
        ASSERT_TRUE(ZtArrayStoreValue(options, false, key, c.value));
        ZtStringRef format = Text("pdf"), file = Text((m_folder + "/options.pdf").c_str());
        ZtCustomPrinter* printer = nullptr;
        // Succeeds for both options: a value of the wrong type is not noticed here but when the
        // job begins.
        ASSERT_TRUE(ZtCustomPrinterCreateForDestination(format, file, options, printer));
        ZtPrinterDevice* device = nullptr;
        EXPECT_EQ(printer->BeginJob("Options", device), c.begun) << c.key;
        // A device exists exactly when the job began, and only then is there a job to end.
        EXPECT_EQ(device != nullptr, c.begun == kZtPrinterDeviceDone) << c.key;
        if (device != nullptr) {
            EXPECT_EQ(printer->EndJob(device), kZtPrinterDeviceDone);
        }
        printer->FinalizeAll();
        delete printer;
        // The test's references are released only after the printer is gone.
        ZtValueRelease(format);
        ZtValueRelease(file);
        ZtValueRelease(key);
        ZtValueRelease(options);
    }
    ZtValueRelease(number);
    ZtValueRelease(title);
}

// Once cancelled, a job answers "cancelled" to every call and draws nothing more.
TEST_F(PdfPrinter, ACancelledJobAnswersCancelled)
{
    ZtCustomPrinter* printer = Create("pdf", m_folder + "/cancelled.pdf");
    ASSERT_NE(printer, nullptr);
    ZtPrinterDevice* device = nullptr;
    ASSERT_EQ(printer->BeginJob("Cancelled", device), kZtPrinterDeviceDone);
    // Cancelling reports the cancelled status itself instead of success.
    EXPECT_EQ(device->Cancel(), kZtPrinterDeviceCancelled);
    ZtMetaContext* context = nullptr;
    EXPECT_EQ(device->Begin({0, 0, 10, 10}, {0, 0, 10, 10}, context), kZtPrinterDeviceCancelled);
    // Begin gives out no context once the job is cancelled, so there is nothing to draw into or to
    // end.
    EXPECT_EQ(context, nullptr);
    EXPECT_EQ(device->Show(), kZtPrinterDeviceCancelled);
    EXPECT_EQ(device->MakeAnchor("top", 0, 0), kZtPrinterDeviceCancelled);
    EXPECT_EQ(printer->EndJob(device), kZtPrinterDeviceCancelled);
    printer->FinalizeAll();
    delete printer;
}

TEST_F(PdfPrinter, AreasAreScaledOntoTurnedPages)
{
    std::string path = m_folder + "/scaled.pdf";
    ZtCustomPrinter* printer = Create("pdf", path);
    ASSERT_NE(printer, nullptr);
    // Set before the job begins. Orientation 2 turns the 612 by 792 page, so the document has to
    // state 792 by 612.
    printer->SetOrientation(2);
    ZtPrinterDevice* device = nullptr;
    ASSERT_EQ(printer->BeginJob("Scaled", device), kZtPrinterDeviceDone);
    ZtMetaContext* context = nullptr;
    // A 200-point area printed into 100 points: a 100-point line becomes 50 points long.
    ASSERT_EQ(device->Begin({0, 0, 200, 200}, {0, 0, 100, 100}, context), kZtPrinterDeviceDone);
    const ZtColor black = {0, 0, 0};
    context->SetForeground(&black);
    // The width is scaled like the coordinates: 2 points at a scale of 100 / 200 become the "1 w"
    // looked for below.
    context->SetLineAttributes(2, 0, kZtCapButt, kZtJoinMiter);
    context->DrawLine(10, 20, 110, 20);
    // The area is ended before the job, and the context is not used afterwards.
    EXPECT_EQ(device->End(context), kZtPrinterDeviceDone);
    EXPECT_EQ(printer->EndJob(device), kZtPrinterDeviceDone);
    printer->FinalizeAll();
    delete printer;

    // Read only after the job has ended and the printer is deleted, when the file is complete.
    std::string document = ReadDocument(path);
    EXPECT_NE(document.find("/MediaBox [ 0 0 792 612 ]"), std::string::npos);
    // The line runs from x 11 to 111 at y 21 in card points, halved on the page with its width.
    EXPECT_NE(document.find("5.5 10.5 m 55.5 10.5 l"), std::string::npos) << document;
    EXPECT_NE(document.find("1 w"), std::string::npos) << document;
}

TEST_F(PdfPrinter, ADocumentThatCannotBeWrittenFailsItsJob)
{
    // The folders in this path do not exist. The printer is made all the same, as the file matters
    // only once the job begins.
    ZtCustomPrinter* printer = Create("pdf", m_folder + "/missing/folder/out.pdf");
    ASSERT_NE(printer, nullptr);
    ZtPrinterDevice* device = nullptr;
    EXPECT_EQ(printer->BeginJob("Nowhere", device), kZtPrinterDeviceFailed);
    // A failed start gives out no device, so there is no job to end; the printer is still
    // finalised and deleted.
    EXPECT_EQ(device, nullptr);
    printer->FinalizeAll();
    delete printer;
}

} // namespace
