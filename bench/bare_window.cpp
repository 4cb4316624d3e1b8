// A bare wxGTK window and nothing else: what the toolkit alone costs an idle process, next to
// which Zelk's own share of its idle memory can be told.
#include <wx/app.h>
#include <wx/frame.h>

class BareWindowApp : public wxApp
{
  public:
    bool OnInit() override
    {
        (new wxFrame(nullptr, wxID_ANY, wxT("bare")))->Show();
        return true;
    }
};

wxIMPLEMENT_APP(BareWindowApp);
