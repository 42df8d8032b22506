// A private Fontconfig setup for text tests.

#include "tests/support/private_fonts.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/";
const char* const kLiberation = "/usr/share/fonts/truetype/liberation/";
const char* const kDejaVuCore[] = {"DejaVuSans.ttf",          "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf",
                                   "DejaVuSansMono-Bold.ttf", "DejaVuSerif.ttf",     "DejaVuSerif-Bold.ttf"};

// Builds the folder that FONTCONFIG_FILE will lead to: links to the faces, an empty cache and the
// configuration.
std::filesystem::path MakeSetup()
{
    namespace fs = std::filesystem;
    // The process id keeps test programs that run at the same time out of each other's folders.
    fs::path t_root = fs::temp_directory_path() / ("zt-fonts-" + std::to_string(::getpid()));
    fs::create_directories(t_root / "faces");
    fs::create_directories(t_root / "cache");
    std::error_code t_error;
    // With an error code these calls do not throw, so a link that already exists does not stop the
    // setup. Likewise a missing Liberation folder just gives a loop with no entries.
    for (const char* t_file : kDejaVuCore)
        fs::create_symlink(std::string(kDejaVu) + t_file, t_root / "faces" / t_file, t_error);
    for (const auto& t_entry : fs::directory_iterator(kLiberation, t_error))
        if (t_entry.path().extension() == ".ttf")
            fs::create_symlink(t_entry.path(), t_root / "faces" / t_entry.path().filename(), t_error);
    // Includes no other configuration, so "faces" is the only font folder searched. The "same"
    // binding lets Liberation Sans match as strongly as the requested Helvetica or Arial would.
    std::ofstream t_conf(t_root / "fonts.conf");
    t_conf << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
           << "  <dir>" << (t_root / "faces").string() << "</dir>\n"
           << "  <cachedir>" << (t_root / "cache").string() << "</cachedir>\n"
           << "  <alias binding=\"same\"><family>Helvetica</family><accept><family>Liberation Sans</family>"
              "</accept></alias>\n"
           << "  <alias binding=\"same\"><family>Arial</family><accept><family>Liberation Sans</family>"
              "</accept></alias>\n"
           << "  <alias><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>\n"
           << "</fontconfig>\n";
    return t_root;
}

// Removed again when the process ends.
struct SetupDirectory
{
    std::filesystem::path root = MakeSetup();
    ~SetupDirectory()
    {
        std::error_code t_error;
        // The form with an error code, because a destructor must not throw.
        std::filesystem::remove_all(root, t_error);
    }
};

// The static is built at the first call and destroyed at normal exit, so later calls share one
// folder.
const std::filesystem::path& Setup()
{
    static const SetupDirectory s_setup;
    return s_setup.root;
}

} // namespace

void ZtTestUsePrivateFonts()
{
    ::setenv("FONTCONFIG_FILE", (Setup() / "fonts.conf").c_str(), 1);
}

// Gives the installed file, not the link, and needs no setup. A name not found among the DejaVu
// faces is taken as a Liberation face without a check that it exists.
std::string ZtTestPrivateFontPath(const char* file)
{
    std::string t_path = std::string(kDejaVu) + file;
    if (std::filesystem::exists(t_path)) return t_path;
    return std::string(kLiberation) + file;
}
