#pragma once

#include <string>
#include <vector>

class wxCmdLineParser;

/// The program's arguments as text, each taken from its bytes the way file names are
/// (native_path.h). A folder name that is not valid in the user's encoding so keeps every
/// byte, where the toolkit's own conversion of the command line would drop the whole argument.
class CommandLineArguments
{
  public:
    CommandLineArguments(int argc, char** argv);
    CommandLineArguments(const CommandLineArguments&) = delete;
    CommandLineArguments& operator=(const CommandLineArguments&) = delete;

    int Count() const { return static_cast<int>(m_text.size()); }
    /// In the form the parser and the toolkit's entry take (wxChar is wchar_t here), ended by
    /// a null pointer. The toolkit removes the arguments that are its own from this array.
    wchar_t** Values() { return m_values.data(); }
    /// The same, the program's name first, for reading only.
    const std::vector<std::wstring>& Texts() const { return m_text; }

  private:
    std::vector<std::wstring> m_text;
    std::vector<wchar_t*> m_values;
};

/// Declares the program's six options on `parser`, in their fixed order.
void DeclareOptions(wxCmdLineParser& parser);

/// The seed of the random generator from the wall clock's second (0-59) and millisecond
/// (0-999): their product halved, so 0 to 29470.
unsigned SeedFromClock(int second, int millisecond);

/// The same, read from the current time.
unsigned SeedFromCurrentTime();

/// Takes what the parsed command line (`Options`) sets for this run: -t into TimerSeconds, -s
/// into IncludeSubDirs, and AllowJpg.
void TakeCommandLineValues();

/// Whether a picture is changed at start: -l, or the stored StartWithNewPic.
bool ChangeAtStartWanted();
