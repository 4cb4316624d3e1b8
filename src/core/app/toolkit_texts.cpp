#include "core/app/toolkit_texts.h"

#include <wx/app.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/translation.h>

namespace
{
bool LoadGermanCatalogue()
{
    // Translations without a wxLocale: the C library's locale (numbers, file names) stays the
    // user's.
    auto* translations = new wxTranslations;
    translations->SetLanguage(wxLANGUAGE_GERMAN);
    wxTranslations::Set(translations);
    return translations->AddStdCatalog();
}
} // namespace

bool UseGermanToolkitTexts()
{
    static const bool found = []
    {
        if (wxApp::GetInstance())
            return LoadGermanCatalogue();
        // The search for the catalogue asks an application object for the program's name,
        // and the toolkit's own has not been made yet (or never will be, on a terminal).
        wxAppConsole console;
        console.SetAppName(wxT("zelk"));
        wxApp::SetInstance(&console);
        const bool loaded = LoadGermanCatalogue();
        // A log target made meanwhile belongs to this console; the toolkit makes its own.
        delete wxLog::SetActiveTarget(nullptr);
        wxApp::SetInstance(nullptr);
        return loaded;
    }();
    return found;
}
