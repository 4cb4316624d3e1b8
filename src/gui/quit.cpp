#include "gui/quit.h"

#include "core/app/quit_signals.h"

#include <gtk/gtk.h>
#include <iterator>
#include <vector>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

namespace
{
// Follows the open modal dialogs, innermost last, and carries a pending request to quit from
// one dialog's end to the next, until none is left.
class ModalDialogTracker : public wxModalDialogHook
{
  public:
    void RequestQuit()
    {
        m_quitRequested = true;
        if (m_open.empty())
            CloseEverything();
        else
            Dismiss(m_open.back());
    }

    bool QuitRequested() const { return m_quitRequested; }

  protected:
    int Enter(wxDialog* dialog) override
    {
        if (m_quitRequested)
            return wxID_CANCEL; // the program is ending: the box would only hold it up
        m_open.push_back(dialog);
        return wxID_NONE;
    }

    void Exit(wxDialog* dialog) override
    {
        // Some dialogs pass through the hook twice (their own ShowModal and the base class's),
        // so remove the innermost entry for this dialog only.
        for (auto it = m_open.rbegin(); it != m_open.rend(); ++it)
        {
            if (*it == dialog)
            {
                m_open.erase(std::next(it).base());
                break;
            }
        }
        // The dialog object still exists and its caller has not returned yet: go on once the
        // caller is done, from the loop that is then running.
        if (m_quitRequested && wxTheApp)
            wxTheApp->CallAfter([this] { ContinueQuit(); });
    }

  private:
    void ContinueQuit()
    {
        if (!m_open.empty())
            Dismiss(m_open.back());
        else
            CloseEverything();
    }

    static void Dismiss(wxDialog* dialog)
    {
        // GTK runs a message box in its own dialog loop, outside the toolkit's modal state, so
        // only a GTK response ends it; EndModal would assert.
        if (dynamic_cast<wxMessageDialog*>(dialog))
        {
            GtkWidget* widget = static_cast<GtkWidget*>(dialog->GetHandle());
            if (widget && GTK_IS_DIALOG(widget))
                gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_CANCEL);
        }
        else if (dialog->IsModal())
        {
            dialog->EndModal(wxID_CANCEL);
        }
    }

    void CloseEverything()
    {
        if (m_closed)
            return;
        m_closed = true;
        for (wxWindow* window : wxTopLevelWindows)
            window->Close(true);
        ::RequestQuit();
    }

    std::vector<wxDialog*> m_open;
    bool m_quitRequested = false;
    bool m_closed = false;
};

ModalDialogTracker& Tracker()
{
    static ModalDialogTracker tracker;
    return tracker;
}

// Regression: a signal while a message box was open destroyed the box's parent window under
// it, and the program crashed when the box closed. The toolkit calls this from the running
// loop (also a message box's), where the box can be answered first.
void EndOnSignal(int)
{
    QuitFromOutside();
}
} // namespace

void RequestQuit()
{
    if (wxTheApp)
        wxTheApp->CallAfter([] { wxTheApp->ExitMainLoop(); });
}

void TrackModalDialogs()
{
    Tracker().Register();
}

void QuitFromOutside()
{
    Tracker().RequestQuit();
}

bool QuitRequested()
{
    return Tracker().QuitRequested();
}

void EndOnQuitSignals(wxApp& app)
{
    for (int signal : kQuitSignals)
        app.SetSignalHandler(signal, EndOnSignal);
    HoldQuitSignals(false);
}
