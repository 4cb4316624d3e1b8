/*
 * Turns the raw arguments into the wide text the parser takes, declares the options, and applies
 * the parsed values to the shared settings. Options must be parsed before TakeCommandLineValues or
 * ChangeAtStartWanted is called, as both query it.
 */
#include "core/app/command_line.h"

#include "core/app/globals.h"
#include "core/engine/native_path.h"

#include <chrono>
#include <wx/cmdline.h>

CommandLineArguments::CommandLineArguments(int argc, char** argv)
{
    for (int i = 0; i < argc; ++i)
        m_text.push_back(FromNativePath(argv[i]).ToStdWstring());
    // A second loop, because the pointers may be taken only once m_text has stopped growing: a
    // reallocation moves the strings, and short ones carry their characters inside the object.
    for (std::wstring& text : m_text)
        m_values.push_back(text.data());
    m_values.push_back(nullptr);
}

void DeclareOptions(wxCmdLineParser& parser)
{
    parser.AddOption(wxT("f"), wxT("folder"), wxT("Startet im angegebenen Ordner"),
                     wxCMD_LINE_VAL_STRING);
    parser.AddSwitch(wxT("l"), wxT("loadpicture"), L"Lädt beim Start ein neues Bild");
    parser.AddOption(wxT("t"), wxT("time"), wxT("Wechselt nach angegebener Zeit (in Sekunden)"),
                     wxCMD_LINE_VAL_NUMBER);
    parser.AddSwitch(wxT("s"), wxT("subdirs"), L"Lädt auch aus Unterverzeichnissen");
    parser.AddSwitch(wxT("m"), wxT("minimize"), wxT("Startet das Programm minimiert"));
    parser.AddSwitch(wxT("e"), wxT("exit"),
                     L"Beendet das Programm direkt wieder -l und -f werden ausgeführt");
}

unsigned SeedFromClock(int second, int millisecond)
{
    // Integer division drops the half: 7 s and 333 ms give 2331 / 2 = 1165.
    return static_cast<unsigned>(second * millisecond / 2);
}

unsigned SeedFromCurrentTime()
{
    using namespace std::chrono;
    const long long millis =
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return SeedFromClock(static_cast<int>((millis / 1000) % 60), static_cast<int>(millis % 1000));
}

void TakeCommandLineValues()
{
    // Found leaves TimerSeconds alone when -t is not given.
    Options.Found(wxT("t"), &TimerSeconds);
    // The switch can only turn subfolders on; without it the stored choice stays.
    if (Options.Found(wxT("s")))
        IncludeSubDirs = true;
    // Every wallpaper mechanism on Linux takes JPEG pictures.
    AllowJpg = true;
}

bool ChangeAtStartWanted()
{
    return Options.Found(wxT("l")) || StartWithNewPic;
}
